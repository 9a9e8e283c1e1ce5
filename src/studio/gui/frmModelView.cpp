/*
 * Opens a result in a top-level window of its own. ShowResult creates the host and makes the frame
 * for the requested kind as the host's child. SetView keeps that frame and adds it to the
 * zero-margin vertical layout that the constructor set up. ShowResult then shows the window and
 * fills the view from the result set. If filling throws, the window is closed, which with
 * WA_DeleteOnClose frees it together with the frame, and the exception goes on to the caller.
 */
#include "studio/gui/frmModelView.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "studio/gui/fraAbstractView.h"
#include "studio/gui/fraCumGraph.h"
#include "studio/gui/fraLineGraph.h"
#include "studio/gui/fraMapView.h"
#include "studio/gui/fraPieGraph.h"
#include "studio/gui/fraReport.h"

namespace mivo::studio {

TfrmModelView::TfrmModelView(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Mivo Model View");
    setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for the distribution report of a break-down by two levels where the screen allows.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 1024);
    // The available screen size minus a margin, kept within 1000–1260 by 600–700: a 1920×1080 area
    // gives 1260×700, and a 1024×768 area gives 1000×688.
    resize(std::clamp(screen.width() - 40, 1000, 1260), std::clamp(screen.height() - 80, 600, 700));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TfrmModelView::SetView(TfraAbstractView* view) {
    view_ = view;
    layout()->addWidget(view);
}

TfrmModelView* ShowResult(TViewKind kind, TResultSet& set, QWidget* parent) {
    auto* host = new TfrmModelView(parent);
    TfraAbstractView* view = nullptr;
    switch (kind) {
        case TViewKind::Map:
            view = new TfraMapView(host);
            break;
        case TViewKind::Report:
            view = new TfraReport(host);
            break;
        case TViewKind::Cumulative:
            view = new TfraCumGraph(host);
            break;
        case TViewKind::Pie:
            view = new TfraPieGraph(host);
            break;
        case TViewKind::TimeSeries:
            view = new TfraLineGraph(host);
            break;
    }
    host->SetView(view);
    host->show();
    try {
        view->ShowResultSet(set);
    } catch (...) {
        host->close();
        throw;
    }
    return host;
}

}  // namespace mivo::studio
