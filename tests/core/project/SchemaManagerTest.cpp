/*
 * Tests TSchemaManager against workpackage schemes built from small XML helpers. The tests cover
 * the order of workpackages and parameters, lookups by code, and the error text for missing,
 * malformed or wrongly rooted files. They also cover the shared instance from GetSchemaManager and
 * the scheme file shipped with the program. The shared-instance test sets the program folder and
 * resets the schema manager at both ends, since both are shared state.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Error.h"
#include "common/ProgramFolders.h"
#include "core/framework/AspectIntf.h"
#include "core/project/SchemaManager.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

using test::TempDir;

std::string Scheme(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<WorkpackageScheme>" + body + "</WorkpackageScheme>\n";
}

std::string Workpackage(const std::string& code, const std::string& parameters) {
    return "<Workpackage Code=\"" + code + "\" Description=\"" + code + " family\"><Outputparameters>" +
           parameters + "</Outputparameters></Workpackage>";
}

// Parameter("fish", "Fish") gives <Outputparameter Code="fish" Description="About fish"
// Category="Fish"/>; Workpackage wraps parameters the same way, with the Description "<code>
// family".
std::string Parameter(const std::string& code, const std::string& category) {
    return "<Outputparameter Code=\"" + code + "\" Description=\"About " + code + "\" Category=\"" +
           category + "\"/>";
}

TEST(SchemaManager, ReadsWorkpackagesAndParametersInFileOrder) {
    TempDir dir;
    const std::string file = dir.Write(
        "scheme.xml",
        Scheme(Workpackage("WP6",
                           Parameter("bees_acute_hazard", "Bees") + Parameter("groundwater", "Early copy")) +
               Workpackage("WP8", Parameter("groundwater", "Groundwater")) + Workpackage("WP9", "")));
    TSchemaManager schema(file);
    auto workpackages = schema.GetWorkpackages();
    ASSERT_EQ(workpackages->GetCount(), 3);
    auto wp6 = workpackages->ItemAs<IOutputWorkpackage>(1);
    EXPECT_EQ(wp6->GetCode(), "WP6");
    // A workpackage's name is its code, while its description comes from the Description
    // attribute.
    EXPECT_EQ(Supports<IDescriptive>(wp6)->GetName(), "WP6");
    EXPECT_EQ(Supports<IDescriptive>(wp6)->GetDescription(), "WP6 family");
    EXPECT_EQ(workpackages->ItemAs<IOutputWorkpackage>(3)->GetParameters()->GetCount(), 0);  // still listed

    auto bees = schema.FindOutputParameter("bees_acute_hazard");
    ASSERT_TRUE(bees);
    EXPECT_EQ(bees->GetCategory(), "Bees");
    // For a parameter the name comes from the Description attribute and the ID from the Code
    // attribute.
    EXPECT_EQ(Supports<IDescriptive>(bees)->GetName(), "About bees_acute_hazard");
    EXPECT_EQ(Supports<IPersistent>(bees)->GetID(), "bees_acute_hazard");

    // The earlier workpackage wins for a code listed twice.
    EXPECT_EQ(schema.FindOutputParameter("groundwater")->GetCategory(), "Early copy");
    // Lookups by code are case-sensitive and return nothing for unknown codes.
    EXPECT_FALSE(schema.FindOutputParameter("GROUNDWATER"));
    EXPECT_FALSE(schema.FindOutputParameter("fish"));

    // FindWorkpackage returns the very object held in the list.
    EXPECT_EQ(schema.FindWorkpackage("WP8"), workpackages->ItemAs<IOutputWorkpackage>(2));
    EXPECT_FALSE(schema.FindWorkpackage("wp8"));
    EXPECT_FALSE(schema.FindWorkpackage("WP10"));
}

TEST(SchemaManager, MissingOrMalformedFilesAreNamed) {
    TempDir dir;
    EXPECT_THROW_MSG(TSchemaManager(dir.File("none.xml")), EMivoError,
                     "The following file was not found. \r\rFilename:\r- " + dir.File("none.xml"));
    // Neither the Workpackage element nor the root element is ever closed.
    const std::string broken = dir.Write("broken.xml", "<WorkpackageScheme>\n<Workpackage Code=\"WP6\">\n");
    try {
        TSchemaManager schema(broken);
        FAIL() << "a malformed scheme must fail";
    } catch (const EMivoError& e) {
        // rfind from position 0 can only match at the start, so this is a prefix test; the
        // parser's own text after the colon is left open.
        EXPECT_EQ(std::string(e.what()).rfind("The XML file " + broken + " cannot be read: ", 0), 0u)
            << e.what();
    }
    const std::string wrongRoot = dir.Write("other.xml", "<Legends/>");
    EXPECT_THROW_MSG(TSchemaManager{wrongRoot}, EMivoError,
                     "The XML file " + wrongRoot + " has no root element \"WorkpackageScheme\"");
}

TEST(SchemaManager, TheSharedInstanceRetriesAfterAFailedCreation) {
    TempDir dir;
    // The configuration names a scheme path relative to the program folder, and that scheme does
    // not exist yet.
    dir.Write("Mivo2010.ini", "[XMLWorkpackages]\nFileName=data/xml/Workpackages.xml\n");
    SetProgramFolder(dir.Path().string());
    // Clears any instance an earlier test left, so the first call below really tries to create
    // one.
    ResetSchemaManager();
    EXPECT_THROW(GetSchemaManager(), EMivoError);
    std::filesystem::create_directories(dir.Path() / "data/xml");
    dir.Write("data/xml/Workpackages.xml",
              Scheme(Workpackage("WP7", Parameter("fish_acute_standing", "Fish"))));
    // The earlier failure was not kept: this call reads the new file, and the next call returns
    // the same instance.
    auto schema = GetSchemaManager();
    EXPECT_TRUE(schema->FindOutputParameter("fish_acute_standing"));
    EXPECT_EQ(GetSchemaManager(), schema);
    ResetSchemaManager();
    SetProgramFolder("");
}

TEST(SchemaManager, TheShippedSchemeListsEveryIndicatorOnceUnderItsModel) {
    // The shipped file, found from this source file's place in the repository.
    const auto shipped =
        std::filesystem::path(__FILE__).parent_path() / "../../../data/install/data/xml/Workpackages.xml";
    // The path goes three levels up from tests/core/project to the repository root;
    // weakly_canonical folds the .. parts away before the scheme is read.
    TSchemaManager schema(std::filesystem::weakly_canonical(shipped).string());
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"WP6",
         {"bees_acute_hazard", "earthworms_acute", "earthworms_chronic", "birds_rwc_acute",
          "birds_rwc_chronic", "mammals_rwc_acute", "mammals_rwc_chronic"}},
        {"WP7",
         {"algae_acute_standing", "daphnia_acute_standing", "fish_acute_standing", "algae_chronic_standing",
          "daphnia_chronic_standing", "fish_chronic_standing", "algae_acute_flowing", "daphnia_acute_flowing",
          "fish_acute_flowing", "algae_chronic_flowing", "daphnia_chronic_flowing", "fish_chronic_flowing"}},
        {"WP8", {"groundwater"}},
        {"WP10",
         {"operators_acute", "operators_chronic", "reentry_workers_acute", "reentry_workers_chronic",
          "greenhouse_workers_acute", "greenhouse_workers_chronic", "bystander_acute",
          "child_bystander_acute", "resident_chronic"}},
    };
    ASSERT_EQ(schema.GetWorkpackages()->GetCount(), 4);
    int total = 0;
    for (const auto& [code, indicators] : expected) {
        auto workpackage = schema.FindWorkpackage(code);
        ASSERT_TRUE(workpackage) << code;
        auto parameters = workpackage->GetParameters();
        ASSERT_EQ(parameters->GetCount(), static_cast<int>(indicators.size())) << code;
        for (int i = 1; i <= parameters->GetCount(); ++i) {
            auto parameter = parameters->ItemAs<IOutputParameter>(i);
            EXPECT_EQ(parameter->GetCode(), indicators[static_cast<std::size_t>(i - 1)]);
            EXPECT_FALSE(parameter->GetCategory().empty()) << parameter->GetCode();
            // Because the earlier workpackage wins for a duplicate code, getting this very
            // parameter back also shows its code appears nowhere earlier.
            EXPECT_EQ(schema.FindOutputParameter(parameter->GetCode()), parameter);
        }
        total += parameters->GetCount();
    }
    // The expected lists hold 7 + 12 + 1 + 9 = 29 codes.
    EXPECT_EQ(total, 29);
}

}  // namespace
}  // namespace mivo
