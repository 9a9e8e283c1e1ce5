#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "common/Platform.h"
#include "core/framework/Interface.h"
#include "qtcommon/QtPlatform.h"
#include "support/TestSupport.h"

class QWidget;

namespace mivo {
class TMainForm;
class IProjectCase;
}  // namespace mivo

namespace mivo::test {

/// The Qt platform with its message boxes answered from a script (else the first of OK, Yes,
/// the first button) and recorded; documents and programs are recorded, not opened.
class TScriptedQtPlatform : public TQtPlatform {
  public:
    void PushAnswer(TModalResult answer) { answers_.push_back(answer); }
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }
    /// True when a message containing `part` was shown.
    bool Shown(const std::string& part) const;
    /// Called before a message box is answered (tests act on the window meanwhile).
    std::function<void(const std::string& text)> OnMessage;
    bool OpenDocument(const std::string& pathOrUrl) override;
    bool RunAndWait(const std::string& program, const std::string& parameters,
                    const std::string& workingFolder, ShowMode show) override;
    std::vector<std::string> Opened;
    std::vector<std::string> Started;
    /// What OpenDocument and RunAndWait answer (a missing browser, a program that fails to start).
    bool OpenSucceeds = true;
    bool RunSucceeds = true;

  protected:
    TModalResult ShowMessageBox(const std::string& text, TMsgDlgType type,
                                const TMsgDlgButtons& buttons) override;

  private:
    std::deque<TModalResult> answers_;
    std::vector<ShownMessage> messages_;
};

/// A fresh demo installation for each test, the program folder pointed at it, the single
/// instances made anew, and the scripted platform installed.
class Mivo2010Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the start-up steps and creates the main window (as the program does).
    std::unique_ptr<TMainForm> StartProgram(const QStringList& arguments = {});
    /// The active project's case with this name.
    Ref<IProjectCase> FindCase(const std::string& name) const;
    /// Saves a picture of the widget into the screenshot folder.
    static void Screenshot(QWidget* widget, const QString& name);

    std::unique_ptr<TempDir> folder_;
    std::string installation_;  ///< with trailing "/"
    std::string projectFile_;
    TScriptedQtPlatform platform_;
};

}  // namespace mivo::test
