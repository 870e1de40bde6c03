#pragma once

#include "engine/math/Color.h"
#include "engine/render/GLContext.h"

#include <string>

namespace eng {
class Image;
class Node;
} // namespace eng

namespace eng::test {

/// The test process's one headless GL context (EGL surfaceless), made on first use and kept until
/// exit so textures and programs cached by the engine stay valid between tests. The frame buffer
/// is resized to what the test asks for. Null when no GL ES 2 context can be had.
HeadlessGLContext* headlessContext(int width = 64, int height = 64);

/// Frees every engine cache (GL objects through the context when there is one) and the context
/// itself, so the process ends with nothing held. The test main calls it after the tests.
void releaseEngineForExit();

/// Sets the Stage's frame and design size to width × height (one point per pixel), draws
/// `root` through the engine's frame renderer and returns the frame (rows top-down, autoreleased).
/// `clear` is the colour under the scene.
Image* renderNode(Node& root, int width, int height, const FloatColor& clear = {0.f, 0.f, 0.f, 0.f});

/// The pixel at (x, y) counted from the bottom-left, as GL and the scene count.
RgbaColor pixelAt(const Image& image, int x, int yFromBottom);

/// True when every channel is within `tolerance`.
bool near(RgbaColor a, RgbaColor b, int tolerance = 2);

/// "r,g,b,a" for failure messages.
std::string str(RgbaColor c);

/// Writes the image to /tmp/<name>.png for a look by eye (ignored when it fails).
void dumpImage(const Image& image, const std::string& name);

} // namespace eng::test
