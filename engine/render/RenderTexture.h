#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace eng {

class Image;
class Sprite;
class Texture;

/// An offscreen picture to draw nodes into: a framebuffer with an RGBA8 texture and a 24-bit
/// depth / 8-bit stencil buffer, shown on screen through its sprite.
///
/// Drawing into it is queued like everything else: `begin` opens a pass (a renderer group that
/// switches to this framebuffer with a projection of its pixel size, one point per pixel), nodes
/// drawn with `visitNode` (or any queued drawing) land in it, `end` closes the pass. The pass runs
/// when the renderer runs its queue (at the end of the frame, or at once with
/// `Renderer::render`). Reading back (`newImage`, `saveToFile`) runs the queue first. The picture
/// is premultiplied; its sprite is flipped vertically because GL keeps rows bottom-up.
class RenderTexture final : public Node {
public:
    /// Null (logged) when the framebuffer cannot be made.
    static RenderTexture* create(int widthPixels, int heightPixels);
    bool init(int widthPixels, int heightPixels);
    ~RenderTexture() override;

    void begin();
    /// `begin` for a part of the picture: `pixels` (origin bottom-left) becomes the pass's whole
    /// view, one point per pixel from its corner, and nothing drawn lands outside it (a clear still
    /// clears the whole picture). Passes into
    /// different parts of one texture follow each other without switching framebuffers.
    void begin(const Rect& pixels);
    /// `begin` that first clears to `color` (premultiplied values as stored).
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(const FloatColor& color) { beginWithClear(color.r, color.g, color.b, color.a); }
    void end();
    /// Queues a clear of the whole picture (a pass of its own).
    void clear(float r, float g, float b, float a);
    /// Clears at once, outside any pass (runs the queue first).
    void clearNow(const FloatColor& color);
    /// Visits `node` into the open pass, its position read in this texture's points.
    void visitNode(Node* node);

    /// The picture with rows top-down (autoreleased); runs the queue first. Premultiplied.
    [[nodiscard]] Image* newImage();
    /// PNG or JPEG by extension; `unpremultiply` writes straight alpha. Runs the queue first.
    [[nodiscard]] bool saveToFile(const std::string& path, bool unpremultiply = true);

    [[nodiscard]] Sprite* getSprite() const { return m_sprite; }
    [[nodiscard]] Texture* getTexture() const { return m_texture; }
    [[nodiscard]] int getPixelsWide() const { return m_width; }
    [[nodiscard]] int getPixelsHigh() const { return m_height; }
    [[nodiscard]] bool isBegun() const { return m_begun; }
    /// Whether this node's own visit draws its sprite (on by default).
    void setAutoDraw(bool draw) { m_autoDraw = draw; }

    /// Draws the picture over the content rectangle (the pixel size in points; anchored at the
    /// centre by default, so the picture is centred on the position).
    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

private:
    RenderTexture() = default;
    void onBegin(const Rect& pixels);
    void onEnd();

    int m_width = 0;
    int m_height = 0;
    uint32_t m_framebuffer = 0;
    uint32_t m_depthStencil = 0;
    Retained<Texture> m_texture;
    Retained<Sprite> m_sprite; // not a child
    bool m_begun = false;
    /// Holds this texture from `begin` until the pass's commands have run, or have been dropped
    /// unrun (a queue discarded at shutdown): the last of them lets it go.
    std::shared_ptr<const Retained<RenderTexture>> m_pass; // one hold, shared by the commands
    bool m_autoDraw = true;
    // The screen's scissor and blend equation, suspended during a pass.
    bool m_savedScissor = false;
    Rect m_savedScissorBox;
    BlendEquation m_savedEquation = BlendEquation::Add;
    int m_stencilToken = 0;
};

} // namespace eng
