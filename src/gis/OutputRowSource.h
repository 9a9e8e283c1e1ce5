#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivo::gis {

/// Rows of output values read one at a time, so that a file of any length aggregates in flat memory.
/// Columns are those of the output file's header.
class IOutputRowSource {
  public:
    virtual ~IOutputRowSource() = default;
    virtual const std::vector<std::string>& Columns() const = 0;
    /// Moves to the next row; false at the end.
    virtual bool Next() = 0;
    /// Text of a field of the current row, blanks trimmed; "" when the row is shorter.
    virtual std::string_view Text(int column) const = 0;
    /// Number of a field of the current row; nullopt when empty or absent. Raises EGisError naming
    /// the place when the field holds something else.
    virtual std::optional<double> Number(int column) const = 0;
    /// Share of the input read so far, 0..1 (for progress).
    virtual double Progress() const = 0;
    /// Where the rows come from (for messages).
    virtual std::string Name() const = 0;
};

}  // namespace mivo::gis
