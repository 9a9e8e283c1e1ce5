/*
 * Sums the indicator columns of the Values table per compound for a case's start and end year and
 * lays the result out as a fixed report grid. CompoundList gives the compounds to choose from.
 * Build runs one grouped query for the chosen compound, fills start and end values per indicator,
 * adds each indicator's status from a per-builder cache and derives the reduction. FillGrid then
 * writes the title, the metadata and one row per indicator. Build creates an index on Compound and
 * Year the first time it runs, and every later query of the builder can use it.
 */
#include "outputviewer/core/CompoundReport.h"

#include "common/Format.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "outputviewer/core/ValuesTableDefinition.h"

namespace mivo {

namespace {

/// File name and folder of a database path written on either platform.
std::string FileNamePart(const std::string& path) {
    // Splits at the last forward or back slash, so "C:\data\mivo.db" gives "mivo.db" here and
    // "C:\data\" in FolderPart. A path with neither slash is all file name and has an empty
    // folder.
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string FolderPart(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? "" : path.substr(0, pos + 1);
}

// Names the group that starts at the given indicator. FillGrid writes it on its own row just
// before that indicator's line; every other indicator gets an empty title and no extra row.
std::string GroupTitle(const std::string& name) {
    if (SameText(name, "algae_acute_standing"))
        return "Aquatic Indicators";
    if (SameText(name, "groundwater"))
        return "Groundwater Indicator";
    if (SameText(name, "bees_acute_hazard"))
        return "Terrestrial Indicators";
    if (SameText(name, "operators_acute"))
        return "Occupational Indicators";
    return "";
}

// Percentages beyond plus or minus 100 are shown as bounds rather than figures. Within them they
// are rounded to whole numbers, so 25.4 shows as "25".
std::string PercentText(double percent) {
    if (percent < -100)
        return "< -100";
    if (percent > 100)
        return "> 100";
    return Format("%.0f", {percent});
}

}  // namespace

TCompoundReportBuilder::TCompoundReportBuilder(SqliteDatabase& db, TOutputMetaData metaData)
    : db_(db), metaData_(std::move(metaData)) {}

const std::vector<std::string>& TCompoundReportBuilder::IndicatorNames() {
    static const std::vector<std::string> names = {"algae_acute_standing",
                                                   "daphnia_acute_standing",
                                                   "fish_acute_standing",
                                                   "algae_chronic_standing",
                                                   "daphnia_chronic_standing",
                                                   "fish_chronic_standing",
                                                   "algae_acute_flowing",
                                                   "daphnia_acute_flowing",
                                                   "fish_acute_flowing",
                                                   "algae_chronic_flowing",
                                                   "daphnia_chronic_flowing",
                                                   "fish_chronic_flowing",
                                                   "groundwater",
                                                   "bees_acute_hazard",
                                                   "earthworms_acute",
                                                   "earthworms_chronic",
                                                   "birds_rwc_acute",
                                                   "birds_rwc_chronic",
                                                   "mammals_rwc_acute",
                                                   "mammals_rwc_chronic",
                                                   "operators_acute",
                                                   "operators_chronic",
                                                   "reentry_workers_acute",
                                                   "reentry_workers_chronic",
                                                   "greenhouse_workers_acute",
                                                   "greenhouse_workers_chronic",
                                                   "bystander_acute",
                                                   "child_bystander_acute",
                                                   "resident_chronic"};
    return names;
}

std::string TCompoundReportBuilder::AggregateQuery() {
    std::string sql =
        "SELECT CompoundID, Compound, Year, Sum([AreaTreatedPerGridcell_ha]) AS AreaTreatedPerGridcell_ha, ";
    const auto& names = IndicatorNames();
    // Each indicator becomes a summed column aliased to its own name, so result columns 4 onward
    // carry the names in IndicatorNames order and Build can read them back as line names.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += "Sum([" + names[i] + "]) AS " + names[i];
    }
    // The filter is on grouping columns only, so filtering the rows first gives the same groups.
    sql +=
        " FROM [Values] WHERE (Compound = ?) AND (Year IN (?, ?)) GROUP BY CompoundID, Compound, Year"
        " ORDER BY CompoundID, Compound, Year;";
    return sql;
}

std::string TCompoundReportBuilder::StatusQuery(const std::string& indicator) {
    // The name built from the indicator is quoted so that it stays one identifier. NULL statuses
    // and those above 3 are left out of the maximum.
    const std::string column = QuoteIdentifier("STATUS_" + indicator);
    return "SELECT Max(" + column + ") AS MaxOfSTATUS FROM [Values] WHERE (" + column + " <= 3);";
}

std::vector<std::string> TCompoundReportBuilder::CompoundList() {
    std::vector<std::string> list;
    auto query = db_.Prepare(
        "SELECT DISTINCT Compound FROM [Values] WHERE Year IN (?, ?) AND Compound IS NOT NULL ORDER BY "
        "Compound;");
    query.Bind(1, metaData_.StartYear).Bind(2, metaData_.EndYear);
    while (query.Step())
        list.push_back(query.GetText(0));
    return list;
}

int TCompoundReportBuilder::Status(const std::string& indicator) {
    // Keyed in lower case, so indicator names that differ only in letter case share one cached
    // status and one query.
    auto found = statusCache_.find(LowerCase(indicator));
    if (found != statusCache_.end())
        return found->second;
    auto query = db_.Prepare(StatusQuery(indicator));
    // No status at or below 3 anywhere reads as 0, as an empty maximum converts to an integer.
    const int status = query.Step() ? query.GetInt(0) : 0;
    statusCache_[LowerCase(indicator)] = status;
    return status;
}

TCompoundReport TCompoundReportBuilder::Build(const std::string& compound) {
    if (!indexed_) {
        // One index makes the per-compound queries of a large table cheap; built on first use.
        db_.Execute("CREATE INDEX IF NOT EXISTS [ix_Values_Compound_Year] ON [Values] (Compound, Year);");
        indexed_ = true;
    }
    TCompoundReport report;
    report.Compound = compound;
    auto query = db_.Prepare(AggregateQuery());
    query.Bind(1, compound).Bind(2, metaData_.StartYear).Bind(3, metaData_.EndYear);
    // Lines are named from the result columns before any row is stepped, so a compound without
    // rows still gets one line per indicator, all values zero.
    for (int i = 4; i < query.ColumnCount(); ++i)
        report.Lines.push_back({query.ColumnName(i)});
    while (query.Step()) {
        // Each result row is one group of CompoundID and Year. A compound listed under more than
        // one ID yields several groups per year: later groups overwrite what earlier ones set for
        // the same year, and CompoundID ends as the last one read.
        report.CompoundID = query.GetInt(0);
        // The year is compared as text against the metadata's year, so a row counts as start year
        // only on an exact text match; every other row goes to the end year.
        const bool startYear = query.GetText(2) == metaData_.StartYear;
        (startYear ? report.StartArea : report.EndArea) = query.GetDouble(3);
        for (std::size_t i = 0; i < report.Lines.size(); ++i) {
            const double sum = query.GetDouble(static_cast<int>(i) + 4);
            if (sum > 0)
                (startYear ? report.Lines[i].StartValue : report.Lines[i].EndValue) = sum;
        }
    }
    for (auto& line : report.Lines) {
        line.Status = Status(line.Name);
        // Reduction needs both years positive: a start of 200 and an end of 150 give a reduction
        // of 50 and 25 percent. With either year at 0, both stay 0.
        if (line.StartValue > 0 && line.EndValue > 0) {
            line.Reduction = line.StartValue - line.EndValue;
            line.ReductionPercent = line.Reduction * 100 / line.StartValue;
        }
    }
    return report;
}

TReportGrid TCompoundReportBuilder::FillGrid(const TCompoundReport& report, const TOutputMetaData& m) {
    TReportGrid grid;
    // Cells are addressed column first, then row. Rows 0 and 1 hold the compound and the title,
    // the two loops below fill rows 2 to 7, and rows 8 to 11 are written at fixed positions after
    // them.
    grid.SetCell(1, 0, report.Compound);
    grid.SetCell(1, 1, "Mivo Report");
    const std::pair<const char*, std::string> header[] = {
        {"Mivo version", m.MivoVersion}, {"Project", m.Project}, {"Case", m.Case}};
    int row = 2;
    for (const auto& [label, value] : header) {
        grid.SetCell(1, row, label);
        grid.SetCell(2, row++, value);
    }
    const std::pair<const char*, std::string> databases[] = {
        {"Mivo database", m.dbMIVO}, {"Use database", m.dbUSAGE}, {"Compound database", m.dbCOMPOUND}};
    for (const auto& [label, path] : databases) {
        grid.SetCell(1, row, label);
        grid.SetCell(2, row, FileNamePart(path));
        grid.SetCell(3, row++, "in: " + FolderPart(path));
    }
    grid.SetCell(1, 8, "Compound ID and name");
    grid.SetCell(2, 8, Format("[%d] %s", {report.CompoundID, report.Compound}));
    grid.SetCell(1, 9, "Evaluation period");
    grid.SetCell(2, 9, Format("%s - %s", {m.StartYear, m.EndYear}));
    grid.SetCell(1, 10, "Total area treated (ha) - Start year");
    // "%8.3e" writes three decimals in exponent form, so an area of 1500 ha shows as "1.500e+03".
    grid.SetCell(2, 10, Format("%8.3e", {report.StartArea}));
    grid.SetCell(1, 11, "Total area treated (ha) - End year");
    grid.SetCell(2, 11, Format("%8.3e", {report.EndArea}));

    const char* const titles[] = {"#",        "Indicator", "Status",     "Start year",
                                  "End year", "Reduction", "Reduction %"};
    for (int col = 0; col < TReportGrid::kColCount; ++col)
        grid.SetCell(col, 13, titles[col]);

    // Row 12 stays empty between the summary and the column titles on row 13; indicator lines
    // start on row 14.
    row = 14;
    for (std::size_t i = 0; i < report.Lines.size(); ++i) {
        const TReportLine& line = report.Lines[i];
        const std::string title = GroupTitle(line.Name);
        if (!title.empty())
            grid.SetCell(1, row++, title);
        // A group title takes a row of its own, so the check comes after it and stops when the
        // title used the grid's last row.
        if (row >= TReportGrid::kRowCount)
            break;  // more lines than the grid holds are not shown
        // The line number counts indicators from 1, so group title rows do not shift it.
        grid.SetCell(0, row, Format("%d)", {static_cast<int>(i) + 1}));
        grid.SetCell(1, row, Format("%s", {line.Name}));
        grid.SetCell(2, row, Format("%d", {line.Status}));
        grid.SetCell(3, row, Format("%8.3e", {line.StartValue}));
        grid.SetCell(4, row, Format("%8.3e", {line.EndValue}));
        grid.SetCell(5, row, Format("%8.3e", {line.Reduction}));
        grid.SetCell(6, row, PercentText(line.ReductionPercent));
        ++row;
    }
    return grid;
}

}  // namespace mivo
