// Imports a generated output file of (by default) one million rows into the viewer's temporary
// database and reports rows per second, next to the sqlite3 command-line .import of the same file
// into a table of the same types, run in the same process run.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "common/Format.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/CompoundReport.h"
#include "outputviewer/core/OutputLoader.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in seconds since the given steady_clock point.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// On Linux ru_maxrss counts kilobytes, so dividing by 1024 gives whole megabytes, rounded down.
long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

/// Writes an output file laid out as a case run writes it: 25 fixed columns, the aquatic marker and
/// the 29 indicators with their status columns; values in the scientific format of the file.
std::string Generate(const std::string& path, long rows, std::string& header) {
    // The indicator names come from the report builder, so the header's indicator and STATUS_
    // columns match what the viewer expects.
    const auto& indicators = mivo::TCompoundReportBuilder::IndicatorNames();
    header =
        "GridCell,X_map,Y_map,NUTS0,NUTS1,ApplicationID,Year,Month,DayNr,CompoundID,Compound,ChemicalClass,"
        "ChemicalUse,ApplicationCrop,MivoCrop,ApplicationRate_kgai_ha,NrOfApplicationEvents,"
        "ApplicationInterval_d,"
        "AreaTreatedPerGridcell_ha,MethodOfApplication,Formulation,BufferStripWidth_m,DriftMitigationFactor,"
        "FieldMarginWidth_m,FloweringWeedsInCrop,WP7-AQ";
    for (const auto& name : indicators)
        header += "," + name + ",STATUS_" + name;
    // Binary mode writes the "\r\n" line ends exactly as given.
    std::ofstream out(path, std::ios::binary);
    out << header << "\r\n";
    // The fixed seed makes every run write identical values, so timings from separate runs are
    // comparable.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(0, 1);
    const char* compounds[] = {"glyphosate", "MCPA", "captan", "mancozeb", "chlormequat", "pendimethalin"};
    char buffer[64];
    std::string line;
    for (long i = 0; i < rows; ++i) {
        // The year cycles through 2000 to 2005 with i % 6. The compound changes every 7 rows: rows
        // 0–6 use index 0 and rows 7–13 use index 1, wrapping after the sixth name.
        const int year = 2000 + static_cast<int>(i % 6);
        const int compound = static_cast<int>((i / 7) % 6);
        line = std::to_string(100000 + i % 50000) + "," + std::to_string(3500000 + (i % 300) * 10000) + "," +
               std::to_string(2800000 + (i % 200) * 10000) + ",\"NL\",\"NL" + std::to_string(1 + i % 4) +
               "\"," + std::to_string(i / 3) + ",\"" + std::to_string(year) + "\",\"" + std::to_string(year) +
               "-0" + std::to_string(3 + i % 6) + "\"," + std::to_string(60 + i % 120) + "," +
               std::to_string(compound + 1) + ",\"" + compounds[compound] +
               "\",\"undefined\",\"herbicide\",\"winter wheat\",\"cereals\",0.75,2,14,";
        // AreaTreatedPerGridcell_ha gets a value from 10 up to, but not including, 100.
        std::snprintf(buffer, sizeof buffer, "%.4f", 10 + 90 * value(random));
        line += buffer;
        line += ",\"SP\",\"EC\",0,0.5,0,";
        line += (i % 2 ? "True" : "False");
        line += ",-9999";
        for (std::size_t k = 0; k < indicators.size(); ++k) {
            // Each indicator gets a value below 1e-3 in %.7E form, followed by a status of k % 4
            // (0 to 3).
            std::snprintf(buffer, sizeof buffer, ",%.7E,%d", value(random) * 1e-3, static_cast<int>(k % 4));
            line += buffer;
        }
        line += "\r\n";
        out << line;
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    // rows comes from argv[1], default one million. atol gives 0 for text that is not a number,
    // which leaves a file with only the header.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::filesystem::path folder = argc > 2
                                             ? std::filesystem::path(argv[2])
                                             : std::filesystem::temp_directory_path() / "mivo-import-bench";
    std::filesystem::create_directories(folder);
    const std::string csv = (folder / "bench_case_2000_2005.csv").string();
    const std::string tmpDb = (folder / "~tmp.sqlite").string();
    const std::string cliDb = (folder / "cli.sqlite").string();

    std::string header;
    auto start = Clock::now();
    Generate(csv, rows, header);
    // The file size feeds the MB/s figures for both imports.
    const double bytes = static_cast<double>(std::filesystem::file_size(csv));
    std::cout << mivo::Format(
                     "Generated %d rows, %.1f MB, %d columns in %.1f s",
                     {rows, bytes / 1e6, static_cast<int>(std::count(header.begin(), header.end(), ',')) + 1,
                      Seconds(start)})
              << std::endl;

    // Our loader, as the viewer runs it.
    std::unique_ptr<mivo::SqliteDatabase> db;
    mivo::TProgressUpdater progress(nullptr);
    mivo::TOutputLoader loader(tmpDb, ',', '.');
    start = Clock::now();
    // On success, db holds the loaded temporary database.
    const auto result = loader.Load(csv, db, progress);
    const double ours = Seconds(start);
    if (result.Outcome != mivo::TLoadOutcome::Loaded) {
        std::cerr << "Load failed: " << result.Message << "\n";
        return 1;
    }
    std::cout << mivo::Format(
                     "Viewer loader:      %d rows in %.2f s = %.0f rows/s (%.1f MB/s), peak RSS %d MB",
                     {result.RecordCount, ours, result.RecordCount / ours, bytes / 1e6 / ours, PeakRssMb()})
              << std::endl;
    // Closes our database before the sqlite3 shell runs.
    db.reset();

    // The sqlite3 shell's .import of the same file into a table of the same types, same pragmas.
    std::filesystem::remove(cliDb);
    // The definition is derived from the same header line, so the shell's table gets the same
    // column types as the loader's.
    const auto definition = mivo::TValuesTableDefinition::FromHeaderLine(header, ',');
    const std::string script = (folder / "import.sql").string();
    {
        std::ofstream sql(script);
        // "--skip 1" drops the header row, so both imports count data rows only.
        sql << "PRAGMA journal_mode=MEMORY;\nPRAGMA synchronous=OFF;\nPRAGMA cache_size=-16384;\n"
            << definition.CreateStatement("Values") << "\n.import --csv --skip 1 " << csv << " Values\n";
    }
    start = Clock::now();
    // Both paths are wrapped in single quotes for the shell, and the shell's output is discarded.
    const std::string command = "sqlite3 '" + cliDb + "' < '" + script + "' > /dev/null";
    // Any non-zero status stops the run, including the one returned when the shell cannot be
    // started.
    if (std::system(command.c_str()) != 0) {
        std::cerr << "sqlite3 .import failed (is the sqlite3 shell installed?)\n";
        return 1;
    }
    const double cli = Seconds(start);
    mivo::SqliteDatabase check(cliDb, mivo::SqliteDatabase::OpenMode::ReadOnly);
    // value_or(0) counts 0 rows if the query returns no value.
    const auto cliRows = check.QueryInt("SELECT COUNT(*) FROM [Values];").value_or(0);
    std::cout << mivo::Format("sqlite3 .import:    %d rows in %.2f s = %.0f rows/s (%.1f MB/s)",
                              {cliRows, cli, cliRows / cli, bytes / 1e6 / cli})
              << std::endl;
    // Above 1 means our loader is faster; for example, 20 s for the shell and 10 s for ours gives
    // 2.00.
    std::cout << mivo::Format("Loader speed relative to sqlite3 .import: %.2f", {cli / ours}) << std::endl;

    for (const auto& f : {csv, tmpDb, cliDb, script})
        std::filesystem::remove(f);
    // Exits 0 only when both imports counted the same number of rows.
    return cliRows == result.RecordCount ? 0 : 1;
}
