/*
 * Reads table VALUES of an SQLite result database row by row through one prepared SELECT, counting
 * the rows up front only to report progress. The text of a field is built lazily and cached per
 * row, with whole numbers stored in typed columns written back without a fraction; Number reads
 * the field's double directly.
 */
#include "gis/ResultDatabaseSource.h"

#include <cmath>

#include "common/Format.h"
#include "common/FileUtils.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "gis/GisError.h"

namespace mivo::gis {

TResultDatabaseSource::TResultDatabaseSource(const std::string& fileName) : fileName_(fileName) {
    if (!FileExists(fileName))
        throw EGisError("The result database does not exist: " + fileName);
    db_ = std::make_unique<SqliteDatabase>(fileName, SqliteDatabase::OpenMode::ReadOnly);
    if (!db_->HasTableOrView("VALUES"))
        throw EGisError("The result database has no table VALUES: " + fileName);
    // The count serves only Progress; an empty table or a missing count gives 0, for which
    // Progress reports 1.
    rowCount_ = db_->QueryInt("SELECT COUNT(*) FROM [VALUES]").value_or(0);
    rows_ = std::make_unique<SqliteStatement>(db_->Prepare("SELECT * FROM [VALUES]"));
    for (int i = 0; i < rows_->ColumnCount(); ++i)
        columns_.push_back(rows_->ColumnName(i));
    for (int i = 0; i < rows_->ColumnCount(); ++i)
        declared_.push_back(rows_->ColumnDeclaredType(i).empty() ? 0 : 1);
    texts_.resize(columns_.size());
    textRow_.assign(columns_.size(), -1);
}

TResultDatabaseSource::~TResultDatabaseSource() = default;

bool TResultDatabaseSource::Next() {
    if (!rows_->Step())
        return false;
    ++rowsRead_;
    return true;
}

std::string_view TResultDatabaseSource::Text(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= texts_.size())
        return {};
    const auto c = static_cast<std::size_t>(column);
    // textRow_ records the row each cached text belongs to; it starts at -1 and rowsRead_ grows
    // with each Next, so a text is computed at most once per row.
    if (textRow_[c] == rowsRead_)
        return texts_[c];
    textRow_[c] = rowsRead_;
    std::string text = rows_->IsNull(column) ? std::string() : Trim(rows_->GetText(column));
    // A code stored as a number (a numeric grid cell identifier in a FLOAT column) reads as the
    // whole number it was written as.
    if (declared_[c] && text.find('.') != std::string::npos) {
        const double value = rows_->GetDouble(column);
        // For example 123456.0 becomes "123456"; 1.5, infinities and values of 1e15 or more keep
        // their text, the limit keeping the cast inside int64 range.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
            text = Format("%d", {static_cast<std::int64_t>(value)});
    }
    texts_[c] = std::move(text);
    return texts_[c];
}

std::optional<double> TResultDatabaseSource::Number(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= texts_.size() || rows_->IsNull(column))
        return std::nullopt;
    return rows_->GetDouble(column);
}

double TResultDatabaseSource::Progress() const {
    // 250 rows read of 1000 gives 0.25.
    return rowCount_ > 0 ? static_cast<double>(rowsRead_) / static_cast<double>(rowCount_) : 1.0;
}

}  // namespace mivo::gis
