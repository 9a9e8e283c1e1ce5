// Times the explorer's heaviest request: an indicator broken down into 20 groups with 240 frequency
// classes over a result database of at least a million rows, counted in one pass and with one query
// per group, next to the sqlite3 command-line program computing the same grouped statistics
// (max, count, mean per group and the per-group class counts) on the same file.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/sqlite/SqliteDatabase.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ResultDatabase.h"

using namespace mivo;
using namespace mivo::studio;
using Clock = std::chrono::steady_clock;

namespace {

// Wall seconds elapsed since `since`.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// CPU seconds (user + system) of this process, or of its finished children.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Makes the result database and fills it in one transaction, using a recursive CTE that counts
// from 0 to rows-1. Row i=57 gets grid cell 57, X and Y 570000, NUTS1 'NL1', year '2003',
// 'compound 17' and -9999, since 57 % 50 is 7. Row i=1 gets 7919 % 100003 / 1000 = 7.919.
void Fill(const std::string& path, long rows) {
    CreateResultDatabase(path);
    SqliteDatabase db(path, SqliteDatabase::OpenMode::ReadWrite);
    SqliteTransaction transaction(db);
    // 20 compounds; values spread over 0..100 with every 50th value missing (-9999).
    db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows - 1) +
        ") INSERT INTO [VALUES] (GridCell, X_map, Y_map, NUTS0, NUTS1, Year, Compound, groundwater) "
        "SELECT i % 5000, (i % 70) * 10000, (i % 71) * 10000, 'NL', 'NL' || (i % 4), CAST(2000 + i % 6 AS "
        "TEXT), "
        "'compound ' || (i % 20), CASE WHEN i % 50 = 7 THEN -9999 ELSE ((i * 7919) % 100003) / 1000.0 END "
        "FROM n;");
    transaction.Commit();
}

// Weights each class count by its class index plus one, so a count landing in the wrong class
// changes the sum. Counts 3 and 2 in classes 0 and 1 give 7; swapped, they give 8.
std::int64_t SumOfCounts(TResultSet& set) {
    std::int64_t sum = 0;
    TMemTable& t = set.GetTable();
    // Moving through the table's records changes which group the set's class frequencies are read
    // for.
    for (t.First(); !t.Eof(); t.Next()) {
        for (int c = 0; c < set.GetClassCount(); ++c)
            sum += set.GetClassFrequency(c) * (c + 1);
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to a million rows; the second argument picks the working folder.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const std::filesystem::path folder = argc > 2
                                             ? std::filesystem::path(argv[2])
                                             : std::filesystem::temp_directory_path() / "mivo_bench_studio";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "results.sqlite").string();
    const std::string perGroupPath = (folder / "results_pergroup.sqlite").string();

    auto start = Clock::now();
    Fill(path, rows);
    std::cout << "rows in VALUES:                         " << rows << "  (built in " << Seconds(start)
              << " s)\n";
    // The copy is the one timed as the per-group path, and its only difference is the missing
    // GetDistrib_ClassAll client query.
    std::filesystem::copy_file(path, perGroupPath, std::filesystem::copy_options::overwrite_existing);
    {
        SqliteDatabase db(perGroupPath, SqliteDatabase::OpenMode::ReadWrite);
        db.Execute("DELETE FROM [SYS$CLIENTQUERIES] WHERE Identifier = 'GetDistrib_ClassAll';");
    }

    const TStrings groupBy{"Compound=compound"};
    start = Clock::now();
    TAggregatorProxy proxy(path);
    std::cout << "open the database (proxy):              " << Seconds(start) << " s\n";
    start = Clock::now();
    double cpu = CpuSeconds(RUSAGE_SELF);
    // The first request is timed cold, in wall and process CPU time.
    TResultSet& onePass = proxy.GetResultSet("groundwater", groupBy, 240, {});
    const double onePassSeconds = Seconds(start);
    const double onePassCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    std::cout << "result set, 240 classes, 20 groups:     " << onePassSeconds << " s, cpu " << onePassCpu
              << " s (classes counted in one pass, " << onePass.GetTable().RecordCount() << " groups)\n";
    // The same arguments again, timed to show what the proxy's cache saves.
    start = Clock::now();
    proxy.GetResultSet("groundwater", groupBy, 240, {});
    std::cout << "the same request again (cache):         " << Seconds(start) << " s\n";

    TAggregatorProxy perGroupProxy(perGroupPath);
    start = Clock::now();
    cpu = CpuSeconds(RUSAGE_SELF);
    TResultSet& perGroup = perGroupProxy.GetResultSet("groundwater", groupBy, 240, {});
    std::cout << "result set, one class query per group:  " << Seconds(start) << " s, cpu "
              << CpuSeconds(RUSAGE_SELF) - cpu << " s\n";
    // Both paths must produce the same class counts, or the timings compare different work.
    if (SumOfCounts(onePass) != SumOfCounts(perGroup)) {
        std::cerr << "one-pass and per-group class counts differ\n";
        return 1;
    }

    // The same statistics by the sqlite3 program: overall max, per-group max/count/mean, and the
    // per-group class counts over the 240 classes from 0 to the overall maximum.
    const std::string sql =
        "SELECT MAX(NULLIF(groundwater, -9999)) FROM [VALUES];"
        "SELECT Compound, MAX(v), COUNT(v), AVG(v) FROM (SELECT Compound, NULLIF(groundwater, -9999) AS v "
        "FROM "
        "[VALUES]) GROUP BY Compound;"
        "SELECT Compound, MIN(MAX(CAST(v / w AS INTEGER), 0), 239) AS cls, COUNT(*) FROM (SELECT Compound, "
        "NULLIF(groundwater, -9999) AS v, (SELECT MAX(NULLIF(groundwater, -9999)) / 240.0 FROM [VALUES]) AS "
        "w "
        "FROM [VALUES]) WHERE v IS NOT NULL GROUP BY Compound, cls;";
    const std::string sqlFile = (folder / "grouped.sql").string();
    // The temporary stream is flushed and closed at the end of this statement, before sqlite3
    // reads the file.
    std::ofstream(sqlFile) << sql << "\n";
    const std::string command =
        "sqlite3 '" + path + "' < '" + sqlFile + "' > '" + (folder / "grouped.out").string() + "'";
    start = Clock::now();
    // RUSAGE_CHILDREN only counts children that have been waited for, and system waits for the
    // shell, so the difference is the CPU time of the shell and sqlite3.
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    const int rc = std::system(command.c_str());
    const double cliSeconds = Seconds(start);
    const double cliCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    // A nonzero code covers a failing query and a shell that cannot find sqlite3 alike.
    if (rc != 0) {
        std::cout << "sqlite3 command-line program:           not available (exit " << rc << ")\n";
    } else {
        std::cout << "sqlite3 CLI, same grouped statistics:   " << cliSeconds << " s, cpu " << cliCpu
                  << " s\n";
        std::cout << "ratio explorer / sqlite3:               " << onePassSeconds / cliSeconds << " (cpu "
                  << onePassCpu / cliCpu << ")\n";
    }
    // Only the two databases are removed; grouped.sql and grouped.out stay in the folder.
    std::filesystem::remove(perGroupPath);
    std::filesystem::remove(path);
    return 0;
}
