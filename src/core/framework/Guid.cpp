/*
 * Builds random GUID strings from a per-thread 64-bit Mersenne Twister and checks whether text has
 * the braced, dashed GUID layout.
 */
#include "core/framework/Guid.h"

#include <cctype>
#include <cstdint>
#include <random>

namespace mivo {

namespace {

std::mt19937_64& Engine() {
    // One engine per thread, seeded from the system's entropy source.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}

}  // namespace

std::string NewGuidString() {
    // Two 64-bit draws supply the 128 bits. Bits 12-15 of high are then forced to 4, which becomes
    // the first digit of the third group.
    std::uint64_t high = Engine()();
    std::uint64_t low = Engine()();
    // Random GUID (version 4, RFC 4122 variant).
    high = (high & ~std::uint64_t{0xF000}) | std::uint64_t{0x4000};
    // The top two bits of low become binary 10, so the fourth group starts with 8, 9, A or B.
    low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(32);
    for (int shift = 60; shift >= 0; shift -= 4)
        hex += digits[(high >> shift) & 0xF];
    for (int shift = 60; shift >= 0; shift -= 4)
        hex += digits[(low >> shift) & 0xF];
    // The 32 digits are split 8-4-4-4-12 inside braces, 38 characters in all.
    return "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20, 12) + "}";
}

bool IsGuidString(const std::string& text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    for (std::size_t i = 1; i < 37; ++i) {
        // Dash positions count the leading brace: index 9 directly follows the first 8-digit
        // group.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (dash ? c != '-' : !std::isxdigit(c))
            return false;
    }
    return true;
}

}  // namespace mivo
