// `mivo demo DIR [--force] [--seed N] [--scale demo|eu]`: lays out a complete demo installation.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "cli/CommandRegistry.h"
#include "demo/DemoInstallation.h"
#include "demo/DemoScale.h"

namespace {

// Command-line values, converted into TDemoOptions by the callback. The defaults appear in the
// help text through capture_default_str.
struct TDemoArguments {
    std::string Folder;
    bool Force = false;
    // A fixed default seed means two runs without --seed produce the same databases.
    std::uint64_t Seed = 2010;
    std::string Scale = "demo";
};

}  // namespace

MIVO_REGISTER_COMMAND(demo, [](CLI::App& app) {
    auto args = std::make_shared<TDemoArguments>();
    CLI::App* command = app.add_subcommand(
        "demo", "Create the demo installation: configuration, reference databases, maps and a demo project");
    command->add_option("DIR", args->Folder, "Folder of the installation (its data folder)")->required();
    command->add_flag("--force", args->Force,
                      "Write into a folder that is not empty, replacing files of the same names");
    command
        ->add_option("--seed", args->Seed,
                     "Seed of the generated data; the same seed gives the same databases")
        ->capture_default_str();
    command
        ->add_option("--scale", args->Scale,
                     "\"demo\" (two countries, ~1,500 cells) or \"eu\" (~90 regions, ~45,000 cells)")
        ->capture_default_str();
    // The callback runs only after CLI11 has parsed and checked the required DIR.
    command->callback([args] {
        mivo::demo::TDemoOptions options;
        options.Folder = args->Folder;
        options.Force = args->Force;
        options.Seed = args->Seed;
        // Converts the scale name into a DemoScale before anything is created, so an unknown name
        // fails before the folder is written.
        options.Scale = mivo::demo::DemoScaleByName(args->Scale);
        const auto summary = mivo::demo::CreateDemoInstallation(options);
        std::cout << summary.Text();
    });
});
