/*
 * Loads the 10 km grid cells of one NUTS1 region, named by the query, with their soil, slope,
 * climate and crop areas. Columns are resolved once by name: the fixed ones, twelve monthly
 * temperature and precipitation columns, and every column whose name contains "CM_". Rows are then
 * read through these fields. Each cell's NUTS1 code is compared with the previous cell's code, and
 * the region totals are queried again only when it changes. Each positive crop area is stored with
 * the region total for that crop, or with -9999 when the totals query did not return exactly one
 * row.
 */
#include "core/refdata/datamanagers/DataManagerGridcells.h"

#include <map>
#include <vector>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/RowReader.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

namespace {

// Month abbreviations in calendar order, index 0 for January; they build names such as TEMP_JAN_C
// and PRECIP_JAN_mm.
const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

/// A crop column of the grid-cell table: its position and the crop code in its name.
struct CropColumn {
    TField field;
    std::string cropCode;
    std::string totalsColumn;  // "SumOfCM_<code>_HA"
};

/// The crop totals of one region: the single row of the totals query, if it returned exactly one.
struct RegionTotals {
    // True only when the totals query returned exactly one row; otherwise the map is empty.
    bool available = false;
    // Keys are upper-cased on insert and on lookup, so column names match regardless of case.
    std::map<std::string, double> byUpperColumn;

    // A missing column throws EMivoError instead of giving a default, so a crop column without a
    // matching total stops the load.
    double Get(const std::string& column) const {
        auto found = byUpperColumn.find(UpperCase(column));
        if (found == byUpperColumn.end())
            throw EMivoError(Format("Field '%s' not found", {column}));
        return found->second;
    }
};

// Runs the totals query for one quoted NUTS1 code and keeps the Real-kind columns of the first row
// only. Zero rows or more than one row show a warning such as "... returns 2 records!" and give
// unavailable, empty totals.
RegionTotals ReadTotals(const std::string& table, const std::string& nuts1) {
    const auto sql = Format(" SELECT * FROM [%s] WHERE ( NUTS1 = %s );", {table, SqlQuote(nuts1)});
    auto query = GetDatabaseComponent().CreateQuery(dbMivo, sql);
    query->Open();
    const TRowReader reader(query->Fields(), "AreaGrownInNUTS1", table);
    RegionTotals totals;
    int rows = 0;
    while (!query->Eof()) {
        if (rows == 0) {
            // Only the crop totals are numbers; a region without a crop sums to NULL, which is none.
            for (int i = 0; i < reader.Row().ColumnCount(); ++i)
                if (auto field = reader.FieldAt(i); field.Rule && field.Rule->Kind == TValueKind::Real)
                    totals.byUpperColumn[UpperCase(field.Column)] = reader.Real(field);
        }
        // Every row is counted even though only the first is read, so a duplicated region is still
        // reported.
        ++rows;
        query->Next();
    }
    query->Close();
    if (rows != 1) {
        GetPlatform().MessageDlg(Format("Query \"%s\" returns %d records!", {sql, rows}),
                                 TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        totals.available = false;
        totals.byUpperColumn.clear();
    } else {
        totals.available = true;
    }
    return totals;
}

}  // namespace

Ref<IPersistentIntfCollection> TDataManagerGridcells::Load(const TQueryObject& query) {
    // The cast to a reference throws std::bad_cast when the query is not region-code based.
    const auto& gridQuery = dynamic_cast<const TQueryRegionCodeCellScaleBased&>(query);
    auto items = std::make_shared<TIntfList>();
    Reading("gridcells", [&] {
        const auto& ini = GetIniComponent();
        const auto totalsTable = ini.QueryName("AreaGrownInNUTS1");
        auto cells =
            OpenQuery(dbMivo, Format(" SELECT * FROM [%s] WHERE ( NUTS1 = %s );",
                                     {ini.QueryName("GridCells_10k"), SqlQuote(gridQuery.GetRegionCode())}));
        const TRowReader reader(cells->Fields(), "GridCells_10k", ini.QueryName("GridCells_10k"));
        const auto& f = reader.Row();

        // Columns are resolved once; rows are then read by position, each value by its rule.
        const TField cId = reader.Field("ID_10K"), cTag = reader.Field("TAG"), cX = reader.Field("X_MAP"),
                     cY = reader.Field("Y_MAP"), cNuts0 = reader.Field("NUTS0"),
                     cNuts1 = reader.Field("NUTS1"), cOcTop = reader.Field("OC_TOPSOIL_PCT"),
                     cOcTopm = reader.Field("OC_TOPM_SOIL_PCT"), cPh = reader.Field("SOIL_PH"),
                     cHydro = reader.Field("HYDROSOILGROUP"), cTexture = reader.Field("SOILTEXTURECLASS"),
                     cSlope = reader.Field("SLOPE_PCT"), cTempAnn = reader.Field("TEMP_ANN_C"),
                     cPrecipAnn = reader.Field("PRECIP_ANN_mm"),
                     cCalendar = reader.Field("CROP_CALENDAR_REGION_ID");
        std::vector<TField> cTemp, cPrecip;
        for (int m = 0; m < 12; ++m) {
            cTemp.push_back(reader.Field(Format("TEMP_%s_C", {kMonths[m]})));
            cPrecip.push_back(reader.Field(Format("PRECIP_%s_mm", {kMonths[m]})));
        }
        std::vector<CropColumn> cropColumns;
        // Starts at 1, so column 0 is never taken as a crop column.
        for (int i = 1; i < f.ColumnCount(); ++i) {
            const auto name = f.ColumnName(i);
            if (name.find("CM_") == std::string::npos)
                continue;
            // The code is the name after its first three characters with the first "_HA" removed:
            // "CM_MAIZE_HA" gives "MAIZE" and the totals column "SumOfCM_MAIZE_HA".
            auto code = name.substr(3);
            if (auto ha = code.find("_HA"); ha != std::string::npos)
                code.erase(ha, 3);
            cropColumns.push_back({reader.FieldAt(i), code, Format("SumOfCM_%s_HA", {code})});
        }

        RegionTotals totals;
        std::string previousNuts1;
        bool first = true;
        ForEachRecord(*cells, "gridcells", [&](TDbQuery&) {
            auto cell = std::make_shared<TGridCell>(reader.Text(cId));
            cell->SetTag(CleanText(reader.Text(cTag)));
            cell->SetXMap(reader.Int(cX));
            cell->SetYMap(reader.Int(cY));
            cell->SetNuts0(reader.Text(cNuts0));
            cell->SetNuts1(reader.Text(cNuts1));
            cell->SetOcTopsoilPct(reader.Real(cOcTop));
            cell->SetOcTopmSoilPct(reader.Real(cOcTopm));
            cell->SetSoilPh(reader.Real(cPh));
            cell->SetHydroSoilGroup(reader.Int(cHydro));
            cell->SetSoilTextureClass(reader.Int(cTexture));
            cell->SetSlopePct(reader.Real(cSlope));
            // Both derived values are computed from the texture class and topsoil carbon set just
            // above, so these lines must follow those setters.
            cell->SetSoilTextureFactor(SoilTextureFactorOfClass(cell->GetSoilTextureClass()));
            cell->SetSoilDensity(SoilDensityFromOc(cell->GetOcTopmSoilPct()));
            cell->SetTempAnn(reader.Real(cTempAnn));
            for (int m = 0; m < 12; ++m)
                cell->SetTempMonth(m + 1, reader.Real(cTemp[m]));
            cell->SetPrecipAnn(reader.Real(cPrecipAnn));
            for (int m = 0; m < 12; ++m)
                cell->SetPrecipMonth(m + 1, reader.Real(cPrecip[m]));
            cell->SetCropCalendarRegionId(reader.Int(cCalendar));

            const auto nuts1 = cell->GetNuts1();
            // The totals are cached across rows and queried again only when the NUTS1 code
            // changes; since the cell query filters on one code, this normally runs once.
            if (first || nuts1 != previousNuts1) {
                totals = ReadTotals(totalsTable, nuts1);
                previousNuts1 = nuts1;
                first = false;
            }
            for (const auto& column : cropColumns) {
                const double area = reader.Real(column.field);
                // The negated test also skips NaN besides zero and negative areas, so only real
                // positive areas become crop areas.
                if (!(area > 0))
                    continue;
                // With available totals, a crop column that has no totals column throws from Get.
                const double total = totals.available ? totals.Get(column.totalsColumn) : -9999.0;
                cell->AddCropArea(std::make_shared<TCropArea>(column.cropCode, area, total));
            }
            items->Add(cell);
        });
        cells->Close();
    });
    return NewCollection(items);
}

}  // namespace mivo
