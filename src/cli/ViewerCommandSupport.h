#pragma once

#include <memory>
#include <string>

#include "outputviewer/core/ViewerSession.h"

namespace mivo::cli {

/// Prints each new progress text of the output viewer's jobs to stderr.
class ViewerConsoleProgress : public IViewerProgress {
  public:
    void Show(const TProgressInfo& info) override;
    void Hide() override {}

  private:
    std::string last_;
};

/// A viewer session on an installation (its Mivo2010.ini), with the locale's separators: the folder
/// `install` when given, else one found above `outputFile`, else this program's own. `resultDb`, when
/// given, replaces the configured result database.
std::unique_ptr<TViewerSession> MakeViewerSession(const std::string& install, const std::string& outputFile,
                                                  const std::string& resultDb = "");

/// Loads an output file; false (and exit code 1) when it was not loaded. The reason has been shown.
bool LoadForCommand(TViewerSession& session, const std::string& outputFile);

}  // namespace mivo::cli
