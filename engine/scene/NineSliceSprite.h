#pragma once

#include "engine/base/Retained.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

class ProgramState;
class AtlasFrame;
class Texture;

/// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
/// centre along both, so a small picture can frame any content size.
///
/// Cap insets are the centre rectangle in the picture's pixels, origin at its top-left (as
/// editors write them); a zero rectangle means the middle third. The content size is the
/// preferred size. When the content is smaller than the two fixed borders together, the borders
/// shrink in proportion and the centre vanishes. With nine-slice off the picture is stretched
/// whole. The grey state draws through the grey program. Anchor (0.5, 0.5) by default. Trimmed
/// sprite frames are sliced as their untrimmed picture (insets count from its corner), the
/// trimmed-away border staying empty.
class NineSliceSprite : public Node {
public:
    enum class State { Normal, Gray };

    static NineSliceSprite* create();
    static NineSliceSprite* create(const std::string& file);
    static NineSliceSprite* create(const std::string& file, const Rect& capInsets);
    static NineSliceSprite* createWithTexture(Texture* texture, const Rect& capInsets = {});
    static NineSliceSprite* createWithSpriteFrame(AtlasFrame* frame, const Rect& capInsets = {});

    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& capInsets = {});
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    /// `rect` in texture pixels (origin top-left); `rotated` as for sprite frames.
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithSpriteFrame(AtlasFrame* frame, const Rect& capInsets = {});
    ~NineSliceSprite() override;

    /// Replaces the picture keeping the preferred size when one was set.
    void setSpriteFrame(AtlasFrame* frame, const Rect& capInsets = {});
    void setTexture(Texture* texture);
    [[nodiscard]] Texture* getTexture() const { return m_texture; }
    [[nodiscard]] const Rect& getTextureRect() const { return m_rect; }
    [[nodiscard]] bool isTextureRectRotated() const { return m_rotated; }
    /// The picture's own size.
    [[nodiscard]] const Size& getOriginalSize() const { return m_originalSize; }

    void setCapInsets(const Rect& insets);
    [[nodiscard]] const Rect& getCapInsets() const { return m_capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    [[nodiscard]] const Size& getPreferredSize() const { return m_contentSize; }
    void setScale9Enabled(bool enabled);
    [[nodiscard]] bool isScale9Enabled() const { return m_scale9Enabled; }
    void setState(State state);
    [[nodiscard]] State getState() const { return m_state; }
    void setBlendFunc(const BlendFactors& blend) { m_blendFunc = blend; }
    [[nodiscard]] const BlendFactors& getBlendFunc() const { return m_blendFunc; }
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    [[nodiscard]] bool isFlippedX() const { return m_flippedX; }
    [[nodiscard]] bool isFlippedY() const { return m_flippedY; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
    /// The quads `draw` would queue, in content points (9 with nine-slice on, else 1; none
    /// without a picture or with a zero size).
    [[nodiscard]] size_t buildQuads(Quad* out9) const;

protected:
    NineSliceSprite() = default;
    [[nodiscard]] Rect effectiveInsets() const;
    void uvAt(float px, float py, float& u, float& v) const;

    Retained<Texture> m_texture;
    Retained<AtlasFrame> m_spriteFrame;
    Retained<ProgramState> m_grayState; // while grey
    Rect m_rect;
    bool m_rotated = false;
    Size m_originalSize;
    Vec2 m_trimOrigin; // top-left of a trimmed frame's picture inside the original, pixels top-down
    Rect m_capInsets;
    bool m_scale9Enabled = true;
    State m_state = State::Normal;
    BlendFactors m_blendFunc = BlendFactors::premultiplied();
    bool m_flippedX = false;
    bool m_flippedY = false;
};

} // namespace eng
