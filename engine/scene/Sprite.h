#pragma once

#include "engine/base/Retained.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <string>

namespace eng {

class ProgramState;
class AtlasFrame;
class Texture;

/// A textured rectangle: a texture (or a region of one), drawn as one quad with the node's
/// displayed colour and opacity.
///
/// The texture rectangle is in texture pixels, origin at the top-left of the texture; the content
/// size is the untrimmed size of the picture in points. Colours are premultiplied into the
/// vertices when the texture is premultiplied and opacity modifies RGB (the default). Without a
/// texture nothing is drawn. The texture, the sprite frame and the program state are retained.
class Sprite : public Node {
public:
    static Sprite* create();
    /// Through the texture cache; null (logged by the cache) when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(AtlasFrame* frame);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    /// `texture` may be null (an empty sprite that can get a texture later).
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(AtlasFrame* frame);
    ~Sprite() override;

    // Picture -----------------------------------------------------------------------------------
    /// Keeps the texture rectangle when one was set, else uses the whole new texture.
    virtual void setTexture(Texture* texture);
    /// Loads through the texture cache; an unloadable file leaves the sprite empty.
    void setTexture(const std::string& file);
    [[nodiscard]] Texture* getTexture() const { return m_texture; }
    /// Sets the region and the content size to its size.
    virtual void setTextureRect(const Rect& rect);
    /// `untrimmedSize` becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    [[nodiscard]] const Rect& getTextureRect() const { return m_rect; }
    [[nodiscard]] bool isTextureRectRotated() const { return m_rectRotated; }
    virtual void setSpriteFrame(AtlasFrame* frame);
    /// The frame set last (null when the sprite was made from a texture). Retained by the sprite.
    [[nodiscard]] AtlasFrame* getSpriteFrame() const { return m_spriteFrame; }
    [[nodiscard]] bool isFrameDisplayed(AtlasFrame* frame) const;
    /// The trim offset of the picture in points (the frame's offset).
    [[nodiscard]] const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    // Look --------------------------------------------------------------------------------------
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    [[nodiscard]] bool isFlippedX() const { return m_flippedX; }
    [[nodiscard]] bool isFlippedY() const { return m_flippedY; }
    void setBlendFunc(const BlendFactors& blend) { m_blendFunc = blend; }
    [[nodiscard]] const BlendFactors& getBlendFunc() const { return m_blendFunc; }
    /// Whether opacity scales the RGB of the vertices (premultiplied drawing). On by default.
    virtual void setOpacityModifyRGB(bool modify);
    [[nodiscard]] bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
    /// The program and its uniforms; null uses the standard program.
    void setProgramState(ProgramState* state);
    [[nodiscard]] ProgramState* getProgramState() const { return m_programState; }

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const RgbColor& parentColor) override;

    // Drawing -----------------------------------------------------------------------------------
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
    /// The quad in content points (before the world transform).
    [[nodiscard]] const Quad& getQuad() const { return m_quad; }
    /// The quad transformed to world points by `transform`, as `draw` queues it.
    [[nodiscard]] Quad getWorldQuad(const AffineTransform& transform) const;

protected:
    Sprite();
    void onContentSizeChanged() override;
    void updateQuadPositions();
    void updateQuadTexCoords();
    void updateQuadColor();

    Retained<Texture> m_texture;
    Retained<AtlasFrame> m_spriteFrame;
    Retained<ProgramState> m_programState;
    Rect m_rect;
    bool m_rectRotated = false;
    bool m_hasRect = false;
    Vec2 m_offsetPosition;
    Size m_untrimmedSize;
    bool m_flippedX = false;
    bool m_flippedY = false;
    bool m_opacityModifyRGB = true;
    BlendFactors m_blendFunc = BlendFactors::premultiplied();
    Quad m_quad;
};

} // namespace eng
