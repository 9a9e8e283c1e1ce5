#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "common/Platform.h"
#include "outputviewer/gui/frmMain.h"
#include "outputviewer/OutputFileText.h"
#include "support/TestSupport.h"

class QAction;

namespace mivo::test {

/// One row of a small output file; indicators not named are 0 with status 0.
using ViewerRow = OutputRow;

/// Header and rows of an output file as a case run writes it, with the given separator.
std::string ViewerOutputFile(const std::vector<ViewerRow>& rows, char separator);

/// The recording console platform, with a scripted process list: processes can be listed and
/// "ended" without touching a real one.
class ScriptedPlatform : public ConsolePlatform {
  public:
    std::vector<ProcessInfo> Processes;
    std::vector<int> Terminated;
    std::vector<ProcessInfo> ListProcesses() override { return Processes; }
    bool TerminateProcess(int pid) override {
        Terminated.push_back(pid);
        return true;
    }
};

/// A viewer installation in a temporary folder: program folder with Mivo2010.ini, data folder with
/// MivoSession.ini naming the last output, an output file with its metadata, a result database
/// with its version table, and the main window on it. Dialogs go to a scripted platform.
class ViewerWindowFixture {
  public:
    explicit ViewerWindowFixture(const std::vector<ViewerRow>& rows, std::vector<std::string> arguments = {});
    ~ViewerWindowFixture();

    TempDir Dir;
    ScriptedPlatform Platform;
    std::string OutputFile;
    std::string ResultDb;
    std::unique_ptr<TfrmMain> Window;

    QAction* Action(const char* name) const;
    template <typename T>
    T* Child(const char* name) const {
        return Window->findChild<T*>(QString::fromLatin1(name));
    }
    /// Texts of the messages shown so far.
    std::vector<std::string> Messages() const;
};

/// Rows of two compounds in the start and end year (and one in another year).
std::vector<ViewerRow> SampleRows();

}  // namespace mivo::test
