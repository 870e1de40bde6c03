/*
 * Builds atlas frames, each a reference to a texture plus the region and trim data that go with
 * it. The factories funnel into the five-argument one, which allocates, runs init and hands the
 * frame out autoreleased, so a caller that keeps it must retain it.
 */
#include "engine/scene/AtlasFrame.h"

#include "engine/render/Texture.h"

namespace eng {

// A null texture gives an empty rectangle instead of a dereference, and the frame is still
// created.
AtlasFrame* AtlasFrame::createWithTexture(Texture* texture) {
    Rect rect = texture ? Rect(Vec2{}, texture->getContentSize()) : Rect{};
    return createWithTexture(texture, rect, false, {}, rect.size);
}

AtlasFrame* AtlasFrame::createWithTexture(Texture* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, {}, rect.size);
}

AtlasFrame* AtlasFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize) {
    auto* frame = new AtlasFrame();
    if (!frame->init(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool AtlasFrame::init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                      const Size& originalSize) {
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

AtlasFrame::AtlasFrame() = default; // here, where a texture is a complete type

AtlasFrame::~AtlasFrame() = default;

void AtlasFrame::setTexture(Texture* texture) {
    m_texture = texture;
}

// The copy shares the texture. init does not take the file name, so it is carried over separately.
AtlasFrame* AtlasFrame::clone() const {
    AtlasFrame* copy = createWithTexture(m_texture, m_rect, m_rotated, m_offset, m_originalSize);
    if (copy) copy->m_textureFileName = m_textureFileName;
    return copy;
}

} // namespace eng
