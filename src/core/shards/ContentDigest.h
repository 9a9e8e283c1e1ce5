#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mivo {

/// A 64-bit digest of a stream of bytes, the same however the stream is cut into pieces. It tells a
/// file from an edited, cut or replaced copy of it (not from a forgery); fast enough to run over every
/// byte of a shard's output as it is written.
class TContentDigest {
  public:
    void Add(std::string_view bytes);
    /// Sixteen hexadecimal digits.
    std::string Text() const;
    std::uint64_t Bytes() const { return bytes_; }

    /// The digest of a whole file; raises EFileError naming the file when it cannot be read.
    static TContentDigest OfFile(const std::string& path);

  private:
    void Mix(std::uint64_t word);
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
    std::uint64_t bytes_ = 0;
    std::uint64_t pending_ = 0;  // bytes of a word not yet complete, lowest first
    int pendingCount_ = 0;
};

}  // namespace mivo
