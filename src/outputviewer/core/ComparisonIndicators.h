#pragma once

#include <string>

namespace mivo {

class SqliteDatabase;

/// Keeps the indicator list of the result database attached as `schema` in line with its exported
/// VALUES table, so that the result explorer offers the change columns of a comparison like any
/// indicator: every `change_X` and `reduction_pct_X` column becomes an indicator captioned
/// "Change of ..." / "Reduction (%) of ..." after X's own caption (X itself when it has none).
/// Indicators of an earlier comparison are removed first; the model's own indicators stay. A
/// database without an INDICATORS table is left alone.
void RegisterComparisonIndicators(SqliteDatabase& db, const std::string& schema);

}  // namespace mivo
