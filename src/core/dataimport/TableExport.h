#pragma once

#include <string>

namespace mivo {

/// Writes a reference table of an installation to a CSV file (comma separated, UTF-8, numbers in
/// the shortest form that reads back as the same number) or an XLSX or ODS workbook (one sheet named
/// after the table), so that it can be edited and imported again. The file is replaced atomically.
/// Returns the number of rows written.
int ExportTable(const std::string& folder, const std::string& table, const std::string& outputFile);

}  // namespace mivo
