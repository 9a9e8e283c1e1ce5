/*
 * Fakes for the case tests. FakeCaseServices answers its service calls from maps, a vector and
 * strings that tests fill in, throws when an error string is set, and counts each search and load.
 * ScopedCaseServices installs one fake with SetCaseServices for its own lifetime and clears it
 * when destroyed. CaseDatabases creates the three SQLite databases with only the tables and views
 * a case reads. A test builds ScopedCaseServices first and then fills services->crops and the
 * other members.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/sqlite/SqliteDatabase.h"
#include "core/framework/IntfList.h"
#include "core/framework/NameObject.h"
#include "core/project/CaseServices.h"
#include "core/refdata/RefDataCase.h"
#include "support/TestSupport.h"

namespace mivo::test {

/// Stands in for the geometry finder and the domain manager: areas resolve to geometries named by a
/// table, region codes come from a table, crops and compounds from the given objects.
class FakeCaseServices : public ICaseServices {
  public:
    Ref<IIntfIndexedCollection> FindGeometries(const Ref<IPeriod>&, const Ref<IIntfIndexedCollection>& areas,
                                               const Ref<IObserver>&) override {
        // The count goes up before the error check, so a search that throws is still counted.
        ++geometrySearches;
        if (!geometryError.empty())
            throw EMivoError(geometryError);
        auto result = std::make_shared<TIntfList>();
        for (int i = areas->First(); i <= areas->Last(); ++i) {
            auto id = Supports<IPersistent>(areas->GetItem(i))->GetID();
            // One geometry per area, in area order, carrying the area's ID; area NUTS1_10K#4 gives
            // a geometry named "geometry of NUTS1_10K#4".
            result->Add(std::make_shared<TNameObject>(id, "geometry of " + id));
        }
        return result;
    }
    std::vector<std::string> FindRegionCodes(const Ref<IPeriod>&,
                                             const Ref<IIntfIndexedCollection>&) override {
        ++regionSearches;
        if (!regionError.empty())
            throw EMivoError(regionError);
        // The period and areas are ignored, and every call returns the same list.
        return regionCodes;
    }
    void LoadReferenceObjects(const Ref<IRefDataCase>& aCase, const Ref<IObserver>&) override {
        ++loads;
        // The case is recorded before any throw, so a failed load still shows which case it was
        // for.
        loadedFor = aCase;
        if (!loadError.empty())
            throw EMivoError(loadError);
    }
    Ref<IInterface> FindCrop(const std::string& id) override {
        auto it = crops.find(id);
        // An ID missing from the map yields null, which is how a test makes a selection
        // unresolved.
        return it == crops.end() ? nullptr : it->second;
    }
    Ref<IInterface> FindCompound(const std::string& id) override {
        auto it = compounds.find(id);
        return it == compounds.end() ? nullptr : it->second;
    }

    std::map<std::string, Ref<IInterface>> crops;
    std::map<std::string, Ref<IInterface>> compounds;
    std::vector<std::string> regionCodes;
    // An empty error string means the matching call succeeds; any other text is thrown as
    // EMivoError.
    std::string geometryError, regionError, loadError;
    int geometrySearches = 0, regionSearches = 0, loads = 0;
    Ref<IRefDataCase> loadedFor;
};

/// Installs the fake services for one test.
class ScopedCaseServices {
  public:
    ScopedCaseServices() : services(std::make_shared<FakeCaseServices>()) { SetCaseServices(services); }
    ~ScopedCaseServices() { SetCaseServices(nullptr); }
    Ref<FakeCaseServices> services;
};

/// The three reference databases with just the tables a case reads.
struct CaseDatabases {
    explicit CaseDatabases(const TempDir& dir)
        : mivo(dir.File("mivo.sqlite")),
          compound(dir.File("compound.sqlite")),
          usage(dir.File("usage.sqlite")) {
        // Each SqliteDatabase is a temporary that is destroyed at the end of its statement. Each
        // Execute string holds several statements, and each view selects all of its table.
        SqliteDatabase(mivo, SqliteDatabase::OpenMode::Create)
            .Execute(
                "CREATE TABLE PARAMETERS (PARAMETER_ID TEXT);"
                "CREATE TABLE GRIDCELLS_10K (ID_10K TEXT PRIMARY KEY, NUTS1 TEXT NOT NULL);"
                "CREATE VIEW SP_BASE_10k AS SELECT * FROM GRIDCELLS_10K;");
        SqliteDatabase(compound, SqliteDatabase::OpenMode::Create)
            .Execute("CREATE TABLE COMPOUNDS (COMPOUND_ID INTEGER);");
        SqliteDatabase(usage, SqliteDatabase::OpenMode::Create)
            .Execute(
                "CREATE TABLE APPLICATIONS (APPLICATION_ID INTEGER PRIMARY KEY, REGION_NUTS1_ID TEXT NOT "
                "NULL,"
                " APPLICATION_CROP_ID INTEGER NOT NULL, COMPOUND_ID INTEGER NOT NULL, YEAR INTEGER NOT NULL);"
                "CREATE VIEW sel_Applications AS SELECT * FROM APPLICATIONS;");
    }
    std::string mivo, compound, usage;
};

}  // namespace mivo::test
