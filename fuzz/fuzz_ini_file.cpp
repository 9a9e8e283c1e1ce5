// The ini reader on any bytes: reading, every value as each type, and writing back what was read.
#include <cstdint>

#include "FuzzInput.h"
#include "common/Error.h"
#include "common/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mivo;
    const std::string path = fuzz::WriteInput(data, size, "fuzz.ini");
    try {
        IniFile ini(path);
        for (const std::string& section :
             {std::string("LastSession"), std::string("DebugSettings"), std::string("")}) {
            for (const std::string& key : ini.Keys(section)) {
                (void)ini.ReadString(section, key, "");
                (void)ini.ReadInteger(section, key, 0);
                (void)ini.ReadFloat(section, key, 0);
                (void)ini.ReadBool(section, key, false);
            }
        }
        ini.Set("Fuzz", "Key", "Value");
        (void)ini.Text();
    } catch (const EMivoError&) {
        // a clear error is a sound answer to a damaged file
    }
    return 0;
}
