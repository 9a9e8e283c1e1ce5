/*
 * Reads a scenario file of bracketed sections into a named list of changes, applies those changes
 * to application records before the models run, and reports them afterwards. Load passes the file
 * through ReadSections, takes the name from the [Scenario] section and turns every other section
 * into a TScenarioChange with ReadChange, which checks the action and its Value. Apply is then
 * called once per record: it runs the changes in file order, edits the record's fields, counts in
 * applied_ how many records each change touched, and returns false when a DropCompound change
 * leaves the record out. MetaDataLines and SummaryText describe each change together with those
 * counts, and ResetCounts zeroes them.
 */
#include "core/scenario/Scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/refdata/ValidationRules.h"
#include "core/refdata/entities/CompoundApplication.h"

namespace mivo {

namespace {

// Heading of the section that names the scenario, matched case-insensitively; it is the one
// section not read as a change.
const char* const kScenarioSection = "Scenario";

// Links an action to its spelled name and to the kind of Value it takes; ReadChange uses Kind to
// decide how Value is parsed and checked.
struct TActionName {
    TScenarioAction Action;
    const char* Name;
    // Width and Factor parse Value as a number, Text keeps it as a string, and None requires it to
    // be empty.
    enum class Value { Width, Factor, Text, None } Kind;
};

// The table's order is the order in which ActionList prints the actions in the unknown-action
// error; lookup is by name, without regard to case.
const TActionName kActions[] = {
    {TScenarioAction::SetBufferWidth, "SetBufferWidth", TActionName::Value::Width},
    {TScenarioAction::AddBufferWidth, "AddBufferWidth", TActionName::Value::Width},
    {TScenarioAction::SetFieldMarginWidth, "SetFieldMarginWidth", TActionName::Value::Width},
    {TScenarioAction::AddFieldMarginWidth, "AddFieldMarginWidth", TActionName::Value::Width},
    {TScenarioAction::MultiplyMitigationFactor, "MultiplyMitigationFactor", TActionName::Value::Factor},
    {TScenarioAction::SetMitigationFactor, "SetMitigationFactor", TActionName::Value::Factor},
    {TScenarioAction::ScaleApplicationRate, "ScaleApplicationRate", TActionName::Value::Factor},
    {TScenarioAction::ReplaceCompound, "ReplaceCompound", TActionName::Value::Text},
    {TScenarioAction::DropCompound, "DropCompound", TActionName::Value::None},
    {TScenarioAction::SetMethod, "SetMethod", TActionName::Value::Text},
};

std::string ActionList() {
    std::vector<std::string> names;
    for (const auto& entry : kActions)
        names.push_back(entry.Name);
    return JoinStrings(names, ", ");
}

// Numbers are written with a decimal point whatever the locale, so a file means the same everywhere.
bool ReadNumber(const std::string& text, double& value) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    const char* end = trimmed.data() + trimmed.size();
    // from_chars accepts neither leading blanks nor '+', which is why the text is trimmed first;
    // the whole string must be consumed, so "1.5m" fails, and "inf" or "nan" parse but are refused
    // by isfinite.
    auto [ptr, error] = std::from_chars(trimmed.data(), end, value);
    return error == std::errc() && ptr == end && std::isfinite(value);
}

// Splits on commas, then trims and drops empty items: " 12, ,34" gives {"12", "34"}; empty text
// gives an empty list, which Limited reads as no limit.
std::vector<std::string> ReadList(const std::string& text) {
    std::vector<std::string> items;
    for (const auto& part : SplitString(text, ','))
        if (!Trim(part).empty())
            items.push_back(Trim(part));
    return items;
}

// A value written the way the output and metadata files write numbers: shortest exact form.
std::string NumberText(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // so 0.1 prints as "0.1"; "?" is returned only if the buffer is too small.
    auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

// One key of a section with the line it is on.
struct TEntry {
    std::string Key;
    std::string Value;
    // 1-based line number, used in error messages.
    int Line = 0;
};

struct TSection {
    std::string Name;
    int Line = 0;
    std::vector<TEntry> Entries;

    // Finds the first key equal to the given one without regard to case; ReadSections refuses
    // repeated keys, so at most one can match.
    const TEntry* Find(const char* key) const {
        for (const auto& entry : Entries)
            if (SameText(entry.Key, key))
                return &entry;
        return nullptr;
    }
};

// Reads the file's sections in one pass. Unlike a settings file, a scenario means exactly what it
// says: a section or a key given twice, a key outside a section or a line that is none of these is
// an error with its line, never resolved silently.
std::vector<TSection> ReadSections(const std::string& fileName, const std::string& where) {
    std::vector<std::string> lines = ReadLines(fileName);
    // Strips a UTF-8 byte order mark, which would otherwise keep the first line from being read as
    // a heading.
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0)
        lines[0].erase(0, 3);
    std::vector<TSection> sections;
    std::unordered_map<std::string, int> sectionLines;  // by upper-case name
    std::unordered_map<std::string, int> keyLines;      // of the current section, by upper-case key
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines are counted from 1, as an editor shows them, even when blank and comment lines are
        // skipped.
        const int number = static_cast<int>(i) + 1;
        const std::string line = Trim(lines[i]);
        // Comments must fill the whole line: text after a value, such as "5 ; wider", stays part
        // of the value.
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // The first ']' must end the line, so "[a] x" and "[a]b]" are both refused.
            if (close == std::string::npos || close + 1 != line.size())
                throw EScenario(Format("%s line %d: \"%s\" is not a section heading such as [buffer strips].",
                                       {where, number, line}));
            const std::string name = Trim(line.substr(1, close - 1));
            // Names are compared in upper case, so [Wide] and [WIDE] count as the same section.
            auto [at, added] = sectionLines.emplace(UpperCase(name), number);
            if (!added)
                throw EScenario(
                    Format("%s line %d: the section [%s] appears twice (first on line %d); give "
                           "each change a name of its own.",
                           {where, number, name, at->second}));
            sections.push_back({name, number, {}});
            // Keys only have to be unique within a section, so each change may use the same keys.
            keyLines.clear();
            continue;
        }
        // The line is split at the first '=', so a value may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            throw EScenario(
                Format("%s line %d: \"%s\" is not a key=value line, a [section] or a comment (; ...).",
                       {where, number, line}));
        const std::string key = Trim(line.substr(0, equals));
        // This check comes after the '=' test, so a stray line of text gets the key=value message
        // rather than this one.
        if (sections.empty())
            throw EScenario(
                Format("%s line %d: the key %s stands before any section.", {where, number, key}));
        auto [at, added] = keyLines.emplace(UpperCase(key), number);
        if (!added)
            throw EScenario(Format("%s line %d: the key %s appears twice in [%s] (first on line %d).",
                                   {where, number, key, sections.back().Name, at->second}));
        sections.back().Entries.push_back({key, Trim(line.substr(equals + 1)), number});
    }
    return sections;
}

// An empty list places no limit on the change; otherwise the trimmed record value must equal one
// item, compared without regard to case.
bool Limited(const std::vector<std::string>& list, const std::string& value) {
    if (list.empty())
        return true;
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return SameText(item, Trim(value)); });
}

// True when the record has a read error for this column, meaning its stored value was not read.
bool Unread(const TCompoundApplicationRecord& record, const char* column) {
    return std::any_of(record.ReadErrors.begin(), record.ReadErrors.end(),
                       [&](const auto& error) { return error.first == column; });
}

TScenarioChange ReadChange(const TSection& section, const std::string& where) {
    static const char* const kKeys[] = {"Action", "Value", "Compounds", "Crops", "Regions", "Methods"};
    for (const auto& entry : section.Entries) {
        // Unknown keys are refused before anything else, so a misspelling such as "Crop" is not
        // quietly taken as a missing limit.
        if (std::none_of(std::begin(kKeys), std::end(kKeys),
                         [&](const char* k) { return SameText(k, entry.Key); }))
            throw EScenario(
                Format("%s line %d: unknown key \"%s\"; a change has the keys Action, Value, Compounds, "
                       "Crops, Regions and Methods.",
                       {where, entry.Line, entry.Key}));
    }
    // A missing key and an empty value both give an empty string.
    auto text = [&](const char* key) {
        const TEntry* entry = section.Find(key);
        return entry ? entry->Value : std::string();
    };
    TScenarioChange change;
    change.Name = section.Name;
    change.Line = section.Line;
    const std::string actionText = text("Action");
    const TActionName* action = nullptr;
    // There is no break, but the action names are distinct, so at most one entry matches.
    for (const auto& entry : kActions)
        if (SameText(entry.Name, actionText))
            action = &entry;
    if (!action)
        throw EScenario(Format(
            "%s: %s; use one of: %s.",
            {where, actionText.empty() ? std::string("no Action") : "unknown Action \"" + actionText + "\"",
             ActionList()}));
    change.Action = action->Action;
    const std::string valueText = text("Value");
    change.ValueText = valueText;
    const std::string value = "Value=" + valueText;
    switch (action->Kind) {
        case TActionName::Value::Width:
        case TActionName::Value::Factor: {
            if (!ReadNumber(valueText, change.Number))
                throw EScenario(
                    Format("%s: %s needs a finite number as Value (with a decimal point), not \"%s\".",
                           {where, std::string(action->Name), valueText}));
            // Only the Set actions refuse negative widths here; an Add may be negative because
            // Apply checks the result, for example AddBufferWidth -5 on a 10 m strip gives 5.
            const bool setsWidth = change.Action == TScenarioAction::SetBufferWidth ||
                                   change.Action == TScenarioAction::SetFieldMarginWidth;
            if (setsWidth && change.Number < 0)
                throw EScenario(
                    Format("%s, %s: a width cannot be negative (%s).", {where, value, valueText}));
            if (change.Action == TScenarioAction::MultiplyMitigationFactor && change.Number < 0)
                throw EScenario(
                    Format("%s, %s: a mitigation factor cannot be multiplied by a negative number (%s).",
                           {where, value, valueText}));
            // Both ends are allowed: 0 and 1 pass, while 1.2 or -0.1 are refused.
            if (change.Action == TScenarioAction::SetMitigationFactor &&
                !(change.Number >= 0 && change.Number <= 1))
                throw EScenario(
                    Format("%s, %s: a mitigation factor lies from 0 (no drift) to 1 (no "
                           "mitigation), not %s.",
                           {where, value, valueText}));
            // Zero is refused as well as negatives, which also keeps the sign of the scaled rate
            // unchanged.
            if (change.Action == TScenarioAction::ScaleApplicationRate && change.Number <= 0)
                throw EScenario(
                    Format("%s, %s: the rate's scale must be above 0 (%s); use DropCompound to leave "
                           "applications out.",
                           {where, value, valueText}));
            break;
        }
        case TActionName::Value::Text:
            if (valueText.empty())
                throw EScenario(Format("%s: %s needs a Value (%s).",
                                       {where, std::string(action->Name),
                                        change.Action == TScenarioAction::ReplaceCompound
                                            ? std::string("the ID of the compound used instead")
                                            : std::string("the method of application")}));
            if (change.Action == TScenarioAction::ReplaceCompound &&
                (valueText.find_first_not_of("0123456789") != std::string::npos || valueText.size() > 9))
                throw EScenario(Format("%s, %s: a compound is named by its ID, a whole number, not \"%s\".",
                                       {where, value, valueText}));
            change.Text = valueText;
            break;
        case TActionName::Value::None:
            if (!valueText.empty())
                throw EScenario(
                    Format("%s, %s: %s takes no Value.", {where, value, std::string(action->Name)}));
            break;
    }
    // The four limits are read for every action, including DropCompound.
    change.Compounds = ReadList(text("Compounds"));
    change.Crops = ReadList(text("Crops"));
    change.Regions = ReadList(text("Regions"));
    change.Methods = ReadList(text("Methods"));
    return change;
}

// Crops carry no buffer width of their own (0 once loaded), so the width the models use is the
// stored one, or none (0) where the stored one is negative.
double EffectiveBufferWidth_m(double stored) {
    // Example: a stored -1 with AddBufferWidth 5 gives 5, not 4.
    return std::max(stored, 0.0);
}

}  // namespace

// Builds the one-line text used in the metadata and the summary, for example "wider:
// BUFFER_WIDTH_m set to 10; crops 3, 7"; "(effective)" marks the actions that start from the
// effective value rather than the stored one.
std::string TScenarioChange::Describe() const {
    std::string text = Name + ": ";
    switch (Action) {
        case TScenarioAction::SetBufferWidth:
            text += "BUFFER_WIDTH_m set to " + NumberText(Number);
            break;
        case TScenarioAction::AddBufferWidth:
            text += "BUFFER_WIDTH_m (effective) increased by " + NumberText(Number);
            break;
        case TScenarioAction::SetFieldMarginWidth:
            text += "FIELD_MARGIN_WIDTH_m set to " + NumberText(Number);
            break;
        case TScenarioAction::AddFieldMarginWidth:
            text += "FIELD_MARGIN_WIDTH_m increased by " + NumberText(Number);
            break;
        case TScenarioAction::MultiplyMitigationFactor:
            text += "MITIGATION_FACTOR (effective) multiplied by " + NumberText(Number);
            break;
        case TScenarioAction::SetMitigationFactor:
            text += "MITIGATION_FACTOR set to " + NumberText(Number);
            break;
        case TScenarioAction::ScaleApplicationRate:
            text += "APPLICATION_RATE_kgai_ha multiplied by " + NumberText(Number);
            break;
        case TScenarioAction::ReplaceCompound:
            text += "compound replaced by " + Text;
            break;
        case TScenarioAction::DropCompound:
            text += "applications left out";
            break;
        case TScenarioAction::SetMethod:
            text += "METHOD_OF_APPLICATION set to " + Text;
            break;
    }
    auto limit = [&](const char* label, const std::vector<std::string>& list) {
        if (!list.empty())
            text += std::string("; ") + label + " " + JoinStrings(list, ", ");
    };
    limit("compounds", Compounds);
    limit("crops", Crops);
    limit("regions", Regions);
    limit("methods", Methods);
    return text;
}

// Every problem is thrown as an EScenario whose message starts with the file name; a scenario is
// returned only with a name and at least one change.
std::shared_ptr<TScenario> TScenario::Load(const std::string& fileName) {
    const std::string where = "Scenario file \"" + fileName + "\"";
    if (!FileExists(fileName))
        throw EScenario(where + " does not exist.");
    const std::vector<TSection> sections = ReadSections(fileName, where);
    auto scenario = std::make_shared<TScenario>();
    scenario->fileName_ = fileName;
    // The first [Scenario] match is the only one, since ReadSections refuses repeated sections.
    const auto head = std::find_if(sections.begin(), sections.end(),
                                   [](const TSection& s) { return SameText(s.Name, kScenarioSection); });
    if (head == sections.end())
        throw EScenario(where + " has no [Scenario] section with the scenario's Name.");
    const TEntry* name = head->Find("Name");
    scenario->name_ = name ? name->Value : std::string();
    if (scenario->name_.empty())
        throw EScenario(where + ": [Scenario] has no Name.");
    // The head is skipped by address, and the changes keep file order, which is also the order
    // Apply runs them in.
    for (const TSection& section : sections) {
        if (&section == &*head)
            continue;
        scenario->changes_.push_back(
            ReadChange(section, Format("%s, change [%s] (line %d)", {where, section.Name, section.Line})));
    }
    // A file holding only [Scenario] is refused, since it would leave every record as it is.
    if (scenario->changes_.empty())
        throw EScenario(where + " holds no change: add a section per change (see docs/scenarios.md).");
    // Sizes the per-change counters to the number of changes, each starting at zero.
    scenario->ResetCounts();
    return scenario;
}

void TScenario::ResetCounts() {
    applied_.assign(changes_.size(), 0);
    refusal_.clear();
}

// Each change sees the results of those before it, so a Set followed by an Add differs from the
// reverse, and a ReplaceCompound or SetMethod changes what later changes match; a DropCompound
// that matches stops the loop and returns false, while any refused value throws.
bool TScenario::Apply(TCompoundApplicationRecord& record) {
    // Keeps applied_[i] in range if the counts were never sized.
    if (applied_.size() != changes_.size())
        ResetCounts();
    for (size_t i = 0; i < changes_.size(); ++i) {
        const TScenarioChange& change = changes_[i];
        // All four limits must match for the change to touch the record.
        if (!Limited(change.Compounds, record.CompoundID) || !Limited(change.Crops, record.CropID) ||
            !Limited(change.Regions, record.RegionId) || !Limited(change.Methods, record.MethodOfApplication))
            continue;
        // The result must be a value the applications table can hold, else the run is refused.
        auto checked = [&](const char* column, double result) {
            std::string why;
            // The checks specific to each column come first, so their message wins over the
            // table's general range.
            const TColumnRule* rule = ValidationRules("Applications").Find(column);
            if (!std::isfinite(result))
                why = "not a finite number";
            else if (SameText(column, "MITIGATION_FACTOR") && !(result >= 0 && result <= 1))
                why = "a mitigation factor lies from 0 to 1";
            else if ((SameText(column, "BUFFER_WIDTH_m") || SameText(column, "FIELD_MARGIN_WIDTH_m")) &&
                     result < 0)
                why = "a width cannot be negative";
            else if (rule && rule->HasRange() && !rule->InRange(result))
                why = "the column holds values " + rule->RangeText();
            if (!why.empty()) {
                refusal_ = Format(
                    "Scenario file \"%s\", change [%s] (line %d), Value=%s: application %s "
                    "would get %s %s (%s); the run is refused.",
                    {fileName_, change.Name, change.Line, change.ValueText, record.ApplicationID,
                     std::string(column), NumberText(result), why});
                // The message is also kept in refusal_ before throwing, and the throw ends the
                // whole run rather than skipping the record.
                throw EScenario(refusal_);
            }
            return result;
        };
        // A stored value the application check rejects anyway is not the scenario's to judge.
        auto rejected = [&](const char* column, double stored) {
            const TColumnRule* rule = ValidationRules("Applications").Find(column);
            return Unread(record, column) || (rule && rule->HasRange() && !rule->InRange(stored));
        };
        const double v = change.Number;
        switch (change.Action) {
            case TScenarioAction::SetBufferWidth:
            case TScenarioAction::AddBufferWidth:
                // Skipping with continue also leaves this change uncounted for the record.
                if (Unread(record, "BUFFER_WIDTH_m"))
                    continue;
                record.BufferWidth_m =
                    checked("BUFFER_WIDTH_m", change.Action == TScenarioAction::SetBufferWidth
                                                  ? v
                                                  : EffectiveBufferWidth_m(record.BufferWidth_m) + v);
                break;
            case TScenarioAction::SetFieldMarginWidth:
            case TScenarioAction::AddFieldMarginWidth:
                if (rejected("FIELD_MARGIN_WIDTH_m", record.FieldMarginWidth_m))
                    continue;
                record.FieldMarginWidth_m =
                    checked("FIELD_MARGIN_WIDTH_m", change.Action == TScenarioAction::SetFieldMarginWidth
                                                        ? v
                                                        : record.FieldMarginWidth_m + v);
                break;
            case TScenarioAction::MultiplyMitigationFactor:
            case TScenarioAction::SetMitigationFactor:
                if (Unread(record, "MITIGATION_FACTOR"))
                    continue;
                record.MitigationFactor = checked(
                    "MITIGATION_FACTOR", change.Action == TScenarioAction::SetMitigationFactor
                                             ? v
                                             : EffectiveDriftMitigationFactor(record.MitigationFactor) * v);
                break;
            case TScenarioAction::ScaleApplicationRate:
                if (rejected("APPLICATION_RATE_kgai_ha", record.ApplicationRate_kgai_ha))
                    continue;
                record.ApplicationRate_kgai_ha =
                    checked("APPLICATION_RATE_kgai_ha", record.ApplicationRate_kgai_ha * v);
                break;
            case TScenarioAction::ReplaceCompound:
                // The case's selection is still matched against the compound the database names.
                if (record.SelectedCompoundID.empty())
                    record.SelectedCompoundID = record.CompoundID;
                record.CompoundID = change.Text;
                break;
            case TScenarioAction::DropCompound:
                // Counted here because the return skips the count at the end of the loop.
                ++applied_[i];
                return false;
            case TScenarioAction::SetMethod:
                record.MethodOfApplication = change.Text;
                break;
        }
        // Reached only by changes that edited the record; skipped and refused ones are not
        // counted.
        ++applied_[i];
    }
    return true;
}

// Writes an INI-style [Scenario] block, for example Change1=... and then Change1Applications=12
// for each change, and ends it with a blank line to separate it from the next block.
std::vector<std::string> TScenario::MetaDataLines() const {
    std::vector<std::string> lines;
    lines.push_back("[Scenario]");
    lines.push_back("Name=" + name_);
    lines.push_back("File=" + fileName_);
    lines.push_back(Format("Changes=%d", {static_cast<int>(changes_.size())}));
    for (size_t i = 0; i < changes_.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        lines.push_back(Format("Change%d=%s", {number, changes_[i].Describe()}));
        lines.push_back(Format("Change%dApplications=%d", {number, i < applied_.size() ? applied_[i] : 0LL}));
    }
    lines.push_back("");
    return lines;
}

// Builds CSV rows ending in CRLF, with the caller's separator between fields; every text is quoted
// and each change's count is written unquoted.
std::string TScenario::SummaryText(char separator) const {
    // Doubles inner quotes, so the text a"b is written as "a""b".
    auto quote = [](const std::string& value) { return "\"" + ReplaceAll(value, "\"", "\"\"") + "\""; };
    std::string text = quote("SCENARIO") + "\r\n";
    text += quote("Scenario") + separator + quote(name_) + "\r\n";
    text += quote("Scenario file") + separator + quote(fileName_) + "\r\n";
    for (size_t i = 0; i < changes_.size(); ++i)
        text += quote("Change") + separator + quote(changes_[i].Describe()) + separator +
                std::to_string(i < applied_.size() ? applied_[i] : 0LL) + "\r\n";
    return text;
}

}  // namespace mivo
