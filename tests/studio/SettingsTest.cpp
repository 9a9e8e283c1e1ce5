/*
 * Tests TSettings over an ini file: named settings read from their sections, numbered settings
 * written and read back, shape files and NUTS columns looked up per level, and the choice of map
 * by where the result database lies. A last test checks a MemTable range on the active index.
 */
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
    // A setting missing from the file reads as empty.
    EXPECT_EQ(settings.Read(TSettings::ReportFormatValue), "");
    settings.Write(7, "seven");
    // Numbered settings go to the "other settings" section as variable_N.
    EXPECT_EQ(mivo::ReadIniValue(file, "other settings", "variable_7"), "seven");
    EXPECT_EQ(settings.Read(7), "seven");

    EXPECT_EQ(settings.ShapeFile("NUTS1"), shp);
    // A relative shape path is resolved against the program folder.
    EXPECT_EQ(settings.ShapeFile("NUTS0"), ProgramFolder() + "data/maps/countries.shp");
    // A level with no entry yields the "* undefined *" marker, and the NUTS column lookup ignores
    // case.
    EXPECT_EQ(settings.ShapeFile("GridID"), "* undefined *");
    EXPECT_EQ(settings.NutsColumn("nuts1"), "NUTS");
    EXPECT_EQ(settings.NutsColumn("NUTS0"), "* undefined *");
}

// A result database inside an installation is drawn on that installation's maps when they hold a
// file of the configured name; otherwise, and for a database elsewhere, the configured file.
TEST(Settings, MapsOfTheResultDatabasesInstallation) {
    mivo::test::TempDir dir;
    const std::string configured = dir.Write("program/maps/NUTS1_10K.shp", "");
    // "own" holds an ini file and a maps folder beside the database folder; "loose" holds neither.
    dir.Write("own/Mivo2010.ini", "");
    const std::string own = dir.Write("own/maps/NUTS1_10K.shp", "");
    dir.Write("own/mivostudio/mivostudio.sqlite", "");
    dir.Write("loose/mivostudio/mivostudio.sqlite", "");  // no installation around it
    const std::string file =
        dir.Write("MivoStudio.ini", "[ShapeFiles]\r\nNUTS1=" + configured +
                                        "\r\nNUTS0=" + dir.File("program/maps/NUTS0_10K.shp") + "\r\n");
    TSettings settings(file);
    const struct {
        std::string database;
        std::string level;
        std::string expected;
    } cases[] = {
        {dir.File("own/mivostudio/mivostudio.sqlite"), "NUTS1", own},
        {dir.File("own/mivostudio/mivostudio.sqlite"), "NUTS0", dir.File("program/maps/NUTS0_10K.shp")},
        {dir.File("loose/mivostudio/mivostudio.sqlite"), "NUTS1", configured},
        {"postgresql://localhost/results", "NUTS1", configured},
    };
    for (const auto& c : cases) {
        // ShapeFile reads the database name anew on each call.
        settings.Write(TSettings::DatabaseName, c.database);
        EXPECT_EQ(settings.ShapeFile(c.level), c.expected) << c.database << " " << c.level;
    }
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
    // The range applies to the mean, which is the field of the descending index, so means 5 and 3
    // lie within 2..5 and 1 does not; the upper bound 5 is inclusive.
    t.SetRange(std::string("2"), std::string("5"));
    std::string seen;
    for (t.First(); !t.Eof(); t.Next())
        seen += t.AsString(0);
    EXPECT_EQ(seen, "53");
    t.CancelRange();
    // Cancelling the range brings back all three records.
    EXPECT_EQ(t.RecordCount(), 3u);
}

}  // namespace
}  // namespace mivo::studio::test
