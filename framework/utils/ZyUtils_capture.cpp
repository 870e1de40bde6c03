// The process-wide last screenshot: node trees drawn into a picture, pictures taken from render
// textures or files, and their saving.

#include "framework/utils/ZyUtils.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Stage.h"

#include <cmath>

namespace {

constexpr const char* kTag = "ZyUtils";
// The first two numbers are questions or notices about the album: 5 is asked with the album name
// and answers a folder, 17 is told the path of a picture already written. 34 follows 17 with an
// empty text.
constexpr int kActionAlbumFolder = 5;
constexpr int kActionAlbumSaved = 17;
constexpr int kActionTemporaryFolder = 40;
constexpr int kActionTellSaved = 34;

// Holds the screenshot in one of two forms: a picture in memory, or the path of a file.
// releaseLastScreenShot empties both before a capture fills one of them, which keeps them apart.
struct LastScreenShot {
    eng::Retained<eng::Image> image; // never together with a path
    std::string path;
};

// Built on first use and kept until the process ends, so a held picture stays in memory until the
// next capture or an explicit release.
LastScreenShot& last() {
    static LastScreenShot s;
    return s;
}

void holdImage(eng::Image* image) {
    last().image = image;
}

// There must be a held picture, since it is dereferenced here. All pictures share one cache key,
// so the captures call releaseLastScreenShot first, which drops the previous picture's entry.
eng::Texture* cacheHeldImage() {
    return eng::TextureCache::getInstance().addImage(*last().image, ZyUtils::kLastScreenShotKey);
}

// An empty folder stays empty. Adding the slash to it would turn "no folder" into the root of the
// file system.
void ensureTrailingSlash(std::string& folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
}

// Reads the whole file into memory before it writes, so an unreadable source leaves the target
// untouched.
bool copyBytes(const std::string& from, const std::string& to) {
    eng::Files& files = eng::Files::getInstance();
    auto data = files.getDataFromFile(from);
    if (!data) {
        ENG_LOG_DEBUG(kTag, "%s: cannot read \"%s\"", "saveLastScreenShot", from.c_str());
        return false;
    }
    if (!files.writeDataToFile(*data, to)) {
        ENG_LOG_DEBUG(kTag, "%s: cannot write \"%s\"", "saveLastScreenShot", to.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string ZyUtils::getTemporaryFolderPath() {
    std::string folder = callaction_retstr(kActionTemporaryFolder, "");
    if (folder.empty()) {
        // Without a platform side, files still need a folder we may write to.
        folder = eng::Files::getInstance().getWritablePath();
        ENG_LOG_DEBUG(kTag, "%s: no folder from the platform side, using \"%s\"", "getTemporaryFolderPath",
                      folder.c_str());
    }
    // Callers append a file name directly to the result, so the slash is settled here for both
    // sources of the folder.
    ensureTrailingSlash(folder);
    return folder;
}

// Capture ---------------------------------------------------------------------------------------

eng::Texture* ZyUtils::captureScreen(eng::Node* node, bool atFrameSize) {
    return captureScreen(node, eng::Rect(), atFrameSize);
}

// Moves the node so that the area's lower left corner falls on the picture's origin, draws it, and
// puts the node back. With an origin of (100, 50) the node goes to (-100, -50). On success the
// picture replaces the last screenshot. A null node or a picture that cannot be created leaves the
// previous screenshot in place.
eng::Texture* ZyUtils::captureScreen(eng::Node* node, const eng::Rect& rect, bool atFrameSize) {
    if (!node) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "captureScreen", "no node");
        return nullptr;
    }
    const eng::Stage& director = eng::Stage::getInstance();
    eng::Rect area = rect;
    // Width alone decides: a rect of zero width means the whole visible area, whatever its height
    // or origin says.
    if (area.size.width == 0.f) area = eng::Rect(director.getVisibleOrigin(), director.getVisibleSize());

    const float savedScaleX = node->getScaleX();
    const float savedScaleY = node->getScaleY();
    const eng::Vec2 savedPosition = node->getPosition();
    const eng::Vec2 savedAnchor = node->getAnchorPoint();

    node->setAnchorPoint(eng::Vec2(0.f, 0.f));
    if (atFrameSize) {
        // Picture, node and offset must grow by the same factors. With both factors 2, an area of
        // 300 x 200 at (10, 20) gives a picture of 600 x 400, a doubled node scale and the
        // position (-20, -40).
        const float sx = director.getScaleX();
        const float sy = director.getScaleY();
        area.size.width *= sx;
        area.size.height *= sy;
        node->setScaleX(savedScaleX * sx);
        node->setScaleY(savedScaleY * sy);
        node->setPosition(eng::Vec2(-area.origin.x * sx, -area.origin.y * sy));
    } else {
        node->setPosition(eng::Vec2(-area.origin.x, -area.origin.y));
    }
    // Has to run on each way out after this point, or the node stays moved and scaled on the real
    // screen.
    auto restore = [&] {
        node->setAnchorPoint(savedAnchor);
        node->setPosition(savedPosition);
        node->setScaleX(savedScaleX);
        node->setScaleY(savedScaleY);
    };

    // The cast cuts off fractions, so 99.9 becomes 99, and a side below 1 becomes 0 and ends in
    // the failure branch.
    const int width = static_cast<int>(area.size.width);
    const int height = static_cast<int>(area.size.height);
    eng::Retained<eng::RenderTexture> target =
        width > 0 && height > 0 ? eng::RenderTexture::create(width, height) : nullptr;
    if (!target) {
        ENG_LOG_DEBUG(kTag, "captureScreen: no picture of %d x %d can be made", width, height);
        restore();
        return nullptr;
    }

    // Set once the node has its temporary place, so the offset is the shifted position and not the
    // original one. The flag is cleared again before the result is checked, so a failed read-back
    // does not leave it set.
    s_captureInProgress = true;
    s_captureAtFrameSize = atFrameSize;
    s_captureOffset = node->getPosition();

    // Cleared to full transparency, so places the node does not cover stay transparent in the
    // picture.
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    target->visitNode(node);
    target->end();
    // The drawing has to be carried out while the node still has its temporary transform and
    // before the picture is read back, so it cannot wait for the end of the frame.
    eng::Renderer::getInstance().render();

    restore();

    // The previous screenshot goes only now, when the drawing is done. If the read-back then
    // fails, there is no last screenshot at all.
    releaseLastScreenShot();
    eng::Image* image = target->newImage();
    target = nullptr;
    s_captureInProgress = false;
    if (!image) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "captureScreen", "the picture could not be read back");
        return nullptr;
    }
    holdImage(image);
    return cacheHeldImage();
}

eng::Texture* ZyUtils::captureScreenFromRender(eng::RenderTexture* renderTexture) {
    // Comes before the null check, so a call without a render texture still forgets the previous
    // screenshot.
    releaseLastScreenShot();
    if (!renderTexture) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "captureScreenFromRender", "no render texture");
        return nullptr;
    }
    eng::Image* image = renderTexture->newImage();
    if (!image) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "captureScreenFromRender", "the picture could not be read back");
        return nullptr;
    }
    holdImage(image);
    return cacheHeldImage();
}

eng::Texture* ZyUtils::captureScreenFromFile(const std::string& path) {
    releaseLastScreenShot();
    // The path is kept even if no texture comes back, so getLastScreenShotTexture can try to load
    // the file again.
    last().path = path;
    return eng::TextureCache::getInstance().addImage(path);
}

// The last screenshot ---------------------------------------------------------------------------

eng::Texture* ZyUtils::getLastScreenShotTexture() {
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    if (last().image) {
        // A memory warning may have dropped it from the cache while we still hold the picture.
        eng::Texture* texture = cache.getTextureForKey(kLastScreenShotKey);
        return texture ? texture : cacheHeldImage();
    }
    // A screenshot from a file holds no picture of its own. If the cache has dropped the texture,
    // it is loaded from the file again.
    if (!last().path.empty()) {
        eng::Texture* texture = cache.getTextureForKey(last().path);
        return texture ? texture : cache.addImage(last().path);
    }
    return nullptr;
}

eng::Image* ZyUtils::getLastScreenShotImage() {
    // Ownership stays here. The next capture or release lets go of the picture, so a caller who
    // needs it longer must retain it.
    return last().image;
}

const std::string& ZyUtils::getLastScreenShotPath() {
    return last().path;
}

void ZyUtils::releaseLastScreenShot() {
    LastScreenShot& s = last();
    if (s.image) {
        s.image = nullptr;
        eng::TextureCache::getInstance().removeTextureForKey(kLastScreenShotKey);
    }
    if (!s.path.empty()) {
        // The path is also the cache key, so the entry must be removed before the path is cleared.
        eng::TextureCache::getInstance().removeTextureForKey(s.path);
        s.path.clear();
    }
}

// Saving ----------------------------------------------------------------------------------------

bool ZyUtils::saveLastScreenShot(const std::string& path, bool asJpeg, bool unblendAlpha) {
    LastScreenShot& s = last();
    if (s.image) {
        // Only once: a second save must not divide the colours again.
        if (unblendAlpha && s.image->hasPremultipliedAlpha()) s.image->unpremultiplyAlpha();
        if (!s.image->saveToFile(path, asJpeg)) {
            ENG_LOG_DEBUG(kTag, "saveLastScreenShot: cannot write \"%s\"", path.c_str());
            return false;
        }
        return true;
    }
    if (!s.path.empty()) {
        // Only a .png file wanted as JPEG has to be decoded and written anew. Any other file is
        // copied byte for byte, and unblendAlpha plays no part for files.
        if (asJpeg && endWith(s.path, ".png")) {
            auto data = eng::Files::getInstance().getDataFromFile(s.path);
            eng::Image* image = eng::Image::create();
            // The file's own straight colours, so the picture without alpha looks as the file does.
            if (!data || !image->initWithImageData(*data, s.path, false)) {
                ENG_LOG_DEBUG(kTag, "saveLastScreenShot: cannot read \"%s\"", s.path.c_str());
                return false;
            }
            if (!image->saveToFile(path, true)) {
                ENG_LOG_DEBUG(kTag, "saveLastScreenShot: cannot write \"%s\"", path.c_str());
                return false;
            }
            return true;
        }
        return copyBytes(s.path, path);
    }
    ENG_LOG_DEBUG(kTag, "%s: %s", "saveLastScreenShot", "there is no last screenshot");
    return false;
}

std::string ZyUtils::saveLastScreenShot(bool asJpeg, bool unblendAlpha) {
    // The name is fixed, so each save replaces the previous one of the same format. A caller who
    // wants to keep a file must move it first.
    const std::string path = getTemporaryFolderPath() + "screenshot" + (asJpeg ? ".jpg" : ".png");
    return saveLastScreenShot(path, asJpeg, unblendAlpha) ? path : std::string();
}

std::string ZyUtils::saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg,
                                                     bool unblendAlpha) {
    std::string folder = callaction_retstr(kActionAlbumFolder, albumName);
    if (folder.empty()) {
        // Never the file system's root: without an album folder there is nowhere to save.
        ENG_LOG_DEBUG(kTag, "%s: %s", "saveLastScreenShotToSystemAlbum",
                      "no album folder from the platform side");
        return {};
    }
    ensureTrailingSlash(folder);
    std::string name = albumName;
    // A slash in the album name would point into a subfolder. The name "My/Pics" thus gives a file
    // starting with "MyPics", while the platform side was asked for the folder with the unchanged
    // name.
    replaceAll(name, "/", "");
    const std::string path = folder + name + getSystemYMDHMS() + (asJpeg ? ".jpg" : ".png");
    if (!saveLastScreenShot(path, asJpeg, unblendAlpha)) return {};
    // Told only after the file has been written, since the path is handed over with the notice.
    callaction_void(kActionAlbumSaved, path);
    callaction_void(kActionTellSaved, "");
    return path;
}
