/*
 * Creates the program's single instances one at a time, while a borderless splash window shows
 * each step's message. StartupSteps gives the ordered list, RunStartupSteps calls each step's
 * Create after updating the status line, and the first failure stops the run with an EMivoError.
 * Its text names the class that could not be created and the error message. The form forces a
 * repaint on each status change, because the steps run on the GUI thread without returning to the
 * event loop.
 */
#include "mivo2010/StartupForm.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "common/Error.h"
#include "common/Format.h"
#include "common/SupportContact.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/DebugManager.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/SchemaManager.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DomainManager.h"

namespace mivo {

TStartupForm::TStartupForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle("Opstarten ...");
    setObjectName("StartupForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* picture = new QLabel(this);
    picture->setObjectName("imgStartup");
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(420, 200);
    picture->setText(
        "<div style='font-size:36pt;font-weight:bold;color:#ffffff'>MIVO 2010</div>"
        "<div style='font-size:11pt;color:#e0f0ff'>Indicators for the use of plant-protection "
        "products</div>");
    picture->setStyleSheet("background-color:#1f5f8b;");
    layout->addWidget(picture);
    status_ = new QLabel(" Initialisation ...", this);
    status_->setObjectName("lblStatus");
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(status_);
    adjustSize();
    // Centres the window on the primary screen; with no screen it stays where Qt puts it.
    if (auto* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TStartupForm::SetStatus(const QString& text) {
    status_->setText(text);
    status_->repaint();
    // Runs pending events so the new text shows during a long blocking step; user input is left
    // queued so clicks cannot act on a half-started program.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TStartupForm::Status() const {
    return status_->text();
}

std::vector<TStartupStep> StartupSteps(const std::vector<std::string>& arguments) {
    // Order matters: each getter creates its instance on first call, so the list sets the order in
    // which they are built.
    std::vector<TStartupStep> steps = {
        {"Initialize Data Manager ...", "TDataManager", [] { GetDataManager(); }},
        {"Initialize Domain Manager ...", "TDomainManager", [] { GetDomainManager(); }},
        {"Initialize Scheme Manager ...", "TSchemaManager", [] { GetSchemaManager(); }},
        {"Initialize Project Facilitator ...", "TProjectFacilitator", [] { GetProjectFacilitator(); }},
        {"Initialize Case Calculator...", "TCaseCalculator", [] { GetCaseCalculator(); }},
    };
    TStartupStep debug{"create debug window", "TDebugManager", [] { GetDebugManager(); }};
    // The argument match ignores case. With no arguments the list has 6 steps; with "-debug" it
    // has 7, as the debug step is added once more below.
    for (const auto& argument : arguments)
        if (SameText(argument, "-DEBUG"))
            steps.push_back(debug);
    steps.push_back(debug);
    return steps;
}

std::string StartupFailureText(const std::string& className, const std::string& error) {
    return Format(
               "The application tries to create an object type %s, but it failed with the following "
               "errormessage: \r\r*****\r%s\r*****\r\rAs this is a necessary object for the program to "
               "operate, the application needs to halt. Contact Pellandor for support (",
               {className, error}) +
           kSupportEmailAddress +
           "). Please, when reporting this error give as much information about the circumstances under "
           "which the error occured. This text can be copied to the clipboard with Ctrl+C.";
}

void RunStartupSteps(const std::vector<TStartupStep>& steps, TStartupForm* form) {
    for (const auto& step : steps) {
        if (form)
            form->SetStatus(QString::fromStdString(step.Message));
        try {
            step.Create();
        } catch (const std::exception& e) {
            // Any std::exception from a step, whatever its type, becomes an EMivoError that holds
            // the failing class name; later steps are not run.
            throw EMivoError(StartupFailureText(step.ClassName, e.what()));
        }
    }
}

}  // namespace mivo
