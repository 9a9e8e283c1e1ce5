#include "demo/DemoShapeFiles.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <functional>
#include <mutex>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "demo/DemoError.h"
#include "demo/DemoGeography.h"

namespace mivo::demo {

namespace {

// ETRS89 / LAEA Europe in the ESRI form of a .prj file, written directly so no projection database
// is needed.
const char* const kLaeaPrj =
    "PROJCS[\"ETRS89_LAEA_Europe\",GEOGCS[\"GCS_ETRS_1989\",DATUM[\"D_ETRS_1989\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER[\"False_Easting\",4321000.0],"
    "PARAMETER[\"False_Northing\",3210000.0],PARAMETER[\"Central_Meridian\",10.0],"
    "PARAMETER[\"Latitude_Of_Origin\",52.0],UNIT[\"Meter\",1.0]]";

struct TField {
    const char* Name;
    OGRFieldType Type;
    int Width;
};

class TShapeWriter {
  public:
    TShapeWriter(const std::string& fileName, const std::vector<TField>& fields) : fileName_(fileName) {
        static std::once_flag registered;
        std::call_once(registered, [] { GDALAllRegister(); });
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
        if (!driver)
            throw EDemoError(
                "The shape file writer is not available (GDAL has no \"ESRI Shapefile\" driver)");
        std::error_code ec;
        for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            std::filesystem::remove(ChangeFileExt(fileName, ext), ec);
        dataset_.reset(driver->Create(fileName.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!dataset_)
            throw EDemoError(
                Format("Unable to create the shape file %s: %s", {fileName, CPLGetLastErrorMsg()}));
        // A fixed date in the attribute file keeps the files the same from one day to the next.
        char** options = nullptr;
        options = CSLSetNameValue(options, "DBF_DATE_LAST_UPDATE", "2010-01-01");
        options = CSLSetNameValue(options, "ENCODING", "UTF-8");
        layer_ = dataset_->CreateLayer(ExtractFileName(ChangeFileExt(fileName, "")).c_str(), nullptr,
                                       wkbPolygon, options);
        CSLDestroy(options);
        if (!layer_)
            throw EDemoError(
                Format("Unable to create the layer of %s: %s", {fileName, CPLGetLastErrorMsg()}));
        for (const TField& f : fields) {
            OGRFieldDefn defn(f.Name, f.Type);
            if (f.Width > 0)
                defn.SetWidth(f.Width);
            if (layer_->CreateField(&defn) != OGRERR_NONE)
                throw EDemoError(Format("Unable to add the field %s to %s", {f.Name, fileName}));
        }
    }

    void Add(const std::vector<TDemoPolygon>& shape, const std::function<void(OGRFeature&)>& fill) {
        OGRFeature feature(layer_->GetLayerDefn());
        fill(feature);
        auto ring = [](const TDemoRing& points) {
            auto r = std::make_unique<OGRLinearRing>();
            for (const auto& [x, y] : points)
                r->addPoint(x, y);
            return r;
        };
        if (shape.size() == 1) {
            OGRPolygon polygon;
            polygon.addRingDirectly(ring(shape[0].Outer).release());
            for (const auto& hole : shape[0].Holes)
                polygon.addRingDirectly(ring(hole).release());
            feature.SetGeometry(&polygon);
        } else {
            OGRMultiPolygon multi;
            for (const auto& part : shape) {
                auto polygon = std::make_unique<OGRPolygon>();
                polygon->addRingDirectly(ring(part.Outer).release());
                for (const auto& hole : part.Holes)
                    polygon->addRingDirectly(ring(hole).release());
                multi.addGeometryDirectly(polygon.release());
            }
            feature.SetGeometry(&multi);
        }
        if (layer_->CreateFeature(&feature) != OGRERR_NONE)
            throw EDemoError(
                Format("Unable to write a feature to %s: %s", {fileName_, CPLGetLastErrorMsg()}));
    }

    void Close() {
        layer_ = nullptr;
        dataset_.reset();
        WriteFileAtomic(ChangeFileExt(fileName_, ".prj"), kLaeaPrj);
    }

  private:
    struct TCloser {
        void operator()(GDALDataset* d) const { GDALClose(d); }
    };
    std::string fileName_;
    std::unique_ptr<GDALDataset, TCloser> dataset_;
    OGRLayer* layer_ = nullptr;
};

}  // namespace

void TDemoShapeFiles::Write(const std::string& folder, const TDemoGeography& geography) {
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    const auto& countries = geography.Countries();
    const auto& regions = geography.Regions();
    {
        TShapeWriter w(dir + kCountriesFile, {{"FeatureID", OFTInteger, 8},
                                              {"NUTS", OFTString, 5},
                                              {"NUTS0", OFTString, 2},
                                              {"NAME", OFTString, 60}});
        for (std::size_t c = 0; c < countries.size(); ++c) {
            w.Add(geography.Outline(geography.CountryCells(static_cast<int>(c))), [&](OGRFeature& f) {
                f.SetField("FeatureID", countries[c].FeatureID);
                f.SetField("NUTS", countries[c].Code.c_str());
                f.SetField("NUTS0", countries[c].Code.c_str());
                f.SetField("NAME", countries[c].Name.c_str());
            });
        }
        w.Close();
    }
    {
        TShapeWriter w(dir + kRegionsFile, {{"FeatureID", OFTInteger, 8},
                                            {"NUTS", OFTString, 5},
                                            {"NUTS0", OFTString, 2},
                                            {"NUTS1", OFTString, 5},
                                            {"NAME", OFTString, 60}});
        for (const TDemoRegion& region : regions) {
            w.Add(geography.Outline(region.Cells), [&](OGRFeature& f) {
                f.SetField("FeatureID", region.FeatureID);
                f.SetField("NUTS", region.Code.c_str());
                f.SetField("NUTS0", countries[region.Country].Code.c_str());
                f.SetField("NUTS1", region.Code.c_str());
                f.SetField("NAME", region.Name.c_str());
            });
        }
        w.Close();
    }
    {
        TShapeWriter w(dir + kGridFile, {{"FeatureID", OFTInteger, 8},
                                         {"CELLCODE", OFTString, 16},
                                         {"GRIDID", OFTString, 16},
                                         {"X", OFTInteger, 8},
                                         {"Y", OFTInteger, 8},
                                         {"WLV", OFTInteger, 5},
                                         {"NLV", OFTInteger, 5},
                                         {"NUTS0", OFTString, 2},
                                         {"NUTS1", OFTString, 5}});
        for (const TDemoCell& cell : geography.Cells()) {
            const double x0 = double(cell.E) * kCellSize_m, y0 = double(cell.N) * kCellSize_m;
            const double x1 = x0 + kCellSize_m, y1 = y0 + kCellSize_m;
            const TDemoPolygon square{{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}, {}};
            const TDemoRegion& region = regions[cell.Region];
            w.Add({square}, [&](OGRFeature& f) {
                f.SetField("FeatureID", cell.FeatureID);
                f.SetField("CELLCODE", cell.Id.c_str());
                f.SetField("GRIDID", cell.Id.c_str());
                f.SetField("X", cell.CentreX_m());
                f.SetField("Y", cell.CentreY_m());
                f.SetField("WLV", cell.E);
                f.SetField("NLV", cell.N);
                f.SetField("NUTS0", countries[region.Country].Code.c_str());
                f.SetField("NUTS1", region.Code.c_str());
            });
        }
        w.Close();
    }
}

}  // namespace mivo::demo
