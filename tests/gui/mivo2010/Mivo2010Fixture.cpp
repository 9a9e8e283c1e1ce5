#include "Mivo2010Fixture.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "core/engine/CaseCalculator.h"
#include "core/engine/DebugManager.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/project/SchemaManager.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DomainManager.h"
#include "demo/DemoInstallation.h"
#include "mivo2010/MainForm.h"
#include "mivo2010/StartupForm.h"

namespace mivo::test {

namespace {

// Widgets need an application object; it is made once, before the first test runs.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_gui_mivo2010";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

void ResetInstances() {
    SetDebugManager(nullptr);
    ResetCaseCalculator();
    ResetProjectFacilitator();
    ResetSchemaManager();
    ResetDomainManager();
    ResetDataManager();
    ResetIniComponent();
    ResetProgramFolders();
}

}  // namespace

bool TScriptedQtPlatform::Shown(const std::string& part) const {
    for (const auto& message : messages_)
        if (message.Text.find(part) != std::string::npos)
            return true;
    return false;
}

TModalResult TScriptedQtPlatform::ShowMessageBox(const std::string& text, TMsgDlgType type,
                                                 const TMsgDlgButtons& buttons) {
    if (OnMessage)
        OnMessage(text);
    TModalResult answer = mrNone;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else {
        for (auto preferred : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes})
            for (auto button : buttons)
                if (button == preferred && answer == mrNone)
                    answer = ModalResultOf(button);
        if (answer == mrNone && !buttons.empty())
            answer = ModalResultOf(buttons.front());
    }
    messages_.push_back({text, type, buttons, answer});
    return answer;
}

bool TScriptedQtPlatform::OpenDocument(const std::string& pathOrUrl) {
    Opened.push_back(pathOrUrl);
    return OpenSucceeds;
}

bool TScriptedQtPlatform::RunAndWait(const std::string& program, const std::string&, const std::string&,
                                     ShowMode) {
    Started.push_back(program);
    return RunSucceeds;
}

void Mivo2010Test::SetUp() {
    folder_ = std::make_unique<TempDir>();
    demo::TDemoOptions options;
    options.Folder = folder_->File("install");
    auto summary = demo::CreateDemoInstallation(options);
    installation_ = summary.Folder;
    projectFile_ = summary.ProjectFile;
    ResetInstances();
    SetProgramFolder(installation_);
    SetPlatform(&platform_);
}

void Mivo2010Test::TearDown() {
    ResetInstances();
    SetPlatform(nullptr);
    SetProgramFolder("");
    folder_.reset();
}

std::unique_ptr<TMainForm> Mivo2010Test::StartProgram(const QStringList& arguments) {
    std::vector<std::string> plain;
    for (const auto& argument : arguments)
        plain.push_back(argument.toStdString());
    RunStartupSteps(StartupSteps(plain), nullptr);
    auto form = std::make_unique<TMainForm>(arguments);
    form->show();
    QApplication::processEvents();
    return form;
}

Ref<IProjectCase> Mivo2010Test::FindCase(const std::string& name) const {
    auto project = GetProjectFacilitator()->GetActiveProject();
    if (!project)
        return nullptr;
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto descriptive = Supports<IDescriptive>(cases->GetItem(i));
        if (descriptive && SameText(descriptive->GetName(), name))
            return Supports<IProjectCase>(cases->GetItem(i));
    }
    return nullptr;
}

void Mivo2010Test::Screenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(MIVO_SCREENSHOT_DIR);
    QApplication::processEvents();
    widget->grab().save(QString(MIVO_SCREENSHOT_DIR) + "/" + name + ".png");
}

}  // namespace mivo::test
