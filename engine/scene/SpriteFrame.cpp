/*
 * Builds reference-counted records of one picture region in a texture, each holding its own
 * reference to that texture; the shorter factories fill in an unrotated, untrimmed frame and pass
 * it to the full one.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"

namespace eng {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    // A null texture gives a frame with an empty rectangle.
    Rect rect = texture ? Rect(Vec2{}, texture->getContentSize()) : Rect{};
    return createWithTexture(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->init(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    assignRetained(m_texture, texture);
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() { releaseAndClear(m_texture); }

void SpriteFrame::setTexture(Texture2D* texture) { assignRetained(m_texture, texture); }

// The copy shares the texture rather than duplicating its pixels, and takes the file name
// separately because init does not set it. It is autoreleased.
SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = createWithTexture(m_texture, m_rect, m_rotated, m_offset, m_originalSize);
    if (copy) copy->m_textureFileName = m_textureFileName;
    return copy;
}

} // namespace eng
