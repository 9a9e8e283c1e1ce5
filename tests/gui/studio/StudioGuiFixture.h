#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"
#include "map/MapLayerWriter.h"
#include "map/MapPolygon.h"
#include "studio/core/ResultDatabase.h"
#include "studio/core/Settings.h"
#include "support/TestSupport.h"

namespace mivo::studio::test {

inline QApplication& App() {
    // Saved tables use "," between fields and "." in numbers whatever the machine's locale.
    static const bool separators = [] {
        setenv("MIVO_LIST_SEPARATOR", ",", 1);
        setenv("MIVO_DECIMAL_SEPARATOR", ".", 1);
        return true;
    }();
    (void)separators;
    static int argc = 1;
    static char name[] = "test_gui_studio";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// The geography of the tests, in metres. Country XX spans 300 km x 200 km from (0, 0); country YY
/// lies east of it. XX has five regions, in this order in the shape file:
///   XX1 west (0-100 km, full height), XX4 middle south (no data), XX2 middle north,
///   XX3 east south, XX5 east north (no data, the last record).
/// Values: XX1 about 2, XX2 about 12, XX3 about 24 (plus 0.1 x compound number), so the largest
/// mean lies just under 25 and the three regions fall in classes 1, 3 and 5 of five.
struct TRegion {
    const char* Code;
    const char* Name;
    double Left, Bottom, Right, Top;
    double Base;  ///< < 0: no data
};
inline const std::vector<TRegion>& Regions() {
    static const std::vector<TRegion> regions = {
        {"XX1", "West", 0, 0, 100000, 200000, 2},
        {"XX4", "Middle south", 100000, 0, 200000, 100000, -1},
        {"XX2", "Middle north", 100000, 100000, 200000, 200000, 12},
        {"XX3", "East south", 200000, 0, 300000, 100000, 24},
        {"XX5", "East north", 200000, 100000, 300000, 200000, -1},
    };
    return regions;
}

/// A result database with a few hundred rows, the shape files of both area levels and a settings
/// file naming them; the program's settings point at it for the life of the fixture.
class StudioData {
  public:
    static constexpr int kRowsPerRegion = 90;
    static constexpr int kCompounds = 15;

    explicit StudioData(bool withRows = true) {
        std::vector<TAreaAttribute> areas = {{"NUTS0", "XX", "Xland"}, {"NUTS0", "YY", "Yland"}};
        for (const auto& r : Regions())
            areas.push_back({"NUTS1", r.Code, r.Name});
        dbPath_ = dir_.File("results.sqlite");
        CreateResultDatabase(dbPath_, areas);
        if (withRows)
            FillValues();
        WriteShapes();
        settingsFile_ = dir_.Write(
            "MivoStudio.ini",
            "[General]\r\nDatabaseName=" + dbPath_ +
                "\r\n[Grid]\r\nCaption=10 km grid cells\r\n[ReportBuilder]\r\nformatValue=<TD "
                "ALIGN=RIGHT>%s</td>\r\n"
                "formatFloat=%.4g\r\nformatAttrib=<TD BGCOLOR=#F7EBCE>%s</td>\r\n[ShapeFiles]\r\nNUTS0=" +
                dir_.File("countries.shp") + "\r\nNUTS1=" + dir_.File("nuts1.shp") +
                "\r\n[NUTS-Columns]\r\nNUTS0=NUTS\r\nNUTS1=NUTS\r\n");
        SetSettingsFile(settingsFile_);
    }
    ~StudioData() { SetSettingsFile(""); }

    const std::string& DbPath() const { return dbPath_; }
    const mivo::test::TempDir& Dir() const { return dir_; }

    /// Grid cells are whole 10 km squares; X_map/Y_map is the south-west corner plus 5 km.
    static double CellX(const TRegion& r, int i) { return r.Left + 5000 + 10000 * (i % 10); }
    static double CellY(const TRegion& r, int i) { return r.Bottom + 5000 + 10000 * ((i / 10) % 10); }

  private:
    void FillValues() {
        SqliteDatabase db(dbPath_, SqliteDatabase::OpenMode::ReadWrite);
        db.Execute("BEGIN");
        auto insert = db.Prepare(
            "INSERT INTO [VALUES] (GridCell, X_map, Y_map, NUTS0, NUTS1, [Year], [Month], Compound, "
            "ChemicalClass, "
            "ChemicalUse, MivoCrop, ApplicationCrop, MethodOfApplication, Formulation, bees_acute_hazard) "
            "VALUES (?, ?, ?, 'XX', ?, ?, ?, ?, 'class', 'use', 'wheat', 'winter wheat', 'spray', 'WG', ?)");
        int cell = 0;
        for (const auto& r : Regions()) {
            if (r.Base < 0)
                continue;
            for (int i = 0; i < kRowsPerRegion; ++i) {
                const int compound = i % kCompounds;
                insert.Reset();
                insert.Bind(1, static_cast<double>(++cell))
                    .Bind(2, CellX(r, i))
                    .Bind(3, CellY(r, i))
                    .Bind(4, std::string(r.Code))
                    .Bind(5, std::to_string(2019 + i % 3))
                    .Bind(6, std::to_string(1 + i % 12))
                    .Bind(7, Format("C%.2d", {compound}))
                    .Bind(8, r.Base + 0.1 * compound);
                insert.Execute();
            }
        }
        // A compound whose values are all missing: a group without records, in XX1's top row of cells.
        for (int i = 0; i < 3; ++i) {
            insert.Reset();
            insert.Bind(1, static_cast<double>(++cell))
                .Bind(2, 95000.0)
                .Bind(3, 195000.0)
                .Bind(4, std::string("XX1"))
                .Bind(5, std::string("2020"))
                .Bind(6, std::string("5"))
                .Bind(7, std::string("CZZ"))
                .Bind(8, -9999.0);
            insert.Execute();
        }
        db.Execute("COMMIT");
    }

    void WriteShapes() {
        {
            TMapLayerWriter countries(dir_.File("countries.shp"), moShapeTypePolygon,
                                      {{"NUTS", TMapFieldType::Text, 10}});
            countries.AddFeature(TMapPolygon::FromRectangle(TMapRectangle(0, 200000, 300000, 0)),
                                 {TMapValue("XX")});
            countries.AddFeature(TMapPolygon::FromRectangle(TMapRectangle(300000, 200000, 400000, 0)),
                                 {TMapValue("YY")});
        }
        TMapLayerWriter nuts1(dir_.File("nuts1.shp"), moShapeTypePolygon,
                              {{"NUTS", TMapFieldType::Text, 10}});
        for (const auto& r : Regions())
            nuts1.AddFeature(TMapPolygon::FromRectangle(TMapRectangle(r.Left, r.Top, r.Right, r.Bottom)),
                             {TMapValue(r.Code)});
    }

    mivo::test::TempDir dir_;
    std::string dbPath_;
    std::string settingsFile_;
};

}  // namespace mivo::studio::test
