/*
 * Collects area codes and names from the polygon map layers listed in the explorer's settings
 * file, one level at a time. For each level, the configured shape file path is resolved against
 * the explorer's folder and opened as a map layer. Each record with both a non-empty code and a
 * non-empty name becomes one entry tagged with its level. A level whose file is unset, absent or
 * unreadable, or lacks either column, is skipped silently, so the result may be empty.
 */
#include "outputviewer/maps/AreaNamesFromMaps.h"

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/ProgramFolders.h"
#include "common/TextUtils.h"
#include "map/MapLayer.h"
#include "map/MapRecordset.h"

namespace mivo {

std::vector<TAreaName> ReadAreaNamesFromMaps(const TViewerPaths& paths) {
    std::vector<TAreaName> names;
    const std::string explorerFolder = ExtractFilePath(paths.MivoStudioExecutableFileName);
    const IniFile settings(explorerFolder + "MivoStudio.ini");
    // The name column is read once from the main ini file and shared by both levels.
    const std::string nameColumn =
        ReadIniValue(paths.MainIniFileName, "GeoRegionFields", "Field_Name", "NAME");
    // Levels are read in this order, so all NUTS0 entries come before any NUTS1 entries.
    for (const char* level : {"NUTS0", "NUTS1"}) {
        std::string file = NormalizeConfiguredPath(settings.ReadString("ShapeFiles", level, ""));
        const std::string codeColumn = settings.ReadString("NUTS-Columns", level, "NUTS");
        if (Trim(file).empty())
            continue;
        // A relative path in the settings is taken relative to the explorer program's folder.
        if (!IsAbsolutePath(file))
            file = explorerFolder + file;
        if (!FileExists(file))
            continue;
        TMapLayer layer(file);
        if (!layer.IsValid() || !layer.HasField(codeColumn) || !layer.HasField(nameColumn))
            continue;
        TMapRecordset records = layer.Records();
        for (records.MoveFirst(); !records.IsEOF(); records.MoveNext()) {
            const std::string code = Trim(records.Value(codeColumn).AsString());
            const std::string name = Trim(records.Value(nameColumn).AsString());
            // Records missing a code or a name are dropped; duplicate codes are kept as they come.
            if (!code.empty() && !name.empty())
                names.push_back({level, code, name});
        }
    }
    return names;
}

}  // namespace mivo
