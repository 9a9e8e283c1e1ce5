#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct pg_result;

namespace mivo {

class PgConnection;

/// The rows of one query, read from the server one at a time, so that a query over millions of
/// rows needs no more memory than one row. Forward only: the current row, Next until Eof.
class PgRowStream {
  public:
    /// Sends the query and moves to the first row; raises EPostgresError when the server refuses it.
    PgRowStream(PgConnection& connection, std::string_view sql);
    ~PgRowStream();
    PgRowStream(const PgRowStream&) = delete;
    PgRowStream& operator=(const PgRowStream&) = delete;

    bool Eof() const { return row_ == nullptr; }
    void Next();

    int Columns() const { return static_cast<int>(names_.size()); }
    const std::string& ColumnName(int column) const { return names_[static_cast<std::size_t>(column)]; }
    /// 0-based position of a column by name, ignoring case; -1 when absent.
    int FindColumn(std::string_view name) const;
    bool IsNull(int column) const;
    /// The value as the server writes it; "" for NULL.
    const char* Value(int column) const;

  private:
    friend class PgConnection;
    /// Reads every remaining row into the buffer and frees the connection for other statements.
    void BufferRest();
    /// The next row from the buffer or the connection; nullptr at the end.
    pg_result* FetchRow();
    /// The next result from the connection; nullptr (and the connection free) at the end.
    pg_result* ReadFromConnection();

    PgConnection* connection_;
    std::string sql_;
    std::vector<std::string> names_;
    pg_result* row_ = nullptr;
    std::deque<pg_result*> buffered_;
    bool streaming_ = false;
};

}  // namespace mivo
