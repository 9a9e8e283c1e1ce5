#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mivo::fuzz {

/// The readers take file names: the input is written to a file of this process in a memory folder.
/// `name` tells the files of one target apart; the same path is reused for every input.
std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name);

}  // namespace mivo::fuzz
