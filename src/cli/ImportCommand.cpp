// `mivo import table DIR TABLE FILE`: a user's table from CSV, XLSX, ODS or SQLite into a reference
// table of an installation, judged row by row before anything is written. `mivo import regions`,
// `grid` and `cells`: a user's geography from GIS files.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "common/Error.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "core/dataimport/CellImport.h"
#include "core/dataimport/GridImport.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/RegionImport.h"
#include "core/dataimport/TableImport.h"

namespace {

// Parsed arguments of `import table`. The three mode flags are kept separate so RunImport can
// reject more than one of them before folding them into Options.Mode.
struct TImportArguments {
    mivo::TImportOptions Options;
    std::vector<std::string> Maps;
    bool Replace = false;
    bool Append = false;
    bool Update = false;
};

// Checks the flags and turns the --map pairs into the column map. It then runs the import, prints
// its report and sets exit code 1 when the import did not pass.
void RunImport(TImportArguments& args) {
    if (int(args.Replace) + int(args.Append) + int(args.Update) > 1)
        throw mivo::EMivoError("Choose one of --replace, --append and --update.");
    using TMode = mivo::TImportOptions::TMode;
    // The first set flag decides the mode. With no flag set, the mode is Auto.
    args.Options.Mode = args.Replace  ? TMode::Replace
                        : args.Append ? TMode::Append
                        : args.Update ? TMode::Update
                                      : TMode::Auto;
    for (const std::string& map : args.Maps) {
        const auto equals = map.find('=');
        // Splits at the first '='. A pair with no '=', an empty column or an empty source is
        // rejected. For example, "Crop=Gewas" gives ("Crop", "Gewas") and "a=b=c" gives ("a",
        // "b=c").
        if (equals == std::string::npos || equals == 0 || equals + 1 == map.size())
            throw mivo::EMivoError(mivo::Format("--map \"%s\": write COLUMN=SOURCE.", {map}));
        args.Options.Validation.ColumnMap.emplace_back(map.substr(0, equals), map.substr(equals + 1));
    }
    // The report is written before the rows are committed: a report that cannot be written fails the
    // import and leaves the table as it was.
    const mivo::TImportResult result = mivo::ImportTable(args.Options);
    // The report is printed whether or not the import passed. The exit code alone tells the two
    // cases apart.
    std::cout << result.Text();
    mivo::cli::SetExitCode(result.Passed ? 0 : 1);
}

// Adds `import regions`. Values that need splitting are collected as raw strings and parsed into
// TRegionImportOptions only in the callback, after CLI11 has filled them.
void AddRegionsCommand(CLI::App& import) {
    auto options = std::make_shared<mivo::TRegionImportOptions>();
    // Kept as a single string because the option takes one comma-separated list.
    auto countries = std::make_shared<std::string>();
    CLI::App* command = import.add_subcommand(
        "regions",
        "Import countries and NUTS1 regions from any vector file GDAL reads (GeoPackage, shape file, "
        "GeoJSON, ...) as the installation's maps, in EPSG:3035");
    command->add_option("DIR", options->Folder, "Folder of the installation")->required();
    command->add_option("FILE", options->File, "Vector file of the regions")->required();
    command->add_option("--layer", options->Layer, "Layer of the file (default the first)");
    command->add_option("--code-field", options->CodeField,
                        "Field of the region codes (default NUTS_ID, NUTS, ...)");
    command->add_option("--level-field", options->LevelField,
                        "Field of the levels, 0 for countries and 1 for regions (default LEVL_CODE; without "
                        "it the length of the code decides)");
    command->add_option("--country-field", options->CountryField,
                        "Field of the country codes (default CNTR_CODE; without it the first two letters)");
    command->add_option("--name-field", options->NameField,
                        "Field of the names (default NAME_LATN, NUTS_NAME, NAME)");
    command->add_option("--countries", *countries, "Only these countries: XX,YY");
    auto countryNames = std::make_shared<std::vector<std::string>>();
    command->add_option("--country-name", *countryNames,
                        "CODE=NAME: the name of a country the file has no level 0 feature of (repeatable)");
    command->add_flag("--clip-to-area-of-use", options->ClipToAreaOfUse,
                      "Leave out the parts of regions outside the area where EPSG:3035 is valid (overseas "
                      "islands); without it they are kept with a warning");
    command->callback([options, countries, countryNames] {
        // "NL, BE,," yields NL and BE, because items that are blank after trimming are skipped.
        for (const std::string& code : mivo::SplitString(*countries, ','))
            if (!mivo::Trim(code).empty())
                options->Countries.push_back(mivo::Trim(code));
        for (const std::string& pair : *countryNames) {
            // The pair is split at the first '='. The code is trimmed and upper-cased and the name
            // is trimmed, so " nl = Netherlands" maps NL to "Netherlands". A later pair for the
            // same code replaces an earlier one.
            const auto equals = pair.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == pair.size())
                throw mivo::EMivoError(mivo::Format("--country-name \"%s\": write CODE=NAME.", {pair}));
            options->CountryNames[mivo::UpperCase(mivo::Trim(pair.substr(0, equals)))] =
                mivo::Trim(pair.substr(equals + 1));
        }
        std::cout << mivo::ImportRegions(*options).Text();
    });
}

// Adds `import grid`. FILE is optional, and when it is left empty the grid is generated over the
// imported regions.
void AddGridCommand(CLI::App& import) {
    auto options = std::make_shared<mivo::TGridImportOptions>();
    CLI::App* command = import.add_subcommand(
        "grid",
        "Take the 10 km grid from a reference grid file, or generate it over the imported regions, give "
        "each cell to the region holding the largest share of it and write the grid map and grid cells");
    command->add_option("DIR", options->Folder, "Folder of the installation")->required();
    command->add_option("FILE", options->File, "Reference grid file (default: generate the grid)");
    command->add_option("--layer", options->Layer, "Layer of the file (default the first)");
    command->callback([options] { std::cout << mivo::ImportGrid(*options).Text(); });
}

// Adds `import cells`. Columns can be filled from raster bands, from a table keyed by cell code,
// or from both.
void AddCellsCommand(CLI::App& import) {
    auto options = std::make_shared<mivo::TCellImportOptions>();
    auto rasters = std::make_shared<std::vector<std::string>>();
    CLI::App* command = import.add_subcommand(
        "cells",
        "Fill grid-cell columns from rasters (mean of the pixels in each cell, the most frequent class "
        "for class columns; nodata never counts) or from a table keyed by cell code");
    command->add_option("DIR", options->Folder, "Folder of the installation")->required();
    command->add_option("--raster", *rasters,
                        "COLUMN=FILE[:BAND]: fill COLUMN from a band of a raster (default band 1)");
    command->add_option("--table", options->Table, "CSV, XLSX, ODS or SQLite table with a row per cell");
    command->add_option("--key", options->Key, "Column of the table holding the cell codes (default ID_10K)");
    command->add_option("--sheet", options->Sheet, "Sheet of the workbook or table of the database");
    command->add_flag("--decimal-comma", options->DecimalComma, "Numbers of the table are written as 1,5");
    command->add_option("--report", options->ReportFile,
                        "Also write every problem to this CSV file (before anything is committed)");
    command->callback([options, rasters] {
        // Each COLUMN=FILE[:BAND] text is parsed by TRasterSource::Parse, in the order given.
        for (const std::string& raster : *rasters)
            options->Rasters.push_back(mivo::TRasterSource::Parse(raster));
        options->OnProgress = [](const std::string& column, int percent) {
            // Progress is printed only at whole multiples of 10 percent, to keep the stderr output
            // short.
            if (percent % 10 == 0)
                std::cerr << column << ": " << percent << " % of the raster read\n";
        };
        const mivo::TCellImportResult result = mivo::ImportCells(*options);
        std::cout << result.Text();
        // As with `import table`, the report is printed and a failed check gives exit code 1.
        mivo::cli::SetExitCode(result.Passed ? 0 : 1);
    });
}

}  // namespace

// Registers `import` and its four subcommands. require_subcommand(1) makes exactly one of table,
// regions, grid and cells required.
MIVO_REGISTER_COMMAND(import, [](CLI::App& app) {
    CLI::App* import = app.add_subcommand("import", "Import a user's data into an installation");
    import->require_subcommand(1);
    // The table subcommand's options bind straight into the fields of TImportOptions. Only the
    // mode flags and the --map texts need converting, which RunImport does.
    auto args = std::make_shared<TImportArguments>();
    CLI::App* command = import->add_subcommand(
        "table",
        "Import a table from CSV, XLSX, ODS or SQLite into a reference table; every row is checked "
        "first and nothing is written unless the whole file passes");
    command->add_option("DIR", args->Options.Folder, "Folder of the installation")->required();
    command->add_option("TABLE", args->Options.Table, "Reference table: " + mivo::ReferenceTableNames())
        ->required();
    command->add_option("FILE", args->Options.File, "CSV (, ; or tab), XLSX, ODS or SQLite file")->required();
    command->add_option("--sheet", args->Options.Sheet, "Sheet of the workbook or table of the database");
    command->add_option("--map", args->Maps, "COLUMN=SOURCE: fill the table's COLUMN from the file's SOURCE");
    command->add_flag("--decimal-comma", args->Options.Validation.DecimalComma, "Numbers are written as 1,5");
    command->add_flag("--replace", args->Replace, "Replace the rows the table holds");
    command->add_flag("--append", args->Append, "Add to the rows the table holds");
    command->add_flag("--update", args->Update,
                      "Change the file's columns of the rows it names by their key (for instance grid "
                      "cells' attributes by ID_10K)");
    command->add_flag("--dry-run", args->Options.DryRun, "Check the file and write nothing");
    command->add_flag("--skip-invalid", args->Options.SkipInvalid,
                      "Write the valid rows and leave the others out (they are in the report)");
    command->add_flag("--allow-empty", args->Options.AllowEmpty,
                      "With --replace, let a file without rows empty the table");
    command->add_option("--report", args->Options.ReportFile,
                        "Also write every problem to this CSV file (before anything is committed)");
    command->callback([args] { RunImport(*args); });
    AddRegionsCommand(*import);
    AddGridCommand(*import);
    AddCellsCommand(*import);
});
