/*
 * Adds two save actions to a map view and, when one is triggered, asks for a file name and exports
 * the view's current result set, with the view's classification for GeoPackage, through the GIS
 * exporter. The object is a child of the view and lives as long as it. Export failures are shown
 * as an error message instead of being passed on.
 */
#include "studio/gui/GisSaveActions.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QToolBar>

#include "common/Error.h"
#include "common/Platform.h"
#include "gis/MapGisExport.h"
#include "studio/gui/fraMapView.h"

namespace mivo::studio {

namespace {

// Shows the wait cursor for its lifetime; the destructor restores it even when the export throws.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TGisSaveActions::TGisSaveActions(TfraMapView* view, std::string database)
    : QObject(view), view_(view), database_(std::move(database)) {
    saveGeoPackage_ = new QAction(QString::fromUtf8("Save as GeoPackage…"), view);
    saveGeoPackage_->setObjectName("actSaveGeoPackage");
    saveGeoTiff_ = new QAction(QString::fromUtf8("Save as GeoTIFF…"), view);
    saveGeoTiff_->setObjectName("actSaveGeoTiff");
    QToolBar* toolbar = view->findChild<QToolBar*>();
    for (QAction* action : {saveGeoPackage_, saveGeoTiff_}) {
        view->addAction(action);
        // Each action is always added to the view; the toolbar gets it only when the view has a
        // toolbar.
        if (toolbar)
            toolbar->addAction(action);
    }
    connect(saveGeoPackage_, &QAction::triggered, this,
            [this] { AskAndSave("Save as GeoPackage", "GeoPackage (*.gpkg)", "gpkg", true); });
    connect(saveGeoTiff_, &QAction::triggered, this,
            [this] { AskAndSave("Save as GeoTIFF", "GeoTIFF (*.tif *.tiff)", "tif", false); });
}

void TGisSaveActions::AskAndSave(const QString& title, const QString& filter, const QString& suffix,
                                 bool geoPackage) {
    QFileDialog dialog(view_->window(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // A name typed without a suffix gets it added, e.g. "result" becomes "result.gpkg".
    dialog.setDefaultSuffix(suffix);
    // Cancelling, or accepting with no file chosen, does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        if (geoPackage)
            SaveGeoPackage(dialog.selectedFiles().first());
        else
            SaveGeoTiff(dialog.selectedFiles().first());
    } catch (const std::exception& e) {
        // Every failure, including the missing result set, ends here as an error message.
        GetPlatform().ShowError(e.what());
    }
}

void TGisSaveActions::SaveGeoPackage(const QString& fileName) {
    // Checked before the wait cursor is set, so this failure shows no busy cursor.
    if (!view_->ResultSet())
        throw EMivoError("The map shows no result set yet");
    TBusyCursor busy;
    // A new exporter is built for each save from the shown result set and the database name.
    gis::TMapGisExport(*view_->ResultSet(), database_)
        .SaveGeoPackage(fileName.toStdString(), view_->Classification());
}

void TGisSaveActions::SaveGeoTiff(const QString& fileName) {
    if (!view_->ResultSet())
        throw EMivoError("The map shows no result set yet");
    TBusyCursor busy;
    gis::TMapGisExport(*view_->ResultSet(), database_).SaveGeoTiff(fileName.toStdString());
}

}  // namespace mivo::studio
