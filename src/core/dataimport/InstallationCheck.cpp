/*
 * Checks an installation folder and gathers every finding into one report instead of stopping at
 * the first: the folder itself, the databases' problems and warnings, the configuration file with
 * its catalogue files and the maps the map catalogue lists, each reference table's presence, rows
 * and rule validation, and finally a forecast run when the configuration exists. Problem records a
 * finding on a file or label with no line or key and false as its last field, while the databases'
 * warnings are added with true.
 */
#include "core/dataimport/InstallationCheck.h"

#include <pugixml.hpp>

#include <filesystem>

#include "common/Error.h"
#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "core/dataimport/InstallationDatabases.h"
#include "core/dataimport/ReferenceTable.h"
#include "core/dataimport/RunForecast.h"
#include "core/dataimport/SourceTable.h"
#include "core/dataimport/TableValidator.h"

namespace mivo {

namespace {

namespace fs = std::filesystem;

/// A path of the configuration: relative ones are read against the installation folder.
std::string InFolder(const std::string& folder, const std::string& path) {
    // Relies on folder ending in a path delimiter, which CheckInstallation ensures, so a relative
    // path is appended directly.
    const std::string normal = NormalizeConfiguredPath(path);
    return IsAbsolutePath(normal) ? normal : folder + normal;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // With an error code, an unreadable or absent path gives false instead of throwing; a folder
    // does not count as a file.
    return fs::is_regular_file(path, ec);
}

void Problem(TValidationReport& report, const std::string& file, const std::string& rule,
             const std::string& message) {
    report.Add({file, 0, "", "", rule, message, false});
}

void CheckMaps(TValidationReport& report, const std::string& folder, const std::string& geoDatasets) {
    pugi::xml_document doc;
    // An unreadable map list is one problem, and none of its maps is then checked.
    if (!doc.load_file(geoDatasets.c_str())) {
        Problem(report, geoDatasets, "a readable catalogue", "the map list cannot be read as XML");
        return;
    }
    for (pugi::xml_node dataset : doc.child("GeoDatasets").children("GeoDataset")) {
        const std::string location = dataset.child_value("DatasetLocation");
        const std::string file = InFolder(folder, location);
        std::vector<std::string> files = {file};
        // A shapefile needs its companion files too, so regions.shp also requires regions.shx and
        // regions.dbf.
        if (fs::path(file).extension() == ".shp")
            for (const char* ext : {".shx", ".dbf"})
                files.push_back(fs::path(file).replace_extension(ext).string());
        for (const std::string& f : files)
            if (!Exists(f))
                Problem(report, "maps", "a map of the map list",
                        Format("the map %s of %s is missing",
                               {f, std::string(dataset.child_value("GeoDatasetID"))}));
    }
}

void CheckConfiguration(TValidationReport& report, const std::string& folder,
                        TInstallationDatabases& databases) {
    const std::string iniFile = folder + "Mivo2010.ini";
    IniFile ini(iniFile);
    if (!ini.Exists()) {
        Problem(report, iniFile, "a configuration", "the installation has no Mivo2010.ini");
        return;
    }
    // Each catalogue section must name a file that exists and parses as XML; only the map
    // catalogue is then looked into further.
    for (const char* section : {"XMLWorkpackages", "XMLGeoDatasets", "XMLLegends"}) {
        const std::string name = ini.Get(section, "FileName").value_or("");
        const std::string file = InFolder(folder, name);
        pugi::xml_document doc;
        if (name.empty())
            Problem(report, iniFile, "a catalogue file", Format("[%s] names no file", {section}));
        else if (!Exists(file))
            Problem(report, file, "a catalogue file",
                    Format("the catalogue file of [%s] is missing", {section}));
        else if (!doc.load_file(file.c_str()))
            Problem(report, file, "a catalogue file",
                    Format("the catalogue file of [%s] is not readable XML", {section}));
        else if (std::string(section) == "XMLGeoDatasets")
            CheckMaps(report, folder, file);
    }
    for (const TTableRules& rules : AllValidationRules()) {
        const std::string dataType(rules.DataType);
        std::string query = ini.Get(dataType, "QueryName").value_or("");
        // The assimilation tables are read through views of fixed names, not through the configuration.
        if (query.empty() && !ini.SectionExists(dataType))
            query = "sel_" + dataType;
        // A section that exists but lacks QueryName is a problem; only a wholly absent section
        // falls back to the sel_ view.
        if (query.empty()) {
            Problem(report, iniFile, "a configured table", Format("[%s] names no QueryName", {dataType}));
            continue;
        }
        // A database without an accepted file was already reported through databases.Problems(),
        // so its tables are not checked again.
        if (databases.FileOf(rules.Database).empty())
            continue;
        if (!databases.Open(rules.Database).HasTableOrView(query))
            Problem(report, databases.FileOf(rules.Database), "a configured table",
                    Format("the %s has no table or view %s, which [%s] names",
                           {DatabaseTitle(rules.Database), query, dataType}));
    }
}

void CheckTables(TValidationReport& report, TInstallationDatabases& databases) {
    for (const TReferenceTable& table : ReferenceTables()) {
        const std::string file = databases.FileOf(table.Database());
        if (file.empty())
            continue;
        SqliteDatabase& db = databases.Open(table.Database());
        const std::string label =
            Format("%s table %s", {fs::path(file).filename().string(), std::string(table.Name)});
        std::vector<TTableColumn> columns = SchemaColumns(db, table.Name);
        // The schema gives no columns for a table that is not there.
        if (columns.empty()) {
            Problem(report, label, "a table of the schema", "the table is missing");
            continue;
        }
        const TSourceTable rows = ReadDatabaseTable(db, std::string(table.Name), label);
        if (rows.Rows.empty()) {
            Problem(report, label, "a filled table", "the table has no rows yet");
            continue;
        }
        TTableValidator validator(table, std::move(columns), databases);
        // A row of a database is found by its key, which every message names; its position is no
        // help to the user.
        TValidationReport found;
        validator.Validate(rows, found);
        // Copied by value so its line can be cleared; a problem without a key keeps its row
        // position.
        for (TValidationProblem problem : found.Problems()) {
            if (!problem.Key.empty())
                problem.Line = 0;
            report.Add(std::move(problem));
        }
    }
}

}  // namespace

TValidationReport CheckInstallation(const std::string& folder) {
    TValidationReport report;
    // Normalised with a trailing delimiter, which InFolder and the file names built below rely on.
    const std::string dir = IncludeTrailingPathDelimiter(ExpandFileName(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Problem(report, dir, "an installation folder", "the folder does not exist");
        return report;
    }
    TInstallationDatabases databases(dir);
    for (const std::string& problem : databases.Problems())
        Problem(report, dir + "databases", "three reference databases", problem);
    for (const std::string& warning : databases.Warnings())
        report.Add({dir + "databases", 0, "", "", "the configured databases", warning, true});
    CheckConfiguration(report, dir, databases);
    CheckTables(report, databases);
    const IniFile ini(dir + "Mivo2010.ini");
    // A missing configuration is already reported by CheckConfiguration; the forecast runs only
    // when it exists.
    if (ini.Exists())
        TRunForecast(dir, ini, databases, report).Run();
    return report;
}

}  // namespace mivo
