/*
 * Holds the fixed list of reference tables a user fills, finds one by name, and derives the rule
 * that judges each column of a table as the SQLite schema declares it. ColumnRule takes the
 * table's own validation rule when it has one for the column and otherwise builds one from the
 * declared type, with NOT NULL making a column required.
 */
#include "core/dataimport/ReferenceTable.h"

#include "common/Error.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"

namespace mivo {

const std::vector<TReferenceTable>& ReferenceTables() {
    // Built once on first call; entries with three values keep UniqueKey true, so CROP_CALENDAR is
    // the only table whose key may repeat, and APPLICATIONS the only one whose row faults are
    // warnings.
    static const std::vector<TReferenceTable> tables = {
        {"PARAMETERS", "Parameters", false},
        {"APPLICATION_METHODS", "ApplicationMethods", false},
        {"CROPS", "Crops", false},
        {"CROP_CALENDAR", "CropCalendar", false, false},
        {"GRIDCELLS_10K", "GridCells_10k", false},
        {"TER_PARAMETERS", "Ter_Parameters", false},
        {"TER_BIRDS_ASS", "TER_Birds_ASS", false},
        {"TER_ANIMALS_ASS", "TER_ANIMALS_ASS", false},
        {"VARIABLE_DETAILS", "VariableDetails", false},
        {"POEM", "POEM", false},
        {"COMPOUNDS", "CompoundProperties", false},
        {"APPLICATIONS", "Applications", true},
    };
    return tables;
}

const TReferenceTable* FindReferenceTable(std::string_view name) {
    for (const TReferenceTable& table : ReferenceTables())
        if (SameText(table.Name, Trim(name)))
            return &table;
    return nullptr;
}

std::string ReferenceTableNames() {
    std::vector<std::string> names;
    for (const TReferenceTable& table : ReferenceTables())
        names.emplace_back(table.Name);
    // Names come in list order, joined by ", ".
    return JoinStrings(names, ", ");
}

std::string DatabaseTitle(std::string_view database) {
    if (database == "MIVO")
        return "MIVO database";
    // Any other name is lowercased, e.g. "COMPOUND" gives "compound database".
    return LowerCase(database) + " database";
}

std::vector<TTableColumn> SchemaColumns(SqliteDatabase& db, std::string_view table) {
    std::vector<TTableColumn> columns;
    auto statement = db.Prepare("PRAGMA table_info(" + SqlQuote(table) + ")");
    while (statement.Step())
        columns.push_back({statement.GetText("name"), UpperCase(statement.GetText("type")),
                           statement.GetInt("notnull") != 0});
    return columns;
}

TColumnRule ColumnRule(const TReferenceTable& table, const TTableColumn& column) {
    TColumnRule rule;
    if (const TColumnRule* own = table.Rules().Find(column.Name)) {
        rule = *own;
    } else {
        rule.Column = "";
        // The substring tests follow SQLite's type affinity: "BIGINT" gives Integer, "DOUBLE
        // PRECISION" Real, "VARCHAR(20)" Text, and an empty declared type Text.
        if (column.DeclaredType.find("INT") != std::string::npos)
            rule.Kind = TValueKind::Integer;
        else if (column.DeclaredType.find("REAL") != std::string::npos ||
                 column.DeclaredType.find("FLOA") != std::string::npos ||
                 column.DeclaredType.find("DOUB") != std::string::npos)
            rule.Kind = TValueKind::Real;
        else
            rule.Kind = TValueKind::Text;
    }
    // An identifier the program reads as a text may still be stored as a whole number.
    if (rule.Kind == TValueKind::Text && column.DeclaredType.find("INT") != std::string::npos)
        rule.Kind = TValueKind::Integer;
    // NOT NULL can only add the requirement, never remove one the table's rule sets.
    rule.Required = rule.Required || column.NotNull;
    return rule;
}

}  // namespace mivo
