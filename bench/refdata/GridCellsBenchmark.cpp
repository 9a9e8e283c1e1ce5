// Loads the grid cells of one region of 1,000 cells with 30 crop columns through the data manager
// facade, as the case calculator does once per region.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RefDataCase.h"

namespace {

using namespace mivo;

// A period of the single year 2004, the same year the benchmark's query asks for; Equals only
// defers to the base class.
class Period final : public TAggregatedPeriod {
  public:
    Period() : TAggregatedPeriod(2004, 2004) {}
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPeriod::Equals(other); }
};

// Stands in for the active case: the database component takes the three database paths from
// `folder`, and the crop and compound lists are empty so no case selection narrows the load.
class Case final : public IRefDataCase, public IActiveCaseProvider {
  public:
    std::string folder;
    Ref<IPeriod> GetPeriod() override { return std::make_shared<Period>(); }
    std::string GetMivoDbFileName() override { return folder + "/mivo.sqlite"; }
    std::string GetCompoundDbFileName() override { return folder + "/compound.sqlite"; }
    std::string GetUsageDbFileName() override { return folder + "/usage.sqlite"; }
    bool GetAllDatabasesValid() override { return true; }
    Ref<IIntfIndexedCollection> GetCaseCrops() override { return std::make_shared<TIntfList>(); }
    Ref<IIntfIndexedCollection> GetCaseCompounds() override { return std::make_shared<TIntfList>(); }
    // Returns this same object, so registering it as the provider also makes it the active case.
    Ref<IRefDataCase> GetActiveCase() override { return SelfAs<IRefDataCase>(this); }
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Number of rows inserted, the count every load must return, and the multiplier of the
// items-processed figure.
constexpr int kCells = 1000;

Ref<Case> Prepare() {
    const std::filesystem::path source = MIVO_SOURCE_DIR;
    auto folder = std::filesystem::temp_directory_path() / "mivo-bench-refdata";
    // Wipes any earlier run's folder so the databases are made from the schemas again and hold
    // exactly the rows inserted below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(source / "data/install/Mivo2010.ini", folder / "Mivo2010.ini");
    // The program folder points at the copied ini, and the ini component is reset so it reads that
    // file instead of one it may have loaded before.
    SetProgramFolder(folder.string() + "/");
    ResetIniComponent();
    const char* schemas[3][2] = {{"mivo_reference.sql", "mivo.sqlite"},
                                 {"compound.sql", "compound.sqlite"},
                                 {"usage.sql", "usage.sqlite"}};
    // Each schema script is run into its own newly created database file: mivo, compound and
    // usage.
    for (auto& schema : schemas) {
        SqliteDatabase db((folder / schema[1]).string(), SqliteDatabase::OpenMode::Create);
        db.Execute(ReadText(source / "data/schema" / schema[0]));
    }
    SqliteDatabase db((folder / "mivo.sqlite").string(), SqliteDatabase::OpenMode::ReadWrite);
    // The shipped schema has 26 crop columns; four more make 30.
    db.Execute(
        "DROP VIEW AREA_GROWN_NUTS1; ALTER TABLE GRIDCELLS_10K ADD COLUMN CM_X1_HA REAL;"
        "ALTER TABLE GRIDCELLS_10K ADD COLUMN CM_X2_HA REAL; ALTER TABLE GRIDCELLS_10K ADD COLUMN CM_X3_HA "
        "REAL;"
        "ALTER TABLE GRIDCELLS_10K ADD COLUMN CM_X4_HA REAL;");
    // Collects every column whose name starts with CM_, 30 with the four added; CM_X1_HA adds ",
    // SUM(CM_X1_HA) AS SumOfCM_X1_HA" to the view's select list.
    std::string sums;
    std::vector<std::string> cropColumns;
    auto statement = db.Prepare("SELECT * FROM GRIDCELLS_10K");
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        const auto name = statement.ColumnName(i);
        // rfind with position 0 only matches at the start, so this is a prefix test.
        if (name.rfind("CM_", 0) != 0)
            continue;
        cropColumns.push_back(name);
        sums += ", SUM(" + name + ") AS SumOf" + name;
    }
    // The view was dropped before the ALTERs; it is made again here so it sums all 30 crop
    // columns, not just the shipped ones.
    db.Execute("CREATE VIEW AREA_GROWN_NUTS1 AS SELECT NUTS1" + sums + " FROM GRIDCELLS_10K GROUP BY NUTS1;");
    // All inserts share one transaction, committed after the last cell.
    SqliteTransaction transaction(db);
    std::string columns =
        "ID_10K, TAG, X_MAP, Y_MAP, NUTS0, NUTS1, OC_TOPSOIL_PCT, OC_TOPM_SOIL_PCT, SOIL_PH, "
        "HYDROSOILGROUP, SOILTEXTURECLASS, SLOPE_PCT, TEMP_ANN_C, PRECIP_ANN_mm, "
        "CROP_CALENDAR_REGION_ID";
    // Parameter 1 is the cell id, 2 and 3 are X_MAP and Y_MAP; every cell gets NUTS1 'NL1', so the
    // load of region NL1 returns all kCells rows.
    std::string values = "?, 'tag', ?, ?, 'NL', 'NL1', 2.1, 1.5, 6.2, 2, 3, 1.5, 10.2, 780, 4";
    // A cell requires its monthly climate.
    for (const char* month :
         {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"}) {
        columns += std::string(", TEMP_") + month + "_C, PRECIP_" + month + "_mm";
        values += ", 10.2, 65";
    }
    // Crop columns take parameters 4 onward, in the order they were collected.
    for (const auto& column : cropColumns) {
        columns += ", " + column;
        values += ", ?";
    }
    auto insert = db.Prepare("INSERT INTO GRIDCELLS_10K (" + columns + ") VALUES (" + values + ")");
    // Cells lie on a grid 40 wide: cell 41 gets X 1 and Y 1. For cell 41, crop column 0 gets 12.5
    // because 41 % 3 is 2, and crop column 1 gets 0.0 because 42 % 3 is 0.
    for (int cell = 0; cell < kCells; ++cell) {
        insert.Reset();
        insert.Bind(1, "10kE" + std::to_string(cell));
        insert.Bind(2, cell % 40);
        insert.Bind(3, cell / 40);
        for (std::size_t c = 0; c < cropColumns.size(); ++c)
            insert.Bind(static_cast<int>(c) + 4, (cell + static_cast<int>(c)) % 3 == 0 ? 0.0 : 12.5 + c);
        insert.Execute();
    }
    transaction.Commit();

    auto activeCase = std::make_shared<Case>();
    activeCase->folder = folder.string();
    SetActiveCaseProvider(activeCase);
    // The component is reset and then created at once against the new case, so opening the
    // databases happens here and not inside the timed loop.
    ResetDatabaseComponent();
    GetDatabaseComponent();
    return activeCase;
}

void BM_LoadGridCellsOfRegion(benchmark::State& state) {
    // keep holds the case for the whole run.
    auto keep = Prepare();
    auto facade = GetDataManager();
    for (auto _ : state) {
        // Each iteration is one full load of the region, as one case-run step.
        auto cells = facade->Load(TQueryGridCells(2004, "NL1", "10K"));
        // A wrong count marks the run failed instead of reporting a time for an incomplete load.
        if (cells->GetItems()->GetCount() != kCells)
            state.SkipWithError("wrong number of cells");
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * kCells);
    // Tears down the component before the provider is cleared.
    ResetDatabaseComponent();
    SetActiveCaseProvider(nullptr);
}
BENCHMARK(BM_LoadGridCellsOfRegion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
