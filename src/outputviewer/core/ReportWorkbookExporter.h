#pragma once

#include <string>
#include <vector>

#include "outputviewer/core/ReportGrid.h"

namespace mivo {

/// Writes report grids into an `.xlsx` workbook: one worksheet per grid in list order, named after
/// the grid's compound, holding the grid's cells, the first row blue with a bold white font and
/// column B as wide as its texts.
class TReportWorkbookExporter {
  public:
    /// Writes the workbook; true when it was saved. On failure `error` (when given) receives the
    /// message to show: "File "<name>" could not be saved." and the advice to close it elsewhere.
    static bool ExportGrids(const std::vector<const TReportGrid*>& grids, const std::string& fileName,
                            std::string* error = nullptr);

    /// A worksheet name for `name` that a workbook accepts and that differs (letter case ignored)
    /// from every name in `used`: characters [ ] : * ? / \ become "_", apostrophes at either end go,
    /// at most 31 characters, "Compound" for an empty name, "History" avoided, and a " (2)", " (3)",
    /// ... suffix when the name is taken. The grid keeps the full name in its cell B1.
    static std::string MakeSheetName(const std::string& name, const std::vector<std::string>& used);

    /// Largest number of characters a worksheet name may have.
    static constexpr std::size_t kMaxSheetNameLength = 31;
};

}  // namespace mivo
