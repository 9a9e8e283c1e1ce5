/*
 * Builds a complete fictional demo installation in a chosen folder and reports what it made as a
 * TDemoSummary. CreateDemoInstallation first lays out and prepares the folders. It then generates
 * one geography and writes the reference, compound and usage databases, the shape files,
 * catalogues and an example scenario. Next come a two-case project, the result database, and
 * finally the configuration and session. Each random part draws from its own stream derived from
 * the one seed, so a run with the same seed and options repeats exactly. Text() turns the
 * summary's counts into a short readable report.
 */
#include "demo/DemoInstallation.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "demo/DemoCatalogueFiles.h"
#include "demo/DemoCompoundDatabase.h"
#include "demo/DemoCompounds.h"
#include "demo/DemoCropAreas.h"
#include "demo/DemoCrops.h"
#include "demo/DemoError.h"
#include "demo/DemoGeography.h"
#include "demo/DemoRandom.h"
#include "demo/DemoReferenceDatabase.h"
#include "demo/DemoShapeFiles.h"
#include "demo/DemoUsageDatabase.h"
#include "demo/InstallationLayout.h"
#include "studio/core/ResultDatabase.h"

namespace mivo::demo {

namespace {

namespace fs = std::filesystem;

/// An independent stream of random numbers for one part, so parts do not shift each other.
TDemoRandom Stream(std::uint64_t seed, std::uint64_t part) {
    // The part number is multiplied by a large odd constant before the xor, so neighbouring parts
    // 1, 2 and 3 get seeds far apart. The first Next() result is discarded before the stream is
    // handed out.
    TDemoRandom r(seed ^ (part * 0x9E3779B97F4A7C15ull));
    r.Next();
    return r;
}

// An example what-if scenario for `mivo run --scenario` and the case editor.
void WriteScenarios(const std::string& folder) {
    std::error_code ec;
    // The folder is expected to end with a path separator, since the file path below is formed by
    // plain concatenation.
    fs::create_directories(fs::path(folder) / "scenarios", ec);
    if (ec)
        throw EDemoError(
            Format("Unable to create the folder \"%s\": %s", {folder + "scenarios", ec.message()}));
    // The scenario text uses CRLF line ends and is written through WriteFileAtomic.
    WriteFileAtomic(folder + "scenarios/buffer 10 m.ini",
                    "; Buffer strips of 10 m along the water courses of every field.\r\n"
                    "[Scenario]\r\n"
                    "Name=buffer 10 m\r\n"
                    "\r\n"
                    "[buffer strips]\r\n"
                    "Action=SetBufferWidth\r\n"
                    "Value=10\r\n");
}

/// Name of a crop or compound as the program shows it: "%s [%d]" with separators blanked.
std::string ItemName(const std::string& name, int id) {
    // The name is trimmed before formatting, so " Wheat " with id 12 becomes "Wheat [12]" before
    // CleanText.
    return CleanText(Format("%s [%d]", {Trim(name), id}));
}

}  // namespace

std::string TDemoSummary::Text() const {
    std::ostringstream out;
    out << "Demo installation in " << Folder << "\n";
    out << "  " << Countries << " countries, " << Regions << " NUTS1 regions, " << GridCells
        << " grid cells of 10 km\n";
    out << "  " << Crops << " application crops, " << Compounds << " compounds, " << Parameters
        << " model parameters\n";
    // Years and ApplicationsPerYear are parallel lists from the usage database, read by the same
    // index.
    for (std::size_t i = 0; i < Years.size(); ++i)
        out << "  " << ApplicationsPerYear[i] << " applications in " << Years[i] << "\n";
    out << "  " << RejectedApplications << " application rows with a defect on purpose\n";
    out << "  project: " << ProjectFile << "\n";
    out << "  configuration: " << ConfigurationFile << "\n";
    // The workpackage line appears only when the layout did not ship its own scheme.
    if (!SchemeShipped)
        out << "  workpackage scheme: the program's own (" << WorkpackagesFile << ")\n";
    return out.str();
}

TDemoSummary CreateDemoInstallation(const TDemoOptions& options) {
    // A folder made only of spaces counts as missing.
    if (Trim(options.Folder).empty())
        throw EDemoError("No folder given for the demo installation.");
    TInstallationLayout layout = TInstallationLayout::In(options.Folder, "_demo");
    // PrepareFolders gets the Force flag and runs before anything is written.
    layout.PrepareFolders(options.Force, "demo installation");
    TDemoSummary s;
    s.Folder = layout.Folder;
    const std::string& dir = s.Folder;
    s.ConfigurationFile = layout.ConfigurationFile;
    s.SessionFile = layout.SessionFile;
    s.ProjectFile = dir + "projects and cases/Demo project.xml";
    s.MivoDatabase = layout.MivoDatabase;
    s.CompoundDatabase = layout.CompoundDatabase;
    s.UsageDatabase = layout.UsageDatabase;
    s.GeoDatasetsFile = layout.GeoDatasetsFile;
    s.LegendsFile = layout.LegendsFile;
    s.CountriesShapeFile = dir + "maps/" + TDemoShapeFiles::kCountriesFile;
    s.RegionsShapeFile = dir + "maps/" + TDemoShapeFiles::kRegionsFile;
    s.GridShapeFile = dir + "maps/" + TDemoShapeFiles::kGridFile;

    // Geography uses stream 1, crops stream 2 and usage stream 3, so a change in how one part
    // draws numbers leaves the others unchanged.
    TDemoRandom geoRandom = Stream(options.Seed, 1);
    const TDemoGeography geography(options.Scale, geoRandom);
    s.Countries = static_cast<int>(geography.Countries().size());
    s.Regions = static_cast<int>(geography.Regions().size());

    TDemoReferenceCounts refCounts;
    TDemoRandom cropRandom = Stream(options.Seed, 2);
    // The crop areas returned here feed the usage database, so the reference database must be
    // written first.
    const auto areas = TDemoReferenceDatabase::Write(s.MivoDatabase, geography, cropRandom, refCounts);
    s.GridCells = refCounts.GridCells;
    s.Crops = refCounts.Crops;
    s.CalendarRows = refCounts.CalendarRows;
    s.Parameters = refCounts.Parameters;
    s.Species = refCounts.Species;
    s.VariableDetails = refCounts.VariableDetails;
    s.PoemRows = refCounts.PoemRows;
    s.Compounds = TDemoCompoundDatabase::Write(s.CompoundDatabase);
    TDemoRandom usageRandom = Stream(options.Seed, 3);
    const TDemoUsageCounts usage = TDemoUsageDatabase::Write(s.UsageDatabase, geography, *areas,
                                                             options.Scale, options.FirstYear, usageRandom);
    s.Years = usage.Years;
    s.ApplicationsPerYear = usage.ApplicationsPerYear;
    s.RejectedApplications = usage.Rejected;

    TDemoShapeFiles::Write(dir + "maps", geography);
    layout.WriteCatalogues();
    WriteScenarios(dir);
    s.WorkpackagesFile = layout.WorkpackagesFile;
    s.SchemeShipped = layout.SchemeShipped;

    // The demo project: a whole country for the later year, and one region over both years.
    std::vector<TDemoSelection> crops, compounds, outputs = TDemoCatalogueFiles::OutputParameters();
    for (int id : usage.CropIds) {
        // An id that Find does not know falls back to an empty name.
        const TDemoCrop* crop = TDemoCrops::Find(id);
        crops.push_back({std::to_string(id), ItemName(crop ? crop->Name : "", id)});
    }
    for (int id : usage.CompoundIds) {
        // This placeholder stays only when no entry in TDemoCompounds carries the id. If several
        // do, the last match wins.
        std::string name = Format("Compound %d (not matched by Compound DB!)", {id});
        for (const auto& c : TDemoCompounds::Compounds())
            if (c.Id == id)
                name = ItemName(c.Name, id);
        compounds.push_back({std::to_string(id), name});
    }
    // The first country must exist. With FirstYear 2020 the country case covers 2021 alone, while
    // the region case covers 2020 to 2021.
    const TDemoCountry& country = geography.Countries().front();
    TDemoCase countryCase;
    countryCase.Name = Format("%s (%s) %d", {country.Name, country.Code, options.FirstYear + 1});
    countryCase.Comment = Format("All NUTS1 regions of %s, every crop and compound in use, %d.",
                                 {country.Name, options.FirstYear + 1});
    countryCase.StartYear = countryCase.EndYear = options.FirstYear + 1;
    for (int r : country.Regions) {
        const TDemoRegion& region = geography.Regions()[r];
        // Areas are named "NUTS1_10K#" plus the region's FeatureID, one entry per region of the
        // country.
        countryCase.Areas.push_back({Format("NUTS1_10K#%d", {region.FeatureID}), region.Name});
    }
    countryCase.Crops = crops;
    countryCase.Compounds = compounds;
    countryCase.Outputs = outputs;
    // With a single country the region case falls back to that country. Its first region is used,
    // so that country must have at least one region.
    const TDemoCountry& other = geography.Countries().size() > 1 ? geography.Countries()[1] : country;
    const TDemoRegion& region = geography.Regions()[other.Regions.front()];
    TDemoCase regionCase;
    regionCase.Name =
        Format("%s (%s) %d-%d", {region.Name, region.Code, options.FirstYear, options.FirstYear + 1});
    regionCase.Comment = Format("The NUTS1 region %s of %s, every crop and compound in use, %d to %d.",
                                {region.Name, other.Name, options.FirstYear, options.FirstYear + 1});
    regionCase.StartYear = options.FirstYear;
    regionCase.EndYear = options.FirstYear + 1;
    regionCase.Areas.push_back({Format("NUTS1_10K#%d", {region.FeatureID}), region.Name});
    regionCase.Crops = crops;
    regionCase.Compounds = compounds;
    regionCase.Outputs = outputs;
    // The output folder and the three database paths are passed through PortablePath together with
    // the project file and the installation folder before they go into the project.
    auto inProject = [&s](const std::string& path) { return PortablePath(path, s.ProjectFile, s.Folder); };
    TDemoCatalogueFiles::WriteProject(
        s.ProjectFile, "Demo project", "Two cases on the demo installation: a whole country and one region.",
        {countryCase, regionCase}, inProject(dir + "output/"), inProject(s.MivoDatabase),
        inProject(s.CompoundDatabase), inProject(s.UsageDatabase));
    s.CaseNames = {countryCase.Name, regionCase.Name};

    // The result explorer's database, with the names of the demo's countries and regions.
    std::vector<studio::TAreaAttribute> names;
    for (const TDemoCountry& c : geography.Countries())
        names.push_back({"NUTS0", c.Code, c.Name});
    for (const TDemoRegion& r : geography.Regions())
        names.push_back({"NUTS1", r.Code, r.Name});
    s.ResultDatabase = layout.ResultDatabase;
    studio::CreateResultDatabase(s.ResultDatabase, names);

    // The configuration and session come last. The session is given the project file written
    // above.
    layout.WriteConfiguration();
    layout.WriteSession(s.ProjectFile);
    return s;
}

}  // namespace mivo::demo
