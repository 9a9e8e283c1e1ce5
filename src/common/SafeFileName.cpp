/*
 * Turns a user-typed name into one file name in two passes: each character or ".." pair is
 * replaced on its own, then the whole result is checked for a name of only dots and blanks and for
 * a reserved device name.
 */
#include "common/SafeFileName.h"

#include <array>

#include "common/TextUtils.h"

namespace mivo {

namespace {

bool IsUnsafeChar(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Catches every control byte and DEL; bytes from 0x80 up, which include UTF-8 letters, reach
    // the switch and are kept.
    if (code < 0x20 || code == 0x7F)
        return true;
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return false;
    }
}

// Windows opens the device, not a file, for these names whatever the extension.
bool IsReservedDeviceName(std::string_view name) {
    // Only the part before the first '.' is compared, trimmed and in capitals: "com3.log" gives
    // "COM3" and matches, while "COM0" and "COM10" do not.
    const std::string stem = UpperCase(Trim(name.substr(0, name.find('.'))));
    static const std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kDevices)
        if (stem == device)
            return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

bool IsOnlyDotsAndBlanks(std::string_view name) {
    for (char c : name)
        if (c != '.' && c != ' ')
            return false;
    return true;
}

}  // namespace

std::string SafeFileName(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Each pair becomes one '_': "a..b" gives "a_b", and "..." gives "_." because the third
        // dot has no partner.
        if (name[i] == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            result += '_';
            ++i;
        } else {
            result += IsUnsafeChar(name[i]) ? '_' : name[i];
        }
    }
    // Checked after replacement, so an empty name, which passes through the loop unchanged, also
    // becomes "_".
    if (IsOnlyDotsAndBlanks(result))
        return "_";
    if (IsReservedDeviceName(result))
        result = "_" + result;
    return result;
}

}  // namespace mivo
