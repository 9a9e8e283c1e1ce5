// Single-value faults of the demo installation, each judged by `mivo check` and then run: whatever the
// run does about a fault (stops, rejects an application, writes an issues line, drops pairs, writes a
// value that is not finite), the check must have named the table, the row's key and the column first.
//
// MIVO_CONTRACT_MUTATIONS=N runs N mutations (default 200); MIVO_CONTRACT_SEED picks the seed;
// bench/contract_mutations.sh runs 2,000 or more.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/dataimport/InstallationCheck.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/refdata/ValidationRules.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCase = "Contract";
constexpr const char* kRegion = "XB1";
constexpr int kYear = 2010;
constexpr int kCompounds = 3;

/// One value changed in one row.
struct TMutation {
    std::string Database, Table, Column, KeyColumn, Key, Kind;
    std::vector<std::string> Sql;  ///< the statements that make it
    bool Legit = false;            ///< a value the contract allows
    bool KeyChanged = false;       ///< the key column itself changed: the row is named otherwise
};

/// What the run of the small case gave.
struct TRunOutcome {
    int ExitCode = 0;
    std::set<std::string> IssueLines;
    long long Rows = 0;
    bool NonFinite = false;
};

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::string Quote(const std::string& text) {
    return "'" + ReplaceAll(text, "'", "''") + "'";
}

/// A column of the contract with the physical table that holds it.
struct TTarget {
    const TReferenceTable* Table;
    const TColumnRule* Rule;
    std::string Column;  ///< the real column (a pattern such as *CM_* resolved to one of the table)
};

class ContractDifferential : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The installation lives in memory where the machine has a tmpfs: a run's fsyncs then cost
        // nothing, and each mutation runs the case once.
        std::error_code ec;
        if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", ec))
            setenv("TMPDIR", "/dev/shm", 1);
        dir_ = std::make_unique<test::TempDir>();
        demo::TDemoOptions options;
        options.Folder = dir_->File("install");
        summary_ = std::make_unique<demo::TDemoSummary>(demo::CreateDemoInstallation(options));
        AddSmallCase();
        for (const std::string& file :
             {summary_->MivoDatabase, summary_->CompoundDatabase, summary_->UsageDatabase})
            fs::copy_file(file, file + ".pristine");
    }
    static void TearDownTestSuite() {
        summary_.reset();
        dir_.reset();
    }

    /// The region case of the demo for one year and a few compounds, so that a run takes a moment.
    static void AddSmallCase() {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(summary_->ProjectFile.c_str()));
        pugi::xml_node cases = doc.child("Project").child("ProjectCases");
        pugi::xml_node region;
        for (pugi::xml_node c : cases.children("ProjectCase"))
            if (std::string(c.child("Name").attribute("Value").value()).find(kRegion) != std::string::npos)
                region = c;
        ASSERT_TRUE(region);
        pugi::xml_node small = cases.append_copy(region);
        small.child("Name").attribute("Value") = kCase;
        small.child("Period").child("StartYear").attribute("Value") = kYear;
        small.child("Period").child("EndYear").attribute("Value") = kYear;
        pugi::xml_node compounds = small.child("Compounds");
        int kept = 0;
        for (pugi::xml_node c = compounds.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (++kept > kCompounds)
                compounds.remove_child(c);
            else
                compoundIds_.push_back(c.child_value("Code"));
            c = next;
        }
        ASSERT_TRUE(doc.save_file(summary_->ProjectFile.c_str()));
    }

    static void Restore() {
        for (const std::string& file :
             {summary_->MivoDatabase, summary_->CompoundDatabase, summary_->UsageDatabase}) {
            fs::copy_file(file + ".pristine", file, fs::copy_options::overwrite_existing);
            std::error_code ec;
            fs::remove(file + "-journal", ec);
        }
    }

    static std::string FileOf(std::string_view database) {
        if (database == "MIVO")
            return summary_->MivoDatabase;
        return database == "COMPOUND" ? summary_->CompoundDatabase : summary_->UsageDatabase;
    }

    static TRunOutcome RunCase() {
        const std::string log = dir_->File("run.log");
        // MIVO_CLI_BINARY runs another build of the tool (a copy that a rebuild does not replace).
        const char* cli = std::getenv("MIVO_CLI_BINARY");
        const std::string command = std::string("'") + (cli && *cli ? cli : MIVO_CLI) + "' run " +
                                    Quote(summary_->ProjectFile) + " --case " + kCase + " --threads 1 >" +
                                    Quote(log) + " 2>&1";
        TRunOutcome outcome;
        const int status = std::system(command.c_str());
        outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        for (const std::string& line : ReadLines(summary_->Folder + "logs/issues.txt"))
            if (!line.empty())
                outcome.IssueLines.insert(line);
        for (const auto& entry : fs::directory_iterator(summary_->Folder + "output")) {
            const std::string name = entry.path().filename().string();
            if (name.find(kCase) == std::string::npos || name.find("_meta") != std::string::npos ||
                entry.path().extension() != ".csv" || name.rfind(kCase, 0) == 0)
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                ++outcome.Rows;
                const std::string upper = UpperCase(line);
                for (const char* word : {",INF", ",-INF", ",NAN", ",-NAN"})
                    if (upper.find(word) != std::string::npos)
                        outcome.NonFinite = true;
            }
            fs::remove(entry.path());
        }
        return outcome;
    }

    static std::set<std::string> ProblemTexts(const TValidationReport& report) {
        std::set<std::string> texts;
        for (const TValidationProblem& p : report.Problems())
            texts.insert(p.File + "|" + p.Column + "|" + p.Key + "|" + p.Message);
        return texts;
    }

    static std::unique_ptr<test::TempDir> dir_;
    static std::unique_ptr<demo::TDemoSummary> summary_;
    static std::vector<std::string> compoundIds_;
};

std::unique_ptr<test::TempDir> ContractDifferential::dir_;
std::unique_ptr<demo::TDemoSummary> ContractDifferential::summary_;
std::vector<std::string> ContractDifferential::compoundIds_;

/// The mutations of a seed: column after column of the contract, each with a kind of fault that fits
/// its rule and a row the small case reads (where the table has such rows).
class TMutationGenerator {
  public:
    TMutationGenerator(std::uint64_t seed, std::function<std::string(std::string_view)> fileOf,
                       const std::vector<std::string>& compounds)
        : random_(seed), fileOf_(std::move(fileOf)), compounds_(compounds) {
        for (const TReferenceTable& table : ReferenceTables()) {
            SqliteDatabase db(fileOf_(table.Database()), SqliteDatabase::OpenMode::ReadOnly);
            for (const TTableColumn& column : SchemaColumns(db, table.Name)) {
                const TColumnRule* rule = table.Rules().Find(column.Name);
                if (!rule)
                    continue;
                // One crop-area column stands for them all now and then; every one is a column of the rule.
                targets_.push_back({&table, rule, column.Name});
            }
        }
    }

    std::size_t TargetCount() const { return targets_.size(); }

    TMutation Make(std::size_t index) {
        const TTarget& target = targets_[index % targets_.size()];
        const TReferenceTable& table = *target.Table;
        TMutation m;
        m.Database = std::string(table.Database());
        m.Table = std::string(table.Name);
        m.Column = target.Column;
        m.KeyColumn = std::string(table.Rules().KeyColumns.front());
        SqliteDatabase db(fileOf_(m.Database), SqliteDatabase::OpenMode::ReadOnly);
        const std::vector<std::int64_t> rows = RowsInScope(db, table);
        if (rows.empty())
            return m;
        const std::int64_t rowid = rows[Pick(rows.size())];
        {
            auto key = db.Prepare("SELECT \"" + m.KeyColumn + "\" FROM \"" + m.Table +
                                  "\" WHERE rowid = " + std::to_string(rowid));
            if (key.Step())
                m.Key = key.GetText(0);
        }
        m.KeyChanged = SameText(m.Column, m.KeyColumn);
        const TColumnRule& rule = *target.Rule;
        std::vector<std::string> kinds = {"null"};
        if (rule.Kind != TValueKind::Text)
            kinds.insert(kinds.end(), {"text", "inf", "-inf"});
        if (rule.HasRange() && rule.Kind != TValueKind::Text)
            kinds.push_back("range");
        if (!rule.Vocabulary.empty())
            kinds.insert(kinds.end(), {"vocabulary", "letter case"});
        for (const TTableReference& reference : table.References())
            if (SameText(reference.Column, m.Column))
                kinds.push_back("dangling");
        if (rule.MissingAllowed)
            kinds.push_back("unknown");
        if (SameText(m.Column, "APPLICATION_DATE"))
            kinds.push_back("other year");
        if (SameText(m.Column, "APPLICATION_INTERVAL_d"))
            kinds.push_back("interval missing");
        if ((rule.Kind == TValueKind::Real || rule.Kind == TValueKind::Integer) && !m.KeyChanged)
            kinds.push_back("legit");
        m.Kind = kinds[Pick(kinds.size())];
        const std::string where = " WHERE rowid = " + std::to_string(rowid);
        auto set = [&](const std::string& value) {
            m.Sql.push_back("UPDATE \"" + m.Table + "\" SET \"" + m.Column + "\" = " + value + where);
        };
        if (m.Kind == "null") {
            set("NULL");
            m.Legit = !rule.Required;
        } else if (m.Kind == "text") {
            set("'x" + std::to_string(Pick(100)) + "'");
        } else if (m.Kind == "inf") {
            set("9e999");
        } else if (m.Kind == "-inf") {
            set("-9e999");
        } else if (m.Kind == "range") {
            const bool above = rule.Max != std::numeric_limits<double>::infinity() &&
                               (rule.Min == -std::numeric_limits<double>::infinity() || Pick(2) == 0);
            double value = above
                               ? rule.Max + 1
                               : rule.Min - (rule.Kind == TValueKind::Integer || !rule.MinExclusive ? 1 : 0);
            if (rule.MissingAllowed && value == kRefDataMissing)
                value -= 1;
            set(rule.Kind == TValueKind::Integer ? std::to_string(static_cast<long long>(value))
                                                 : std::to_string(value));
        } else if (m.Kind == "vocabulary") {
            std::string bogus = Pick(2) ? "POWDER" : "row frutis";
            set(Quote(Pick(2) ? UpperCase(bogus) : LowerCase(bogus)));
        } else if (m.Kind == "letter case") {
            const std::string allowed(rule.Vocabulary[Pick(rule.Vocabulary.size())]);
            set(Quote(Pick(2) ? UpperCase(allowed) : LowerCase(allowed)));
            m.Legit = true;
        } else if (m.Kind == "dangling") {
            set("987654");
        } else if (m.Kind == "unknown") {
            set("-9999");
        } else if (m.Kind == "other year") {
            set("'2003-06-15'");
        } else if (m.Kind == "interval missing") {
            set("NULL");
            m.Sql.push_back("UPDATE \"" + m.Table + "\" SET NR_OF_APPLICATION_EVENTS = 3" + where);
        } else if (m.Kind == "legit") {
            // A value the rule allows: the middle of its range, or the value a little changed.
            if (rule.HasRange() && rule.Min != -std::numeric_limits<double>::infinity() &&
                rule.Max != std::numeric_limits<double>::infinity())
                set(std::to_string(static_cast<long long>(std::floor((rule.Min + rule.Max) / 2))));
            else
                set("\"" + m.Column + "\" * 1.1");
            m.Legit = true;
        }
        return m;
    }

  private:
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

    /// The rows of the table the small case reads; every row where the case reads the whole table.
    std::vector<std::int64_t> RowsInScope(SqliteDatabase& db, const TReferenceTable& table) {
        std::string compoundList;
        for (const std::string& id : compounds_)
            compoundList += (compoundList.empty() ? "" : ",") + id;
        std::string where;
        const std::string name(table.Name);
        if (name == "APPLICATIONS")
            where = Format("YEAR = %d AND REGION_NUTS1_ID = '%s' AND COMPOUND_ID IN (%s)",
                           {kYear, std::string(kRegion), compoundList});
        else if (name == "GRIDCELLS_10K")
            where = Format("NUTS1 = '%s'", {std::string(kRegion)});
        else if (name == "COMPOUNDS")
            where = "COMPOUND_ID IN (" + compoundList + ")";
        else if (name == "CROPS" || name == "CROP_CALENDAR")
            where = "FOCUS_INTERCEPTION_CROP_ID IS NOT NULL";
        std::vector<std::int64_t> rows;
        auto statement =
            db.Prepare("SELECT rowid FROM \"" + name + "\"" + (where.empty() ? "" : " WHERE " + where));
        while (statement.Step())
            rows.push_back(statement.GetInt64(0));
        return rows;
    }

    std::mt19937_64 random_;
    std::function<std::string(std::string_view)> fileOf_;
    std::vector<std::string> compounds_;
    std::vector<TTarget> targets_;
};

std::string DataTypeOf(const std::string& table) {
    const TReferenceTable* found = FindReferenceTable(table);
    return found ? std::string(found->DataType) : std::string("Applications");
}

/// The check named the mutated table, row and column among the problems the mutation brought.
bool Reported(const TMutation& m, const TValidationReport& report, const std::set<std::string>& baseline) {
    // The run reads a table through the view the configuration names.
    std::vector<std::string> names = {m.Table};
    if (m.Table == "GRIDCELLS_10K")
        names.push_back("SP_BASE_10k");
    if (m.Table == "APPLICATIONS")
        names.push_back("sel_Applications");
    for (const TValidationProblem& p : report.Problems()) {
        if (baseline.count(p.File + "|" + p.Column + "|" + p.Key + "|" + p.Message))
            continue;
        bool table = false;
        for (const std::string& name : names)
            table = table || (p.File.size() >= name.size() + 7 &&
                              SameText(p.File.substr(p.File.size() - name.size() - 7), " table " + name));
        // A rule over two columns of the row (a method with its formulation) names one of them.
        bool column = SameText(p.Column, m.Column);
        for (const TRowRule& rule : ValidationRules(DataTypeOf(m.Table)).RowRules)
            column = column || (SameText(rule.AlsoColumn, m.Column) && SameText(p.Column, rule.Column));
        const bool key = m.KeyChanged || p.Key.empty() || p.Key.find(" " + m.Key) != std::string::npos;
        if (table && column && key)
            return true;
        // A rule over several rows names the group of rows it finds wanting, not the row changed.
        for (const TRowsRule& rule : ValidationRules(DataTypeOf(m.Table)).RowsRules)
            for (std::string_view judged : rule.Columns)
                if (table && SameText(judged, m.Column) && SameText(p.Column, rule.Column) &&
                    p.Rule == rule.Text)
                    return true;
    }
    return false;
}

TEST_F(ContractDifferential, CheckForeseesEveryFaultTheRunMeets) {
    const int count = EnvInt("MIVO_CONTRACT_MUTATIONS", 200);
    const auto seed = static_cast<std::uint64_t>(EnvInt("MIVO_CONTRACT_SEED", 2010));
    const TValidationReport cleanReport = CheckInstallation(summary_->Folder);
    ASSERT_EQ(cleanReport.Errors(), 0) << cleanReport.Text();
    const std::set<std::string> baseline = ProblemTexts(cleanReport);
    const TRunOutcome clean = RunCase();
    ASSERT_EQ(clean.ExitCode, 0);
    ASSERT_GT(clean.Rows, 1);
    ASSERT_FALSE(clean.NonFinite);

    TMutationGenerator generator(seed, FileOf, compoundIds_);
    int made = 0, reported = 0, affected = 0, refused = 0;
    std::vector<std::string> misses;
    std::map<std::string, int> kinds;
    for (int i = 0; i < count; ++i) {
        Restore();
        TMutation m = generator.Make(static_cast<std::size_t>(i) + static_cast<std::size_t>(seed));
        if (m.Sql.empty())
            continue;
        try {
            SqliteDatabase db(FileOf(m.Database), SqliteDatabase::OpenMode::ReadWrite);
            for (const std::string& sql : m.Sql)
                db.Execute(sql);
        } catch (const EMivoError&) {
            ++refused;  // the schema itself refuses the value (NOT NULL, CHECK): nothing can read it
            continue;
        }
        ++made;
        ++kinds[m.Kind];
        const TValidationReport report = CheckInstallation(summary_->Folder);
        const bool found = Reported(m, report, baseline);
        reported += found ? 1 : 0;
        const TRunOutcome run = RunCase();
        std::vector<std::string> effects;
        if (run.ExitCode != 0)
            effects.push_back("the run failed (exit " + std::to_string(run.ExitCode) + ")");
        for (const std::string& line : run.IssueLines)
            if (!clean.IssueLines.count(line)) {
                effects.push_back("issues line: " + line);
                break;
            }
        // A value the contract allows may move an application or a crop area: fewer rows are its due.
        if (run.ExitCode == 0 && !m.Legit && run.Rows != clean.Rows)
            effects.push_back("rows " + std::to_string(clean.Rows) + " -> " + std::to_string(run.Rows));
        if (run.NonFinite)
            effects.push_back("a value that is not finite in the output");
        if (effects.empty())
            continue;
        ++affected;
        if (!found)
            misses.push_back(
                Format("#%d %s %s.%s %s=%s (%s): %s",
                       {i, m.Database, m.Table, m.Column, m.KeyColumn, m.Key, m.Kind, effects.front()}));
    }
    std::string kindText;
    for (const auto& [kind, n] : kinds)
        kindText += " " + kind + "=" + std::to_string(n);
    std::cout << "contract mutations: " << made << ", check-reported: " << reported
              << ", run-affected: " << affected << ", misses: " << misses.size() << " (columns "
              << generator.TargetCount() << ";" << kindText << ")\n";
    EXPECT_GT(affected, made / 4);
    EXPECT_TRUE(misses.empty()) << JoinStrings(misses, "\n");
}

}  // namespace
}  // namespace mivo
