#pragma once

#include "engine/base/RefCounted.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

#include <cstdint>
#include <string>

namespace eng {

class Image;

/// A GL texture holding an RGBA8888 picture.
///
/// Sizes: `getPixelsWide/High` are pixels; `getContentSize` is the same in points (pictures are
/// drawn one pixel per design point). Filtering is linear ("anti-aliased") by default; alias
/// (nearest) filtering is cheaper for pictures drawn 1:1. Edges clamp. Main thread only; the GL
/// object is deleted with the texture.
class Texture final : public RefCounted {
public:
    static Texture* create();
    /// A new texture owned by the caller (one reference, not autoreleased): for caches, so that
    /// "held by nobody else" is true as soon as the cache is the only holder.
    [[nodiscard]] static Texture* createUnmanaged() { return new Texture(); }
    bool init() { return true; }
    ~Texture() override;

    /// Uploads the image's pixels; the premultiplied flag comes from the image.
    [[nodiscard]] bool initWithImage(const Image& image);
    /// Uploads raw RGBA8888 pixels, rows top-down (null data allocates uninitialised storage).
    [[nodiscard]] bool initWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
    /// Writes RGBA8888 pixels into the rectangle at (x, y) (pixels, from the top-left of the
    /// picture). False when the rectangle leaves the texture.
    [[nodiscard]] bool updateWithData(const uint8_t* rgba, int x, int y, int width, int height);

    /// Linear filtering.
    void setAntiAliasTexParameters();
    /// Nearest filtering.
    void setAliasTexParameters();
    [[nodiscard]] bool isAntiAliased() const { return m_antiAliased; }

    [[nodiscard]] int getPixelsWide() const { return m_width; }
    [[nodiscard]] int getPixelsHigh() const { return m_height; }
    [[nodiscard]] Size getContentSize() const { return {float(m_width), float(m_height)}; }
    [[nodiscard]] Size getContentSizeInPixels() const { return getContentSize(); }
    [[nodiscard]] bool hasPremultipliedAlpha() const { return m_premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { m_premultiplied = premultiplied; }
    /// The GL texture name; 0 when nothing was uploaded.
    [[nodiscard]] uint32_t getName() const { return m_name; }
    [[nodiscard]] bool isValid() const { return m_name != 0; }

    /// Changes whenever the picture may have changed (uploads, render-texture passes), so what is
    /// worked out from it can be kept until then.
    [[nodiscard]] uint64_t getContentSerial() const { return m_contentSerial; }
    void markContentChanged() { ++m_contentSerial; }

    /// The cache key (the full path) when the texture came from the texture cache.
    [[nodiscard]] const std::string& getPath() const { return m_path; }
    void setPath(std::string path) { m_path = std::move(path); }

    /// A shared 2 × 2 opaque white texture, for untextured colour drawing in the same batches.
    [[nodiscard]] static Texture* getWhiteTexture();
    /// Forgets the white texture (call when the GL context is destroyed).
    static void purgeSharedTextures();

    /// Wraps a GL texture made elsewhere in the render code (render textures); takes ownership.
    [[nodiscard]] bool initWithName(uint32_t name, int width, int height, bool premultiplied);

private:
    Texture() = default;
    void releaseGL();

    uint32_t m_name = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_premultiplied = false;
    bool m_antiAliased = true;
    uint64_t m_contentSerial = 0;
    std::string m_path;
};

} // namespace eng
