// What-if from end to end: the demo case run as it is and with the installation's "buffer 10 m"
// scenario named by the case (as the case editor stores it), the two outputs compared, the
// comparison exported to the result database, and a result set of the reduction built by the
// explorer's code, checked against the per-pair file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "E2EFixture.h"
#include "common/Locale.h"
#include "common/TextUtils.h"
#include "compare/OutputComparison.h"
#include "core/engine/CaseCalculator.h"
#include "core/project/CalculationSet.h"
#include "core/scenario/Scenario.h"
#include "outputviewer/core/ViewerPaths.h"
#include "outputviewer/core/ViewerSession.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/ResultDatabase.h"
#include "studio/core/ResultSet.h"

namespace mivo::e2e {
namespace {

using compare::TIndicatorSums;

class ScenarioComparisonTest : public E2ETest {};

TEST_F(ScenarioComparisonTest, BufferScenarioComparedExportedAndMappedAsAReduction) {
    test::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);  // no close request leaves the test
    auto aCase = OpenRegionCase(4);
    ASSERT_TRUE(aCase);
    GetCaseCalculator()->SetScenario(nullptr);
    const TCaseRunResult baseRun = RunCase(2);
    ASSERT_TRUE(baseRun.Started && !baseRun.Aborted);
    const std::string base = dir.Write("base.csv", test::ReadFile(baseRun.OutputFile));
    dir.Write("base_meta.txt", test::ReadFile(baseRun.MetaFile));

    // The scenario the case names applies to its run, as in the desktop program.
    aCase->GetCalculationSet()->SetScenarioFileName(Installation() + "scenarios/buffer 10 m.ini");
    const TCaseRunResult altRun = RunCase(2);
    aCase->GetCalculationSet()->SetScenarioFileName("");
    ASSERT_TRUE(altRun.Started && !altRun.Aborted);
    EXPECT_NE(test::ReadFile(altRun.MetaFile).find("[Scenario]\r\nName=buffer 10 m\r\n"), std::string::npos);

    const auto& separators = GetLocaleSeparators();
    compare::TOutputComparison comparison(separators.List, separators.Decimal);
    const auto compared = comparison.Run(base, altRun.OutputFile, dir.File("buffer"));
    ASSERT_TRUE(compared.SameOrder);
    ASSERT_EQ(compared.Pairs, baseRun.Pairs);

    // The per-pair file by hand: the mean change of fish in standing water per grid cell.
    const std::string indicator = "change_fish_acute_standing";
    const auto lines = FileLines(dir.File("buffer_pairs.csv"));
    const auto header = Fields(lines.at(0), separators.List);
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < header.size(); ++i)
        column[header[i]] = i;
    for (const char* level : {"MivoCrop", "ChemicalClass", "MethodOfApplication"})
        EXPECT_TRUE(column.contains(level)) << level;  // the explorer breaks down by them
    std::map<std::string, std::pair<double, int>> byCell;
    int reduced = 0;
    std::int64_t changes = 0;
    for (size_t r = 1; r < lines.size(); ++r) {
        const auto fields = Fields(lines[r], separators.List);
        std::string text = fields.at(column.at(indicator));
        if (Trim(text).empty())
            continue;
        std::replace(text.begin(), text.end(), separators.Decimal, '.');
        const double change = std::stod(text);
        reduced += change < 0;
        ++changes;
        auto& cell = byCell[Trim(fields.at(column.at("GridCell")))];
        cell.first += change;
        ++cell.second;
    }
    ASSERT_GT(reduced, 0);

    // Exported like any output: the change columns are the indicators now.
    const std::string resultDb = dir.File("results.sqlite");
    studio::CreateResultDatabase(resultDb);
    TViewerPaths paths = TViewerSession::Start(Installation(), {})->Paths();
    paths.MivoStudioDatabaseFileName = resultDb;
    auto exporter = std::make_unique<TViewerSession>(paths, false, separators.List, separators.Decimal);
    ASSERT_EQ(exporter->LoadOutputFile(dir.File("buffer_pairs.csv")), TLoadOutcome::Loaded);
    ASSERT_TRUE(exporter->SaveToMivoStudio());

    studio::TAggregatorProxy proxy(resultDb);
    studio::TStrings indicators;
    proxy.GetIndicators(indicators);
    std::map<std::string, std::string> captions;
    for (const auto& entry : indicators)
        captions[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    EXPECT_EQ(captions.at(indicator), "Change of Fish: acute risk, standing water (pairs assessed in both)");
    EXPECT_EQ(captions.at("reduction_pct_groundwater"),
              "Reduction (%) of Groundwater: leaching to groundwater (pairs assessed in both)");
    EXPECT_FALSE(captions.contains("groundwater"));  // not a column of this export

    // The map's result set: one group per grid cell with the mean change of its pairs.
    studio::TResultSet& cells = proxy.GetMapResultSet(indicator, "GridID=GridID\r\nX=X\r\nY=Y", "NUTS1=XB1");
    cells.BuildGeoTable();
    studio::TMemTable& geo = cells.GetGeoTable();
    ASSERT_EQ(geo.RecordCount(), byCell.size());
    int checked = 0;
    for (const auto& [cell, sum] : byCell) {
        ASSERT_TRUE(geo.FindKey("geo", cell)) << cell;
        EXPECT_NEAR(geo.AsFloat(geo.FieldIndex("mean")), sum.first / sum.second, 1e-9) << cell;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_LT(cells.GetMinMean(), 0);

    // The distribution of the reduction reaches below zero.
    studio::TResultSet& all = proxy.GetResultSet(indicator, studio::TStrings{}, 240, studio::TStrings{});
    all.GetTable().First();
    EXPECT_LT(all.GetStatistic(1), 0);
    EXPECT_EQ(all.GetTotalCount(), changes);
}

TEST_F(ScenarioComparisonTest, ADroppedCompoundsPairsAreCountedAsMissingAndTheRestUnchanged) {
    test::TempDir dir;
    auto aCase = OpenRegionCase(3);
    ASSERT_TRUE(aCase);
    GetCaseCalculator()->SetScenario(nullptr);
    const TCaseRunResult baseRun = RunCase(2);
    ASSERT_TRUE(baseRun.Started && !baseRun.Aborted);
    const std::string base = dir.Write("base.csv", test::ReadFile(baseRun.OutputFile));
    const std::string dropped = aCase->GetCompoundIDs().substr(0, aCase->GetCompoundIDs().find(','));
    GetCaseCalculator()->SetScenario(TScenario::Load(dir.Write(
        "drop.ini",
        "[Scenario]\nName=withdrawn\n[withdrawn]\nAction=DropCompound\nCompounds=" + dropped + "\n")));
    const TCaseRunResult altRun = RunCase(2);
    GetCaseCalculator()->SetScenario(nullptr);
    ASSERT_TRUE(altRun.Started && !altRun.Aborted);

    const auto& separators = GetLocaleSeparators();
    const auto compared = compare::TOutputComparison(separators.List, separators.Decimal)
                              .Run(base, altRun.OutputFile, dir.File("drop"));
    EXPECT_FALSE(compared.SameOrder);
    EXPECT_FALSE(compared.Partitioned);  // the missing pairs of a region are given up when it ends
    EXPECT_EQ(compared.Pairs, altRun.Pairs);
    EXPECT_EQ(compared.OnlyInBase, baseRun.Pairs - altRun.Pairs);
    EXPECT_GT(compared.OnlyInBase, 0);
    EXPECT_EQ(compared.OnlyInAlternative, 0);
    for (const auto& [group, sums] : compared.Groups.at("Compound")) {
        SCOPED_TRACE(group);
        for (const TIndicatorSums& s : sums) {
            if (group.substr(0, group.find(' ')) == dropped) {
                EXPECT_EQ(s.Pairs + s.OnlyBaseAssessed + s.OnlyAlternativeAssessed + s.NeitherAssessed, 0);
                EXPECT_GT(s.MissingInAlternative, 0);
            } else {
                EXPECT_EQ(s.Base, s.Alternative);
                EXPECT_EQ(s.MissingInAlternative, 0);
                EXPECT_EQ(s.OnlyBaseAssessed + s.OnlyAlternativeAssessed, 0);
            }
        }
    }
}

TEST_F(ScenarioComparisonTest, ACaseNamingAMissingScenarioIsRefused) {
    auto aCase = OpenRegionCase(1);
    ASSERT_TRUE(aCase);
    GetCaseCalculator()->SetScenario(nullptr);
    aCase->GetCalculationSet()->SetScenarioFileName(Installation() + "scenarios/gone.ini");
    const TCaseRunResult run = RunCase(1);
    aCase->GetCalculationSet()->SetScenarioFileName("");
    EXPECT_FALSE(run.Started);
    ASSERT_FALSE(platform->Messages().empty());
    EXPECT_EQ(platform->Messages().back().Text.rfind("The active case's scenario cannot be used: ", 0), 0u)
        << platform->Messages().back().Text;
}

}  // namespace
}  // namespace mivo::e2e
