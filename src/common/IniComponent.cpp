/*
 * Wraps IniFile as a strict configuration reader. Each read fetches the value and then requires
 * the section and key to exist, raising EIniError otherwise. A single shared instance is created
 * lazily from ConfigurationFileName(), and it can be dropped so that the next access opens the
 * file again.
 */
#include "common/IniComponent.h"

#include <memory>

#include "common/FileUtils.h"
#include "common/Format.h"
#include "common/ProgramFolders.h"

namespace mivo {

// The file is read only here; later reads see the lines in memory until Reload is called.
TIniComponent::TIniComponent(const std::string& configurationFile) : ini_(configurationFile) {
    if (!ini_.Exists())
        throw EIniError(Format("The following file was not found. \r\rFilename:\r- %s", {configurationFile}));
}

void TIniComponent::Check(const std::string& section, const std::string& key) const {
    if (!ini_.SectionExists(section))
        throw EIniError(Format("Section: %s missing in Mivo2010.ini file", {section}));
    if (!ini_.ValueExists(section, key))
        throw EIniError(Format("Value: %s missing in Mivo2010.ini file", {key}));
}

std::string TIniComponent::ReadText(const std::string& section, const std::string& key) const {
    // The default is never handed back: when the key is absent, Check throws after the read.
    std::string value = ini_.ReadString(section, key, "");
    Check(section, key);
    return value;
}

int TIniComponent::ReadInteger(const std::string& section, const std::string& key) const {
    int value = ini_.ReadInteger(section, key, 0);
    Check(section, key);
    return value;
}

bool TIniComponent::ReadBool(const std::string& section, const std::string& key) const {
    bool value = ini_.ReadBool(section, key, false);
    Check(section, key);
    return value;
}

void TIniComponent::WriteText(const std::string& section, const std::string& key, const std::string& value) {
    ini_.Set(section, key, value);
    // The value is saved to disk before Check runs.
    ini_.Save();
    Check(section, key);
}

std::string TIniComponent::QueryName(const std::string& section) const {
    return ReadText(section, "QueryName");
}

std::string TIniComponent::FieldName(const std::string& section, const std::string& name) const {
    return ReadText(section, "Field_" + name);
}

std::string TIniComponent::FileName(const std::string& section) const {
    std::string value = NormalizeConfiguredPath(ReadText(section, "FileName"));
    // A relative value is joined to ProgramFolder() by plain concatenation before ExpandFileName
    // resolves it.
    if (!IsAbsolutePath(value))
        value = ProgramFolder() + value;
    return ExpandFileName(value);
}

namespace {
std::unique_ptr<TIniComponent>& SharedIni() {
    // Owned by a function-local static; GetIniComponent fills it on demand.
    static std::unique_ptr<TIniComponent> ini;
    return ini;
}
}  // namespace

TIniComponent& GetIniComponent() {
    auto& ini = SharedIni();
    if (!ini)
        ini = std::make_unique<TIniComponent>(ConfigurationFileName());
    return *ini;
}

// References obtained earlier from GetIniComponent dangle after this call.
void ResetIniComponent() {
    SharedIni().reset();
}

}  // namespace mivo
