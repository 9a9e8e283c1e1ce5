// Times what a case run loads before it computes: activating the case (crops, compounds, parameters),
// the applications of the case's period (read for every region of the installation at once), and the
// grid cells of every region of the installation, one region after the other as the run loads them.
// Prints one line per region and totals, with wall and CPU seconds.
// Run: bench_scale_load PROJECT.xml CASE
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/Error.h"
#include "common/Format.h"
#include "common/IniComponent.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "common/sqlite/SqliteDatabase.h"
#include "core/framework/AspectIntf.h"
#include "core/framework/IntfIndexedCollection.h"
#include "core/framework/PersistentIntfCollection.h"
#include "core/project/CalculationSet.h"
#include "core/project/Project.h"
#include "core/project/ProjectCase.h"
#include "core/project/ProjectFacilitator.h"
#include "core/refdata/DataManager.h"
#include "core/refdata/DomainManager.h"
#include "core/refdata/QueryObjects.h"

using namespace mivo;
using Clock = std::chrono::steady_clock;

namespace {

// Wall seconds elapsed since `since`, on the steady clock.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// User plus system CPU time of this process. For example, 1 s 500000 µs user and 0 s 250000 µs
// system gives 1.75.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes wall and CPU readings when constructed; Text reports how much of each has passed since
// then.
struct Timer {
    Clock::time_point wall = Clock::now();
    double cpu = CpuSeconds();
    std::string Text() const {
        return Format("%.3f s wall, %.3f s cpu", {Seconds(wall), CpuSeconds() - cpu});
    }
};

// Returns the first case whose name matches by SameText, or nullptr; items without a case or name
// interface are skipped.
Ref<IProjectCase> FindCase(const Ref<IProject>& project, const std::string& name) {
    auto cases = project->GetCases();
    for (int i = cases->First(); i <= cases->Last(); ++i) {
        auto aCase = Supports<IProjectCase>(cases->GetItem(i));
        auto descriptive = Supports<IDescriptive>(aCase);
        if (aCase && descriptive && SameText(descriptive->GetName(), name))
            return aCase;
    }
    return nullptr;
}

// A load that returns nothing counts as zero cells.
int Count(const Ref<IPersistentIntfCollection>& loaded) {
    return loaded ? loaded->GetItems()->GetCount() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks a usage error, kept apart from the failure code 1.
    if (argc < 3) {
        std::cerr << "usage: bench_scale_load PROJECT.xml CASE\n";
        return 2;
    }
    try {
        const std::filesystem::path projectFile = std::filesystem::absolute(argv[1]);
        // The installation is the folder above "projects and cases".
        SetProgramFolder(projectFile.parent_path().parent_path().string() + "/");
        ResetProgramFolders();
        ResetIniComponent();

        Timer activation;
        auto project = GetProjectFacilitator()->OpenProject(projectFile.string());
        if (!project)
            throw EMivoError("The project could not be opened: " + projectFile.string());
        auto aCase = FindCase(project, argv[2]);
        if (!aCase)
            throw EMivoError(std::string("No case named ") + argv[2]);
        // Activation loads the case's crops, compounds and parameters, so it is timed with opening
        // the project.
        aCase->SetActive(true);
        std::cout << "open project, activate case:   " << activation.Text() << "\n";

        Timer applications;
        // Timed on its own: the applications of the period for every region, read in one call.
        GetDomainManager()->LoadCaseObjects();
        const auto applicationCount = GetDomainManager()->GetApplications().size();
        std::cout << Format("applications of the period:    %d applications, ", {applicationCount})
                  << applications.Text() << "\n";

        // Every NUTS1 region of the installation, as the grid cell table names them.
        const int year = Supports<IPeriod>(aCase)->GetStartYear();
        std::vector<std::string> regions;
        {
            SqliteDatabase db(aCase->GetCalculationSet()->GetMivoDbFileName(),
                              SqliteDatabase::OpenMode::ReadOnly);
            auto statement = db.Prepare("SELECT DISTINCT NUTS1 FROM GRIDCELLS_10K ORDER BY NUTS1");
            while (statement.Step())
                regions.push_back(statement.GetText(0));
        }
        Timer all;
        int cells = 0;
        double slowest = 0;
        std::string slowestRegion;
        // Regions are loaded one after another in the table's order, each timed alone, and the
        // slowest one is kept.
        for (const auto& region : regions) {
            const auto start = Clock::now();
            const int n = Count(GetDataManager()->Load(TQueryGridCells(year, region, "10K")));
            const double seconds = Seconds(start);
            if (seconds > slowest) {
                slowest = seconds;
                slowestRegion = region;
            }
            std::cout << Format("  grid cells of %s: %d in %.3f s", {region, n, seconds}) << "\n";
            cells += n;
        }
        // Wall time of the whole loop; dividing it by the region count gives the average printed
        // below.
        const double total = Seconds(all.wall);
        std::cout << Format("grid cells of all regions:     %d regions, %d cells, ", {regions.size(), cells})
                  << all.Text() << "\n";
        if (!regions.empty())
            std::cout << Format("grid cells per region:         %.3f s on average, slowest %s %.3f s",
                                {total / static_cast<double>(regions.size()), slowestRegion, slowest})
                      << "\n";
        // Exits 0 only when at least one cell and at least one application were loaded, so an
        // empty installation counts as a failure.
        return cells > 0 && applicationCount > 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "bench_scale_load: " << e.what() << "\n";
        return 1;
    }
}
