/*
 * Reads and writes the project XML document: a Project root with value elements for its scalars,
 * then a ProjectCases element whose ProjectCase children each hold scalars, a Period, up to four
 * selection lists and a CalculationSet. Reading and writing each make a first pass that counts the
 * selection items to size the progress, then walk the cases in order and advance the progress once
 * per item. Calculation-set paths go through PortablePath on write and ResolvePortablePath on
 * read, both against the project file's path. The public TProjectFile methods wrap the workers in
 * the anonymous namespace, reset progress on any exception and rethrow it as EDataManager.
 */
#include "core/project/ProjectFile.h"

#include <pugixml.hpp>

#include <sstream>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/framework/NameObject.h"
#include "core/project/ProjectDateText.h"
#include "core/refdata/DataManager.h"

namespace mivo {

namespace {

// The same text is set before counting and passed again to Start, so the message does not change
// when the counting pass ends.
const char* const kReadMessage = "Reading project file, checking database selections ...";
const char* const kSaveMessage = "Saving project file ...";

// The four selection lists in the order they are written and read: container, element.
struct ListTag {
    const char* container;
    const char* element;
};
// The index into this array is also the list number given to CaseSelectionList by both reader and
// writer, so each container pairs with the same case list only while this order stays fixed.
constexpr ListTag kListTags[] = {
    {"Crops", "Crop"}, {"Compounds", "Compound"}, {"Areas", "Area"}, {"Outputs", "Output"}};

// ---- reading ------------------------------------------------------------------------------

/// The "Value" attribute of a child element; empty when the element or the attribute is missing.
std::string ValueOf(const pugi::xml_node& parent, const char* name) {
    return parent.child(name).attribute("Value").value();
}

// The whole trimmed text must be consumed: " 12 " gives 12, "12a" stops after two of three
// characters and raises, "" raises, and an out-of-range number makes stoi throw, which sets used
// to 0 and also raises.
int IntegerOf(const std::string& text) {
    const std::string trimmed = Trim(text);
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(trimmed, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (trimmed.empty() || used != trimmed.size())
        throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return value;
}

// Accepts True or False with letter case ignored, otherwise any fully consumed number: "1" is
// true, "0.0" is false, "yes" or "2x" raises.
bool BooleanOf(const std::string& text) {
    const std::string trimmed = Trim(text);
    if (SameText(trimmed, "True"))
        return true;
    if (SameText(trimmed, "False"))
        return false;
    try {
        std::size_t used = 0;
        const double number = std::stod(trimmed, &used);
        if (used == trimmed.size())
            return number != 0;
    } catch (const std::exception&) {
    }
    throw EConvertError(Format("'%s' is not a valid boolean value", {text}));
}

/// Name, description, owner and dates of a project or a case. A missing date keeps the one the
/// object was created with; a date that is present must parse.
void ReadScalars(const pugi::xml_node& node, const Ref<IInterface>& target) {
    // Both aspects are used without a check, so the target must support IDescriptive and
    // IAdministrative.
    auto descriptive = Supports<IDescriptive>(target);
    auto administrative = Supports<IAdministrative>(target);
    descriptive->SetName(ValueOf(node, "Name"));
    descriptive->SetDescription(ValueOf(node, "Comment"));
    administrative->SetOwnerName(ValueOf(node, "OwnerName"));
    const std::string created = ValueOf(node, "CreationDate");
    // A blank or whitespace-only date leaves the object's current date in place instead of failing
    // to parse.
    if (!Trim(created).empty())
        administrative->SetCreationDate(ParseProjectDateTime(created));
    const std::string modified = ValueOf(node, "ModificationDate");
    if (!Trim(modified).empty())
        administrative->SetModificationDate(ParseProjectDateTime(modified));
}

void ReadPeriod(const pugi::xml_node& caseNode, const Ref<IPeriod>& period) {
    const pugi::xml_node node = caseNode.child("Period");
    if (!node)
        return;
    // Years first, so a period read from the file never passes through an end before its start.
    const std::string startYear = ValueOf(node, "StartYear");
    const std::string endYear = ValueOf(node, "EndYear");
    const std::string startMonth = ValueOf(node, "StartMonth");
    const std::string endMonth = ValueOf(node, "EndMonth");
    // Presence is tested on the element, not its value, so an element with an empty or missing
    // Value attribute reaches IntegerOf with "" and raises.
    if (node.child("StartYear"))
        period->SetStartYear(IntegerOf(startYear));
    if (node.child("EndYear"))
        period->SetEndYear(IntegerOf(endYear));
    // A month outside the year is the file's fault, not the program's: say so plainly.
    auto monthOf = [](const std::string& text, const char* key) {
        const int month = IntegerOf(text);
        if (month < 1 || month > 12)
            throw EConvertError(
                Format("%s %d of the case's period lies outside 1..12", {std::string(key), month}));
        return month;
    };
    if (node.child("StartMonth"))
        period->SetStartMonth(monthOf(startMonth, "StartMonth"));
    if (node.child("EndMonth"))
        period->SetEndMonth(monthOf(endMonth, "EndMonth"));
}

// Paths of the calculation set may be written relative to the project file (see WriteCase).
void ReadCalculationSet(const pugi::xml_node& caseNode, const Ref<ICalculationSet>& set,
                        const std::string& projectFile) {
    // Without a CalculationSet element the node is empty and every attribute reads as "", so
    // WriteResults stays as it was and each path is resolved from an empty text.
    const pugi::xml_node node = caseNode.child("CalculationSet");
    const std::string writeResults = node.attribute("WriteResults").value();
    if (!Trim(writeResults).empty())
        set->SetWriteResults(BooleanOf(writeResults));
    auto path = [&](const char* attribute) {
        return ResolvePortablePath(node.attribute(attribute).value(), projectFile);
    };
    set->SetResultDirectory(path("ResultDirectory"));
    set->SetMivoDbFileName(path("MivoDbFileName"));
    set->SetCompoundDbFileName(path("CompoundDbFileName"));
    set->SetUsageDbFileName(path("UsageDbFileName"));
    // A case without a scenario has no such element; readers that predate scenarios skip it.
    if (const pugi::xml_node scenario = caseNode.child("Scenario"))
        set->SetScenarioFileName(ResolvePortablePath(scenario.attribute("Value").value(), projectFile));
}

// Validates the file and root, counts the work, then builds a new TProject case by case; the
// progress is reset at the end here and, on failure, by Read.
Ref<IProject> ReadDocument(const std::string& fileName, IState* state) {
    if (state) {
        state->Reset();
        state->SetMessage(kReadMessage);
    }
    pugi::xml_document document;
    // Checked before parsing so a missing file gets its own message rather than the parser's.
    if (!FileExists(fileName))
        throw EFileError(Format("File not found: %s", {fileName}));
    const pugi::xml_parse_result parsed = document.load_file(fileName.c_str());
    if (!parsed)
        throw EMivoError(Format("%s at offset %d of %s", {std::string(parsed.description()),
                                                          static_cast<long long>(parsed.offset), fileName}));
    const pugi::xml_node root = document.child("Project");
    if (!root)
        throw EMivoError(Format("The file %s has no \"Project\" element.", {fileName}));

    // First pass over the same elements the reading loop visits, so the progress total equals the
    // number of SetProgress steps.
    int work = 0;
    for (const auto& caseNode : root.child("ProjectCases").children("ProjectCase"))
        for (const auto& tag : kListTags)
            for ([[maybe_unused]] const auto& item : caseNode.child(tag.container).children(tag.element))
                ++work;
    if (state)
        state->Start(work, kReadMessage);

    auto project = std::make_shared<TProject>();
    // The identity is the file's full path, also when it was opened by a relative name.
    project->SetID(ExpandFileName(fileName));
    ReadScalars(root, project);

    int done = 0;
    for (const auto& caseNode : root.child("ProjectCases").children("ProjectCase")) {
        auto aCase = std::make_shared<TProjectCase>();
        ReadScalars(caseNode, aCase);
        ReadPeriod(caseNode, aCase);
        for (int list = 0; list < 4; ++list) {
            const auto& tag = kListTags[list];
            auto target = CaseSelectionList(aCase, list);
            for (const auto& item : caseNode.child(tag.container).children(tag.element)) {
                if (state)
                    state->SetProgress(++done);
                // Code and Name come from element text; a missing child yields an empty text.
                target->Add(std::make_shared<TNameObject>(item.child("Code").text().get(),
                                                          item.child("Name").text().get()));
            }
        }
        // The expanded full path from SetID above is the base for relative paths, so a project
        // opened by a relative name resolves them the same way.
        ReadCalculationSet(caseNode, aCase->GetCalculationSet(), project->GetID());
        project->GetCases()->Add(aCase);
    }
    // Cleared after every setter has run, so the freshly read project starts unmodified whatever
    // those setters did.
    project->SetModified(false);
    if (state)
        state->Reset();
    return project;
}

// ---- writing ------------------------------------------------------------------------------

void AddValue(pugi::xml_node& parent, const char* name, const std::string& value) {
    // Produces the <name Value="..."/> shape that ValueOf reads back.
    parent.append_child(name).append_attribute("Value").set_value(value.c_str());
}

void AddValue(pugi::xml_node& parent, const char* name, int value) {
    AddValue(parent, name, std::to_string(value));
}

void WriteScalars(pugi::xml_node& node, const Ref<IInterface>& source) {
    auto descriptive = Supports<IDescriptive>(source);
    auto administrative = Supports<IAdministrative>(source);
    AddValue(node, "Name", descriptive->GetName());
    AddValue(node, "Comment", descriptive->GetDescription());
    AddValue(node, "OwnerName", administrative->GetOwnerName());
    // Dates go out through FormatProjectDateTime, the counterpart of ParseProjectDateTime used by
    // ReadScalars.
    AddValue(node, "CreationDate", FormatProjectDateTime(administrative->GetCreationDate()));
    AddValue(node, "ModificationDate", FormatProjectDateTime(administrative->GetModificationDate()));
}

// With id true the item's persistent identity, otherwise its name; an item lacking the aspect
// gives an empty text.
std::string TextOf(const Ref<IInterface>& item, bool id) {
    if (id) {
        auto persistent = Supports<IPersistent>(item);
        return persistent ? persistent->GetID() : std::string();
    }
    auto descriptive = Supports<IDescriptive>(item);
    return descriptive ? descriptive->GetName() : std::string();
}

// done is shared by reference across all cases so the progress keeps counting from one case to the
// next.
void WriteCase(pugi::xml_node& casesNode, const Ref<IProjectCase>& aCase, IState* state, int& done,
               const std::string& projectFile, const std::string& installation) {
    pugi::xml_node node = casesNode.append_child("ProjectCase");
    WriteScalars(node, aCase);
    auto period = Supports<IPeriod>(aCase);
    // The period is always written with all four values, so a read-back case always has them.
    pugi::xml_node periodNode = node.append_child("Period");
    AddValue(periodNode, "StartYear", period->GetStartYear());
    AddValue(periodNode, "EndYear", period->GetEndYear());
    AddValue(periodNode, "StartMonth", period->GetStartMonth());
    AddValue(periodNode, "EndMonth", period->GetEndMonth());
    for (int list = 0; list < 4; ++list) {
        auto items = CaseSelectionList(aCase, list);
        // An empty list writes no container; reading an absent container yields no items, so the
        // result is the same.
        if (items->GetCount() == 0)
            continue;
        pugi::xml_node container = node.append_child(kListTags[list].container);
        for (int i = items->First(); i <= items->Last(); ++i) {
            auto item = items->GetItem(i);
            pugi::xml_node element = container.append_child(kListTags[list].element);
            element.append_child("Code").text().set(TextOf(item, true).c_str());
            element.append_child("Name").text().set(TextOf(item, false).c_str());
            if (state)
                state->SetProgress(++done);
        }
    }
    auto set = aCase->GetCalculationSet();
    pugi::xml_node setNode = node.append_child("CalculationSet");
    // A missing calculation set is written as WriteResults "False" with empty path attributes.
    setNode.append_attribute("WriteResults").set_value(set && set->GetWriteResults() ? "True" : "False");
    // Paths inside the installation are written relative to the project file, so a copied or moved
    // installation keeps using its own databases and output folder.
    auto path = [&](const std::string& value) { return PortablePath(value, projectFile, installation); };
    setNode.append_attribute("ResultDirectory").set_value(set ? path(set->GetResultDirectory()).c_str() : "");
    setNode.append_attribute("MivoDbFileName").set_value(set ? path(set->GetMivoDbFileName()).c_str() : "");
    setNode.append_attribute("CompoundDbFileName")
        .set_value(set ? path(set->GetCompoundDbFileName()).c_str() : "");
    setNode.append_attribute("UsageDbFileName").set_value(set ? path(set->GetUsageDbFileName()).c_str() : "");
    // Only a case with a scenario gets the element, so files of cases without one stay as they were.
    if (set && !set->GetScenarioFileName().empty())
        AddValue(node, "Scenario", path(set->GetScenarioFileName()));
}

// Counts the work, builds the whole XML in memory, then replaces the file at the project's
// identity path.
void WriteDocument(const Ref<IProject>& project, IState* state) {
    if (state) {
        state->Reset();
        state->SetMessage(kSaveMessage);
    }
    auto cases = project->GetCases();
    int work = 0;
    // Skips items that are not cases with the same test as the writing loop, so the total matches
    // the progress steps.
    for (int i = cases->First(); i <= cases->Last(); ++i)
        if (auto aCase = Supports<IProjectCase>(cases->GetItem(i)))
            for (int list = 0; list < 4; ++list)
                work += CaseSelectionList(aCase, list)->GetCount();
    if (state)
        state->Start(work, kSaveMessage);

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    pugi::xml_node root = document.append_child("Project");
    const std::string path = Supports<IPersistent>(project)->GetID();
    // The code names the file relative to itself, so a moved installation does not keep naming its
    // old folder; the identity is always the path the file was read from, never this value.
    AddValue(root, "Code", ExtractFileName(path));
    WriteScalars(root, project);
    // A project without cases gets no ProjectCases element; reading then finds no cases.
    if (cases->GetCount() > 0) {
        pugi::xml_node casesNode = root.append_child("ProjectCases");
        int done = 0;
        const std::string installation = InstallationDataFolder();
        for (int i = cases->First(); i <= cases->Last(); ++i)
            if (auto aCase = Supports<IProjectCase>(cases->GetItem(i)))
                WriteCase(casesNode, aCase, state, done, path, installation);
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
    // The previous file stays intact until the new one is complete.
    WriteFileAtomic(path, text.str());

    // Cleared only after the file was written; a failure before this leaves the project marked as
    // it was.
    project->SetModified(false);
    if (state)
        state->Reset();
}

}  // namespace

Ref<IProject> TProjectFile::Read(const std::string& fileName, IState* state) {
    try {
        return ReadDocument(fileName, state);
    } catch (const std::exception& e) {
        if (state)
            state->Reset();
        // The underlying message is kept inside the parentheses.
        throw EDataManager(Format("Problem while reading xml file (%s).", {std::string(e.what())}));
    }
}

void TProjectFile::Write(const Ref<IProject>& project, IState* state) {
    MIVO_ASSERT(Supports<IPersistent>(project) != nullptr, "Controller\\DataManager\\DataManagerProject");
    try {
        WriteDocument(project, state);
    } catch (const std::exception& e) {
        if (state)
            state->Reset();
        throw EDataManager(Format("Problem when saving the xml file (%s).", {std::string(e.what())}));
    }
}

// The identity is changed before writing because WriteDocument takes its target path from it.
void TProjectFile::WriteAs(const Ref<IProject>& project, const std::string& fileName, IState* state) {
    auto persistent = Supports<IPersistent>(project);
    MIVO_ASSERT(persistent != nullptr, "Controller\\DataManager\\DataManagerProject");
    const std::string previous = persistent->GetID();
    persistent->SetID(ExpandFileName(fileName));
    try {
        Write(project, state);
    } catch (...) {
        // The project still belongs to the file it came from.
        persistent->SetID(previous);
        throw;
    }
}

}  // namespace mivo
