/*
 * Runs a GIS export end to end. It picks a reader for the input, feeds every row through a
 * TGisAggregator and keeps the per-level tables. It then writes them as styled GeoPackage layers
 * or as a GeoTIFF of the GridCell level. Aggregate must run before Table or either writer, which
 * read the stored tables. Area maps are loaded through the provider on first use per level, shared
 * by both writers, and units missing from a map become warnings.
 */
#include "gis/GisExport.h"

#include <algorithm>
#include <cmath>

#include "common/FileUtils.h"
#include "common/Locale.h"
#include "common/TextUtils.h"
#include "gis/AreaMap.h"
#include "gis/CsvOutputSource.h"
#include "gis/GeoPackageWriter.h"
#include "gis/GisAggregator.h"
#include "gis/GisError.h"
#include "gis/LayerStyle.h"
#include "gis/ResultDatabaseSource.h"

namespace mivo::gis {

namespace {
// Progress is reported every 65,536 rows read.
constexpr std::int64_t kProgressRows = 1 << 16;
}

TGisExport::TGisExport(TGisRequest request, TAreaMapProvider maps)
    : request_(std::move(request)), provider_(std::move(maps)) {
    // Without a provider, maps come from TAreaMap::ForLevel.
    if (!provider_)
        provider_ = [](const std::string& level) { return TAreaMap::ForLevel(level); };
}

TGisExport::~TGisExport() = default;

std::unique_ptr<IOutputRowSource> TGisExport::OpenSource(const std::string& fileName) {
    if (!FileExists(fileName))
        throw EGisError("The file does not exist: " + fileName);
    // Files ending in .sqlite, in any case, are read as result databases. Anything else is read as
    // CSV with the locale's list and decimal separators.
    if (SameText(ExtractFileExt(fileName), ".sqlite"))
        return std::make_unique<TResultDatabaseSource>(fileName);
    const auto& separators = GetLocaleSeparators();
    return std::make_unique<TCsvOutputSource>(fileName, separators.List, separators.Decimal);
}

void TGisExport::Aggregate(IOutputRowSource& source, const TGisProgress& progress) {
    TGisAggregator aggregator(source.Columns(), request_);
    // The aggregator's request has defaults filled in and names in the header's spelling, and it
    // replaces the stored one.
    request_ = aggregator.Request();
    const std::string step = "Aggregating " + source.Name();
    if (progress)
        progress(step, 0.0);
    while (source.Next()) {
        aggregator.Add(source);
        // RowsRead also counts filtered-out rows, so progress keeps coming when the filter drops
        // most of them.
        if (progress && aggregator.RowsRead() % kProgressRows == 0)
            progress(step, source.Progress());
    }
    rowsRead_ = aggregator.RowsRead();
    rowsPassed_ = aggregator.RowsPassed();
    // An empty input and a filter that drops every row get different messages.
    if (rowsPassed_ == 0)
        throw EGisError(rowsRead_ == 0 ? "The input holds no rows: " + source.Name()
                                       : "No row of " + source.Name() + " passes the filter");
    if (progress)
        progress("Computing statistics", 1.0);
    tables_ = aggregator.Finish();
}

const TGisTable& TGisExport::Table(const std::string& level) const {
    for (const TGisTable& table : tables_) {
        if (SameText(table.Level, level))
            return table;
    }
    throw EGisError("The level " + level + " was not aggregated");
}

TAreaMap& TGisExport::MapOf(const std::string& level) {
    // Level names match exactly here, while Table compares them case-insensitively.
    for (auto& [name, map] : maps_) {
        if (name == level)
            return *map;
    }
    maps_.emplace_back(level, provider_(level));
    return *maps_.back().second;
}

std::string TGisExport::StyleColumn(const TGisTable& table) {
    if (table.Indicators.empty() || table.Statistics.empty())
        return "";
    // Always a column of the first indicator. Example: with statistics count, max, p90 and no
    // mean, the second loop picks max; with only count, index 0 stays.
    std::size_t chosen = 0;
    bool found = false;
    for (std::size_t s = 0; s < table.Statistics.size() && !found; ++s) {
        if (table.Statistics[s].Kind == TGisStatistic::TKind::Mean) {
            chosen = s;
            found = true;
        }
    }
    for (std::size_t s = 0; s < table.Statistics.size() && !found; ++s) {
        if (table.Statistics[s].Kind != TGisStatistic::TKind::Count) {
            chosen = s;
            found = true;
        }
    }
    return table.ValueColumn(0, chosen);
}

double TGisExport::LargestValue(const TGisTable& table, const std::string& column) {
    for (std::size_t i = 0; i < table.Indicators.size(); ++i) {
        for (std::size_t s = 0; s < table.Statistics.size(); ++s) {
            if (table.ValueColumn(i, s) != column)
                continue;
            // -1 stands for no value, both when the column is not in the table and when every
            // unit's value is NaN.
            double largest = -1;
            bool any = false;
            for (const TGisUnit& unit : table.Units) {
                const double value = unit.Values[table.ValueIndex(i, s)];
                if (std::isnan(value))
                    continue;
                largest = any ? std::max(largest, value) : value;
                any = true;
            }
            return largest;
        }
    }
    return -1;
}

void TGisExport::WriteGeoPackage(const std::string& fileName, const std::vector<std::string>& levels,
                                 const studio::TClassification* classification, TFileSetCommit* set) {
    TGeoPackageWriter writer(fileName, set);
    for (const TGisTable& table : tables_) {
        // An empty level list writes every aggregated level, matched case-insensitively.
        const bool wanted =
            levels.empty() || std::any_of(levels.begin(), levels.end(),
                                          [&](const std::string& l) { return SameText(l, table.Level); });
        if (!wanted)
            continue;
        TAreaMap& map = MapOf(table.Level);
        const std::size_t missing = writer.WriteLayer(table, map);
        if (missing > 0)
            warnings_.push_back(std::to_string(missing) + " unit(s) of level " + table.Level +
                                " are not on the map " + map.FileName() +
                                "; they are written without geometry");
        const std::string column = StyleColumn(table);
        if (column.empty())
            continue;
        if (classification) {
            writer.WriteStyle(TLayerStyle::FromClassification(*classification, table.Level, column));
        } else {
            // Without a given classification, one is built from the largest value of the styled
            // column.
            const auto own = TLayerStyle::MapClassification(LargestValue(table, column));
            writer.WriteStyle(TLayerStyle::FromClassification(*own, table.Level, column));
        }
    }
    // Reached only when every layer and style was written; an exception before it skips the
    // commit.
    writer.Commit();
}

TRasterReport TGisExport::WriteGeoTiff(const std::string& fileName, TFileSetCommit* set) {
    // Table throws when the GridCell level was not aggregated.
    const TGisTable& grid = Table("GridCell");
    TRasterReport report = TGeoTiffWriter::Write(fileName, grid, MapOf("GridCell"), set);
    if (report.UnitsWithoutCell > 0)
        warnings_.push_back(std::to_string(report.UnitsWithoutCell) +
                            " grid cell(s) are not on the grid map; they are not in the raster");
    return report;
}

}  // namespace mivo::gis
