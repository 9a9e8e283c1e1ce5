/*
 * Predicts what a model run will stop on or compute nothing for. It reads the installation's MIVO
 * and USAGE databases and its map catalogue, and adds each finding to a validation report as an
 * error or a warning. Run does nothing unless both databases are configured, and stops after
 * ColumnsTheRunNeeds if a needed column is missing. The checks then run in a fixed order:
 * ReadCrops and ReadCells fill crops_, calendar_, cells_ (keyed by NUTS1) and cropCodes_, which
 * CropAreaColumns and Applications read. Applications fills applicationRegions_, which MapRegions
 * then compares with the region codes of the maps.
 */
#include "core/dataimport/RunForecast.h"

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/dataimport/GdalFiles.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/TableValidator.h"
#include "core/refdata/ValidationRules.h"

namespace mivo {

namespace {

namespace fs = std::filesystem;

// Keeps the cell's stored type so MatchText sees an integer, real or null as such. Any other type
// is read as text.
TRawValue ValueAt(SqliteStatement& row, int index) {
    switch (row.ValueType(index)) {
        case SqliteValueType::Null:
            return TRawValue::Null();
        case SqliteValueType::Integer:
            return TRawValue::OfInteger(row.GetInt64(index));
        case SqliteValueType::Float:
            return TRawValue::OfReal(row.GetDouble(index));
        default:
            return TRawValue::OfText(row.GetText(index));
    }
}

/// The crop code of a crop-area column as the run takes it: the name without its first three
/// characters and without the first "_HA" ("CM_SWHE_HA" gives "SWHE").
std::string CropCodeOfColumn(const std::string& column) {
    // A name of three characters or fewer gives an empty code. Only the first "_HA" goes:
    // "CM_X_HA_HA" gives "X_HA".
    std::string code = column.size() > 3 ? column.substr(3) : std::string();
    if (auto ha = code.find("_HA"); ha != std::string::npos)
        code.erase(ha, 3);
    return code;
}

bool IsCropAreaColumn(const std::string& column) {
    // Matches "CM_" anywhere in the name, not only as a prefix. "XCM_A" counts, and
    // CropCodeOfColumn then gives "_A".
    return column.find("CM_") != std::string::npos;
}

std::string NumberOrText(const TRawValue& value) {
    // A null key shows as "NULL" in the finding.
    return value.Kind == TRawValue::Type::Null ? "NULL" : MatchText(value);
}

}  // namespace

TRunForecast::TRunForecast(const std::string& folder, const IniFile& ini, TInstallationDatabases& databases,
                           TValidationReport& report)
    : folder_(folder), ini_(ini), databases_(databases), report_(report) {}

// Takes the configured QueryName. Example: type "Crops" with no [Crops] section gives "sel_Crops".
// A section without QueryName gives an empty name, which ColumnsTheRunNeeds skips.
std::string TRunForecast::Query(const std::string& dataType) const {
    const std::string query = ini_.Get(dataType, "QueryName").value_or("");
    // The assimilation tables are read through views of fixed names.
    return query.empty() && !ini_.SectionExists(dataType) ? "sel_" + dataType : query;
}

// Names the database by its file name only, without the folder.
std::string TRunForecast::Label(const std::string& database, const std::string& table) const {
    return Format("%s table %s", {fs::path(databases_.FileOf(database)).filename().string(), table});
}

std::string TRunForecast::TableLabel(const std::string& dataType) const {
    // The table the user fills, rather than the view the run reads it through.
    for (const TReferenceTable& table : ReferenceTables())
        if (SameText(table.DataType, dataType))
            return Label(std::string(table.Database()), std::string(table.Name));
    // With no reference table for the type, falls back to the rules' database and the name the run
    // queries.
    const TTableRules& rules = ValidationRules(dataType);
    return Label(std::string(rules.Database), Query(dataType));
}

void TRunForecast::Add(const std::string& file, const std::string& key, const std::string& column,
                       const std::string& rule, const std::string& message, bool warning) {
    report_.Add({file, 0, column, "", rule, message, warning, key});
}

void TRunForecast::Run() {
    // Without both databases nothing is checked.
    if (databases_.FileOf("MIVO").empty() || databases_.FileOf("USAGE").empty())
        return;
    // A run stops at the first column it cannot find: nothing below would be computed either.
    if (!ColumnsTheRunNeeds())
        return;
    ReadCrops();
    ReadCells();
    CellsNotAssessed();
    CropAreaColumns();
    Applications();
    MapRegions();
}

bool TRunForecast::ColumnsTheRunNeeds() {
    bool complete = true;
    // Rules are skipped when their database is not configured, their query name is empty or the
    // table or view is missing. Column rules with '*' are skipped as well.
    for (const TTableRules& rules : AllValidationRules()) {
        // Compound properties are read by the columns the table has; a property it lacks is a gap.
        if (rules.DataType == "CompoundProperties")
            continue;
        const std::string database(rules.Database);
        const std::string query = Query(std::string(rules.DataType));
        if (databases_.FileOf(database).empty() || query.empty() ||
            !databases_.Open(database).HasTableOrView(query))
            continue;
        const std::vector<TTableColumn> columns = SchemaColumns(databases_.Open(database), query);
        for (const TColumnRule& rule : rules.Columns) {
            if (rule.Column.find('*') != std::string_view::npos)
                continue;
            bool found = false;
            for (const TTableColumn& column : columns)
                found = found || SameText(column.Name, rule.Column);
            if (found)
                continue;
            // Every missing column is reported before returning false, not only the first one.
            complete = false;
            Add(TableLabel(std::string(rules.DataType)), "", std::string(rule.Column),
                "a column the run reads",
                Format("%s has no column %s; the run stops with \"Field '%s' not found\"",
                       {query, std::string(rule.Column), std::string(rule.Column)}),
                false);
        }
    }
    // False makes Run skip every later check, since those checks read these columns.
    return complete;
}

void TRunForecast::ReadCrops() {
    SqliteDatabase& db = databases_.Open("MIVO");
    const std::string crops = Query("Crops");
    // Crops are keyed by the MatchText of APPLICATION_CROP_ID; for a duplicate ID, emplace keeps
    // the first row. A FOCUS crop that is not an integer becomes −1.
    auto row = db.Prepare(
        "SELECT APPLICATION_CROP_ID, CROP_MAP_CODE, FOCUS_INTERCEPTION_CROP_ID, CROP_SYSTEM FROM [" + crops +
        "]");
    while (row.Step()) {
        TCrop crop;
        crop.MapCode = Trim(row.GetText(1));
        crop.FocusCrop = row.ValueType(2) == SqliteValueType::Integer ? row.GetInt64(2) : -1;
        crop.CropSystem = CropSystemOfText(row.GetText(3));
        crops_.emplace(MatchText(ValueAt(row, 0)), crop);
    }
    auto days = db.Prepare("SELECT FOCUS_INTERCEPTION_CROP_ID, CROP_CALENDAR_REGION_ID FROM [" +
                           Query("CropCalendar") + "]");
    // calendar_ holds (FOCUS crop, calendar region) pairs; rows whose crop is not an integer are
    // left out.
    while (days.Step())
        if (days.ValueType(0) == SqliteValueType::Integer)
            calendar_.emplace(days.GetInt64(0), MatchText(ValueAt(days, 1)));
}

void TRunForecast::ReadCells() {
    SqliteDatabase& db = databases_.Open("MIVO");
    auto row = db.Prepare("SELECT * FROM [" + Query("GridCells_10k") + "]");
    const int id = row.ColumnIndex("ID_10K"), nuts1 = row.ColumnIndex("NUTS1"),
              region = row.ColumnIndex("CROP_CALENDAR_REGION_ID");
    std::vector<std::pair<int, std::string>> areaColumns;
    // The run reads crop areas from every column but the first whose name holds "CM_".
    for (int i = 1; i < row.ColumnCount(); ++i)
        if (IsCropAreaColumn(row.ColumnName(i))) {
            // Each CM_ column is recorded once with its index and code, and cropCodes_ gathers the
            // codes for CropAreaColumns and Applications.
            areaColumns.emplace_back(i, CropCodeOfColumn(row.ColumnName(i)));
            cropCodes_.insert(areaColumns.back().second);
        }
    while (row.Step()) {
        TCell cell;
        cell.Id = row.GetText(id);
        cell.CalendarRegion = MatchText(ValueAt(row, region));
        // A crop counts for a cell only when its value is numeric and above 0. Text and null are
        // tested before GetDouble, so 0.5 counts while 0, null and "12" do not.
        for (const auto& [index, code] : areaColumns)
            if (row.ValueType(index) != SqliteValueType::Null &&
                row.ValueType(index) != SqliteValueType::Text && row.GetDouble(index) > 0)
                cell.Crops.insert(code);
        // Cells are grouped by their NUTS1 text, which Applications matches against
        // REGION_NUTS1_ID.
        cells_[row.GetText(nuts1)].push_back(std::move(cell));
    }
}

void TRunForecast::CellsNotAssessed() {
    SqliteDatabase& db = databases_.Open("MIVO");
    const std::string table = Query("GridCells_10k");
    const TTableRules& rules = ValidationRules("GridCells_10k");
    // Only columns allowed to be missing are searched for −9999. Each such cell is a warning, not
    // an error.
    for (const TColumnRule& rule : rules.Columns) {
        if (!rule.MissingAllowed)
            continue;
        const std::string column(rule.Column);
        auto row = db.Prepare("SELECT ID_10K FROM [" + table + "] WHERE [" + column + "] = -9999");
        while (row.Step())
            Add(TableLabel("GridCells_10k"), "ID_10K " + row.GetText(0), column, "a known value (not -9999)",
                "-9999 (unknown): every model of the cell's pairs writes -9999 (not assessed)", true);
    }
}

void TRunForecast::CropAreaColumns() {
    if (cells_.empty())
        return;  // the empty table is reported by itself
    // No CM_ column at all: an error, and the empty-area check below would say nothing more.
    if (cropCodes_.empty()) {
        Add(TableLabel("GridCells_10k"), "", "CM_<code>_HA", "crop-area columns",
            "the table has no crop-area column: no application reaches a grid cell", false);
        return;
    }
    bool anyArea = false;
    for (const auto& [nuts1, cells] : cells_)
        for (const TCell& cell : cells)
            anyArea = anyArea || !cell.Crops.empty();
    if (!anyArea)
        Add(TableLabel("GridCells_10k"), "", "CM_<code>_HA", "a crop area above 0",
            "every crop-area column is empty: no application reaches a grid cell and a run computes nothing",
            false);
}

void TRunForecast::Applications() {
    SqliteDatabase& usage = databases_.Open("USAGE");
    const std::string table = Query("Applications");
    const std::string label = TableLabel("Applications");
    const std::string cropsLabel = TableLabel("Crops");
    const std::string poemTable = Query("POEM");
    std::set<std::pair<std::string, std::string>> poem;
    {
        auto row = databases_.Open("MIVO").Prepare("SELECT METHOD_OF_APPLICATION, FORMULATION FROM [" +
                                                   poemTable + "]");
        while (row.Step())
            poem.emplace(UpperCase(Trim(row.GetText(0))), UpperCase(Trim(row.GetText(1))));
    }
    std::set<std::pair<std::string, std::string>> calendarGaps;
    std::set<std::string> cropsUsed;
    std::map<std::string, std::set<std::string>> unsuited;  ///< crop -> methods its applications use in vain
    auto row = usage.Prepare(
        "SELECT APPLICATION_ID, REGION_NUTS1_ID, APPLICATION_CROP_ID, METHOD_OF_APPLICATION, "
        "FORMULATION FROM [" +
        table + "]");
    while (row.Step()) {
        // The key identifies the row in the report.
        const std::string key = "APPLICATION_ID " + NumberOrText(ValueAt(row, 0));
        const std::string region = row.GetText(1);
        const std::string method = UpperCase(Trim(row.GetText(3))),
                          formulation = UpperCase(Trim(row.GetText(4)));
        // Recorded before the crop and region checks, so MapRegions checks regions whose crop is
        // unknown too.
        applicationRegions_.insert(region);
        const auto crop = crops_.find(MatchText(ValueAt(row, 2)));
        const auto cells = cells_.find(region);
        // A crop or region that is not there is reported with the references of the table.
        if (crop == crops_.end() || cells == cells_.end())
            continue;
        cropsUsed.insert(crop->first);
        // Warns only when the method suits the formulation; a method that fails that check is left
        // out here.
        if (!IsValidMethodForCropSystem(method, crop->second.CropSystem) &&
            IsValidMethodForFormulation(method, formulation)) {
            Add(label, key, "METHOD_OF_APPLICATION", "a method that suits the crop's system",
                Format("%s is not used in the %s of crop %s: the application is rejected",
                       {method, std::string(crop->second.CropSystem == 1 ? "greenhouse" : "open field"),
                        crop->first}),
                true);
            unsuited[crop->first].insert(method);
        }
        // The POEM lookup likewise applies only to method and formulation pairs that pass the
        // formulation check.
        if (IsValidMethodForFormulation(method, formulation) && !poem.count({method, formulation}))
            Add(label, key, "FORMULATION", "a row of the POEM table",
                Format("the POEM table has no row for %s with %s: the operator indicators are not assessed",
                       {method, formulation}),
                true);
        bool reached = false;
        // An application reaches a cell when the cell grows the crop's map code. Calendar gaps are
        // gathered as (crop, region) pairs, so each pair is reported once, however many
        // applications share it.
        for (const TCell& cell : cells->second) {
            if (!cell.Crops.count(crop->second.MapCode))
                continue;
            reached = true;
            if (!calendar_.count({crop->second.FocusCrop, cell.CalendarRegion}))
                calendarGaps.emplace(crop->first, cell.CalendarRegion);
        }
        if (!reached)
            Add(label, key, "APPLICATION_CROP_ID", "a crop grown in a cell of the region",
                Format("no grid cell of region %s grows crop %s (CM_%s_HA above 0): the run computes nothing "
                       "for it",
                       {region, crop->first, crop->second.MapCode}),
                true);
    }
    // One warning per crop lists every unsuited method, in set order.
    for (const auto& [id, methods] : unsuited)
        Add(cropsLabel, "APPLICATION_CROP_ID " + id, "CROP_SYSTEM", "a system its applications' methods suit",
            Format("%s: applications with %s do not suit it and are rejected",
                   {std::string(crops_[id].CropSystem == 1 ? "greenhouse" : "open field"),
                    JoinStrings(std::vector<std::string>(methods.begin(), methods.end()), ", ")}),
            true);
    // Every id in cropsUsed is a key of crops_, so operator[] finds an existing entry and adds
    // none.
    for (const std::string& id : cropsUsed) {
        const TCrop& crop = crops_[id];
        // A map code with no matching CM_ column means no cell can ever grow the crop.
        if (!cropCodes_.count(crop.MapCode))
            Add(cropsLabel, "APPLICATION_CROP_ID " + id, "CROP_MAP_CODE",
                "a crop-area column of the grid cells",
                Format("'%s' names no CM_%s_HA column: the crop's applications reach no grid cell",
                       {crop.MapCode, crop.MapCode}),
                true);
    }
    for (const auto& [crop, region] : calendarGaps)
        Add(cropsLabel, "APPLICATION_CROP_ID " + crop, "FOCUS_INTERCEPTION_CROP_ID",
            "calendar rows for the cells it grows in",
            Format(
                "no CROP_CALENDAR row for FOCUS crop %d in calendar region %s: the run counts every day as "
                "no crop stage there and says so",
                {static_cast<int>(crops_[crop].FocusCrop), region}),
            true);
}

void TRunForecast::MapRegions() {
    // Without a code field or a loadable catalogue, the map check returns without a finding.
    const std::string codeField = ini_.Get("GeoRegionFields", "Field_Code").value_or("");
    const std::string datasets = NormalizeConfiguredPath(ini_.Get("XMLGeoDatasets", "FileName").value_or(""));
    pugi::xml_document doc;
    // Relative paths are joined to folder_ by plain string concatenation.
    if (codeField.empty() || datasets.empty() ||
        !doc.load_file((IsAbsolutePath(datasets) ? datasets : folder_ + datasets).c_str()))
        return;
    std::set<std::string> codes;
    bool regionMaps = false;
    for (pugi::xml_node dataset : doc.child("GeoDatasets").children("GeoDataset")) {
        const std::string id = dataset.child_value("GeoDatasetID");
        const std::string location = NormalizeConfiguredPath(dataset.child_value("DatasetLocation"));
        const std::string file = IsAbsolutePath(location) ? location : folder_ + location;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            continue;  // reported with the catalogue files
        try {
            TGdalDataset data = OpenVectorFile(file);
            OGRLayer& layer = VectorLayer(*data, file, "");
            // Datasets whose ID contains "NUTS", in any case, are region maps; other maps are only
            // checked for features.
            const bool regions = UpperCase(id).find("NUTS") != std::string::npos;
            // A count of 0 or below is reported as an empty map.
            if (layer.GetFeatureCount() <= 0) {
                Add("maps", "", "", "a map with features",
                    Format("the map %s of %s has no features: a case cannot select its areas", {file, id}),
                    false);
                continue;
            }
            if (!regions)
                continue;
            regionMaps = true;
            const int field = layer.GetLayerDefn()->GetFieldIndex(codeField.c_str());
            if (field < 0) {
                Add("maps", "", codeField, "the region code field",
                    Format("the map %s of %s has no field %s ([GeoRegionFields] Field_Code)",
                           {file, id, codeField}),
                    false);
                continue;
            }
            layer.ResetReading();
            while (OGRFeature* feature = layer.GetNextFeature()) {
                codes.insert(feature->GetFieldAsString(field));
                // GetNextFeature hands each feature to the caller, so each one is destroyed after
                // its code is read.
                OGRFeature::DestroyFeature(feature);
            }
        } catch (const std::exception& e) {
            // A map that fails to open becomes an error, and the other datasets are still checked.
            Add("maps", "", "", "a readable map", e.what(), false);
        }
    }
    // With no region map read, codes is empty and every region would be flagged, so the check is
    // skipped.
    if (!regionMaps)
        return;
    // Each application region missing from all region maps is one warning.
    for (const std::string& region : applicationRegions_)
        if (!codes.count(region))
            Add(TableLabel("Applications"), "REGION_NUTS1_ID " + region, "REGION_NUTS1_ID",
                "a region of the maps",
                Format("the maps have no region %s: no case can select its applications", {region}), true);
}

}  // namespace mivo
