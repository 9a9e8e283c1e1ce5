// A what-if scenario changes exactly the applications it names, as the models say, and a run without
// one writes the same bytes as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "E2EFixture.h"
#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/ProgramFolders.h"
#include "common/sqlite/SqliteDatabase.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/indicators/GlobalModelFunctions.h"
#include "core/project/CaseSummaryFile.h"
#include "core/refdata/DomainManager.h"
#include "core/scenario/Scenario.h"
#include "compare/OutputComparison.h"

namespace mivo::e2e {
namespace {

// Holds the whole text of the three files a run writes, so a later run can be compared to the
// byte.
struct RunFiles {
    std::string Output, Meta, Summary;
};

// The summary path is passed in because the result carries none, and a scenario run writes its
// summary under a name of its own.
RunFiles ReadRun(const TCaseRunResult& result, const std::string& summaryFile) {
    return {test::ReadFile(result.OutputFile), test::ReadFile(result.MetaFile), test::ReadFile(summaryFile)};
}

/// The output as rows of fields, with the header's column positions.
struct Table {
    // Header name to field index; with a repeated header name the last index wins.
    std::map<std::string, size_t> Column;
    // Data rows only, so row r is line r + 2 of the file, which is why failure messages print r +
    // 2.
    std::vector<std::vector<std::string>> Rows;

    // lines.at(0) throws on an empty file; fields are split on the locale's list separator, as the
    // run writes them.
    explicit Table(const std::string& path) {
        const char sep = GetLocaleSeparators().List;
        auto lines = FileLines(path);
        const auto header = Fields(lines.at(0), sep);
        for (size_t i = 0; i < header.size(); ++i)
            Column[header[i]] = i;
        for (size_t i = 1; i < lines.size(); ++i)
            Rows.push_back(Fields(lines[i], sep));
    }
    // Column.at throws on an unknown header and Rows[row].at on a row shorter than the header, so
    // a ragged row fails loudly rather than reading a wrong field.
    const std::string& Text(size_t row, const std::string& column) const {
        return Rows[row].at(Column.at(column));
    }
    // std::stod throws on empty text, so only columns that hold a number in every compared row may
    // be read with it.
    double Number(size_t row, const std::string& column) const { return std::stod(Text(row, column)); }
};

std::string IdOf(const Ref<IInterface>& item) {
    return Supports<IPersistent>(item)->GetID();
}

class ScenarioRunTest : public E2ETest {};

// Runs the three-compound case once without a scenario and once with one that widens the buffer of
// the first compound and doubles the rate of the second, then checks each row against the base
// row: the first compound through runoff and drift, the second through exposures that scale with
// the rate, the third field for field. It then compares both outputs and reruns without a scenario
// to check byte-identical files.
TEST_F(ScenarioRunTest, ChangedApplicationsFollowTheModelsAndTheRestStaysTheSame) {
    auto aCase = OpenRegionCase(3);
    ASSERT_TRUE(aCase);
    auto compounds = aCase->GetCompounds();
    // Exactly three compounds: the first is widened, the second doubled, and the third falls to
    // the unchanged branch below.
    ASSERT_EQ(compounds->GetCount(), 3);
    const std::string widened = IdOf(compounds->GetItem(compounds->First()));
    const std::string doubled = IdOf(compounds->GetItem(compounds->First() + 1));
    // Taken before any run, since the scenario run's summary name is built from it.
    const std::string summaryFile = TCaseSummaryFile::FileNameOf(aCase);

    GetCaseCalculator()->SetScenario(nullptr);
    const TCaseRunResult baseRun = RunCase(2);
    ASSERT_TRUE(baseRun.Started && !baseRun.Aborted);
    const RunFiles base = ReadRun(baseRun, summaryFile);
    const Table baseTable(baseRun.OutputFile);
    std::map<int, double> baseBuffer;  // the applications' own widths, before the scenario
    for (const auto& application : GetDomainManager()->GetApplications())
        baseBuffer[application->GetApplicationID()] = application->GetBufferWidth_m();

    test::TempDir dir;
    const std::string baseCopy = dir.Write("base.csv", base.Output);
    dir.Write("base_meta.txt", base.Meta);
    // Each section names one change; the Name value reappears in the metadata and in the scenario
    // summary's file name.
    const std::string file = dir.Write("what if.ini",
                                       "[Scenario]\nName=wider buffers, double rate\n\n"
                                       "[buffers]\nAction=SetBufferWidth\nValue=10\nCompounds=" +
                                           widened +
                                           "\n\n[rate]\nAction=ScaleApplicationRate\nValue=2\n"
                                           "Compounds=" +
                                           doubled + "\n");
    GetCaseCalculator()->SetScenario(TScenario::Load(file));
    const TCaseRunResult altRun = RunCase(2);
    GetCaseCalculator()->SetScenario(nullptr);
    ASSERT_TRUE(altRun.Started && !altRun.Aborted);
    // The scenario run keeps files of its own: the base run's stay as they were.
    const RunFiles alt =
        ReadRun(altRun, ChangeFileExt(summaryFile, "") + "_scenario_wider buffers, double rate.csv");
    // The scenario run must write elsewhere, leaving the base output, and its summary, byte for
    // byte.
    EXPECT_NE(altRun.OutputFile, baseRun.OutputFile);
    EXPECT_TRUE(test::ReadFile(baseRun.OutputFile) == base.Output);
    EXPECT_EQ(test::ReadFile(summaryFile), base.Summary);
    const Table altTable(altRun.OutputFile);

    // The scenario follows the metadata and summary of the case, which stay as they were.
    ASSERT_EQ(alt.Meta.rfind(base.Meta, 0), 0u);
    // Fifty characters is exactly the expected text through "File=", which leaves out the path,
    // which lies in a temporary folder.
    EXPECT_EQ(alt.Meta.substr(base.Meta.size(), 50),
              "[Scenario]\r\nName=wider buffers, double rate\r\nFile=");
    EXPECT_NE(alt.Meta.find("Change1=buffers: BUFFER_WIDTH_m set to 10; compounds " + widened),
              std::string::npos);
    EXPECT_NE(alt.Meta.find("Change2=rate: APPLICATION_RATE_kgai_ha multiplied by 2; compounds " + doubled),
              std::string::npos);
    ASSERT_EQ(alt.Summary.rfind(base.Summary, 0), 0u);
    // The summary gains a block whose first line is the quoted SCENARIO marker.
    EXPECT_EQ(alt.Summary.substr(base.Summary.size()).rfind("\"SCENARIO\"\r\n", 0), 0u);

    // Looked up after the scenario run, so each entry carries the width that run used.
    std::map<int, Ref<ICompoundApplication>> applications;
    for (const auto& application : GetDomainManager()->GetApplications())
        applications[application->GetApplicationID()] = application;
    const double waterWidth_m = GetDomainManager()->GetParameter("STANDARD_WATER_WIDTH_m")->GetValue();

    // Rows are paired by position; the two asserts below stop the loop as soon as the order
    // differs.
    ASSERT_EQ(altTable.Rows.size(), baseTable.Rows.size());
    int driftChecked = 0, widenedRows = 0, rateChecked = 0, unchanged = 0;
    for (size_t r = 0; r < baseTable.Rows.size(); ++r) {
        ASSERT_EQ(altTable.Text(r, "GridCell"), baseTable.Text(r, "GridCell"));
        ASSERT_EQ(altTable.Text(r, "ApplicationID"), baseTable.Text(r, "ApplicationID"));
        const std::string compound = baseTable.Text(r, "CompoundID");
        if (compound == widened) {
            const int id = std::stoi(baseTable.Text(r, "ApplicationID"));
            const auto& application = applications.at(id);
            // The expected width is the larger of the scenario's 10 m and the crop's minimum, so a
            // crop minimum of 12 m keeps 12 m.
            const double width_m = application->GetBufferWidth_m();
            const double baseWidth_m = baseBuffer.at(id);
            // The stored width is set; the crop's own minimum still applies.
            EXPECT_EQ(width_m,
                      std::max(10.0, static_cast<double>(application->GetCrop()->GetBufferWidth_m())));
            EXPECT_EQ(altTable.Number(r, "BufferStripWidth_m"), width_m);
            // Runoff passes the strip with 0.83 per metre.
            const double baseRunoff = baseTable.Number(r, "Load_runoff_aqua_kg");
            // Example: a base width of 5 m widened to 10 m scales runoff by 0.83^5, about 0.394.
            EXPECT_NEAR_REL(altTable.Number(r, "Load_runoff_aqua_kg"),
                            baseRunoff * std::pow(0.83, width_m - baseWidth_m), 1e-5);
            const std::string group = application->GetCrop()->GetFocusDriftCropGroup();
            if (!application->GetOpenFieldSpray() || SameText(group, "fruits") || SameText(group, "vines"))
                continue;  // no drift, or a drift class that depends on the crop's stage in the cell
            // Drift: the deposition over the water body beyond the strip, for each event.
            auto drift = [&](double buffer_m) {
                double load = 0;
                for (int k = 0; k < application->GetNrOfApplicationEvents(); ++k) {
                    const int driftClass = application->GetCrop()->GetFocusDriftClass(
                        application->GetApplicationEvents()[static_cast<size_t>(k)].DayNr, 0);
                    load += altTable.Number(r, "ApplicationRate_kgai_ha") *
                            Focus_Drift_pct(driftClass, waterWidth_m, buffer_m,
                                            altTable.Number(r, "DriftMitigationFactor")) /
                            100.0;
                }
                return load;
            };
            EXPECT_NEAR_REL(baseTable.Number(r, "Load_drift_aqua_kg"), drift(baseWidth_m), 1e-5);
            EXPECT_NEAR_REL(altTable.Number(r, "Load_drift_aqua_kg"), drift(width_m), 1e-5);
            // Where the crop's minimum already reached 10 m the width is unchanged and no drop in
            // drift is expected.
            if (width_m > baseWidth_m) {
                ++widenedRows;
                EXPECT_LT(altTable.Number(r, "Load_drift_aqua_kg"),
                          baseTable.Number(r, "Load_drift_aqua_kg"));
            }
            ++driftChecked;
        } else if (compound == doubled) {
            // Example: 0.5 kg/ha in the base row must be 1.0 kg/ha here, within a relative 1e-6.
            EXPECT_NEAR_REL(altTable.Number(r, "ApplicationRate_kgai_ha"),
                            2 * baseTable.Number(r, "ApplicationRate_kgai_ha"), 1e-6);
            // Exposure is proportional to the amount applied, so the terrestrial, aquatic and
            // occupational ratios are too.
            for (const char* column :
                 {"bees_acute_hazard", "earthworms_acute", "birds_rwc_acute", "mammals_rwc_chronic",
                  "Load_drift_aqua_kg", "groundwater", "operators_acute", "reentry_workers_chronic",
                  "bystander_acute", "resident_chronic"})
                EXPECT_NEAR_REL(altTable.Number(r, column), 2 * baseTable.Number(r, column), 1e-5)
                    << column << " row " << r + 2;
            // The status columns must stay as they were even though the ratios double.
            for (const char* column : {"STATUS_bees_acute_hazard", "STATUS_operators_acute"})
                EXPECT_EQ(altTable.Text(r, column), baseTable.Text(r, column)) << column;
            ++rateChecked;
        } else {
            // Every field must match, not only the indicators.
            EXPECT_EQ(altTable.Rows[r], baseTable.Rows[r]) << "row " << r + 2;
            ++unchanged;
        }
    }
    // Each branch must be taken at least once so the test cannot pass with nothing checked.
    EXPECT_GT(driftChecked, 0);
    EXPECT_GT(widenedRows, 0);
    EXPECT_GT(rateChecked, 0);
    EXPECT_GT(unchanged, 0);

    // The comparison of the two outputs: the same pair order, no pair lost, the doubled compound's
    // drift up by exactly 100 %, the untouched compound's unchanged, the widened one's reduced.
    compare::TOutputComparison comparison(GetLocaleSeparators().List, GetLocaleSeparators().Decimal);
    // Compares the copy of the base output with the scenario output and writes the comparison
    // files under the "comparison" prefix in the temporary folder.
    const auto compared = comparison.Run(baseCopy, altRun.OutputFile, dir.File("comparison"));
    EXPECT_TRUE(compared.SameOrder);
    EXPECT_EQ(compared.Pairs, static_cast<std::int64_t>(baseTable.Rows.size()));
    EXPECT_EQ(compared.OnlyInBase + compared.OnlyInAlternative, 0);
    // std::find gives the end when the indicator is absent, making the index equal to the size,
    // which the next assert rejects.
    const size_t drift = static_cast<size_t>(
        std::find(compared.Indicators.begin(), compared.Indicators.end(), "Load_drift_aqua_kg") -
        compared.Indicators.begin());
    ASSERT_LT(drift, compared.Indicators.size());
    for (const auto& [group, sums] : compared.Groups.at("Compound")) {
        // Group keys begin with the compound ID followed by a space.
        const std::string id = group.substr(0, group.find(' '));
        // A doubling is a negative reduction: a base of 1 and an alternative of 2 give -100.
        if (id == doubled)
            EXPECT_NEAR(sums[drift].ReductionPct(), -100, 1e-4) << group;
        else if (id == widened)
            EXPECT_GT(sums[drift].ReductionPct(), 0) << group;
        else
            EXPECT_EQ(sums[drift].ReductionPct(), 0) << group;
    }

    // A run without a scenario afterwards writes what the first one wrote, to the byte.
    const TCaseRunResult again = RunCase(2);
    // The scenario was cleared after the second run, so this run must match the first in output,
    // metadata and summary.
    const RunFiles plain = ReadRun(again, summaryFile);
    EXPECT_TRUE(plain.Output == base.Output);
    EXPECT_EQ(plain.Meta, base.Meta);
    EXPECT_EQ(plain.Summary, base.Summary);
}

// Replaces the first compound with one the case does not hold and drops the second; every other
// row must stay in place and unchanged.
TEST_F(ScenarioRunTest, ReplacedCompoundTakesThePlaceAndDroppedApplicationsLeave) {
    auto aCase = OpenRegionCase(3);
    ASSERT_TRUE(aCase);
    auto compounds = aCase->GetCompounds();
    const std::string replaced = IdOf(compounds->GetItem(compounds->First()));
    const std::string dropped = IdOf(compounds->GetItem(compounds->First() + 1));
    std::string replacement, replacementName;
    // Takes the first compound of the domain whose ID is not among the case's compounds.
    for (const auto& compound : GetDomainManager()->GetCompounds()) {
        bool inCase = false;
        for (int i = compounds->First(); i <= compounds->Last(); ++i)
            inCase = inCase || IdOf(compounds->GetItem(i)) == IdOf(compound);
        if (!inCase) {
            replacement = IdOf(compound);
            const std::string name = Supports<IDescriptive>(compound)->GetName();  // "Linuron [104]"
            // Only the part of the name before " [" is kept, in quotes, as the Compound column
            // holds it.
            replacementName = "\"" + name.substr(0, name.find(" [")) + "\"";
            break;
        }
    }
    ASSERT_FALSE(replacement.empty());

    GetCaseCalculator()->SetScenario(nullptr);
    const TCaseRunResult baseRun = RunCase(2);
    ASSERT_TRUE(baseRun.Started && !baseRun.Aborted);
    const Table baseTable(baseRun.OutputFile);
    test::TempDir dir;
    GetCaseCalculator()->SetScenario(TScenario::Load(
        dir.Write("swap.ini", "[Scenario]\nName=swap\n[swap]\nAction=ReplaceCompound\nValue=" + replacement +
                                  "\nCompounds=" + replaced +
                                  "\n[ban]\nAction=DropCompound\nCompounds=" + dropped + "\n")));
    const TCaseRunResult altRun = RunCase(2);
    GetCaseCalculator()->SetScenario(nullptr);
    ASSERT_TRUE(altRun.Started && !altRun.Aborted);
    const Table altTable(altRun.OutputFile);

    // a walks the scenario rows while r walks the base rows, skipping the dropped compound's, so
    // the surviving rows must appear in the same order.
    size_t a = 0;
    int swapped = 0;
    for (size_t r = 0; r < baseTable.Rows.size(); ++r) {
        const std::string compound = baseTable.Text(r, "CompoundID");
        if (compound == dropped)
            continue;
        ASSERT_LT(a, altTable.Rows.size());
        ASSERT_EQ(altTable.Text(a, "ApplicationID"), baseTable.Text(r, "ApplicationID"));
        ASSERT_EQ(altTable.Text(a, "GridCell"), baseTable.Text(r, "GridCell"));
        if (compound == replaced) {
            EXPECT_EQ(altTable.Text(a, "CompoundID"), replacement);
            EXPECT_EQ(altTable.Text(a, "Compound"), replacementName);
            ++swapped;
        } else {
            EXPECT_EQ(altTable.Rows[a], baseTable.Rows[r]);
        }
        ++a;
    }
    // a reaching the end means the scenario output holds no row beyond those matched.
    EXPECT_EQ(a, altTable.Rows.size()) << "rows of the dropped compound remain";
    EXPECT_GT(swapped, 0);
}

// Runs a scenario whose change the data cannot take; the run is refused with a message naming the
// file, the change and its line, and the base files stay as they were.
TEST_F(ScenarioRunTest, AScenarioTheDataCannotHoldRefusesTheRunAndLeavesTheFilesAlone) {
    test::TempDir dir;
    auto own = MakeOwnInstallation(dir);
    auto aCase = OpenRegionCase(1, own.ProjectFile);
    ASSERT_TRUE(aCase);
    GetCaseCalculator()->SetScenario(nullptr);
    const TCaseRunResult baseRun = RunCase(2);
    ASSERT_TRUE(baseRun.Started && !baseRun.Aborted);
    const std::string output = test::ReadFile(baseRun.OutputFile), meta = test::ReadFile(baseRun.MetaFile);

    // A compound the applications name but the compound database lacks is loaded as a stand-in.
    std::string standIn;
    // Compared with the case's whole ID text, so any compound whose ID differs from that text is
    // taken.
    for (const auto& compound : GetDomainManager()->GetCompounds())
        if (IdOf(compound) != aCase->GetCompoundIDs()) {
            standIn = IdOf(compound);
            break;
        }
    ASSERT_FALSE(standIn.empty());
    {
        SqliteDatabase compounds(own.CompoundDatabase, SqliteDatabase::OpenMode::ReadWrite);
        // The applications still name this compound while its database row is gone.
        compounds.Execute("DELETE FROM COMPOUNDS WHERE COMPOUND_ID = " + standIn + ";");
    }
    // The reset and reopen make the next run read the changed database.
    ResetAll();
    SetProgramFolder(own.Folder);
    ASSERT_TRUE(OpenRegionCase(1, own.ProjectFile));

    const struct {
        std::string Changes;
        std::string Expected;  // the message after the file name, or its start
    } cases[] = {
        {"[swap]\nAction=ReplaceCompound\nValue=" + standIn + "\n",
         ", change [swap] (line 3), Value=" + standIn + ": compound " + standIn +
             " is not in the compound database; the run is refused."},
        {"[narrow]\nAction=AddBufferWidth\nValue=-1000\n",
         ", change [narrow] (line 3), Value=-1000: application "},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, and TScenario::Load reads it anew each time.
        const std::string file = dir.Write("refused.ini", "[Scenario]\nName=refused\n" + c.Changes);
        GetCaseCalculator()->SetScenario(TScenario::Load(file));
        const TCaseRunResult run = RunCase(2);
        EXPECT_FALSE(run.Started);
        ASSERT_FALSE(platform->Messages().empty());
        // rfind at position 0 is a prefix test: the message must start with the quoted file name
        // followed by the expected text.
        EXPECT_EQ(platform->Messages().back().Text.rfind("Scenario file \"" + file + "\"" + c.Expected, 0),
                  0u)
            << platform->Messages().back().Text;
        // A refused run must leave the base run's output and metadata as they were.
        EXPECT_TRUE(test::ReadFile(baseRun.OutputFile) == output);
        EXPECT_EQ(test::ReadFile(baseRun.MetaFile), meta);
    }
    // Leaves the calculator without a scenario once the refused cases are done.
    GetCaseCalculator()->SetScenario(nullptr);
}

}  // namespace
}  // namespace mivo::e2e
