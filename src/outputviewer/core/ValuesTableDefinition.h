#pragma once

#include <string>
#include <vector>

namespace mivo {

/// How a column of the output file is stored in the `Values` table.
enum class TValueColumnKind { Text, Boolean, Float };

struct TValueColumn {
    std::string Name;
    TValueColumnKind Kind = TValueColumnKind::Float;
    std::string Type;  ///< "TEXT(100)", "TEXT(80)", "TEXT(10)", "BIT" or "FLOAT"
};

/// The `Values` table as the output file's header line defines it.
class TValuesTableDefinition {
  public:
    /// Splits the header line at the separator; surrounding blanks and double quotes are removed
    /// from each name. A blank line gives no columns.
    static TValuesTableDefinition FromHeaderLine(const std::string& headerLine, char separator);
    /// Columns with the given names (as read back from an existing table).
    static TValuesTableDefinition FromColumnNames(const std::vector<std::string>& names);

    /// The type of a column by its name (compared without regard to case): Compound, ApplicationCrop
    /// and MivoCrop TEXT(100); ChemicalClass and ChemicalUse TEXT(80); ApplicationTag, GridCellTag,
    /// NUTS0, NUTS1, Year, Month, MethodOfApplication and Formulation TEXT(10);
    /// FloweringWeedsInCrop BIT; anything else FLOAT.
    static TValueColumn ColumnFor(const std::string& name);

    const std::vector<TValueColumn>& Columns() const { return columns_; }
    bool Empty() const { return columns_.empty(); }
    /// " [A],  [B],  [C] ": each name but the last as " [%s], ", the last as " [%s] ".
    const std::string& ColumnList() const { return columnList_; }
    /// Accepted as an output file only with a column named Compound (any letter case).
    bool IsValidOutput() const;

    /// "CREATE TABLE [name] ([A] FLOAT, [B] TEXT(10) COLLATE NOCASE, ...);" Text columns compare
    /// without regard to case, as the viewer's queries expect of them.
    /// `schema`, when given, names the attached database that gets the table.
    std::string CreateStatement(const std::string& tableName, const std::string& schema = "") const;
    /// "INSERT INTO [name] ([A], [B], ...) VALUES (?, ?, ...);"
    std::string InsertStatement(const std::string& tableName) const;

  private:
    std::vector<TValueColumn> columns_;
    std::string columnList_;
};

/// A name as an SQL identifier: "[name]", or double-quoted with inner quotes doubled when the name
/// holds a "]" that brackets cannot carry.
std::string QuoteIdentifier(const std::string& name);

}  // namespace mivo
