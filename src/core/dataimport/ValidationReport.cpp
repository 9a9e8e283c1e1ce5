/*
 * Collects the problems of an import or check in the order they are found and renders them in two
 * ways: a grouped, counted text summary and a CSV file with one row per problem. Add and Append
 * only append, so order is kept. Errors counts the problems that are not warnings, and Warnings is
 * the rest. Text groups problems and shows each group once, while WriteCsv quotes every text field
 * through CsvField before writing.
 */
#include "core/dataimport/ValidationReport.h"

#include <algorithm>
#include <map>
#include <iostream>
#include <sstream>
#include <tuple>

#include "common/FileSetCommit.h"
#include "common/FileUtils.h"

namespace mivo {

std::string TValidationProblem::Located() const {
    std::string where;
    if (Line > 0)
        where = "line " + std::to_string(Line);
    if (!Key.empty())
        where += (where.empty() ? "" : ", ") + Key;
    return where.empty() ? Message : where + ": " + Message;
}

void TValidationReport::Add(TValidationProblem problem) {
    problems_.push_back(std::move(problem));
}

void TValidationReport::Append(const TValidationReport& other) {
    problems_.insert(problems_.end(), other.problems_.begin(), other.problems_.end());
}

int TValidationReport::Errors() const {
    return static_cast<int>(
        std::count_if(problems_.begin(), problems_.end(), [](const auto& p) { return !p.Warning; }));
}

int TValidationReport::Warnings() const {
    // Derived as total minus errors, so every problem counts exactly once, as one or the other.
    return static_cast<int>(problems_.size()) - Errors();
}

std::string TValidationReport::Text(int perGroup) const {
    if (problems_.empty())
        return "No problems found.\n";
    // Groups keep the order in which their first problem was found.
    using TKey = std::tuple<std::string, bool, std::string, std::string>;
    std::vector<TKey> order;
    // The map sorts its keys, so the separate order vector is what keeps groups in first-seen
    // order. The pointers stay valid because problems_ is not changed during this call.
    std::map<TKey, std::vector<const TValidationProblem*>> groups;
    for (const TValidationProblem& p : problems_) {
        TKey key{p.File, p.Warning, p.Column, p.Rule};
        auto& list = groups[key];
        if (list.empty())
            order.push_back(key);
        list.push_back(&p);
    }
    std::ostringstream out;
    for (const TKey& key : order) {
        const auto& list = groups[key];
        const auto& [file, warning, column, rule] = key;
        out << (warning ? "warning" : "error") << ": " << file;
        if (!column.empty())
            out << ", column " << column;
        out << ": " << rule << " (" << list.size() << (list.size() == 1 ? " time" : " times") << ")\n";
        // Shows at most perGroup lines per group. For example, with 13 problems and perGroup 10,
        // ten lines are printed, then "... and 3 more".
        for (std::size_t i = 0; i < list.size() && static_cast<int>(i) < perGroup; ++i) {
            const TValidationProblem& p = *list[i];
            out << "    " << p.Located() << "\n";
        }
        if (static_cast<int>(list.size()) > perGroup)
            out << "    ... and " << list.size() - perGroup << " more\n";
    }
    out << Errors() << (Errors() == 1 ? " error, " : " errors, ") << Warnings()
        << (Warnings() == 1 ? " warning\n" : " warnings\n");
    return out.str();
}

std::string CsvField(const std::string& text) {
    // Text without a comma, quote or line break is returned as it is. Otherwise it is wrapped in
    // quotes with each inner quote doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void TValidationReport::WriteCsv(const std::string& fileName) const {
    std::ostringstream out;
    out << "file,line,column,value,rule,problem,severity\n";
    for (const TValidationProblem& p : problems_)
        out << CsvField(p.File) << ',' << p.Line << ',' << CsvField(p.Column) << ',' << CsvField(p.Value)
            << ',' << CsvField(p.Rule) << ','
            << CsvField(p.Line > 0 || p.Key.empty() ? p.Message : p.Key + ": " + p.Message) << ','
            << (p.Warning ? "warning" : "error") << "\n";
    // "-" is standard output; a file is put in place whole (a pipe, a device or a folder is refused).
    if (IsStandardOutput(fileName)) {
        std::cout << out.str() << std::flush;
        return;
    }
    WriteFileAtomic(fileName, out.str());
}

}  // namespace mivo
