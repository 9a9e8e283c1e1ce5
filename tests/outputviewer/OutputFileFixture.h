#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outputviewer/OutputFileText.h"
#include "outputviewer/core/ViewerSession.h"
#include "support/TestSupport.h"

namespace mivo::test {

/// A viewer installation in a temporary folder: Mivo2010.ini pointing the data folder and the
/// result database into it, a recording console platform, and a session on it.
class ViewerFixture {
  public:
    ViewerFixture(char separator = ',', char decimal = '.');
    TempDir Dir;
    ScopedConsolePlatform Platform;
    std::unique_ptr<TViewerSession> Session;

    /// Writes output file `name` (and, when `project` is given, its metadata file) and loads it.
    TLoadOutcome Load(const std::string& name, const std::vector<OutputRow>& rows,
                      const std::string& project = "p", const std::string& caseName = "c1",
                      const std::string& startYear = "2000", const std::string& endYear = "2005");
    /// Texts of the messages shown so far.
    std::vector<std::string> Messages();
};

}  // namespace mivo::test
