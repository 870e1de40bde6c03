#pragma once

#include "engine/base/RefCounted.h"
#include "engine/math/Color.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// A decoded picture in memory: RGBA8888, rows top-down, tightly packed.
///
/// Decodes PNG, JPEG and TIFF (by their leading bytes, not the file name); encodes PNG (with alpha)
/// and JPEG (without). Colours are premultiplied by alpha on load unless the process-wide switch
/// (`setPremultiplyOnLoad`) is off; `hasPremultipliedAlpha` says which one a picture holds.
/// Decoding touches no GL, so worker threads may decode.
class Image final : public RefCounted {
public:
    static Image* create();
    /// A new image owned by the caller (one reference, never autoreleased): for worker threads,
    /// which have no autorelease pool.
    [[nodiscard]] static Image* createUnmanaged();
    bool init() { return true; }

    /// Reads and decodes a file found through Files. False (logged with the file name) when
    /// the file is missing, truncated or not a picture we read.
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    /// Decodes a picture file already in memory. `nameForLog` names it in messages.
    [[nodiscard]] bool initWithImageData(std::span<const uint8_t> data,
                                         const std::string& nameForLog = "<memory>");
    /// Takes raw RGBA8888 pixels, rows top-down. False when the size does not match.
    [[nodiscard]] bool initWithRawData(std::span<const uint8_t> rgba, int width, int height,
                                       bool premultiplied);
    /// An image of the given size filled with one colour (bytes as given).
    [[nodiscard]] bool initWithColor(int width, int height, RgbaColor color, bool premultiplied);

    /// Writes PNG or JPEG by the extension of `path` (".jpg"/".jpeg" is JPEG, anything else PNG).
    /// `asRGB` drops the alpha channel (always so for JPEG). The pixels are written as they are
    /// held: un-premultiply first for a straight-alpha file. Atomic: a temporary file, then a rename.
    [[nodiscard]] bool saveToFile(const std::string& path, bool asRGB = false) const;
    /// The encoded file bytes; empty on failure.
    [[nodiscard]] std::vector<uint8_t> encodePNG(bool asRGB = false) const;
    [[nodiscard]] std::vector<uint8_t> encodeJPEG(int quality = 90) const;

    /// Multiplies each colour channel by alpha / 255 (no-op when already premultiplied).
    void premultiplyAlpha();
    /// Divides each colour channel by alpha / 255; pixels with alpha 0 are left as they are.
    void unpremultiplyAlpha();

    [[nodiscard]] int getWidth() const { return m_width; }
    [[nodiscard]] int getHeight() const { return m_height; }
    [[nodiscard]] bool isEmpty() const { return m_width == 0 || m_height == 0; }
    [[nodiscard]] bool hasPremultipliedAlpha() const { return m_premultiplied; }
    void setPremultipliedFlag(bool premultiplied) { m_premultiplied = premultiplied; }
    [[nodiscard]] const uint8_t* getData() const { return m_pixels.data(); }
    [[nodiscard]] uint8_t* getData() { return m_pixels.data(); }
    [[nodiscard]] size_t getDataLen() const { return m_pixels.size(); }
    [[nodiscard]] std::vector<uint8_t>& pixels() { return m_pixels; }
    /// The pixel at (x, y), y counted from the top. Out of range gives transparent black.
    [[nodiscard]] RgbaColor getPixel(int x, int y) const;
    void setPixel(int x, int y, RgbaColor color);
    /// The file it came from, when it came from one.
    [[nodiscard]] const std::string& getFilePath() const { return m_filePath; }

    /// The process-wide switch "premultiply on load" (on by default). Thread-safe.
    static void setPremultiplyOnLoad(bool enabled) { s_premultiplyOnLoad.store(enabled); }
    [[nodiscard]] static bool isPremultiplyOnLoad() { return s_premultiplyOnLoad.load(); }

    /// Decoding with an explicit premultiply choice (the worker thread captures the switch when
    /// a request is made, so it cannot change under it).
    [[nodiscard]] bool initWithImageData(std::span<const uint8_t> data, const std::string& nameForLog,
                                         bool premultiply);

private:
    Image() = default;
    bool decodePNG(std::span<const uint8_t> data, const std::string& name);
    bool decodeJPEG(std::span<const uint8_t> data, const std::string& name);
    bool decodeTIFF(std::span<const uint8_t> data, const std::string& name);

    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    bool m_premultiplied = false;
    std::string m_filePath;

    static std::atomic<bool> s_premultiplyOnLoad;
};

} // namespace eng
