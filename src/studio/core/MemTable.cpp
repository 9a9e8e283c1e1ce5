/*
 * An in-memory column store. Each field keeps one value vector for its type plus a per-row null
 * flag, and every column holds rowCount_ entries. Rows are reached in two ways: by physical row
 * number for reading and writing values, and through a cursor over order_, which holds the visible
 * rows after filtering, index sorting and key range. Value setters, appends and view changes call
 * Touch. EnsureOrder rebuilds order_ on the next cursor call when orderDirty_ is set, and finds
 * the current row again by its number. SaveState and RestoreState capture and reapply the view
 * settings and the current row.
 */
#include "studio/core/MemTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "common/Format.h"
#include "common/TextUtils.h"

namespace mivo::studio {

namespace {

// The caller chooses the decimal separator and the thousand separator is switched off, so each
// float stays one token. AsString always passes '.'.
std::string FloatText(double value, char decimalSeparator) {
    FormatSettings settings;
    settings.DecimalSeparator = decimalSeparator;
    settings.ThousandSeparator = '\0';
    return Format("%g", {value}, settings);
}

// A key text read as a number; nullopt when it is not one.
std::optional<double> ParseNumber(const std::string& text) {
    // Surrounding blanks are trimmed, and strtod must use up the whole remaining text. For
    // example, " 3.5 " parses, while "3.5x" and blank text give nullopt.
    const std::string t = Trim(text);
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == nullptr || *end != '\0')
        return std::nullopt;
    return v;
}

}  // namespace

// Existing rows get the new field as null. The returned number is the field's position.
int TMemTable::AddField(const TFieldDef& def) {
    Column col;
    col.Def = def;
    switch (def.Type) {
        case TFieldType::String:
            col.Texts.resize(rowCount_);
            break;
        case TFieldType::Float:
            col.Floats.resize(rowCount_);
            break;
        case TFieldType::Integer:
            col.Integers.resize(rowCount_);
            break;
    }
    col.Nulls.assign(rowCount_, 1);
    fields_.push_back(std::move(col));
    return static_cast<int>(fields_.size()) - 1;
}

int TMemTable::FindField(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (SameText(fields_[i].Def.Name, name))
            return static_cast<int>(i);
    }
    return -1;
}

int TMemTable::FieldIndex(std::string_view name) const {
    const int index = FindField(name);
    if (index < 0)
        throw EMivoError(Format("Field '%s' not found", {name}));
    return index;
}

void TMemTable::AddIndex(const TIndexDef& def) {
    // This only checks that the index's field exists, throwing if not; nothing is sorted until
    // EnsureOrder runs with this index selected.
    FieldIndex(def.Field);
    indexes_.push_back(def);
    Touch();
}

bool TMemTable::HasIndex(std::string_view name) const {
    return std::any_of(indexes_.begin(), indexes_.end(),
                       [&](const TIndexDef& d) { return SameText(d.Name, name); });
}

// Field numbers are checked here; row numbers are checked by the callers' .at() calls.
TMemTable::Column& TMemTable::Col(int field) {
    if (field < 0 || field >= FieldCount())
        throw EListError(Format("List index out of bounds (%d)", {field}));
    return fields_[static_cast<std::size_t>(field)];
}

const TMemTable::Column& TMemTable::Col(int field) const {
    if (field < 0 || field >= FieldCount())
        throw EListError(Format("List index out of bounds (%d)", {field}));
    return fields_[static_cast<std::size_t>(field)];
}

// Adds one null row to every column and makes it current. On the next rebuild it stays current
// only if it is visible.
std::size_t TMemTable::Append() {
    for (auto& col : fields_) {
        switch (col.Def.Type) {
            case TFieldType::String:
                col.Texts.emplace_back();
                break;
            case TFieldType::Float:
                col.Floats.push_back(0.0);
                break;
            case TFieldType::Integer:
                col.Integers.push_back(0);
                break;
        }
        col.Nulls.push_back(1);
    }
    current_ = rowCount_;
    ++rowCount_;
    Touch();
    return rowCount_ - 1;
}

// Field definitions, indexes and view settings are kept; only the data and the cursor are reset.
void TMemTable::Clear() {
    for (auto& col : fields_) {
        col.Texts.clear();
        col.Floats.clear();
        col.Integers.clear();
        col.Nulls.clear();
    }
    rowCount_ = 0;
    current_.reset();
    position_ = 0;
    Touch();
}

void TMemTable::SetNull(std::size_t row, int field) {
    Col(field).Nulls.at(row) = 1;
    Touch();
}

void TMemTable::SetString(std::size_t row, int field, std::string_view value) {
    auto& col = Col(field);
    switch (col.Def.Type) {
        case TFieldType::String:
            // When Size is positive, longer text is cut to Size bytes; a Size of 0 or less means
            // no limit.
            col.Texts.at(row) = col.Def.Size > 0 && value.size() > static_cast<std::size_t>(col.Def.Size)
                                    ? std::string(value.substr(0, static_cast<std::size_t>(col.Def.Size)))
                                    : std::string(value);
            break;
        case TFieldType::Float: {
            // Text written to a number column must parse as a whole. An integer column rounds it
            // with llround, so "2.5" stores 3.
            const auto v = ParseNumber(std::string(value));
            if (!v)
                throw EConvertError(Format("'%s' is not a valid floating point value", {value}));
            col.Floats.at(row) = *v;
            break;
        }
        case TFieldType::Integer: {
            const auto v = ParseNumber(std::string(value));
            if (!v)
                throw EConvertError(Format("'%s' is not a valid integer value", {value}));
            col.Integers.at(row) = static_cast<std::int64_t>(std::llround(*v));
            break;
        }
    }
    // Any successful set clears the null flag. A failed conversion throws before this line,
    // keeping the old value and flag.
    col.Nulls.at(row) = 0;
    Touch();
}

void TMemTable::SetFloat(std::size_t row, int field, double value) {
    auto& col = Col(field);
    switch (col.Def.Type) {
        case TFieldType::String:
            col.Texts.at(row) = Format("%g", {value});
            break;
        case TFieldType::Float:
            col.Floats.at(row) = value;
            break;
        case TFieldType::Integer:
            col.Integers.at(row) = static_cast<std::int64_t>(std::llround(value));
            break;
    }
    col.Nulls.at(row) = 0;
    Touch();
}

void TMemTable::SetInteger(std::size_t row, int field, std::int64_t value) {
    auto& col = Col(field);
    switch (col.Def.Type) {
        case TFieldType::String:
            col.Texts.at(row) = std::to_string(value);
            break;
        case TFieldType::Float:
            col.Floats.at(row) = static_cast<double>(value);
            break;
        case TFieldType::Integer:
            col.Integers.at(row) = value;
            break;
    }
    col.Nulls.at(row) = 0;
    Touch();
}

bool TMemTable::IsNull(std::size_t row, int field) const {
    return Col(field).Nulls.at(row) != 0;
}

std::string TMemTable::AsString(std::size_t row, int field) const {
    const auto& col = Col(field);
    // A null reads as "" here and as 0 in AsFloat and AsInteger, whatever the column type.
    if (col.Nulls.at(row))
        return std::string();
    switch (col.Def.Type) {
        case TFieldType::String:
            return col.Texts[row];
        case TFieldType::Float:
            return FloatText(col.Floats[row], '.');
        case TFieldType::Integer:
            return std::to_string(col.Integers[row]);
    }
    return std::string();
}

double TMemTable::AsFloat(std::size_t row, int field) const {
    const auto& col = Col(field);
    if (col.Nulls.at(row))
        return 0.0;
    switch (col.Def.Type) {
        case TFieldType::String:
            // Text that is not a number reads as 0.
            return ParseNumber(col.Texts[row]).value_or(0.0);
        case TFieldType::Float:
            return col.Floats[row];
        case TFieldType::Integer:
            return static_cast<double>(col.Integers[row]);
    }
    return 0.0;
}

std::int64_t TMemTable::AsInteger(std::size_t row, int field) const {
    const auto& col = Col(field);
    if (col.Nulls.at(row))
        return 0;
    switch (col.Def.Type) {
        case TFieldType::String:
            return static_cast<std::int64_t>(std::llround(ParseNumber(col.Texts[row]).value_or(0.0)));
        case TFieldType::Float:
            return static_cast<std::int64_t>(std::llround(col.Floats[row]));
        case TFieldType::Integer:
            return col.Integers[row];
    }
    return 0;
}

void TMemTable::SetIndexName(const std::string& name) {
    // An empty name switches index ordering off; any other name must belong to an added index.
    if (!name.empty() && !HasIndex(name))
        throw EMivoError(Format("Index '%s' not found", {name}));
    indexName_ = name;
    Touch();
}

void TMemTable::SetFilter(std::vector<TFilterCondition> conditions) {
    // Each condition's field must exist now. RowVisible still looks each field up by name and
    // treats a missing field as a non-match.
    for (const auto& c : conditions)
        FieldIndex(c.Field);
    filter_ = std::move(conditions);
    Touch();
}

// Accepts conditions like (Name = 'x') and (Other = 'it''s'). "and" ignores case, blanks may
// surround tokens, and a doubled quote inside a value stands for one quote. Any other shape raises
// "Invalid filter expression", and blank text gives no conditions.
void TMemTable::SetFilterText(std::string_view text) {
    std::vector<TFilterCondition> conditions;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    auto fail = [&] { throw EMivoError(Format("Invalid filter expression: %s", {text})); };
    skipBlanks();
    while (i < text.size()) {
        if (!conditions.empty()) {
            if (text.size() - i < 3 || !SameText(text.substr(i, 3), "and"))
                fail();
            i += 3;
            skipBlanks();
        }
        if (i >= text.size() || text[i] != '(')
            fail();
        ++i;
        skipBlanks();
        const std::size_t nameStart = i;
        // A field name ends at '=' or at a blank.
        while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        TFilterCondition c;
        c.Field = std::string(text.substr(nameStart, i - nameStart));
        skipBlanks();
        if (i >= text.size() || text[i] != '=')
            fail();
        ++i;
        skipBlanks();
        if (i >= text.size() || text[i] != '\'')
            fail();
        ++i;
        for (;;) {
            if (i >= text.size())
                fail();
            if (text[i] == '\'') {
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    c.Value += '\'';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            c.Value += text[i++];
        }
        skipBlanks();
        if (i >= text.size() || text[i] != ')')
            fail();
        ++i;
        skipBlanks();
        // A condition with no field name, such as (='x'), is rejected.
        if (c.Field.empty())
            fail();
        conditions.push_back(std::move(c));
    }
    // Going through SetFilter rejects unknown fields before the old conditions are replaced.
    SetFilter(std::move(conditions));
}

// The conditions apply only while filtered_ is set; switching it off keeps them for later.
void TMemTable::SetFiltered(bool filtered) {
    filtered_ = filtered;
    Touch();
}

// Both bounds are texts compared with the selected index's key column, and they apply only while
// an index is selected.
void TMemTable::SetRange(std::optional<std::string> low, std::optional<std::string> high) {
    rangeLow_ = std::move(low);
    rangeHigh_ = std::move(high);
    Touch();
}

// Nulls equal each other and sort before every value. Strings compare byte by byte, so case
// matters in sorting.
int TMemTable::CompareKeys(const Column& col, std::size_t a, std::size_t b) const {
    const bool na = col.Nulls[a] != 0, nb = col.Nulls[b] != 0;
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (col.Def.Type) {
        case TFieldType::String:
            return col.Texts[a].compare(col.Texts[b]);
        case TFieldType::Float:
            return col.Floats[a] < col.Floats[b] ? -1 : (col.Floats[a] > col.Floats[b] ? 1 : 0);
        case TFieldType::Integer:
            return col.Integers[a] < col.Integers[b] ? -1 : (col.Integers[a] > col.Integers[b] ? 1 : 0);
    }
    return 0;
}

// A null key counts as below any bound, so it fails a lower bound and passes an upper one. Number
// columns compare against the parsed key, with unparseable text counting as 0.
int TMemTable::CompareKeyText(const Column& col, std::size_t row, const std::string& key) const {
    if (col.Nulls[row])
        return -1;
    if (col.Def.Type == TFieldType::String)
        return col.Texts[row].compare(key);
    const double v =
        col.Def.Type == TFieldType::Float ? col.Floats[row] : static_cast<double>(col.Integers[row]);
    const double k = ParseNumber(key).value_or(0.0);
    return v < k ? -1 : (v > k ? 1 : 0);
}

bool TMemTable::RowVisible(std::size_t row) const {
    if (filtered_) {
        for (const auto& c : filter_) {
            const int f = FindField(c.Field);
            // A condition matches when the text form from AsString equals the value, ignoring
            // case.
            if (f < 0 || !SameText(AsString(row, f), c.Value))
                return false;
        }
    }
    return true;
}

// The rebuild keeps the visible rows in physical order, then stable-sorts them by the selected
// index (ties keep physical order), then cuts them to the key range. It drops FindKey's hash and
// moves the cursor to the current row's new position, or past the end when that row is no longer
// visible.
void TMemTable::EnsureOrder() const {
    if (!orderDirty_)
        return;
    order_.clear();
    order_.reserve(rowCount_);
    for (std::size_t r = 0; r < rowCount_; ++r) {
        if (RowVisible(r))
            order_.push_back(r);
    }
    if (!indexName_.empty()) {
        const auto it = std::find_if(indexes_.begin(), indexes_.end(),
                                     [&](const TIndexDef& d) { return SameText(d.Name, indexName_); });
        const Column& col = Col(FieldIndex(it->Field));
        const bool descending = it->Descending;
        // Descending order puts nulls last, because they compare lowest.
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            const int c = CompareKeys(col, a, b);
            return descending ? c > 0 : c < 0;
        });
        if (rangeLow_ || rangeHigh_) {
            std::vector<std::size_t> kept;
            for (const std::size_t r : order_) {
                if (rangeLow_ && CompareKeyText(col, r, *rangeLow_) < 0)
                    continue;
                if (rangeHigh_ && CompareKeyText(col, r, *rangeHigh_) > 0)
                    continue;
                kept.push_back(r);
            }
            order_.swap(kept);
        }
    }
    orderDirty_ = false;
    keyField_.clear();
    keyPositions_.clear();
    // With no current row the cursor sits past the end, so Eof stays true until First is called.
    position_ = order_.size();
    if (current_) {
        const auto it = std::find(order_.begin(), order_.end(), *current_);
        if (it != order_.end()) {
            position_ = static_cast<std::size_t>(it - order_.begin());
        } else {
            current_.reset();
        }
    }
}

void TMemTable::First() {
    EnsureOrder();
    position_ = 0;
    // On an empty view there is no current row, and Eof is true.
    current_ = order_.empty() ? std::nullopt : std::optional<std::size_t>(order_[0]);
}

void TMemTable::Next() {
    EnsureOrder();
    // At the end, Next stays there instead of wrapping.
    if (position_ < order_.size())
        ++position_;
    current_ = position_ < order_.size() ? std::optional<std::size_t>(order_[position_]) : std::nullopt;
}

bool TMemTable::Eof() const {
    EnsureOrder();
    return position_ >= order_.size();
}

std::size_t TMemTable::RecordCount() const {
    EnsureOrder();
    return order_.size();
}

bool TMemTable::HasCurrentRow() const {
    EnsureOrder();
    return current_.has_value();
}

std::size_t TMemTable::CurrentRow() const {
    EnsureOrder();
    if (!current_)
        throw EMivoError("No current record");
    return *current_;
}

bool TMemTable::GotoRow(std::size_t row) {
    EnsureOrder();
    const auto it = std::find(order_.begin(), order_.end(), row);
    if (it == order_.end())
        return false;
    position_ = static_cast<std::size_t>(it - order_.begin());
    current_ = row;
    return true;
}

// Moves the cursor to the first row in the current view whose key equals the text and returns
// true. On false the cursor is not moved. The index named here need not be the selected one.
bool TMemTable::FindKey(const std::string& indexName, const std::string& key) {
    const auto it = std::find_if(indexes_.begin(), indexes_.end(),
                                 [&](const TIndexDef& d) { return SameText(d.Name, indexName); });
    if (it == indexes_.end())
        throw EMivoError(Format("Index '%s' not found", {indexName}));
    const Column& col = Col(FieldIndex(it->Field));
    EnsureOrder();
    if (col.Def.Type == TFieldType::String) {
        // Maps look a unit up per shape record: a hash of the keys keeps that linear overall.
        if (keyField_ != it->Field) {
            keyPositions_.clear();
            for (std::size_t p = 0; p < order_.size(); ++p) {
                if (!col.Nulls[order_[p]])
                    keyPositions_.emplace(col.Texts[order_[p]], p);
            }
            keyField_ = it->Field;
        }
        const auto found = keyPositions_.find(key);
        if (found == keyPositions_.end())
            return false;
        position_ = found->second;
        current_ = order_[position_];
        return true;
    }
    for (std::size_t p = 0; p < order_.size(); ++p) {
        if (CompareKeyText(col, order_[p], key) == 0) {
            position_ = p;
            current_ = order_[p];
            return true;
        }
    }
    return false;
}

// Ordering first means a current row that has left the view is saved as none.
TTableState TMemTable::SaveState() const {
    EnsureOrder();
    TTableState state;
    state.Row = current_;
    state.IndexName = indexName_;
    state.Filter = filter_;
    state.Filtered = filtered_;
    state.RangeLow = rangeLow_;
    state.RangeHigh = rangeHigh_;
    return state;
}

// The settings are reapplied and the view rebuilt before the saved row is looked up. If that row
// is gone, or none was saved, the cursor moves to the first row.
void TMemTable::RestoreState(const TTableState& state) {
    indexName_ = state.IndexName;
    filter_ = state.Filter;
    filtered_ = state.Filtered;
    rangeLow_ = state.RangeLow;
    rangeHigh_ = state.RangeHigh;
    Touch();
    current_ = state.Row;
    EnsureOrder();
    if (!current_)
        First();
}

// Writes a header of quoted field names, then one line per row in view order, each ending in CRLF.
// Strings are quoted with inner quotes doubled, and floats use the given decimal separator. For
// example, separator ';' turns the string a"b into "a""b".
std::string TMemTable::DelimitedText(char separator, char decimalSeparator) const {
    EnsureOrder();
    std::string text;
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        if (f > 0)
            text += separator;
        text += "\"" + ReplaceAll(fields_[f].Def.Name, "\"", "\"\"") + "\"";
    }
    text += "\r\n";
    for (const std::size_t r : order_) {
        for (std::size_t f = 0; f < fields_.size(); ++f) {
            if (f > 0)
                text += separator;
            const Column& col = fields_[f];
            // The separator is already written, so a null leaves an empty cell.
            if (col.Nulls[r])
                continue;
            switch (col.Def.Type) {
                case TFieldType::String:
                    text += "\"" + ReplaceAll(col.Texts[r], "\"", "\"\"") + "\"";
                    break;
                case TFieldType::Float:
                    text += FloatText(col.Floats[r], decimalSeparator);
                    break;
                case TFieldType::Integer:
                    text += std::to_string(col.Integers[r]);
                    break;
            }
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace mivo::studio
