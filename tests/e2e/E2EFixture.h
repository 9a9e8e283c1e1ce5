#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine/CaseRun.h"
#include "core/project/ProjectCase.h"
#include "demo/DemoInstallation.h"
#include "support/TestSupport.h"

namespace mivo::e2e {

/// A demo installation made once for the suite; every shared instance points at it, as `mivo run`
/// does with `--install`.
class E2ETest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Drops every shared instance so the next use reads the installation anew.
    static void ResetAll();
    /// Opens the demo project and activates the region case, keeping only its first `compounds`
    /// compounds so that a run takes a few seconds.
    Ref<IProjectCase> OpenRegionCase(int compounds, const std::string& projectFile = {});
    /// A separate installation for a test that changes its databases; shared instances point at it.
    demo::TDemoSummary MakeOwnInstallation(test::TempDir& dir);
    /// Runs the active case with that many threads.
    TCaseRunResult RunCase(int threads);

    static std::string Installation() { return summary_->Folder; }
    static const demo::TDemoSummary& Summary() { return *summary_; }

    test::ScopedConsolePlatform platform;

  private:
    static std::unique_ptr<test::TempDir> dir_;
    static std::unique_ptr<demo::TDemoSummary> summary_;
};

/// What a process of the command-line tool gave.
struct TProcessOutcome {
    int ExitCode = -1;
    std::string Text;  ///< stdout and stderr
};
/// Runs `mivo` with the arguments and waits for it; its console output goes to `log` too.
/// `environment` holds NAME=VALUE settings added to the child's environment.
TProcessOutcome RunMivoProcess(const std::vector<std::string>& arguments, const std::string& log,
                               const std::vector<std::string>& environment = {});

/// The fields of one line of the output file.
std::vector<std::string> Fields(const std::string& line, char separator = ',');
/// Every row of an output file has as many fields as its header (RunCase checks each run's output).
void ExpectRectangular(const std::string& outputFile);
/// The lines of a file split at CR LF (the last, empty piece dropped).
std::vector<std::string> FileLines(const std::string& path);

/// A copy of the project file beside it ("Small project.xml") whose cases keep their first crop and
/// first two compounds, so that a run takes a moment; returns its path.
std::string SmallProject(const std::string& projectFile);

}  // namespace mivo::e2e
