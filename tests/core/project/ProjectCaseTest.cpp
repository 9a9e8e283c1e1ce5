/*
 * Tests project cases. The tests cover default values, the notifications and last-change codes
 * sent when selection lists or their elements change, and the status derived from placeholders
 * versus loaded objects. They also cover the calculation set's database checks, and activation,
 * which swaps placeholder name objects for reference-data objects supplied by test services and
 * swaps them back when the case is deactivated. Finally they check the counts, which query SQLite
 * files. The ActivationTest fixture gives each test a case with placeholders in all four lists
 * plus valid database files; crop "99" has no service entry. Recorder records notifications for as
 * long as it exists.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/project/ProjectTestSupport.h"
#include "support/TestSupport.h"
#include "core/framework/ObserverAdapter.h"
#include "core/framework/State.h"
#include "core/mapping/PolygonGeometry.h"
#include "core/project/CasePredicates.h"
#include "core/project/OutputParameter.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/Compound.h"
#include "core/refdata/entities/Crop.h"

namespace mivo {
namespace {

using test::CaseDatabases;
using test::ScopedCaseServices;
using test::TempDir;

/// Records the subjects of the notifications an observable sends.
struct Recorder {
    // The lambda captures this, so a Recorder must stay where it was built; a copy would keep the
    // adapter pushing into the original's subjects.
    explicit Recorder(const Ref<IInterface>& target)
        : observable(Supports<IObservable>(target)),
          adapter(std::make_shared<TObserverAdapter>(
              [this](const Ref<IInterface>& s) { subjects.push_back(s); })) {
        observable->Attach(adapter);
    }
    // Detaching in the destructor stops the adapter from writing into subjects after the Recorder
    // has been destroyed.
    ~Recorder() { observable->Detach(adapter); }
    Ref<IObservable> observable;
    std::shared_ptr<TObserverAdapter> adapter;
    std::vector<Ref<IInterface>> subjects;
};

// When no name is given, the placeholder is named "name <id>", so every placeholder has a
// non-empty name.
Ref<TNameObject> Placeholder(const std::string& id, const std::string& name = {}) {
    return std::make_shared<TNameObject>(id, name.empty() ? "name " + id : name);
}

// The name "crop <id>" lets later tests tell a placeholder that was built from a loaded crop apart
// from one made by Placeholder.
Ref<TCrop> Crop(const std::string& id) {
    auto crop = std::make_shared<TCrop>(id);
    crop->SetName("crop " + id);
    return crop;
}

// Sets all three database file names on the case's calculation set. The fixture files pass the
// set's checks, so activation goes on to loading.
void FillValidDatabases(const Ref<TProjectCase>& aCase, const CaseDatabases& db) {
    auto set = aCase->GetCalculationSet();
    set->SetMivoDbFileName(db.mivo);
    set->SetCompoundDbFileName(db.compound);
    set->SetUsageDbFileName(db.usage);
}

// A new case spans 2004 as both start and end year over months 1 to 12, has nothing selected, is
// inactive but marked modified, and gets an ID of 38 characters.
TEST(ProjectCase, NewCaseDefaults) {
    auto aCase = std::make_shared<TProjectCase>();
    EXPECT_EQ(aCase->GetStartYear(), 2004);
    EXPECT_EQ(aCase->GetEndYear(), 2004);
    EXPECT_EQ(aCase->GetStartMonth(), 1);
    EXPECT_EQ(aCase->GetEndMonth(), 12);
    EXPECT_TRUE(aCase->GetCalculationSet()->GetWriteResults());
    EXPECT_EQ(aCase->GetStatus(), csNothingSelected);
    EXPECT_FALSE(aCase->GetActive());
    EXPECT_TRUE(aCase->GetModified());
    EXPECT_EQ(aCase->GetID().size(), 38u);
}

// The single Add changes the status, the last change and the modified flag, yet fires exactly one
// notification.
TEST(ProjectCase, AddingAPlaceholderNotifiesOnceWithStatusOneAndCropListChange) {
    auto aCase = std::make_shared<TProjectCase>();
    aCase->SetModified(false);
    Recorder recorder(aCase);
    aCase->GetCrops()->Add(Placeholder("11"));
    EXPECT_EQ(recorder.subjects.size(), 1u);
    EXPECT_EQ(aCase->GetStatus(), csPlaceholders);
    EXPECT_EQ(aCase->GetLastChange(), lcCropList);
    EXPECT_TRUE(aCase->GetModified());
}

// Adding to a list sets that list's code, renaming an element inside a list sets that element
// kind's code, and a calculation set change sets its own code.
TEST(ProjectCase, LastChangeTellsWhichPartChanged) {
    auto aCase = std::make_shared<TProjectCase>();
    auto crop = Placeholder("1");
    auto compound = Placeholder("2");
    auto area = Placeholder("NUTS1_10K#3");
    auto output = Placeholder("groundwater");
    aCase->GetCrops()->Add(crop);
    EXPECT_EQ(aCase->GetLastChange(), lcCropList);
    aCase->GetCompounds()->Add(compound);
    EXPECT_EQ(aCase->GetLastChange(), lcCompoundList);
    aCase->GetAreas()->Add(area);
    EXPECT_EQ(aCase->GetLastChange(), lcAreaList);
    aCase->GetOutputs()->Add(output);
    EXPECT_EQ(aCase->GetLastChange(), lcOutputList);

    struct Row {
        Ref<TNameObject> element;
        std::uint8_t expected;
    };
    for (const Row& row :
         {Row{crop, lcCrop}, Row{compound, lcCompound}, Row{area, lcArea}, Row{output, lcOutput}}) {
        // The rename reaches the case, which shows that the case observes the elements inside its
        // lists as well as the lists themselves.
        row.element->SetName("renamed");
        EXPECT_EQ(aCase->GetLastChange(), row.expected) << row.element->GetID();
    }
    aCase->GetCalculationSet()->SetResultDirectory("/tmp/out");
    EXPECT_EQ(aCase->GetLastChange(), lcCalculationSet);
    // A change of an element leaves the status as the last list change left it.
    EXPECT_EQ(aCase->GetStatus(), csPlaceholders);
}

// The status is csResolved when every selection is a loaded object and csPlaceholders once any
// list holds a placeholder. ClearSelections empties all lists and gives csNothingSelected.
TEST(ProjectCase, StatusRule) {
    auto aCase = std::make_shared<TProjectCase>();
    auto crops = std::make_shared<TIntfList>();
    crops->Add(Crop("1"));
    aCase->SetCrops(crops);
    EXPECT_EQ(aCase->GetStatus(), csResolved) << "only loaded objects";
    aCase->GetOutputs()->Add(Placeholder("x"));
    EXPECT_EQ(aCase->GetStatus(), csPlaceholders) << "one placeholder anywhere";
    aCase->ClearSelections();
    EXPECT_EQ(aCase->GetStatus(), csNothingSelected);
    EXPECT_EQ(aCase->GetCrops()->GetCount(), 0);
    EXPECT_EQ(aCase->GetOutputs()->GetCount(), 0);
}

// SetCrops drops the old contents and keeps only the items the list accepts. Each kept crop gets
// its 1-based position as its UserValue, and the call fires one notification. GetCropIDs joins the
// IDs with commas, and a null source leaves the list empty.
TEST(ProjectCase, SetCropsReplacesContentsTellsPositionsAndNotifiesOnce) {
    auto aCase = std::make_shared<TProjectCase>();
    aCase->GetCrops()->Add(Placeholder("old"));
    Recorder recorder(aCase);
    auto source = std::make_shared<TIntfList>();
    auto a = Crop("5");
    auto b = Crop("6");
    source->Add(a);
    source->Add(b);
    source->Add(std::make_shared<TState>());  // not a crop: refused by the list's guard
    aCase->SetCrops(source);
    ASSERT_EQ(aCase->GetCrops()->GetCount(), 2);
    EXPECT_EQ(aCase->GetCrops()->GetItem(1), a);
    EXPECT_EQ(a->GetUserValue(), 1);
    EXPECT_EQ(b->GetUserValue(), 2);
    EXPECT_EQ(recorder.subjects.size(), 1u);
    EXPECT_EQ(aCase->GetCropIDs(), "5,6");
    aCase->SetCrops(nullptr);
    EXPECT_EQ(aCase->GetCrops()->GetCount(), 0);
}

// Adding 2006, 2004, 2006 and 2005 leaves three years listed in ascending order, so the duplicate
// 2006 is dropped.
TEST(ProjectCase, YearsAreSortedWithoutDuplicates) {
    auto aCase = std::make_shared<TProjectCase>();
    for (int year : {2006, 2004, 2006, 2005})
        aCase->AddYear(year);
    EXPECT_EQ(aCase->GetYearCount(), 3);
    EXPECT_EQ(aCase->GetYearsText(), "2004,2005,2006");
}

// Each setter stores the file name even when the file fails the check. The flag from GetDbError(1)
// follows the compound database, GetDbError(2) follows the usage database, and IsValid is false
// while any flag is raised.
TEST(CalculationSet, ValidatingSettersKeepTheNameOfAFileThatFailsTheCheck) {
    TempDir dir;
    CaseDatabases db(dir);
    auto set = std::make_shared<TCalculationSet>();
    EXPECT_FALSE(set->IsValid()) << "no databases named yet";
    set->SetMivoDbFileName(db.mivo);
    set->SetUsageDbFileName(db.usage);
    set->SetCompoundDbFileName(db.usage);  // a usage database has no COMPOUNDS table
    EXPECT_EQ(set->GetCompoundDbFileName(), db.usage);
    EXPECT_TRUE(set->GetDbError(1));
    EXPECT_FALSE(set->IsValid());
    set->SetCompoundDbFileName(db.compound);
    EXPECT_EQ(set->GetCompoundDbFileName(), db.compound);
    EXPECT_TRUE(set->IsValid());
    set->SetUsageDbFileName(dir.File("missing.sqlite"));
    EXPECT_EQ(set->GetUsageDbFileName(), dir.File("missing.sqlite"));
    EXPECT_TRUE(set->GetDbError(2));
    EXPECT_FALSE(set->IsValid());
}

// Members are initialised in declaration order before SetUp runs; db is built from dir, so dir
// must stay declared above db.
class ActivationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        aCase->GetCrops()->Add(Placeholder("10"));
        aCase->GetCrops()->Add(Placeholder("99"));  // not in the reference data
        aCase->GetCompounds()->Add(Placeholder("7"));
        aCase->GetAreas()->Add(Placeholder("NUTS1_10K#4"));
        aCase->GetOutputs()->Add(Placeholder("groundwater"));
        // Only crop 10 and compound 7 are registered with the services, so activation leaves crop
        // 99 unresolved.
        services.services->crops["10"] = crop10;
        services.services->compounds["7"] = compound7;
        FillValidDatabases(aCase, db);
    }

    ScopedCaseServices services;
    TempDir dir;
    CaseDatabases db{dir};
    Ref<TProjectCase> aCase = std::make_shared<TProjectCase>();
    Ref<TCrop> crop10 = Crop("10");
    Ref<TCompound> compound7 = std::make_shared<TCompound>("7");
};

// Activation loads once and replaces each resolved placeholder at its own position, which the
// UserValue of 1 confirms. The unresolved crop 99 stays a name object and is reported as "Crop id
// : 99". After activation the status reads csResolved and the modified flag is cleared.
TEST_F(ActivationTest, ActivationReplacesPlaceholdersAndKeepsTheOnesNotFound) {
    aCase->SetActive(true);
    EXPECT_TRUE(aCase->GetActive());
    EXPECT_EQ(aCase->GetStatus(), csResolved);
    EXPECT_FALSE(aCase->GetModified());
    EXPECT_EQ(services.services->loads, 1);
    EXPECT_EQ(aCase->GetCrops()->GetItem(1), crop10);
    EXPECT_EQ(crop10->GetUserValue(), 1);
    EXPECT_TRUE(Supports<INameObject>(aCase->GetCrops()->GetItem(2)));
    EXPECT_EQ(aCase->GetCompounds()->GetItem(1), compound7);
    EXPECT_EQ(aCase->GetUnresolvedSelections(), std::vector<std::string>{"Crop id : 99"});
    auto area = Supports<IDescriptive>(aCase->GetAreas()->GetItem(1));
    EXPECT_EQ(area->GetName(), "geometry of NUTS1_10K#4");

    aCase->SetActive(true);  // already active: nothing happens
    EXPECT_EQ(services.services->loads, 1);

    // Deactivation turns every item in all four lists back into a name object. The new placeholder
    // keeps the loaded object's ID and name, so it reads "crop 10" instead of "name 10".
    aCase->SetActive(false);
    EXPECT_FALSE(aCase->GetActive());
    EXPECT_EQ(aCase->GetStatus(), csPlaceholders);
    for (const auto& list :
         {aCase->GetCrops(), aCase->GetCompounds(), aCase->GetAreas(), aCase->GetOutputs()})
        for (int i = list->First(); i <= list->Last(); ++i)
            EXPECT_TRUE(Supports<INameObject>(list->GetItem(i)));
    auto placeholder = Supports<IDescriptive>(aCase->GetCrops()->GetItem(1));
    EXPECT_EQ(Supports<IPersistent>(placeholder)->GetID(), "10");
    EXPECT_EQ(placeholder->GetName(), "crop 10");
}

// With a missing usage database the case still becomes active, but nothing is loaded, the status
// is csNothingSelected and the placeholders remain.
TEST_F(ActivationTest, InvalidCalculationSetStopsBeforeLoading) {
    aCase->GetCalculationSet()->SetUsageDbFileName(dir.File("gone.sqlite"));
    aCase->SetActive(true);
    EXPECT_TRUE(aCase->GetActive());
    EXPECT_EQ(aCase->GetStatus(), csNothingSelected);
    EXPECT_EQ(services.services->loads, 0);
    EXPECT_TRUE(Supports<INameObject>(aCase->GetCrops()->GetItem(1)));
}

// A load error from the services is wrapped into EProjectCase under the retrieval-error text.
TEST_F(ActivationTest, FailureIsWrappedAndTheListsAreClosed) {
    services.services->loadError = "database broken";
    EXPECT_THROW_MSG(
        aCase->SetActive(true), EProjectCase,
        "An error occured while retrieving required information!\r\rError message:\r- database broken");
    // The lists notify again: their update brackets were closed.
    Recorder recorder(aCase);
    aCase->GetOutputs()->Add(Placeholder("x"));
    EXPECT_EQ(recorder.subjects.size(), 1u);
}

// Within a project only one case is active at a time. Activating the second case deactivates the
// first, turning its items back into placeholders. Deactivating the second leaves no active case
// and marks the project modified.
TEST_F(ActivationTest, ActivatingASecondCaseDeactivatesTheFirst) {
    auto project = std::make_shared<TProject>();
    auto second = std::make_shared<TProjectCase>();
    second->GetCrops()->Add(Placeholder("10"));
    FillValidDatabases(second, db);
    project->GetCases()->Add(aCase);
    project->GetCases()->Add(second);

    aCase->SetActive(true);
    EXPECT_EQ(project->GetActiveCase(), aCase);
    second->SetActive(true);
    EXPECT_EQ(project->GetActiveCase(), second);
    EXPECT_FALSE(aCase->GetActive());
    EXPECT_TRUE(Supports<INameObject>(aCase->GetCrops()->GetItem(1)));
    second->SetActive(false);
    EXPECT_EQ(project->GetActiveCase(), nullptr);
    EXPECT_TRUE(project->GetModified());
}

// The database component is reset first. With the compound list empty the application count is 0,
// and with the area list empty the grid-cell count is 0 and the codes are empty. No region search
// is made.
TEST_F(ActivationTest, CountsAreZeroWithoutTouchingMapOrDatabaseWhenAListIsEmpty) {
    ResetDatabaseComponent();
    aCase->GetCompounds()->Clear();
    EXPECT_EQ(aCase->CountSelectedApplications(), 0);
    aCase->GetAreas()->Clear();
    EXPECT_EQ(aCase->CountSelectedGridCells(), 0);
    EXPECT_EQ(aCase->GetAreaCodes(), "");
    EXPECT_EQ(services.services->regionSearches, 0);
}

// Each list predicate accepts its own kind of object or a placeholder name object. The case
// predicate accepts only a project case and refuses a placeholder and null.
TEST(CasePredicates, EachListTakesItsKindOrAPlaceholder) {
    Ref<IInterface> placeholder = Placeholder("1");
    Ref<IInterface> crop = Crop("1");
    Ref<IInterface> compound = std::make_shared<TCompound>("2");
    Ref<IInterface> output = std::make_shared<TOutputParameter>("groundwater");
    Ref<IInterface> area = std::make_shared<TPolygonGeometry>();
    Ref<IInterface> aCase = std::make_shared<TProjectCase>();
    Ref<IInterface> other = std::make_shared<TState>();
    struct Row {
        const char* name;
        std::shared_ptr<TIntfPredicate> predicate;
        std::vector<Ref<IInterface>> accepted;
        std::vector<Ref<IInterface>> refused;
    };
    const std::vector<Row> rows = {
        {"crop",
         std::make_shared<TValidCropPredicate>(),
         {placeholder, crop},
         {compound, output, area, other}},
        {"compound",
         std::make_shared<TValidcompoundPredicate>(),
         {placeholder, compound},
         {crop, output, other}},
        {"output",
         std::make_shared<TValidOutputPredicate>(),
         {placeholder, output},
         {crop, compound, area, other}},
        {"area",
         std::make_shared<TValidAreaPredicate>(),
         {placeholder, area},
         {crop, compound, output, other}},
        {"case",
         std::make_shared<TValidProjectCasePredicate>(),
         {aCase},
         {placeholder, crop, other, nullptr}},
    };
    for (const auto& row : rows) {
        for (const auto& item : row.accepted)
            EXPECT_TRUE(row.predicate->Evaluate(item)) << row.name;
        for (const auto& item : row.refused)
            EXPECT_FALSE(row.predicate->Evaluate(item)) << row.name;
    }
}

// Progress messages sent while the case activates reach the project's observers. The three phase
// messages are each checked for presence in any order, not in sequence.
TEST_F(ActivationTest, ActivationProgressReachesTheProjectsObservers) {
    auto project = std::make_shared<TProject>();
    project->GetCases()->Add(aCase);
    std::vector<std::string> messages;
    auto observer = std::make_shared<TObserverAdapter>([&](const Ref<IInterface>& s) {
        if (auto state = Supports<IState>(s))
            messages.push_back(state->GetMessage());
    });
    project->Attach(observer);
    aCase->SetActive(true);
    project->Detach(observer);
    for (const char* expected :
         {"Fetching case information ...", "Fetching selected compounds ...", "Fetching selected crops ..."})
        EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end()) << expected;
}

/// The active case of these tests, for the database component.
struct CaseProvider : IActiveCaseProvider {
    Ref<IRefDataCase> aCase;
    Ref<IRefDataCase> GetActiveCase() override { return aCase; }
};

// Worked counts, reading the inserted rows as id, region, crop, compound, year. The case selects
// 2004, crop 10, compound 7 and regions NL3 and NL4. Row 2 fails on its year, row 4 on its crop,
// row 5 on its compound and row 6 on its region, which leaves rows 1 and 3. The grid cells a, b
// (NL3) and c (NL4) give 3; d (DE1) is left out.
TEST_F(ActivationTest, CountsQueryTheUsageAndMainDatabases) {
    SqliteDatabase(db.usage, SqliteDatabase::OpenMode::ReadWrite)
        .Execute(
            "INSERT INTO APPLICATIONS VALUES (1, 'NL3', 10, 7, 2004), (2, 'NL3', 10, 7, 2005),"
            " (3, 'NL4', 10, 7, 2004), (4, 'NL3', 11, 7, 2004), (5, 'NL3', 10, 8, 2004),"
            " (6, 'DE1', 10, 7, 2004);");
    SqliteDatabase(db.mivo, SqliteDatabase::OpenMode::ReadWrite)
        .Execute("INSERT INTO GRIDCELLS_10K VALUES ('a', 'NL3'), ('b', 'NL3'), ('c', 'NL4'), ('d', 'DE1');");
    // Deleting position 2 removes placeholder 99, so crop 10 is the only selected crop.
    aCase->GetCrops()->Delete(2);
    services.services->regionCodes = {"NL3", "NL4"};
    auto provider = std::make_shared<CaseProvider>();
    provider->aCase = aCase;
    // Setting the provider and then resetting and fetching the component rebuilds it for this
    // case. The provider is cleared again at the end so later tests start without it.
    SetActiveCaseProvider(provider);
    ResetDatabaseComponent();
    GetDatabaseComponent();

    EXPECT_EQ(aCase->GetAreaCodes(), "\"NL3\",\"NL4\"");
    EXPECT_EQ(aCase->CountSelectedApplications(), 2);  // rows 1 and 3: 2004, crop 10, compound 7
    EXPECT_EQ(aCase->CountSelectedGridCells(), 3);
    // A code with a quote is a literal, never SQL.
    services.services->regionCodes = {"NL3') OR ('1'='1"};
    // The whole text is compared as one region code, matches no cell, and gives 0.
    EXPECT_EQ(aCase->CountSelectedGridCells(), 0);

    SetActiveCaseProvider(nullptr);
    ResetDatabaseComponent();
}

// A region error is shown once as a console message with the fix steps and the error text. It does
// not throw, and it yields empty codes and a grid-cell count of 0.
TEST_F(ActivationTest, UnresolvableAreasShowTheMessageAndGiveNoCodes) {
    test::ScopedConsolePlatform platform;
    services.services->regionError = "Region layer missing";
    EXPECT_EQ(aCase->GetAreaCodes(), "");
    ASSERT_EQ(platform->Messages().size(), 1u);
    EXPECT_EQ(
        platform->Messages()[0].Text,
        "Error in the definition of the selected Areas for this case.\r\nSolution: Deselect all Areas, next, "
        "save Case and save Project. Then reselect areas.\r\nRegion layer missing");
    EXPECT_EQ(aCase->CountSelectedGridCells(), 0);
}

}  // namespace
}  // namespace mivo
