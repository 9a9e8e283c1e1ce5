// `mivo export-table DIR TABLE -o FILE.csv|.xlsx|.ods`: a reference table for editing and importing again.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/TableExport.h"

namespace {

struct TExportTableArguments {
    std::string Folder;
    std::string Table;
    std::string Output;
};

}  // namespace

// Registers the export-table subcommand. Its callback runs only after CLI11 has parsed the three
// required arguments into the shared argument struct.
MIVO_REGISTER_COMMAND(export_table, [](CLI::App& app) {
    // The arguments live in a shared_ptr because CLI11 writes into these fields after this
    // registering lambda has returned. The callback's copy of the pointer keeps them alive.
    auto args = std::make_shared<TExportTableArguments>();
    CLI::App* command = app.add_subcommand(
        "export-table", "Write a reference table to CSV, XLSX or ODS, to edit and import again");
    command->add_option("DIR", args->Folder, "Folder of the installation")->required();
    command->add_option("TABLE", args->Table, "Reference table: " + mivo::ReferenceTableNames())->required();
    command->add_option("-o,--output", args->Output, "The .csv, .xlsx or .ods file to write")->required();
    command->callback([args] {
        // ExportTable returns the number of rows it wrote, and that number is echoed in the
        // summary line.
        const int rows = mivo::ExportTable(args->Folder, args->Table, args->Output);
        std::cout << rows << " rows of " << args->Table << " written to " << args->Output << "\n";
    });
});
