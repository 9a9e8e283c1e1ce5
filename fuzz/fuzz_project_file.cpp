// The project file reader on any bytes: a project comes out, or the reader's own error.
#include <cstdint>

#include "FuzzInput.h"
#include "common/Error.h"
#include "core/project/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mivo;
    const std::string path = fuzz::WriteInput(data, size, "fuzz project.xml");
    try {
        (void)TProjectFile::Read(path, nullptr);
    } catch (const EMivoError&) {
        // a clear error is a sound answer to a damaged file
    }
    return 0;
}
