/*
 * Writes each fuzz input to a file so that readers taking file names can be fuzzed. The folder is
 * made once per process, under /dev/shm when it exists and under the system temp folder otherwise,
 * and carries the process id so parallel fuzzers keep apart. Each call overwrites the file of that
 * name.
 */
#include "FuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace mivo::fuzz {

std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name) {
    static const std::string folder = [] {
        const std::string shm = "/dev/shm";
        const std::string base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
        const std::string own = base + "/mivo-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(own);
        return own;
    }();
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write the fuzz input " + path);
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

}  // namespace mivo::fuzz
