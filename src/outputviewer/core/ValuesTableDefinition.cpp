/*
 * Defines the columns of the `Values` table from an output file's header line or from a list of
 * names, and renders the CREATE TABLE and INSERT statements for it. `FromHeaderLine` splits and
 * cleans the names, then `FromColumnNames` types each one with `ColumnFor` and builds the
 * bracketed column list that `IsValidOutput` searches.
 */
#include "outputviewer/core/ValuesTableDefinition.h"

#include "common/TextUtils.h"
#include "outputviewer/core/CsvLineReader.h"

namespace mivo {

namespace {

// Only a pair of quotes at both ends is removed, after trimming. `"A` keeps its quote.
std::string StripQuotes(const std::string& text) {
    std::string name = Trim(text);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

}  // namespace

std::string QuoteIdentifier(const std::string& name) {
    // A name holding "]" switches to double quotes, e.g. `a]"b` becomes `"a]""b"`.
    if (name.find(']') == std::string::npos)
        return "[" + name + "]";
    return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

TValueColumn TValuesTableDefinition::ColumnFor(const std::string& name) {
    TValueColumn column;
    column.Name = name;
    // The lists are checked in this order and the first match decides. Every name found in none of
    // them becomes FLOAT.
    if (IsInList(name, "#Compound#ApplicationCrop#MivoCrop#", "#")) {
        column.Kind = TValueColumnKind::Text;
        column.Type = "TEXT(100)";
    } else if (IsInList(name, "#ChemicalClass#ChemicalUse#", "#")) {
        column.Kind = TValueColumnKind::Text;
        column.Type = "TEXT(80)";
    } else if (IsInList(name,
                        "#ApplicationTag#GridCellTag#NUTS0#NUTS1#Year#Month#MethodOfApplication#Formulation#",
                        "#")) {
        column.Kind = TValueColumnKind::Text;
        column.Type = "TEXT(10)";
    } else if (SameText(name, "FloweringWeedsInCrop")) {
        column.Kind = TValueColumnKind::Boolean;
        column.Type = "BIT";
    } else {
        column.Kind = TValueColumnKind::Float;
        column.Type = "FLOAT";
    }
    return column;
}

TValuesTableDefinition TValuesTableDefinition::FromHeaderLine(const std::string& headerLine, char separator) {
    std::vector<std::string> names;
    if (!Trim(headerLine).empty()) {
        std::vector<TCsvField> fields;
        SplitCsvLine(headerLine, separator, fields);
        for (const auto& field : fields)
            names.push_back(StripQuotes(std::string(field.Text)));
    }
    return FromColumnNames(names);
}

TValuesTableDefinition TValuesTableDefinition::FromColumnNames(const std::vector<std::string>& names) {
    TValuesTableDefinition def;
    for (std::size_t i = 0; i < names.size(); ++i) {
        def.columns_.push_back(ColumnFor(names[i]));
        // The list uses plain brackets, not `QuoteIdentifier`. Names A and B give " [A],  [B] ".
        def.columnList_ += (i + 1 < names.size() ? " [" + names[i] + "], " : " [" + names[i] + "] ");
    }
    return def;
}

bool TValuesTableDefinition::IsValidOutput() const {
    // The brackets in the search text make only a column named exactly Compound count, not one
    // that merely contains that word.
    return ContainsText(columnList_, "[compound]");
}

std::string TValuesTableDefinition::CreateStatement(const std::string& tableName,
                                                    const std::string& schema) const {
    // Schema "aux" and table Values give "CREATE TABLE aux.[Values] (".
    std::string sql =
        "CREATE TABLE " + (schema.empty() ? "" : schema + ".") + QuoteIdentifier(tableName) + " (";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += QuoteIdentifier(columns_[i].Name) + " " + columns_[i].Type;
        if (columns_[i].Kind == TValueColumnKind::Text)
            sql += " COLLATE NOCASE";
    }
    return sql + ");";
}

std::string TValuesTableDefinition::InsertStatement(const std::string& tableName) const {
    std::string names;
    std::string marks;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) {
            names += ", ";
            marks += ", ";
        }
        names += QuoteIdentifier(columns_[i].Name);
        marks += "?";
    }
    // Names and marks are built in the same column order, so parameter i fills column i.
    return "INSERT INTO " + QuoteIdentifier(tableName) + " (" + names + ") VALUES (" + marks + ");";
}

}  // namespace mivo
