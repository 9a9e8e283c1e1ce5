#include <gtest/gtest.h>

#include <string>

#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "studio/core/ResultSet.h"
#include "studio/core/Settings.h"
#include "support/TestSupport.h"

namespace mivo::studio::test {
namespace {

TEST(Settings, NumberedSettingsSectionsAndShapeFiles) {
    mivo::test::TempDir dir;
    const std::string shp = dir.Write("nuts1.shp", "");
    const std::string file =
        dir.Write("MivoStudio.ini",
                  "[General]\r\nDatabaseName=results\r\n[ReportBuilder]\r\nformatFloat=%.4g\r\n"
                  "[ShapeFiles]\r\nNUTS1=" +
                      shp +
                      "\r\nNUTS0=data/maps/countries.shp\r\n"
                      "[NUTS-Columns]\r\nNUTS1=NUTS\r\n");
    TSettings settings(file);
    EXPECT_EQ(settings.Read(TSettings::DatabaseName), "results");
    EXPECT_EQ(settings.Read(TSettings::ReportFormatFloat), "%.4g");
    EXPECT_EQ(settings.Read(TSettings::ReportFormatValue), "");
    settings.Write(7, "seven");
    EXPECT_EQ(mivo::ReadIniValue(file, "other settings", "variable_7"), "seven");
    EXPECT_EQ(settings.Read(7), "seven");

    EXPECT_EQ(settings.ShapeFile("NUTS1"), shp);
    EXPECT_EQ(settings.ShapeFile("NUTS0"), ProgramFolder() + "data/maps/countries.shp");
    EXPECT_EQ(settings.ShapeFile("GridID"), "* undefined *");
    EXPECT_EQ(settings.NutsColumn("nuts1"), "NUTS");
    EXPECT_EQ(settings.NutsColumn("NUTS0"), "* undefined *");
}

TEST(MemTable, RangeOnTheIndexInUse) {
    TResultSet set({"Year=year"}, 1, {});
    TMemTable& t = set.GetTable();
    for (const double mean : {1.0, 5.0, 3.0}) {
        const std::size_t row = t.Append();
        t.SetString(row, 0, std::to_string(static_cast<int>(mean)));
        t.SetFloat(row, set.MeanField(), mean);
    }
    set.SortDescending();
    t.SetRange(std::string("2"), std::string("5"));
    std::string seen;
    for (t.First(); !t.Eof(); t.Next())
        seen += t.AsString(0);
    EXPECT_EQ(seen, "53");
    t.CancelRange();
    EXPECT_EQ(t.RecordCount(), 3u);
}

}  // namespace
}  // namespace mivo::studio::test
