#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gis/GeoTiffWriter.h"
#include "gis/GisRequest.h"
#include "gis/GisTable.h"
#include "gis/OutputRowSource.h"

namespace mivo {
class TFileSetCommit;
}

namespace mivo::studio {
class TClassification;
}

namespace mivo::gis {

class TAreaMap;

/// Progress of a long step: what is done, and how far (0..1).
using TGisProgress = std::function<void(const std::string& step, double fraction)>;
/// The polygon map of a level.
using TAreaMapProvider = std::function<std::unique_ptr<TAreaMap>(const std::string& level)>;

/// The GIS export of `mivo gis` and of the result explorer: aggregates the rows of an output file or
/// of the result database per area unit, then writes the GeoPackage and the grid GeoTIFF.
class TGisExport {
  public:
    /// `maps` gives each level's map; by default the installation's (TAreaMap::ForLevel).
    explicit TGisExport(TGisRequest request, TAreaMapProvider maps = {});
    ~TGisExport();

    /// An output file (.csv, read with the locale's separators) or a result database (.sqlite,
    /// its table VALUES).
    static std::unique_ptr<IOutputRowSource> OpenSource(const std::string& fileName);

    /// Reads every row of the source once. Raises EGisError when no row passes the filter.
    void Aggregate(IOutputRowSource& source, const TGisProgress& progress = {});
    const std::vector<TGisTable>& Tables() const { return tables_; }
    /// The table of a level; raises EGisError when it was not aggregated.
    const TGisTable& Table(const std::string& level) const;
    std::int64_t RowsRead() const { return rowsRead_; }
    std::int64_t RowsPassed() const { return rowsPassed_; }

    /// One layer per level (of `levels`; all when empty) with its style. The style classifies
    /// `StyleColumn` by `classification`, by default the map's classification from 0 to that
    /// column's largest value.
    /// With a set, the file is put in place by the set's commit, with the set's other files.
    void WriteGeoPackage(const std::string& fileName, const std::vector<std::string>& levels = {},
                         const studio::TClassification* classification = nullptr,
                         TFileSetCommit* set = nullptr);
    /// The grid level as a GeoTIFF; the request must have held the level "GridCell".
    TRasterReport WriteGeoTiff(const std::string& fileName, TFileSetCommit* set = nullptr);

    /// The column a layer's style colours by: the first indicator's mean, or its first statistic
    /// other than the count, or its first statistic.
    static std::string StyleColumn(const TGisTable& table);
    /// The largest value of a column over the units; -1 when none has a value (as the map's largest
    /// mean of an empty result).
    static double LargestValue(const TGisTable& table, const std::string& column);

    /// What the export noticed on the way (units a map lacks).
    const std::vector<std::string>& Warnings() const { return warnings_; }

  private:
    TAreaMap& MapOf(const std::string& level);

    TGisRequest request_;
    TAreaMapProvider provider_;
    std::vector<std::pair<std::string, std::unique_ptr<TAreaMap>>> maps_;
    std::vector<TGisTable> tables_;
    std::vector<std::string> warnings_;
    std::int64_t rowsRead_ = 0;
    std::int64_t rowsPassed_ = 0;
};

}  // namespace mivo::gis
