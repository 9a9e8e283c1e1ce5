#include "core/dataimport/ContractDoc.h"

#include <sstream>

#include "common/TextUtils.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/refdata/ValidationRules.h"

namespace mivo {

namespace {

constexpr const char* kBegin = "<!-- contract tables -->";
constexpr const char* kEnd = "<!-- end of contract tables -->";

std::string KindText(TValueKind kind) {
    switch (kind) {
        case TValueKind::Integer:
            return "whole number";
        case TValueKind::Real:
            return "number";
        case TValueKind::Date:
            return "date";
        case TValueKind::Boolean:
            return "yes/no";
        case TValueKind::Text:
            break;
    }
    return "text";
}

/// A cell of a Markdown table: a "|" would end it.
std::string Cell(std::string text) {
    return ReplaceAll(std::move(text), "|", "\\|");
}

std::string AllowedText(const TColumnRule& rule) {
    std::vector<std::string> parts;
    if (rule.HasRange() && rule.Kind != TValueKind::Text)
        parts.push_back(rule.RangeText());
    if (rule.MissingAllowed)
        parts.push_back("-9999 unknown");
    if (!rule.Vocabulary.empty())
        parts.push_back(rule.VocabularyText() + " (letter case ignored)");
    if (!rule.Required)
        parts.push_back("NULL: " + (rule.NullMeaning.empty()
                                        ? std::string(rule.Kind == TValueKind::Text      ? "empty"
                                                      : rule.Kind == TValueKind::Boolean ? "no"
                                                                                         : "0")
                                        : std::string(rule.NullMeaning)));
    return JoinStrings(parts, "; ");
}

std::string Otherwise(const TColumnRule& rule) {
    // Any text will do for a text column without a vocabulary; only a missing one can be wrong.
    if (rule.Kind == TValueKind::Text && rule.Vocabulary.empty() && !rule.Required)
        return {};
    std::string text(RunEffectText(rule.Effect));
    if (!rule.Fallback.empty())
        text = "the run uses " + std::string(rule.Fallback) + " and says so";
    return text;
}

}  // namespace

std::string ContractColumnTables() {
    std::ostringstream out;
    out << "Generated from the program's contract (`mivo contract-doc`); do not edit by hand.\n\n"
           "Every number must be finite: an infinity or NaN stored as a number is an error everywhere.\n"
           "\"Otherwise\" says what a run does with a value outside the rule: `mivo check` reports it as an\n"
           "error where the run stops or computes wrongly, as a warning where the run goes on and says so.\n";
    for (const TReferenceTable& table : ReferenceTables()) {
        const TTableRules& rules = table.Rules();
        out << "\n### " << table.Name << " (" << DatabaseTitle(table.Database()) << ")\n\n";
        if (!rules.Meaning.empty())
            out << rules.Meaning << " ";
        std::vector<std::string> keys;
        for (std::string_view key : rules.KeyColumns)
            keys.push_back("`" + std::string(key) + "`");
        out << "Rows are named by " << JoinStrings(keys, " and ") << (table.UniqueKey ? " (unique)" : "")
            << ".\n\n";
        out << "| Column | Type | Unit | Required | Allowed values | Otherwise | Meaning for the models |\n"
               "|---|---|---|---|---|---|---|\n";
        for (const TColumnRule& rule : rules.Columns) {
            const std::string name = rule.Column == "*CM_*" ? "CM_<code>_HA" : std::string(rule.Column);
            out << "| `" << Cell(name) << "` | " << KindText(rule.Kind) << " | "
                << Cell(std::string(rule.Unit)) << " | " << (rule.Required ? "yes" : "") << " | "
                << Cell(AllowedText(rule)) << " | " << Cell(Otherwise(rule)) << " | "
                << Cell(std::string(rule.Meaning)) << " |\n";
        }
        if (!rules.References.empty() || !rules.RowRules.empty() || !rules.RowsRules.empty())
            out << "\n";
        for (const TTableReference& reference : rules.References)
            out << "- `" << reference.Column << "` names a `" << reference.TargetColumn << "` of `"
                << reference.Table << "`; otherwise " << reference.Consequence << ".\n";
        for (const TRowRule& rule : rules.RowRules)
            out << "- `" << rule.Column << "`: " << rule.Text << "; otherwise " << RunEffectText(rule.Effect)
                << ".\n";
        for (const TRowsRule& rule : rules.RowsRules)
            out << "- `" << rule.Column << "` over the rows: " << rule.Text << "; otherwise "
                << RunEffectText(rule.Effect) << ".\n";
    }
    out << "\nMethods with the formulations they are used with (the run rejects any other pair) and the\n"
           "crop systems they suit:\n\n| Method | EC | GRANULAR | WP | open field | greenhouse |\n"
           "|---|---|---|---|---|---|\n";
    for (std::string_view method : ApplicationMethodCodes()) {
        out << "| " << method;
        for (std::string_view formulation : FormulationCodes())
            out << " | " << (IsValidMethodForFormulation(method, formulation) ? "yes" : "");
        for (int system : {0, 1})
            out << " | " << (IsValidMethodForCropSystem(method, system) ? "yes" : "");
        out << " |\n";
    }
    return out.str();
}

std::string WithContractTables(const std::string& text) {
    const auto begin = text.find(kBegin);
    const auto end = text.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return text;
    const auto from = begin + std::string(kBegin).size();
    return text.substr(0, from) + "\n" + ContractColumnTables() + text.substr(end);
}

}  // namespace mivo
