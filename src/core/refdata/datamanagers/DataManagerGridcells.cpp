#include "core/refdata/datamanagers/DataManagerGridcells.h"

#include <map>
#include <vector>

#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/Platform.h"
#include "common/TextUtils.h"
#include "core/framework/IntfList.h"
#include "core/refdata/DatabaseComponent.h"
#include "core/refdata/entities/GridCell.h"

namespace mivo {

namespace {

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

/// A crop column of the grid-cell table: its position and the crop code in its name.
struct CropColumn {
    int index;
    std::string cropCode;
    std::string totalsColumn;  // "SumOfCM_<code>_HA"
};

/// The crop totals of one region: the single row of the totals query, if it returned exactly one.
struct RegionTotals {
    bool available = false;
    std::map<std::string, double> byUpperColumn;

    double Get(const std::string& column) const {
        auto found = byUpperColumn.find(UpperCase(column));
        if (found == byUpperColumn.end())
            throw EMivoError(Format("Field '%s' not found", {column}));
        return found->second;
    }
};

RegionTotals ReadTotals(const std::string& table, const std::string& nuts1) {
    const auto sql = Format(" SELECT * FROM [%s] WHERE ( NUTS1 = %s );", {table, SqlQuote(nuts1)});
    auto query = GetDatabaseComponent().CreateQuery(dbMivo, sql);
    query->Open();
    RegionTotals totals;
    int rows = 0;
    while (!query->Eof()) {
        if (rows == 0) {
            auto& fields = query->Fields();
            for (int i = 0; i < fields.ColumnCount(); ++i)
                totals.byUpperColumn[UpperCase(fields.ColumnName(i))] = fields.GetDouble(i);
        }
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
    const auto& gridQuery = dynamic_cast<const TQueryRegionCodeCellScaleBased&>(query);
    auto items = std::make_shared<TIntfList>();
    Reading("gridcells", [&] {
        const auto& ini = GetIniComponent();
        const auto totalsTable = ini.QueryName("AreaGrownInNUTS1");
        auto cells =
            OpenQuery(dbMivo, Format(" SELECT * FROM [%s] WHERE ( NUTS1 = %s );",
                                     {ini.QueryName("GridCells_10k"), SqlQuote(gridQuery.GetRegionCode())}));
        auto& f = cells->Fields();

        // Column positions are resolved once; rows are then read by index.
        const int cId = f.ColumnIndex("ID_10K"), cTag = f.ColumnIndex("TAG"), cX = f.ColumnIndex("X_MAP"),
                  cY = f.ColumnIndex("Y_MAP"), cNuts0 = f.ColumnIndex("NUTS0"),
                  cNuts1 = f.ColumnIndex("NUTS1"), cOcTop = f.ColumnIndex("OC_TOPSOIL_PCT"),
                  cOcTopm = f.ColumnIndex("OC_TOPM_SOIL_PCT"), cPh = f.ColumnIndex("SOIL_PH"),
                  cHydro = f.ColumnIndex("HYDROSOILGROUP"), cTexture = f.ColumnIndex("SOILTEXTURECLASS"),
                  cSlope = f.ColumnIndex("SLOPE_PCT"), cTempAnn = f.ColumnIndex("TEMP_ANN_C"),
                  cPrecipAnn = f.ColumnIndex("PRECIP_ANN_mm"),
                  cCalendar = f.ColumnIndex("CROP_CALENDAR_REGION_ID");
        int cTemp[12], cPrecip[12];
        for (int m = 0; m < 12; ++m) {
            cTemp[m] = f.ColumnIndex(Format("TEMP_%s_C", {kMonths[m]}));
            cPrecip[m] = f.ColumnIndex(Format("PRECIP_%s_mm", {kMonths[m]}));
        }
        std::vector<CropColumn> cropColumns;
        for (int i = 1; i < f.ColumnCount(); ++i) {
            const auto name = f.ColumnName(i);
            if (name.find("CM_") == std::string::npos)
                continue;
            auto code = name.substr(3);
            if (auto ha = code.find("_HA"); ha != std::string::npos)
                code.erase(ha, 3);
            cropColumns.push_back({i, code, Format("SumOfCM_%s_HA", {code})});
        }

        RegionTotals totals;
        std::string previousNuts1;
        bool first = true;
        ForEachRecord(*cells, "gridcells", [&](TDbQuery& q) {
            auto& row = q.Fields();
            auto cell = std::make_shared<TGridCell>(row.GetText(cId));
            cell->SetTag(CleanText(row.GetText(cTag)));
            cell->SetXMap(row.GetInt(cX));
            cell->SetYMap(row.GetInt(cY));
            cell->SetNuts0(row.GetText(cNuts0));
            cell->SetNuts1(row.GetText(cNuts1));
            cell->SetOcTopsoilPct(row.GetDouble(cOcTop));
            cell->SetOcTopmSoilPct(row.GetDouble(cOcTopm));
            cell->SetSoilPh(row.GetDouble(cPh));
            cell->SetHydroSoilGroup(row.GetInt(cHydro));
            cell->SetSoilTextureClass(row.GetInt(cTexture));
            cell->SetSlopePct(row.GetDouble(cSlope));
            cell->SetSoilTextureFactor(SoilTextureFactorOfClass(cell->GetSoilTextureClass()));
            cell->SetSoilDensity(SoilDensityFromOc(cell->GetOcTopmSoilPct()));
            cell->SetTempAnn(row.GetDouble(cTempAnn));
            for (int m = 0; m < 12; ++m)
                cell->SetTempMonth(m + 1, row.GetDouble(cTemp[m]));
            cell->SetPrecipAnn(row.GetDouble(cPrecipAnn));
            for (int m = 0; m < 12; ++m)
                cell->SetPrecipMonth(m + 1, row.GetDouble(cPrecip[m]));
            cell->SetCropCalendarRegionId(row.GetInt(cCalendar));

            const auto nuts1 = cell->GetNuts1();
            if (first || nuts1 != previousNuts1) {
                totals = ReadTotals(totalsTable, nuts1);
                previousNuts1 = nuts1;
                first = false;
            }
            for (const auto& column : cropColumns) {
                const double area = row.GetDouble(column.index);
                if (!(area > 0))
                    continue;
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
