#pragma once

#include <string>

#include <QObject>
#include <QString>

class QAction;

namespace mivo::studio {

class TfraMapView;

/// "Save as GeoPackage…" and "Save as GeoTIFF…" of a map view: what the map shows (its indicator,
/// selection, detail level and classes) aggregated from the result database as `mivo gis` does and
/// written for desktop GIS. The actions join the view's toolbar.
class TGisSaveActions : public QObject {
    Q_OBJECT
  public:
    /// `database`: the result database the view's result set was built from.
    TGisSaveActions(TfraMapView* view, std::string database);

    QAction* SaveGeoPackageAction() const { return saveGeoPackage_; }
    QAction* SaveGeoTiffAction() const { return saveGeoTiff_; }
    /// Writes without asking for the name; raises on failure.
    void SaveGeoPackage(const QString& fileName);
    void SaveGeoTiff(const QString& fileName);

  private:
    void AskAndSave(const QString& title, const QString& filter, const QString& suffix, bool geoPackage);

    TfraMapView* view_;
    std::string database_;
    QAction* saveGeoPackage_;
    QAction* saveGeoTiff_;
};

}  // namespace mivo::studio
