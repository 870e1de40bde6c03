#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

/// Which wrapper compressed bytes carry.
enum class Compression {
    Auto, ///< sniff: gzip (1F 8B), zstd (28 B5 2F FD), zlib (a valid zlib header)
    Zlib,
    Gzip,
    Zstd,
};

/// True when `data` starts with the gzip magic bytes.
[[nodiscard]] bool isGzip(const uint8_t* data, size_t size);

/// Decompresses a whole buffer. `expectedSize` is a hint for the first allocation (0: unknown);
/// output is capped at `maxSize` bytes so a hostile file cannot exhaust memory. Returns nothing on
/// corrupt or truncated input, or when the format was not recognised.
[[nodiscard]] std::optional<std::vector<uint8_t>> decompress(const uint8_t* data, size_t size,
                                                             Compression kind = Compression::Auto,
                                                             size_t expectedSize = 0,
                                                             size_t maxSize = 256u << 20);

} // namespace eng
