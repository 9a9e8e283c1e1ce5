#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/refdata/ValidationRules.h"

namespace mivo {

class SqliteDatabase;

/// A table of the reference databases a user fills: its name in the schema, the data type whose
/// validation rules judge its rows, and what its rows refer to.
struct TReferenceTable {
    std::string_view Name;
    std::string_view DataType;
    /// The run leaves a row with a value out of range or an unknown reference out, and says so,
    /// rather than failing: such faults are warnings, not errors.
    bool RowFaultsAreWarnings = false;
    /// The key columns name one row only (a crop calendar holds a row per growing season).
    bool UniqueKey = true;

    const TTableRules& Rules() const { return ValidationRules(DataType); }
    /// What the table's rows refer to, as the contract states it.
    const std::vector<TTableReference>& References() const { return Rules().References; }
    std::string_view Database() const { return Rules().Database; }
};

/// Every table a user fills, in the order a new installation is best filled.
const std::vector<TReferenceTable>& ReferenceTables();
/// The table of that name, letter case ignored; nullptr when there is none.
const TReferenceTable* FindReferenceTable(std::string_view name);
/// "APPLICATIONS, COMPOUNDS, ...".
std::string ReferenceTableNames();
/// "MIVO database", "compound database", "usage database".
std::string DatabaseTitle(std::string_view database);

/// A column of a table as the schema declares it.
struct TTableColumn {
    std::string Name;
    std::string DeclaredType;
    bool NotNull = false;
};

/// The columns of a table in table order; empty when the table does not exist.
std::vector<TTableColumn> SchemaColumns(SqliteDatabase& db, std::string_view table);

/// The rule that judges a column: the table's own rule, or one made from the declared type when
/// the table has none (a column the program does not read still has to hold its type). A column
/// the schema declares NOT NULL is required.
TColumnRule ColumnRule(const TReferenceTable& table, const TTableColumn& column);

}  // namespace mivo
