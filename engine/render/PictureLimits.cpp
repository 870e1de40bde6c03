/*
 * Holds one process-wide side limit, which GL or a test can replace, and checks sizes against it
 * and a fixed pixel count.
 */
#include "engine/render/PictureLimits.h"

#include "engine/render/GL.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<int> s_maxSide{PictureLimits::kDefaultMaxSide};
} // namespace

int PictureLimits::getMaxSide() {
    return s_maxSide.load();
}

void PictureLimits::readFromCurrentContext() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // If the query leaves 0, the limit held before stays.
    if (side > 0) s_maxSide.store(side);
}

void PictureLimits::setMaxSide(int side) {
    s_maxSide.store(side > 0 ? side : kDefaultMaxSide);
}

bool PictureLimits::allows(int64_t width, int64_t height, std::string* why) {
    // Sides are checked before the product, so width * height cannot overflow 64 bits. At the
    // default limit 8192 x 2048 just passes and 8192 x 2049 does not.
    const int64_t side = getMaxSide();
    std::string reason;
    if (width <= 0 || height <= 0) {
        reason = "an empty size";
    } else if (width > side || height > side) {
        reason = "longer than the " + std::to_string(side) + " pixels a texture side can be";
    } else if (width * height > kMaxPixels) {
        reason = "more than the " + std::to_string(kMaxPixels) + " pixels a picture may hold";
    } else {
        return true;
    }
    if (why) *why = std::to_string(width) + " x " + std::to_string(height) + " is " + reason;
    return false;
}

} // namespace eng
