// The output viewer: a desktop program of its own that shows one output file of a case run.
#include <QApplication>
#include <QDir>

#include "common/Platform.h"
#include "common/ProgramFolders.h"
#include "outputviewer/core/ViewerSession.h"
#include "outputviewer/gui/frmMain.h"
#include "outputviewer/maps/AreaNamesFromMaps.h"
#include "qtcommon/QtPlatform.h"
#include "qtcommon/SingleInstance.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mivo Output Viewer"));

    // One instance at a time: a second start brings the first window forward and ends.
    mivo::TSingleInstance instance(QDir::cleanPath(QCoreApplication::applicationFilePath()));
    if (!instance.TryRun()) {
        instance.ActivateRunningInstance();
        return 0;
    }

    mivo::TQtPlatform platform;
    mivo::SetPlatform(&platform);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    int result = 0;
    {
        auto session = mivo::TViewerSession::Start(mivo::ProgramFolder(), arguments);
        session->SetAreaNameSource([paths = session->Paths()] { return mivo::ReadAreaNamesFromMaps(paths); });
        mivo::TfrmMain window(std::move(session));
        platform.SetDialogParent(&window);
        QObject::connect(&instance, &mivo::TSingleInstance::ActivationRequested, &window,
                         &mivo::TfrmMain::BringToFront);
        window.show();
        result = QApplication::exec();
        platform.SetDialogParent(nullptr);
    }
    mivo::SetPlatform(nullptr);
    return result;
}
