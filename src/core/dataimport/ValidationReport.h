#pragma once

#include <string>
#include <vector>

namespace mivo {

/// One problem found in a table: where (file and line, the header being line 1; line 0 for a
/// problem of the whole file), which column and value, the rule it breaks and what is wrong.
struct TValidationProblem {
    std::string File;
    int Line = 0;
    std::string Column;
    std::string Value;
    std::string Rule;     ///< the rule, the same for every problem of its kind: "a number", "0 to 8"
    std::string Message;  ///< what is wrong with this value
    bool Warning = false;
    /// The row's key as the user knows it ("APPLICATION_ID 15", "ID_10K 10kmE426N369"); empty for a
    /// problem of the whole table. A row of a database has no line (0): the key names it.
    std::string Key{};

    /// The message with where it is: "line 4, APPLICATION_ID 15: ...", "APPLICATION_ID 15: ...".
    std::string Located() const;
};

/// The problems of an import or a check, listed grouped by rule and counted.
class TValidationReport {
  public:
    void Add(TValidationProblem problem);
    void Append(const TValidationReport& other);

    const std::vector<TValidationProblem>& Problems() const { return problems_; }
    int Errors() const;
    int Warnings() const;

    /// The problems grouped by file, kind, column and rule, each group with its count and its
    /// first `perGroup` lines; "No problems found." when there are none.
    std::string Text(int perGroup = 10) const;
    /// Writes every problem as CSV (file,line,column,value,rule,problem,severity), atomically.
    void WriteCsv(const std::string& fileName) const;

  private:
    std::vector<TValidationProblem> problems_;
};

/// One field of a CSV line: quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace mivo
