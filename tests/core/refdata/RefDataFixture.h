#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "support/TestSupport.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/framework/AggregatedPeriod.h"
#include "core/framework/IntfList.h"
#include "core/refdata/RefDataCase.h"

namespace mivo::test {

/// A period object for the test case.
class TTestPeriod final : public TAggregatedPeriod {
  public:
    TTestPeriod(int startYear, int endYear) : TAggregatedPeriod(startYear, endYear) {}
    bool Equals(const Ref<IInterface>& other) const override { return TAggregatedPeriod::Equals(other); }
};

/// The active case as the reference data sees it, with settable fields.
class TTestCase final : public IRefDataCase {
  public:
    Ref<IPeriod> Period = std::make_shared<TTestPeriod>(2003, 2004);
    std::string MivoDb, CompoundDb, UsageDb;
    bool AllValid = true;
    Ref<TIntfList> Crops = std::make_shared<TIntfList>();
    Ref<TIntfList> Compounds = std::make_shared<TIntfList>();

    Ref<IPeriod> GetPeriod() override { return Period; }
    std::string GetMivoDbFileName() override { return MivoDb; }
    std::string GetCompoundDbFileName() override { return CompoundDb; }
    std::string GetUsageDbFileName() override { return UsageDb; }
    bool GetAllDatabasesValid() override { return AllValid; }
    Ref<IIntfIndexedCollection> GetCaseCrops() override { return Crops; }
    Ref<IIntfIndexedCollection> GetCaseCompounds() override { return Compounds; }
};

class TTestCaseProvider final : public IActiveCaseProvider {
  public:
    Ref<IRefDataCase> Case;
    Ref<IRefDataCase> GetActiveCase() override { return Case; }
};

/// Three empty reference databases made from the shipped schema, the shipped Mivo2010.ini in a
/// temporary program folder, a recording platform and fresh shared instances.
class RefDataFixture : public ::testing::Test {
  protected:
    RefDataFixture();
    ~RefDataFixture() override;

    /// Runs SQL on one of the three files (index 0 main, 1 compound, 2 usage).
    void Exec(int db, const std::string& sql);
    /// Opens the three databases through the component (the case is active and valid).
    void Connect();
    std::string File(int db) const;

    TempDir dir_;
    ScopedConsolePlatform platform_;
    Ref<TTestCase> case_ = std::make_shared<TTestCase>();
    Ref<TTestCaseProvider> provider_ = std::make_shared<TTestCaseProvider>();
};

/// The repository's data folder (schema and shipped ini).
std::filesystem::path RepoDataFolder();

/// An INSERT of one grid cell with every value a cell requires (plausible soil and climate) and the
/// given columns (SQL literals) in place of those defaults or in addition to them.
std::string GridCellInsert(const std::string& id, const std::string& nuts1,
                           std::map<std::string, std::string> values = {});

}  // namespace mivo::test
