/*
 * Draws scene nodes off screen and reads pixels back for tests. renderNode takes the shared
 * context, matches the Stage to its size, draws one frame and returns the capture, which pixelAt
 * samples. The context stays in file-level state between calls until releaseEngineForExit drops
 * it.
 */
#include "HeadlessGL.h"

#include "engine/app/EngineShutdown.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

#include <cstdlib>
#include <memory>

namespace eng::test {

namespace {
std::unique_ptr<HeadlessGLContext> s_context;
// Set even when creation fails, so later calls return null without trying again.
bool s_contextTried = false;
} // namespace

HeadlessGLContext* headlessContext(int width, int height) {
    if (!s_contextTried) {
        s_contextTried = true;
        s_context = HeadlessGLContext::create(width, height);
    }
    if (!s_context) return nullptr;
    // A failure here keeps the context, so the next call can still succeed.
    if (!s_context->makeCurrent() || !s_context->resize(width, height)) return nullptr;
    return s_context.get();
}

void releaseEngineForExit() {
    // Engine resources are released with the context current, before it is destroyed.
    const bool current = s_context && s_context->makeCurrent();
    releaseEngineResources(current);
    s_context.reset();
    s_contextTried = false;
}

Image* renderNode(Node& root, int width, int height, const FloatColor& clear) {
    HeadlessGLContext* context = headlessContext(width, height);
    if (!context) return nullptr;
    Stage& director = Stage::getInstance();
    director.setFrameSize({float(width), float(height)});
    director.setDesignResolutionSize(float(width), float(height), ResolutionPolicy::ShowAll);
    FrameRenderer frame(*context);
    frame.setClearColor(clear);
    frame.renderFrame(root, nullptr);
    return frame.captureFrame();
}

RgbaColor pixelAt(const Image& image, int x, int yFromBottom) {
    // Image rows run top-down: at height 64, yFromBottom 0 reads row 63.
    return image.getPixel(x, image.getHeight() - 1 - yFromBottom);
}

bool near(RgbaColor a, RgbaColor b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::string str(RgbaColor c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

void dumpImage(const Image& image, const std::string& name) {
    (void)image.saveToFile("/tmp/" + name + ".png");
}

} // namespace eng::test
