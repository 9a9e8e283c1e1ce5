/*
 * Computes a 64-bit digest of a byte stream that does not depend on how the stream is cut. Add
 * packs bytes into 8-byte words, lowest byte first, mixes each whole word into the state and
 * carries leftover bytes over to the next call. Text folds in the leftover bytes and the byte
 * count without changing the state, so it can be read at any point. OfFile feeds a file through
 * Add in 1 MiB pieces.
 */
#include "core/shards/ContentDigest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/Error.h"
#include "common/Format.h"

namespace mivo {

void TContentDigest::Mix(std::uint64_t word) {
    // One multiply per word, then a rotation, so that every bit of a word reaches the whole state.
    state_ = (state_ ^ word) * 0x100000001B3ULL;
    state_ = (state_ << 29) | (state_ >> 35);
}

void TContentDigest::Add(std::string_view bytes) {
    bytes_ += bytes.size();
    size_t at = 0;
    // This completes a word left unfinished by the previous call. With 5 bytes pending and a
    // 20-byte call, it takes 3 bytes here and mixes that word; the loop below takes two whole
    // words and leaves 1 byte pending. When nothing is pending, this loop is skipped.
    while (pendingCount_ > 0 && pendingCount_ < 8 && at < bytes.size()) {
        pending_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at++]))
                    << (8 * pendingCount_);
        if (++pendingCount_ == 8) {
            Mix(pending_);
            pending_ = 0;
            pendingCount_ = 0;
        }
    }
    // Copying each word avoids reading one from an unaligned address.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);  // little-endian machines only: Linux on x86-64/arm64
        Mix(word);
    }
    // Fewer than 8 bytes are left here, so pendingCount_ stays below 8 until the next Add
    // completes the word.
    for (; at < bytes.size(); ++at) {
        pending_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * pendingCount_);
        ++pendingCount_;
    }
}

std::string TContentDigest::Text() const {
    // The unfinished word and the length close the digest, so "a" and "a\0" differ.
    std::uint64_t value = state_;
    value = ((value ^ pending_) * 0x100000001B3ULL) ^ bytes_;
    // The high half is folded into the low half before and after the multiply, so the low digits
    // depend on the high bits as well.
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDULL;
    value ^= value >> 33;
    char text[17];
    // The value is padded with zeros to 16 digits; the 17th byte holds the terminating null.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

TContentDigest TContentDigest::OfFile(const std::string& path) {
    // The file closes when `file` leaves scope, including when an exception is thrown.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw EFileError(Format("Could not read \"%s\": %s", {path, std::string(std::strerror(errno))}));
    TContentDigest digest;
    std::vector<char> buffer(1 << 20);
    size_t read;
    // fread returns 0 both at the end and on an error; ferror below tells the two apart.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        digest.Add(std::string_view(buffer.data(), read));
    if (std::ferror(file.get()))
        throw EFileError(Format("Could not read \"%s\"", {path}));
    return digest;
}

}  // namespace mivo
