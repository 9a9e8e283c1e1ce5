#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Error.h"
#include "core/framework/AggregatedObservable.h"
#include "core/framework/AggregatedState.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/mapping/Geometry.h"
#include "map/Map.h"
#include "map/MapLayer.h"

namespace mivo {

/// Failures of the geometry finder, with its documented messages.
class EGeometryFinder : public EMivoError {
  public:
    using EMivoError::EMivoError;
};

class IAdminRegion;
class IGeoDataset;
class ILegend;

/// Turns selected areas into map geometries and administrative regions.
class IGeometryFinder : public virtual IInterface {
  public:
    /// One geometry per area, in order.
    virtual Ref<IIntfIndexedCollection> FindGeometries(const Ref<IPeriod>& period,
                                                       const Ref<IIntfCollection>& areas) = 0;
    /// The geometry of the area whose identity is "dataset#FeatureID".
    virtual Ref<IGeometry> FindGeometry(const Ref<IPeriod>& period, const Ref<IInterface>& area) = 0;
    /// Name objects ("regiondataset#FeatureID") of the regions whose extents agree with the areas'.
    virtual Ref<IIntfIndexedCollection> FindRegions(const Ref<IPeriod>& period,
                                                    const Ref<IIntfCollection>& areas) = 0;
    /// Code, name and geometry of the region behind an entry; empty when its dataset has no layer.
    virtual Ref<IAdminRegion> GetRegion(const Ref<IPeriod>& period, const Ref<IInterface>& regionEntry) = 0;
    /// The layer of the region dataset (after Prepare), or empty.
    virtual std::shared_ptr<TMapLayer> GetRegionLayer() = 0;
    /// The layer of the dataset "NUTS1_10K", or empty.
    virtual std::shared_ptr<TMapLayer> GetNuts1Layer() = 0;
    /// The part of an identity before the first "#"; "" without "#".
    virtual std::string GetDatasetID(const std::string& identity) const = 0;
    /// The part of a dataset identity after the first "_"; "" without "_".
    virtual std::string GetScaleOf(const std::string& datasetIdentity) const = 0;
    virtual std::string GetScale() const = 0;
    virtual void SetScale(const std::string& scale) = 0;
};

/// The geometry finder: a hidden map of its own on which it opens the layers of the geo datasets
/// (loaded once per start year), progress through its IState, observers through IObservable.
/// Create one per task: it keeps its loaded lists and opened layers for its lifetime.
class TGeometryFinder : public TAggregatedObservable,
                        public TAggregatedState,
                        public virtual IGeometryFinder {
  public:
    /// Reads the field names of [GeoCellFields] and [GeoRegionFields]; a missing section or key
    /// fails with the start-up failure text naming "TGeometryFinder". Attaches the observers of the
    /// live observer scopes (TGeometryFinderObserverScope).
    TGeometryFinder();

    Ref<IIntfIndexedCollection> FindGeometries(const Ref<IPeriod>& period,
                                               const Ref<IIntfCollection>& areas) override;
    Ref<IGeometry> FindGeometry(const Ref<IPeriod>& period, const Ref<IInterface>& area) override;
    Ref<IIntfIndexedCollection> FindRegions(const Ref<IPeriod>& period,
                                            const Ref<IIntfCollection>& areas) override;
    Ref<IAdminRegion> GetRegion(const Ref<IPeriod>& period, const Ref<IInterface>& regionEntry) override;
    std::shared_ptr<TMapLayer> GetRegionLayer() override;
    std::shared_ptr<TMapLayer> GetNuts1Layer() override;
    std::string GetDatasetID(const std::string& identity) const override;
    std::string GetScaleOf(const std::string& datasetIdentity) const override;
    std::string GetScale() const override { return scale_; }
    /// Takes the scale of the dataset of the first area, upper-cased ("NUTS1_10K#3" gives "10K");
    /// no areas leave the scale as it is.
    void SetScaleOfFirstArea(const Ref<IIntfIndexedCollection>& areas);
    void SetScale(const std::string& scale) override { scale_ = scale; }

    /// Loads datasets and legends for the period's start year (when not loaded for it yet) and
    /// opens the region layer named by the ".FinderLegend" item "Regions_" + Scale.
    void Prepare(const Ref<IPeriod>& period);
    /// The field names read at creation, positions 0 to 8 (X, Y, XYKey, WLV, NLV, "UC", "0",
    /// region code field, region name field).
    const std::vector<std::string>& GetFieldNames() const { return fieldNames_; }
    const std::string& GetRegionDatasetID() const { return regionDatasetID_; }
    Ref<IIntfIndexedCollection> GetGeoDatasets() const { return geoDatasets_; }
    Ref<IIntfIndexedCollection> GetLegends() const { return legends_; }
    /// The hidden map with the layers opened so far.
    const TMap& GetMap() const { return map_; }

  private:
    void EnsureGeoDatasets(const Ref<IPeriod>& period);
    void LoadGeoDatasets(const Ref<IPeriod>& period);
    void LoadLegends(const Ref<IPeriod>& period);
    Ref<IGeoDataset> FindDataset(const std::string& id) const;
    Ref<ILegend> FindLegend(const std::string& name) const;
    std::shared_ptr<TMapLayer> OpenLayer(const std::string& datasetId);
    Ref<IGeometry> SearchGeometry(const Ref<IInterface>& area);
    Ref<IGeometry> MakeGeometry(const TMapLayer& layer, const TMapRecordset& records) const;

    TMap map_;
    Ref<IIntfIndexedCollection> geoDatasets_;
    Ref<IIntfIndexedCollection> legends_;
    int geoDatasetsYear_ = 0;
    bool geoDatasetsLoaded_ = false;
    int legendsYear_ = 0;
    bool legendsLoaded_ = false;
    std::vector<std::string> fieldNames_;
    std::string scale_ = "10K";
    std::string regionDatasetID_;
};

}  // namespace mivo
