#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mivo::studio {

/// A read-only, forward-only result of one query: the current row's columns by position, Next
/// until Eof. Column names are matched without regard to letter case.
class TDataSet {
  public:
    virtual ~TDataSet() = default;

    /// Runs the query and moves to the first row.
    virtual void Open() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;

    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int index) const = 0;
    /// 0-based position of a column; -1 when absent.
    virtual int FindField(std::string_view name) const = 0;
    /// Like FindField, but a missing column raises "Field '%s' not found".
    int FieldIndex(std::string_view name) const;

    virtual bool IsNull(int index) const = 0;
    /// Text of the value; NULL gives "".
    virtual std::string AsString(int index) const = 0;
    /// NULL gives 0.
    virtual double AsFloat(int index) const = 0;
    virtual std::int64_t AsInteger(int index) const = 0;

    virtual const std::string& Sql() const = 0;
};

}  // namespace mivo::studio
