#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Error.h"

namespace mivo::studio {

enum class TFieldType { String, Float, Integer };

struct TFieldDef {
    std::string Name;
    std::string Caption;
    TFieldType Type = TFieldType::String;
    int Size = 0;  ///< characters of a text field
};

/// An index of a memory table: one key field, ascending or descending; a unique index also
/// answers FindKey.
struct TIndexDef {
    std::string Name;
    std::string Field;
    bool Descending = false;
    bool Unique = false;
};

/// One condition of a table filter: the field's text equals the value (ignoring case).
struct TFilterCondition {
    std::string Field;
    std::string Value;
};

/// What SaveState remembers: the current row, the index in use, the filter and the range.
struct TTableState {
    std::optional<std::size_t> Row;
    std::string IndexName;
    std::vector<TFilterCondition> Filter;
    bool Filtered = false;
    std::optional<std::string> RangeLow;
    std::optional<std::string> RangeHigh;
};

/// A table in memory with typed columns (stored column by column), named indexes, a filter, a key
/// range on the index in use and a cursor. Rows are appended and written by their physical number;
/// views walk them through the cursor (First, Next, Eof) in the order of the selected index.
class TMemTable {
  public:
    TMemTable() = default;

    // --- structure
    int AddField(const TFieldDef& def);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const TFieldDef& Field(int index) const { return fields_.at(static_cast<std::size_t>(index)).Def; }
    /// Position of a field by name (ignoring case); -1 when absent.
    int FindField(std::string_view name) const;
    /// Like FindField; a missing field raises "Field '%s' not found".
    int FieldIndex(std::string_view name) const;
    void AddIndex(const TIndexDef& def);
    bool HasIndex(std::string_view name) const;

    // --- rows by physical number
    std::size_t PhysicalCount() const { return rowCount_; }
    /// Appends a row of NULLs and makes it current; returns its physical number.
    std::size_t Append();
    void Clear();
    void SetNull(std::size_t row, int field);
    void SetString(std::size_t row, int field, std::string_view value);
    void SetFloat(std::size_t row, int field, double value);
    void SetInteger(std::size_t row, int field, std::int64_t value);
    bool IsNull(std::size_t row, int field) const;
    /// Text of a value (floats with up to 15 significant digits, "" for NULL).
    std::string AsString(std::size_t row, int field) const;
    double AsFloat(std::size_t row, int field) const;
    std::int64_t AsInteger(std::size_t row, int field) const;

    // --- cursor over the selected order, filter and range
    void SetIndexName(const std::string& name);  ///< "" = order of appending
    const std::string& IndexName() const { return indexName_; }
    void SetFilter(std::vector<TFilterCondition> conditions);
    /// Reads "(field = 'value') and (field2 = 'value2')" (quotes inside a value doubled).
    void SetFilterText(std::string_view text);
    const std::vector<TFilterCondition>& Filter() const { return filter_; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }
    /// Keeps only rows whose key of the index in use lies between low and high (either may be
    /// open); keys compare as numbers for numeric fields, as texts otherwise.
    void SetRange(std::optional<std::string> low, std::optional<std::string> high);
    void CancelRange() { SetRange(std::nullopt, std::nullopt); }

    void First();
    void Next();
    bool Eof() const;
    /// Rows visible through filter and range.
    std::size_t RecordCount() const;
    /// Physical number of the current row; raises when there is none.
    std::size_t CurrentRow() const;
    bool HasCurrentRow() const;
    /// Moves to the row with that physical number if it is visible; false otherwise.
    bool GotoRow(std::size_t row);
    /// On a unique index: moves to the row with that key; false when there is none.
    bool FindKey(const std::string& indexName, const std::string& key);

    bool IsNull(int field) const { return IsNull(CurrentRow(), field); }
    std::string AsString(int field) const { return AsString(CurrentRow(), field); }
    double AsFloat(int field) const { return AsFloat(CurrentRow(), field); }
    std::int64_t AsInteger(int field) const { return AsInteger(CurrentRow(), field); }

    TTableState SaveState() const;
    void RestoreState(const TTableState& state);

    /// Delimited text of the visible rows in the current order: a header of field names, then one
    /// line per row, lines ending in CR LF; only text values are quoted; numbers use
    /// `decimalSeparator`.
    std::string DelimitedText(char separator, char decimalSeparator) const;

  private:
    struct Column {
        TFieldDef Def;
        std::vector<std::string> Texts;
        std::vector<double> Floats;
        std::vector<std::int64_t> Integers;
        std::vector<char> Nulls;
    };
    Column& Col(int field);
    const Column& Col(int field) const;
    void Touch() { orderDirty_ = true; }
    void EnsureOrder() const;
    bool RowVisible(std::size_t row) const;
    int CompareKeys(const Column& col, std::size_t a, std::size_t b) const;
    int CompareKeyText(const Column& col, std::size_t row, const std::string& key) const;

    std::vector<Column> fields_;
    std::vector<TIndexDef> indexes_;
    std::size_t rowCount_ = 0;
    std::string indexName_;
    std::vector<TFilterCondition> filter_;
    bool filtered_ = false;
    std::optional<std::string> rangeLow_;
    std::optional<std::string> rangeHigh_;

    mutable bool orderDirty_ = true;
    mutable std::vector<std::size_t> order_;      // visible rows in cursor order
    mutable std::size_t position_ = 0;            // index into order_
    mutable std::optional<std::size_t> current_;  // physical row the cursor stands on
    // Positions in order_ of the text keys of one field, for FindKey; rebuilt with the order.
    mutable std::unordered_map<std::string, std::size_t> keyPositions_;
    mutable std::string keyField_;
};

}  // namespace mivo::studio
