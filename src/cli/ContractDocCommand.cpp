// `mivo contract-doc [--update FILE]` (hidden): the column tables of docs/own-data.md, made from the
// contract the loading, import, check and run all judge by.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "common/FileUtils.h"
#include "core/dataimport/ContractDoc.h"

MIVO_REGISTER_COMMAND(contract_doc, [](CLI::App& app) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("contract-doc", "");
    command->group("");  // hidden: a tool of the developers
    command->add_option("--update", *file, "Write the tables into this Markdown file between its markers");
    command->callback([file] {
        if (file->empty()) {
            std::cout << mivo::ContractColumnTables();
            return;
        }
        mivo::WriteFileAtomic(*file, mivo::WithContractTables(mivo::ReadTextFile(*file)));
    });
});
