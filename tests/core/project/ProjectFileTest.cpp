/*
 * Tests TProjectFile's XML writing and reading, the date-text helpers it relies on, and the CSV
 * case summary. MakeCase builds a case with fixed values and optional selection lists, and Ids
 * flattens a list into "id|name" strings for comparison. Round-trip tests write a project, inspect
 * the raw text, read it back and compare each value. Other tests cover element order, missing
 * elements, malformed input, and failed saves that must leave the earlier file and identity in
 * place. Each test gets its own temporary directory with a set of case databases created there.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "core/project/ProjectTestSupport.h"
#include "support/TestSupport.h"
#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/Version.h"
#include "core/project/CaseSummaryFile.h"
#include "core/project/Project.h"
#include "core/project/ProjectDateText.h"
#include "core/project/ProjectFile.h"
#include "core/refdata/DataManager.h"

namespace mivo {
namespace {

using test::CaseDatabases;
using test::ReadFile;
using test::ScopedCaseServices;
using test::TempDir;

// Every field gets a fixed value, so a read-back can be compared field by field. With withLists
// the case gets one crop, two compounds, one area and one output; without it all four lists stay
// empty. Result writing is off, the result directory is "/results/" plus the name, and the
// database names come from db.
Ref<TProjectCase> MakeCase(const std::string& name, const CaseDatabases& db, bool withLists) {
    auto aCase = std::make_shared<TProjectCase>();
    aCase->SetName(name);
    aCase->SetDescription("about " + name);
    aCase->SetOwnerName("Ann");
    aCase->SetCreationDate(EncodeDateTime(2010, 3, 4, 10, 20, 30));
    aCase->SetStartYear(2004);
    aCase->SetEndYear(2006);
    aCase->SetStartMonth(3);
    aCase->SetEndMonth(9);
    if (withLists) {
        aCase->GetCrops()->Add(std::make_shared<TNameObject>("10", "Winter wheat [10]"));
        // The ampersand and angle brackets must come back unchanged after XML escaping and
        // parsing.
        aCase->GetCompounds()->Add(std::make_shared<TNameObject>("7", "Atrazine & co <x>"));
        aCase->GetCompounds()->Add(std::make_shared<TNameObject>("8", "Glyphosate"));
        aCase->GetAreas()->Add(std::make_shared<TNameObject>("NUTS1_10K#4", "Noord"));
        aCase->GetOutputs()->Add(std::make_shared<TNameObject>("groundwater", "Groundwater"));
    }
    auto set = aCase->GetCalculationSet();
    set->SetWriteResults(false);
    set->SetResultDirectory("/results/" + name);
    set->SetMivoDbFileName(db.mivo);
    set->SetCompoundDbFileName(db.compound);
    set->SetUsageDbFileName(db.usage);
    return aCase;
}

// Walks the list from First to Last inclusive. Each item must support both IPersistent and
// IDescriptive, giving entries such as "7|Atrazine & co <x>".
std::vector<std::string> Ids(const Ref<IIntfIndexedCollection>& list) {
    std::vector<std::string> ids;
    for (int i = list->First(); i <= list->Last(); ++i)
        ids.push_back(Supports<IPersistent>(list->GetItem(i))->GetID() + "|" +
                      Supports<IDescriptive>(list->GetItem(i))->GetName());
    return ids;
}

TEST(ProjectDateText, MidnightHasNoTimeAndTimesRoundTrip) {
    // A value at midnight is formatted as the date alone, and any other time adds hours, minutes
    // and seconds.
    EXPECT_EQ(FormatProjectDateTime(EncodeDate(2010, 3, 4)), "2010-03-04");
    EXPECT_EQ(FormatProjectDateTime(EncodeDateTime(2010, 3, 4, 9, 5, 7)), "2010-03-04 09:05:07");
    EXPECT_DOUBLE_EQ(ParseProjectDateTime("2010-03-04 09:05:07"), EncodeDateTime(2010, 3, 4, 9, 5, 7));
    // Text that does not parse throws EConvertError with the text quoted in the message.
    EXPECT_THROW_MSG(ParseProjectDateTime("4 March"), EConvertError,
                     "'4 March' is not a valid date and time");
}

class ProjectFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Initialised from dir, so it must be declared after dir: members are constructed in
    // declaration order.
    CaseDatabases db{dir};
};

TEST_F(ProjectFileTest, RoundTripReadsBackEveryValueAsPlaceholders) {
    auto project = std::make_shared<TProject>();
    project->SetID(dir.File("demo.mivo"));
    project->SetName("Demo");
    project->SetDescription("Two cases");
    project->SetOwnerName("Bob");
    project->SetCreationDate(EncodeDateTime(2009, 12, 31, 23, 59, 58));
    project->GetCases()->Add(MakeCase("first", db, true));
    project->GetCases()->Add(MakeCase("empty", db, false));
    // Writing with no observer clears the project's modified flag.
    TProjectFile::Write(project, nullptr);
    EXPECT_FALSE(project->GetModified());

    const std::string text = ReadFile(dir.File("demo.mivo"));
    // The file starts with an XML declaration. Its Code element stores only the file name, while
    // the project's ID holds the full path.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<Project>\n  <Code Value=\"demo.mivo\" />", 0), 0u)
        << text;
    EXPECT_NE(
        text.find(
            "<CalculationSet WriteResults=\"False\" ResultDirectory=\"/results/first\" MivoDbFileName="),
        std::string::npos);
    EXPECT_NE(text.find("<CreationDate Value=\"2009-12-31 23:59:58\" />"), std::string::npos);
    // The empty case writes none of the four list elements.
    const auto emptyCase = text.find("<Name Value=\"empty\" />");
    ASSERT_NE(emptyCase, std::string::npos);
    EXPECT_EQ(text.find("<Crops>", emptyCase), std::string::npos);

    // Read returns the project interface, which is cast to TProject to reach its ID and other
    // fields.
    auto read = TProjectFile::Read(dir.File("demo.mivo"), nullptr);
    auto readProject = std::dynamic_pointer_cast<TProject>(read);
    ASSERT_TRUE(readProject);
    EXPECT_EQ(readProject->GetID(), dir.File("demo.mivo"));
    EXPECT_EQ(readProject->GetName(), "Demo");
    EXPECT_EQ(readProject->GetDescription(), "Two cases");
    EXPECT_EQ(readProject->GetOwnerName(), "Bob");
    EXPECT_DOUBLE_EQ(readProject->GetCreationDate(), EncodeDateTime(2009, 12, 31, 23, 59, 58));
    EXPECT_FALSE(readProject->GetModified());
    ASSERT_EQ(read->GetCases()->GetCount(), 2);

    auto first = std::dynamic_pointer_cast<TProjectCase>(read->GetCases()->GetItem(1));
    EXPECT_EQ(first->GetName(), "first");
    EXPECT_EQ(first->GetDescription(), "about first");
    EXPECT_EQ(first->GetOwnerName(), "Ann");
    EXPECT_DOUBLE_EQ(first->GetCreationDate(), EncodeDateTime(2010, 3, 4, 10, 20, 30));
    EXPECT_EQ(first->GetStartYear(), 2004);
    EXPECT_EQ(first->GetEndYear(), 2006);
    EXPECT_EQ(first->GetStartMonth(), 3);
    EXPECT_EQ(first->GetEndMonth(), 9);
    EXPECT_EQ(Ids(first->GetCrops()), std::vector<std::string>{"10|Winter wheat [10]"});
    EXPECT_EQ(Ids(first->GetCompounds()), (std::vector<std::string>{"7|Atrazine & co <x>", "8|Glyphosate"}));
    EXPECT_EQ(Ids(first->GetAreas()), std::vector<std::string>{"NUTS1_10K#4|Noord"});
    EXPECT_EQ(Ids(first->GetOutputs()), std::vector<std::string>{"groundwater|Groundwater"});
    // Every item read back is a plain name object placeholder, not a resolved entity, because no
    // case has been activated.
    for (const auto& list :
         {first->GetCrops(), first->GetCompounds(), first->GetAreas(), first->GetOutputs()})
        for (int i = list->First(); i <= list->Last(); ++i)
            EXPECT_TRUE(Supports<INameObject>(list->GetItem(i)));
    auto set = first->GetCalculationSet();
    EXPECT_FALSE(set->GetWriteResults());
    EXPECT_EQ(set->GetResultDirectory(), "/results/first");
    EXPECT_EQ(set->GetMivoDbFileName(), db.mivo);
    EXPECT_EQ(set->GetCompoundDbFileName(), db.compound);
    EXPECT_EQ(set->GetUsageDbFileName(), db.usage);
    // The set is valid because all three database files named in it exist in the fixture
    // directory.
    EXPECT_TRUE(set->IsValid());
    EXPECT_FALSE(first->GetActive());
    // A read case is inactive. One with selections has the status csPlaceholders, and one without
    // any has csNothingSelected.
    EXPECT_EQ(first->GetStatus(), csPlaceholders);

    auto empty = Supports<IProjectCase>(read->GetCases()->GetItem(2));
    EXPECT_EQ(empty->GetStatus(), csNothingSelected);
    EXPECT_FALSE(empty->GetActive());
    EXPECT_EQ(empty->GetCrops()->GetCount(), 0);
}

TEST_F(ProjectFileTest, AScenarioIsAnElementOfItsCaseOnly) {
    auto project = std::make_shared<TProject>();
    project->SetID(dir.File("demo.mivo"));
    auto withScenario = MakeCase("what if", db, false);
    const std::string scenario = dir.File("scenarios/buffer 10 m.ini");
    withScenario->GetCalculationSet()->SetScenarioFileName(scenario);
    project->GetCases()->Add(withScenario);
    project->GetCases()->Add(MakeCase("plain", db, false));
    TProjectFile::Write(project, nullptr);

    const std::string text = ReadFile(dir.File("demo.mivo"));
    const auto plain = text.find("<Name Value=\"plain\" />");
    ASSERT_NE(plain, std::string::npos);
    const auto element = text.find("<Scenario Value=\"");
    ASSERT_NE(element, std::string::npos);
    // The scenario element comes after the first case's CalculationSet and before the plain case's
    // name, and none follows the plain case. So only the case that has a scenario writes it.
    EXPECT_LT(element, plain);
    EXPECT_GT(element, text.find("<CalculationSet "));
    EXPECT_EQ(text.find("<Scenario", plain), std::string::npos);

    auto read = TProjectFile::Read(dir.File("demo.mivo"), nullptr);
    auto first = Supports<IProjectCase>(read->GetCases()->GetItem(1));
    // The scenario path reads back in full for its case, and as an empty string for the case
    // without one.
    EXPECT_EQ(first->GetCalculationSet()->GetScenarioFileName(), scenario);
    EXPECT_EQ(
        Supports<IProjectCase>(read->GetCases()->GetItem(2))->GetCalculationSet()->GetScenarioFileName(), "");
    // Clones carry it, a reset case forgets it.
    auto clone = Supports<ICalculationSet>(
        std::dynamic_pointer_cast<TCalculationSet>(first->GetCalculationSet())->IntfClone());
    EXPECT_EQ(clone->GetScenarioFileName(), scenario);
    clone->Reset();
    EXPECT_EQ(clone->GetScenarioFileName(), "");
}

TEST_F(ProjectFileTest, ProjectWithoutCasesHasNoCasesElement) {
    auto project = std::make_shared<TProject>();
    project->SetID(dir.File("p.xml"));
    TProjectFile::Write(project, nullptr);
    // A project without cases writes no ProjectCases element and reads back with a count of 0.
    EXPECT_EQ(ReadFile(dir.File("p.xml")).find("ProjectCases"), std::string::npos);
    EXPECT_EQ(TProjectFile::Read(dir.File("p.xml"), nullptr)->GetCases()->GetCount(), 0);
}

TEST_F(ProjectFileTest, SaveAsWritesTheNewPathAsCode) {
    auto project = std::make_shared<TProject>();
    project->SetID("MivoProject");
    // WriteAs replaces the ID "MivoProject" with the new path and writes only the file name into
    // Code.
    TProjectFile::WriteAs(project, dir.File("new.xml"), nullptr);
    EXPECT_EQ(project->GetID(), dir.File("new.xml"));
    EXPECT_NE(ReadFile(dir.File("new.xml")).find("<Code Value=\"new.xml\" />"), std::string::npos);
}

TEST_F(ProjectFileTest, ReaderAcceptsAnyOrderMissingElementsAndVanishedDatabases) {
    // The raw XML has elements in reverse and mixed order, no owner, WriteResults as "0", outputs
    // as Name and Code child elements, and a compound database path that does not exist.
    const std::string file = dir.Write("any.xml", R"(<?xml version="1.0"?>
<Project>
  <ProjectCases>
    <ProjectCase>
      <CalculationSet UsageDbFileName=")" + db.usage + R"(" WriteResults="0" CompoundDbFileName=")" +
                                                      dir.File("vanished.sqlite") + R"(" MivoDbFileName=")" +
                                                      db.mivo + R"("/>
      <Outputs><Output><Name>Bees</Name><Code>bees_acute_hazard</Code></Output></Outputs>
      <Period><EndMonth Value="6"/><StartMonth Value="2"/><EndYear Value="2008"/><StartYear Value="2007"/></Period>
      <Name Value="reordered"/>
    </ProjectCase>
  </ProjectCases>
  <Name Value="P"/>
</Project>)");
    auto project = TProjectFile::Read(file, nullptr);
    auto aCase = std::dynamic_pointer_cast<TProjectCase>(project->GetCases()->GetItem(1));
    EXPECT_EQ(aCase->GetName(), "reordered");
    // An element missing from the file leaves its field empty.
    EXPECT_EQ(aCase->GetOwnerName(), "");
    EXPECT_EQ(aCase->GetStartYear(), 2007);
    EXPECT_EQ(aCase->GetEndMonth(), 6);
    EXPECT_EQ(Ids(aCase->GetOutputs()), std::vector<std::string>{"bees_acute_hazard|Bees"});
    EXPECT_FALSE(aCase->GetCalculationSet()->GetWriteResults());
    // The vanished file keeps its name, so nothing else takes its place unasked.
    EXPECT_EQ(aCase->GetCalculationSet()->GetCompoundDbFileName(), dir.File("vanished.sqlite"));
    // The set is invalid because its compound database file does not exist.
    EXPECT_FALSE(aCase->GetCalculationSet()->IsValid());
}

TEST_F(ProjectFileTest, ReadErrorsCarryTheXmlMessage) {
    struct Row {
        std::string content;
        std::string expected;
    };
    // Each row pairs malformed content with the prefix its error message must start with. The rows
    // cover tags left unclosed, a root element other than Project, an unreadable date, and a month
    // outside 1..12. All of them surface as EDataManager.
    const std::vector<Row> rows = {
        {"<Project><Name Value='x'>",
         "Problem while reading xml file (Start-end tags mismatch at offset 24 of "},
        {"<Other/>", "Problem while reading xml file (The file "},
        {"<Project><CreationDate Value='yesterday'/></Project>",
         "Problem while reading xml file ('yesterday' is not a valid date and time)."},
        {"<Project><ProjectCases><ProjectCase><Period><StartMonth "
         "Value='13'/></Period></ProjectCase></ProjectCases>"
         "</Project>",
         "Problem while reading xml file (StartMonth 13 of the case's period lies outside 1..12)."},
    };
    for (const auto& row : rows) {
        // The same bad.xml is overwritten for each row.
        const std::string file = dir.Write("bad.xml", row.content);
        try {
            TProjectFile::Read(file, nullptr);
            ADD_FAILURE() << row.content;
        } catch (const EDataManager& e) {
            EXPECT_EQ(std::string(e.what()).rfind(row.expected, 0), 0u) << e.what();
        }
    }
}

TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFileAndIdentity) {
    auto project = std::make_shared<TProject>();
    project->SetID(dir.File("keep.xml"));
    project->SetName("old");
    TProjectFile::Write(project, nullptr);
    const std::string before = ReadFile(dir.File("keep.xml"));

    // The target's folder is a file: the new text cannot be written there.
    const std::string blocked = dir.Write("blocker", "x") + "/keep.xml";
    project->SetName("new");
    // The failed WriteAs keeps the old ID and leaves the project marked modified.
    EXPECT_THROW(TProjectFile::WriteAs(project, blocked, nullptr), EDataManager);
    EXPECT_EQ(project->GetID(), dir.File("keep.xml"));
    EXPECT_TRUE(project->GetModified());

    // A write that fails half-way leaves the old file: make the target a folder, so renaming fails.
    std::filesystem::create_directory(dir.File("folder.xml"));
    // With the ID pointing at a folder, Write targets that folder.
    project->SetID(dir.File("folder.xml"));
    EXPECT_THROW(TProjectFile::Write(project, nullptr), EDataManager);
    EXPECT_EQ(ReadFile(dir.File("keep.xml")), before);
    // The directory scan checks that no ".tmp" file remains after the failed write.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(ProjectFileTest, CaseSummaryListsProjectCaseAndSelections) {
    auto project = std::make_shared<TProject>();
    project->SetID("/p/demo.xml");
    project->SetName("Demo");
    project->SetCreationDate(EncodeDate(2010, 1, 2));
    auto aCase = MakeCase("run1", db, true);
    aCase->GetCalculationSet()->SetResultDirectory(dir.Path().string());
    project->GetCases()->Add(aCase);
    // Activation makes aCase the project's active case, which is the case Write summarises for a
    // project.
    ScopedCaseServices services;
    aCase->SetActive(true);
    ASSERT_EQ(project->GetActiveCase(), aCase);

    // The summary is written into the case's result directory as the case name plus ".csv", and
    // its path is returned.
    const std::string written = TCaseSummaryFile::Write(project, nullptr);
    EXPECT_EQ(written, dir.File("run1.csv"));
    const auto lines = ReadLines(written);
    // Fields are separated by the locale's list separator, so the expected lines are built with it
    // rather than a fixed comma.
    const std::string s(1, GetLocaleSeparators().List);
    const std::vector<std::string> head = {
        "\"PROJECTINFORMATION\"",       "\"Projectfile\"" + s + "\"/p/demo.xml\"",
        "\"Project\"" + s + "\"Demo\"", "\"Description\"" + s + "\"\"",
        "\"Owner\"" + s + "\"\"",       "\"Creation date\"" + s + "\"2010-01-02\"",
    };
    ASSERT_GT(lines.size(), 30u);
    // The first six lines are the project block. The line between the blocks is not checked.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), head);
    EXPECT_EQ(lines[7], "\"CASEINFORMATION\"");
    EXPECT_EQ(lines[8], "\"Case\"" + s + "\"run1\"");
    EXPECT_EQ(lines[13], "\"versionnumber\"" + s + "\"" + GetVersionText() + "\"");
    EXPECT_EQ(lines[18], "\"Start year\"" + s + "2004");
    EXPECT_EQ(lines[19], "\"Start monthnr\"" + s + "3");
    EXPECT_EQ(lines[20], "\"End year \"" + s + "2006");
    EXPECT_EQ(lines[21], "\"End monthnr\"" + s + "9");
    // The calculation set's WriteResults of false is written as the quoted text "False".
    EXPECT_EQ(lines[23], "\"Outputfiles created\"" + s + "\"False\"");
    const std::vector<std::string> compounds = {
        "\"CALCULATED Compounds\"",
        "\"Compound code\"" + s + "\"7\"",
        "\"compound name\"" + s + "\"Atrazine & co <x>\"",
        "\"Compound code\"" + s + "\"8\"",
        "\"compound name\"" + s + "\"Glyphosate\"",
        "\"CALCULATED crops\"",
    };
    // Compounds are listed as code and name pairs in the case's order, followed by the crops
    // heading.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 25, lines.begin() + 31), compounds);
    EXPECT_EQ(lines.back(), "\"Item name\"" + s + "\"Groundwater\"");
    // Lines in the summary end with "\r\n".
    EXPECT_NE(ReadFile(written).find("\r\n"), std::string::npos);

    // Only the case: no project lines.
    TCaseSummaryFile::Write(aCase, nullptr);
    // Writing the case alone leaves out the project block, so the file starts with the case
    // heading.
    EXPECT_EQ(ReadLines(written).front(), "\"CASEINFORMATION\"");
    // A result directory that does not exist is reported with the summary's message.
    aCase->GetCalculationSet()->SetResultDirectory(dir.File("no/such/folder"));
    try {
        TCaseSummaryFile::Write(aCase, nullptr);
        ADD_FAILURE();
    } catch (const EDataManager& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Problem when saving the cvs file (", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace mivo
