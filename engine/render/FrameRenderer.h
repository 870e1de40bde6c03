#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Stage.h"

namespace eng {

class GLContext;
class Image;

/// Draws the Stage's frames into a GL context (window or headless).
///
/// Each frame: clear the whole drawable, set the design view (the Stage's viewport rectangle in
/// pixels with the projection of the design size), visit the scene and the overlay, run the
/// renderer's queue, present. The context must outlive this object.
class FrameRenderer final : public SceneRenderer {
public:
    explicit FrameRenderer(GLContext& context);

    void renderFrame(Node& root, Node* overlay) override;

    /// The colour outside and under the scene.
    void setClearColor(const FloatColor& color) { m_clearColor = color; }
    /// The last drawn frame as an image (rows top-down), autoreleased; null when nothing can be read.
    [[nodiscard]] Image* captureFrame();
    [[nodiscard]] GLContext& getContext() const { return m_context; }

private:
    GLContext& m_context;
    FloatColor m_clearColor{0.f, 0.f, 0.f, 1.f};
};

} // namespace eng
