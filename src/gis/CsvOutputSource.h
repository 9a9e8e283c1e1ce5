#pragma once

#include <memory>

#include "gis/OutputRowSource.h"
#include "outputviewer/core/CsvLineReader.h"

namespace mivo::gis {

/// The rows of an output file, read through the output viewer's streaming line reader. Fields are
/// separated by `separator`; numbers use `decimalSeparator` (the locale's, as the file was written).
class TCsvOutputSource : public IOutputRowSource {
  public:
    /// Opens the file and reads its header; raises EGisError for an empty file.
    TCsvOutputSource(const std::string& fileName, char separator, char decimalSeparator);

    const std::vector<std::string>& Columns() const override { return columns_; }
    bool Next() override;
    std::string_view Text(int column) const override;
    std::optional<double> Number(int column) const override;
    double Progress() const override;
    std::string Name() const override { return fileName_; }

  private:
    std::string fileName_;
    char separator_;
    char decimal_;
    TCsvLineReader reader_;
    std::vector<std::string> columns_;
    std::vector<TCsvField> fields_;
};

}  // namespace mivo::gis
