#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mivo {

class SqliteDatabase;
class SqliteStatement;

/// The keys met so far with the line of each (0 for a row the table keeps), held in a private
/// temporary database on disk rather than in memory: a file of millions of rows is judged in
/// bounded memory.
class TKeyRegister {
  public:
    TKeyRegister();
    ~TKeyRegister();
    TKeyRegister(const TKeyRegister&) = delete;
    TKeyRegister& operator=(const TKeyRegister&) = delete;

    /// Adds the key on `line`; when it is there already, leaves it and returns the line it has.
    std::optional<int> Add(const std::string& key, int line);
    /// The line of the key; nullopt when it is not there.
    std::optional<int> Find(const std::string& key);
    /// Gives a key that is there a new line.
    void SetLine(const std::string& key, int line);
    void Clear();

  private:
    void Open();

    std::unique_ptr<SqliteDatabase> db_;
    std::unique_ptr<SqliteStatement> insert_, find_, update_;
};

}  // namespace mivo
