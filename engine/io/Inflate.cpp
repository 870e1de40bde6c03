#include "engine/io/Inflate.h"

#include <zlib.h>
#if SD_HAVE_ZSTD
#include <zstd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace eng {

namespace {

bool isZstd(const uint8_t* d, size_t n) {
    return n >= 4 && d[0] == 0x28 && d[1] == 0xB5 && d[2] == 0x2F && d[3] == 0xFD;
}

// The low four bits of the first byte must be 8, the deflate method, and the two bytes read as one
// big-endian number must divide by 31. 78 9C passes: 0x789C is 30876, which is 31 * 996.
bool isZlib(const uint8_t* d, size_t n) {
    return n >= 2 && (d[0] & 0x0F) == 8 && ((uint32_t(d[0]) << 8 | d[1]) % 31) == 0;
}

// The first buffer: the caller's hint, but never more than deflate can make of the input (at
// most about 1032 bytes out per byte in). A hint comes from a size the file declares, and a tiny
// file declaring a vast size must not get a vast buffer; real output grows the buffer as it comes.
size_t firstBufferSize(size_t inputSize, size_t expected, size_t maxSize) {
    constexpr size_t kDeflateMaxRatio = 1032;
    const size_t reachable =
        inputSize > SIZE_MAX / kDeflateMaxRatio ? SIZE_MAX : inputSize * kDeflateMaxRatio;
    const size_t hint = expected ? std::min(expected, reachable) : inputSize * 4;
    return std::clamp<size_t>(hint, std::min<size_t>(64, maxSize), maxSize);
}

std::optional<std::vector<uint8_t>> inflateZ(const uint8_t* data, size_t size, bool gzip, size_t expected,
                                             size_t maxSize) {
    z_stream stream{};
    // 15 + 16 accepts only gzip; 15 alone accepts only zlib.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out(firstBufferSize(size, expected, maxSize));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    while (true) {
        if (stream.total_out == out.size()) {
            if (out.size() >= maxSize) break;
            out.resize(std::min(maxSize, out.size() * 2));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        // No progress with input left and room to write: the stream is truncated.
        if (rc == Z_BUF_ERROR && stream.avail_out != 0) break;
    }
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

#if SD_HAVE_ZSTD
std::optional<std::vector<uint8_t>> inflateZstd(const uint8_t* data, size_t size, size_t expected,
                                                size_t maxSize) {
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (!stream) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(firstBufferSize(size, expected, maxSize));
    std::vector<uint8_t> chunk(ZSTD_DStreamOutSize());
    ZSTD_inBuffer in{data, size, 0};
    bool ok = false;
    while (true) {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        const size_t rc = ZSTD_decompressStream(stream, &o, &in);
        if (ZSTD_isError(rc) || out.size() + o.pos > maxSize) break;
        out.insert(out.end(), chunk.data(), chunk.data() + o.pos);
        if (rc == 0 && in.pos == in.size) {
            ok = true;
            break;
        }
        // Input used up, nothing more produced, frame not finished: truncated.
        if (in.pos == in.size && o.pos < o.size) break;
    }
    ZSTD_freeDStream(stream);
    if (!ok) return std::nullopt;
    return out;
}
#endif

} // namespace

bool isGzip(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

std::optional<std::vector<uint8_t>> decompress(const uint8_t* data, size_t size, Compression kind,
                                               size_t expectedSize, size_t maxSize) {
    if (!data || size == 0) return std::nullopt;
    if (kind == Compression::Auto) {
        if (isGzip(data, size))
            kind = Compression::Gzip;
        else if (isZstd(data, size))
            kind = Compression::Zstd;
        else if (isZlib(data, size))
            kind = Compression::Zlib;
        else
            return std::nullopt;
    }
    switch (kind) {
    case Compression::Gzip:
        return inflateZ(data, size, true, expectedSize, maxSize);
    case Compression::Zlib:
        return inflateZ(data, size, false, expectedSize, maxSize);
    case Compression::Zstd:
#if SD_HAVE_ZSTD
        return inflateZstd(data, size, expectedSize, maxSize);
#else
        return std::nullopt;
#endif
    case Compression::Auto:
        break;
    }
    return std::nullopt;
}

} // namespace eng
