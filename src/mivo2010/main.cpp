// mivo2010: the model application's desktop program.
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "common/Platform.h"
#include "mivo2010/MainForm.h"
#include "mivo2010/StartupForm.h"
#include "qtcommon/QtPlatform.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Mivo 2010");
    QApplication::setApplicationDisplayName("Mivo 2010");
    // The program's own texts use "." as decimal separator whatever the regional settings; Qt has
    // just taken the environment's locale for the C library, so numbers go back to the C locale.
    // The output file's separators are read from the environment, not from here.
    std::setlocale(LC_NUMERIC, "C");

    mivo::TQtPlatform platform;
    mivo::SetPlatform(&platform);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::vector<std::string> plain;
    for (const auto& argument : arguments)
        plain.push_back(argument.toStdString());

    int result = 0;
    {
        std::unique_ptr<mivo::TMainForm> mainForm;
        try {
            mivo::TStartupForm startup;
            startup.show();
            startup.repaint();
            QApplication::processEvents();
            mivo::RunStartupSteps(mivo::StartupSteps(plain), &startup);
            startup.SetStatus("Building User Interface ...");
            mainForm = std::make_unique<mivo::TMainForm>(arguments);
            platform.SetDialogParent(mainForm.get());
            startup.SetStatus("Starting Application ...");
            startup.close();
        } catch (const std::exception& e) {
            platform.MessageDlg(e.what(), mivo::TMsgDlgType::mtError, {mivo::TMsgDlgBtn::mbAbort});
            mivo::SetPlatform(nullptr);
            return 1;
        }
        mainForm->show();
        result = QApplication::exec();
        platform.SetDialogParent(nullptr);
    }
    mivo::SetPlatform(nullptr);
    return result;
}
