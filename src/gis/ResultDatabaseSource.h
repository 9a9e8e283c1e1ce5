#pragma once

#include <memory>

#include "gis/OutputRowSource.h"

namespace mivo {
class SqliteDatabase;
class SqliteStatement;
}  // namespace mivo

namespace mivo::gis {

/// The rows of table `VALUES` of a result database (the output file as the output viewer exported
/// it), read through one forward query.
class TResultDatabaseSource : public IOutputRowSource {
  public:
    /// Opens the database read-only; raises EGisError when it has no `VALUES` table.
    explicit TResultDatabaseSource(const std::string& fileName);
    ~TResultDatabaseSource() override;

    const std::vector<std::string>& Columns() const override { return columns_; }
    bool Next() override;
    std::string_view Text(int column) const override;
    std::optional<double> Number(int column) const override;
    double Progress() const override;
    std::string Name() const override { return fileName_; }

  private:
    std::string fileName_;
    std::unique_ptr<SqliteDatabase> db_;
    std::unique_ptr<SqliteStatement> rows_;
    std::vector<std::string> columns_;
    std::vector<char> declared_;
    // Texts are made when asked for, once per row: most columns of a row are never read.
    mutable std::vector<std::string> texts_;
    mutable std::vector<std::int64_t> textRow_;
    std::int64_t rowCount_ = 0;
    std::int64_t rowsRead_ = 0;
};

}  // namespace mivo::gis
