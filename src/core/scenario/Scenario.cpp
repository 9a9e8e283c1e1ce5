#include "core/scenario/Scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/TextUtils.h"
#include "core/refdata/entities/CompoundApplication.h"

namespace mivo {

namespace {

const char* const kScenarioSection = "Scenario";

struct TActionName {
    TScenarioAction Action;
    const char* Name;
    enum class Value { Width, Factor, Text, None } Kind;
};

const TActionName kActions[] = {
    {TScenarioAction::SetBufferWidth, "SetBufferWidth", TActionName::Value::Width},
    {TScenarioAction::AddBufferWidth, "AddBufferWidth", TActionName::Value::Width},
    {TScenarioAction::SetFieldMarginWidth, "SetFieldMarginWidth", TActionName::Value::Width},
    {TScenarioAction::AddFieldMarginWidth, "AddFieldMarginWidth", TActionName::Value::Width},
    {TScenarioAction::MultiplyMitigationFactor, "MultiplyMitigationFactor", TActionName::Value::Factor},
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
    auto [ptr, error] = std::from_chars(trimmed.data(), end, value);
    return error == std::errc() && ptr == end && std::isfinite(value);
}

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
    auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

bool Limited(const std::vector<std::string>& list, const std::string& value) {
    if (list.empty())
        return true;
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return SameText(item, Trim(value)); });
}

bool Unread(const TCompoundApplicationRecord& record, const char* column) {
    return std::any_of(record.ReadErrors.begin(), record.ReadErrors.end(),
                       [&](const auto& error) { return error.first == column; });
}

TScenarioChange ReadChange(const IniFile& ini, const std::string& section, const std::string& where) {
    static const char* const kKeys[] = {"Action", "Value", "Compounds", "Crops", "Regions", "Methods"};
    for (const auto& key : ini.Keys(section)) {
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return SameText(k, key); }))
            throw EScenario(
                Format("%s: unknown key \"%s\"; a change has the keys Action, Value, Compounds, "
                       "Crops, Regions and Methods.",
                       {where, key}));
    }
    TScenarioChange change;
    change.Name = section;
    const std::string actionText = Trim(ini.ReadString(section, "Action", ""));
    const TActionName* action = nullptr;
    for (const auto& entry : kActions)
        if (SameText(entry.Name, actionText))
            action = &entry;
    if (!action)
        throw EScenario(Format(
            "%s: %s; use one of: %s.",
            {where, actionText.empty() ? std::string("no Action") : "unknown Action \"" + actionText + "\"",
             ActionList()}));
    change.Action = action->Action;
    const auto value = ini.Get(section, "Value");
    const std::string valueText = value ? Trim(*value) : std::string();
    switch (action->Kind) {
        case TActionName::Value::Width:
        case TActionName::Value::Factor: {
            if (!ReadNumber(valueText, change.Number))
                throw EScenario(Format("%s: %s needs a number as Value (with a decimal point), not \"%s\".",
                                       {where, std::string(action->Name), valueText}));
            const bool setsWidth = change.Action == TScenarioAction::SetBufferWidth ||
                                   change.Action == TScenarioAction::SetFieldMarginWidth;
            if (setsWidth && change.Number < 0)
                throw EScenario(Format("%s: a width cannot be negative (%s).", {where, valueText}));
            if (change.Action == TScenarioAction::MultiplyMitigationFactor && change.Number < 0)
                throw EScenario(
                    Format("%s: a mitigation factor cannot be multiplied by a negative number (%s).",
                           {where, valueText}));
            if (change.Action == TScenarioAction::ScaleApplicationRate && change.Number <= 0)
                throw EScenario(
                    Format("%s: the rate's scale must be above 0 (%s); use DropCompound to leave "
                           "applications out.",
                           {where, valueText}));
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
                throw EScenario(Format("%s: a compound is named by its ID, a whole number, not \"%s\".",
                                       {where, valueText}));
            change.Text = valueText;
            break;
        case TActionName::Value::None:
            if (!valueText.empty())
                throw EScenario(Format("%s: %s takes no Value.", {where, std::string(action->Name)}));
            break;
    }
    change.Compounds = ReadList(ini.ReadString(section, "Compounds", ""));
    change.Crops = ReadList(ini.ReadString(section, "Crops", ""));
    change.Regions = ReadList(ini.ReadString(section, "Regions", ""));
    change.Methods = ReadList(ini.ReadString(section, "Methods", ""));
    return change;
}

}  // namespace

std::string TScenarioChange::Describe() const {
    std::string text = Name + ": ";
    switch (Action) {
        case TScenarioAction::SetBufferWidth:
            text += "BUFFER_WIDTH_m set to " + NumberText(Number);
            break;
        case TScenarioAction::AddBufferWidth:
            text += "BUFFER_WIDTH_m increased by " + NumberText(Number);
            break;
        case TScenarioAction::SetFieldMarginWidth:
            text += "FIELD_MARGIN_WIDTH_m set to " + NumberText(Number);
            break;
        case TScenarioAction::AddFieldMarginWidth:
            text += "FIELD_MARGIN_WIDTH_m increased by " + NumberText(Number);
            break;
        case TScenarioAction::MultiplyMitigationFactor:
            text += "MITIGATION_FACTOR multiplied by " + NumberText(Number);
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

std::shared_ptr<TScenario> TScenario::Load(const std::string& fileName) {
    const std::string where = "Scenario file \"" + fileName + "\"";
    if (!FileExists(fileName))
        throw EScenario(where + " does not exist.");
    IniFile ini(fileName);
    auto scenario = std::make_shared<TScenario>();
    scenario->fileName_ = fileName;
    if (!ini.SectionExists(kScenarioSection))
        throw EScenario(where + " has no [Scenario] section with the scenario's Name.");
    scenario->name_ = Trim(ini.ReadString(kScenarioSection, "Name", ""));
    if (scenario->name_.empty())
        throw EScenario(where + ": [Scenario] has no Name.");
    std::vector<std::string> seen;
    for (const auto& section : ini.Sections()) {
        if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return SameText(s, section); }))
            throw EScenario(Format("%s: the section [%s] appears twice; give each change a name of its own.",
                                   {where, section}));
        seen.push_back(section);
        if (SameText(section, kScenarioSection))
            continue;
        scenario->changes_.push_back(ReadChange(ini, section, where + ", change [" + section + "]"));
    }
    if (scenario->changes_.empty())
        throw EScenario(where + " holds no change: add a section per change (see docs/scenarios.md).");
    scenario->ResetCounts();
    return scenario;
}

void TScenario::ResetCounts() {
    applied_.assign(changes_.size(), 0);
}

bool TScenario::Apply(TCompoundApplicationRecord& record) {
    if (applied_.size() != changes_.size())
        ResetCounts();
    for (size_t i = 0; i < changes_.size(); ++i) {
        const TScenarioChange& change = changes_[i];
        if (!Limited(change.Compounds, record.CompoundID) || !Limited(change.Crops, record.CropID) ||
            !Limited(change.Regions, record.RegionId) || !Limited(change.Methods, record.MethodOfApplication))
            continue;
        switch (change.Action) {
            case TScenarioAction::SetBufferWidth:
            case TScenarioAction::AddBufferWidth:
                if (Unread(record, "BUFFER_WIDTH_m"))
                    continue;
                record.BufferWidth_m = change.Action == TScenarioAction::SetBufferWidth
                                           ? change.Number
                                           : record.BufferWidth_m + change.Number;
                break;
            case TScenarioAction::SetFieldMarginWidth:
            case TScenarioAction::AddFieldMarginWidth:
                if (Unread(record, "FIELD_MARGIN_WIDTH_m"))
                    continue;
                record.FieldMarginWidth_m = change.Action == TScenarioAction::SetFieldMarginWidth
                                                ? change.Number
                                                : record.FieldMarginWidth_m + change.Number;
                break;
            case TScenarioAction::MultiplyMitigationFactor:
                if (Unread(record, "MITIGATION_FACTOR"))
                    continue;
                // A factor only reduces drift: a product above 1 means no reduction at all.
                record.MitigationFactor = std::min(1.0, record.MitigationFactor * change.Number);
                break;
            case TScenarioAction::ScaleApplicationRate:
                if (Unread(record, "APPLICATION_RATE_kgai_ha"))
                    continue;
                record.ApplicationRate_kgai_ha *= change.Number;
                break;
            case TScenarioAction::ReplaceCompound:
                // The case's selection is still matched against the compound the database names.
                if (record.SelectedCompoundID.empty())
                    record.SelectedCompoundID = record.CompoundID;
                record.CompoundID = change.Text;
                break;
            case TScenarioAction::DropCompound:
                ++applied_[i];
                return false;
            case TScenarioAction::SetMethod:
                record.MethodOfApplication = change.Text;
                break;
        }
        ++applied_[i];
    }
    return true;
}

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

std::string TScenario::SummaryText(char separator) const {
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
