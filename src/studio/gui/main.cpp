/*
 * Starts the studio: sets up the Qt application and its platform, shows the splash, and ends with
 * code 1 when no startup proxy is made. Otherwise it runs the main window until the event loop
 * quits, then removes temporary files and unsets the platform.
 */
#include <QApplication>

#include "common/Platform.h"
#include "qtcommon/QtPlatform.h"
#include "studio/core/AggregatorProxy.h"
#include "studio/core/TempFiles.h"
#include "studio/gui/CloseRequestListener.h"
#include "studio/gui/StudioStartup.h"
#include "studio/gui/frmMain.h"
#include "studio/gui/frmSplash.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mivo Studio");
    mivo::TQtPlatform platform;
    mivo::SetPlatform(&platform);

    const bool debug = mivo::studio::IsDebugArgument(argc, argv);
    mivo::studio::TfrmSplash::ShowSplash();
    auto proxy = mivo::studio::CreateStartupProxy();
    if (!proxy) {
        mivo::SetPlatform(nullptr);
        return 1;
    }
    int result = 0;
    {
        mivo::studio::TfrmMain window(std::move(proxy), debug);
        platform.SetDialogParent(&window);
        window.show();
        // The output viewer asks through this channel before it replaces the result database.
        mivo::studio::TCloseRequestListener closeRequests;
        QObject::connect(&closeRequests, &mivo::studio::TCloseRequestListener::CloseRequested, &window,
                         &QWidget::close);
        result = QApplication::exec();
    }
    mivo::studio::RemoveTempFiles();
    mivo::SetPlatform(nullptr);
    return result;
}
