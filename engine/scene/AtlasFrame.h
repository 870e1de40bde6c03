#pragma once

#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"
#include "engine/math/Rect.h"

#include <string>

namespace eng {

class Texture;

/// A picture inside a texture: the region, whether it is stored rotated, and the trim data.
///
/// `rect` is in texture pixels with its origin at the top-left of the texture (as atlas tools
/// write it) and the size of the frame as shown, unrotated. A rotated frame is stored turned 90°
/// clockwise, so it covers rect.size.height × rect.size.width pixels of the texture. `offset` is
/// the centre of the trimmed picture relative to the centre of the original, y up; `originalSize`
/// is the untrimmed size. The texture is retained.
class AtlasFrame final : public RefCounted {
public:
    /// The whole texture as one frame.
    [[nodiscard]] static AtlasFrame* createWithTexture(Texture* texture);
    [[nodiscard]] static AtlasFrame* createWithTexture(Texture* texture, const Rect& rect);
    [[nodiscard]] static AtlasFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                                       const Vec2& offset, const Size& originalSize);
    bool init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);
    ~AtlasFrame() override;

    [[nodiscard]] Texture* getTexture() const { return m_texture; }
    void setTexture(Texture* texture);
    [[nodiscard]] const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    [[nodiscard]] bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    [[nodiscard]] const Vec2& getOffset() const { return m_offset; }
    void setOffset(const Vec2& offset) { m_offset = offset; }
    [[nodiscard]] const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }
    /// The file the texture came from, when known (atlas readers set it).
    [[nodiscard]] const std::string& getTextureFileName() const { return m_textureFileName; }
    void setTextureFileName(std::string name) { m_textureFileName = std::move(name); }

    [[nodiscard]] AtlasFrame* clone() const;

private:
    AtlasFrame();
    Retained<Texture> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_textureFileName;
};

} // namespace eng
