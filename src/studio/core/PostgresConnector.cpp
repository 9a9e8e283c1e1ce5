#include "studio/core/PostgresConnector.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "common/postgres/PgConnection.h"
#include "common/postgres/PgRowStream.h"

namespace mivo::studio {

namespace {

// The server writes numbers in the C locale's form whatever the program's locale; float8 values
// come in the shortest text that reads back to the same number.
double ParseDouble(const char* text) {
    double value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    if (std::from_chars(text, end, value).ec == std::errc())
        return value;
    return 0.0;
}

std::int64_t ParseInteger(const char* text) {
    std::int64_t value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc() && result.ptr == end)
        return value;
    // A numeric or floating-point column read as a whole number, as SQLite would convert it.
    return static_cast<std::int64_t>(std::trunc(ParseDouble(text)));
}

class TPostgresDataSet : public TDataSet {
  public:
    TPostgresDataSet(PgConnection& connection, std::string sql)
        : connection_(connection), sql_(std::move(sql)) {}

    void Open() override { stream_.emplace(connection_, sql_); }
    bool Eof() const override { return !stream_ || stream_->Eof(); }
    void Next() override {
        if (stream_)
            stream_->Next();
    }
    int FieldCount() const override { return stream_ ? stream_->Columns() : 0; }
    std::string FieldName(int index) const override { return stream_->ColumnName(index); }
    int FindField(std::string_view name) const override { return stream_ ? stream_->FindColumn(name) : -1; }
    bool IsNull(int index) const override { return Eof() || stream_->IsNull(index); }
    std::string AsString(int index) const override { return Eof() ? std::string() : stream_->Value(index); }
    double AsFloat(int index) const override {
        return IsNull(index) ? 0.0 : ParseDouble(stream_->Value(index));
    }
    std::int64_t AsInteger(int index) const override {
        return IsNull(index) ? 0 : ParseInteger(stream_->Value(index));
    }
    const std::string& Sql() const override { return sql_; }

  private:
    PgConnection& connection_;
    std::string sql_;
    std::optional<PgRowStream> stream_;
};

}  // namespace

TPostgresConnector::TPostgresConnector(const std::string& connectionText, const std::string& dataVersion)
    : TDataConnector(kCatalogueSql) {
    Connect(connectionText);
    SetDataVersion(dataVersion);
}

TPostgresConnector::~TPostgresConnector() = default;

void TPostgresConnector::Connect(const std::string& connectionText) {
    SetConnectionName(connectionText);
    connection_ = std::make_unique<PgConnection>(connectionText);
}

void TPostgresConnector::SetDataVersion(const std::string& dataVersion) {
    // A session setting, read by every stored query through mivo_current_version().
    connection_->Query("SELECT set_config('mivo.data_version', $1, false)", {dataVersion});
    // A scan of a large table may otherwise start where another request's scan is, and a mean
    // would then sum the same values in another order: its last digit could change from one
    // request to the next. From the first row, the values come in the output file's order.
    connection_->Execute("SET synchronize_seqscans = off");
    dataVersion_ = dataVersion;
}

std::unique_ptr<TDataSet> TPostgresConnector::CreateDataSet(const std::string& sql) {
    // A query after a lost connection (it failed and was reported) connects again, so an explorer
    // outlives a restarted server or a dropped network without being reopened.
    if (connection_->ReconnectIfLost())
        SetDataVersion(dataVersion_);
    return std::make_unique<TPostgresDataSet>(*connection_, sql);
}

}  // namespace mivo::studio
