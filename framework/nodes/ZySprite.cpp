/*
 * Implements a sprite whose picture can be loaded late or in the background, swapped for another
 * file, or dropped for a placeholder. The file name, the loaded flag and the sprite-frame flag
 * decide what loadSpriteTexture does; textures then go through showTexture, which keeps the
 * sprite's look. The loading methods raise m_pictureRequest, so a late background result can tell
 * that it is no longer wanted. A background load holds one reference to the sprite, given back by
 * the success callback, the failure callback or the holder's destructor, whichever applies.
 */
#include "framework/nodes/ZySprite.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrame.h"
#include "engine/scene/AtlasFrameCache.h"
#include "framework/utils/ZyUtils.h"

#include <memory>

namespace {
constexpr const char* kTag = "ZyUtils";

/// Turns the image loader's premultiply switch off for one load and back afterwards.
class StraightAlphaScope final {
public:
    // The switch is static and shared by all image loads, so the earlier value is put back rather
    // than plain true; scopes can then nest. An inactive scope changes nothing.
    explicit StraightAlphaScope(bool active)
        : m_active(active), m_previous(eng::Image::isPremultiplyOnLoad()) {
        if (m_active) eng::Image::setPremultiplyOnLoad(false);
    }
    ~StraightAlphaScope() {
        if (m_active) eng::Image::setPremultiplyOnLoad(m_previous);
    }
    StraightAlphaScope(const StraightAlphaScope&) = delete;
    StraightAlphaScope& operator=(const StraightAlphaScope&) = delete;

private:
    bool m_active;
    bool m_previous;
};

/// What a re-initialisation of the sprite would reset.
struct LookKeeper {
    eng::Vec2 anchor;
    eng::RgbColor color;
    uint8_t opacity;
    bool flippedX, flippedY;

    explicit LookKeeper(const eng::Sprite& sprite)
        : anchor(sprite.getAnchorPoint()), color(sprite.getColor()), opacity(sprite.getOpacity()),
          flippedX(sprite.isFlippedX()), flippedY(sprite.isFlippedY()) {}
    void restore(eng::Sprite& sprite) const {
        sprite.setAnchorPoint(anchor);
        sprite.setColor(color);
        sprite.setOpacity(opacity);
        sprite.setFlippedX(flippedX);
        sprite.setFlippedY(flippedY);
    }
};

template <typename Init> ZySprite* makeSprite(const Init& init) {
    auto* sprite = new ZySprite();
    // Nobody else owns the sprite before autorelease, so a failed init can delete it directly, and
    // the caller gets null.
    if (!init(*sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
} // namespace

// Creation ----------------------------------------------------------------------------------------

ZySprite* ZySprite::create() {
    return makeSprite([](ZySprite& s) { return s.init(); });
}

ZySprite* ZySprite::create(const std::string& file, bool premultiply) {
    return makeSprite([&](ZySprite& s) { return s.initWithFile(file, premultiply); });
}

ZySprite* ZySprite::spriteWithFile(const std::string& file) {
    return create(file, true);
}

ZySprite* ZySprite::createWithSpriteFrame(eng::AtlasFrame* frame) {
    return makeSprite([&](ZySprite& s) { return s.initWithSpriteFrame(frame); });
}

ZySprite* ZySprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite([&](ZySprite& s) { return s.initWithSpriteFrameName(name); });
}

ZySprite* ZySprite::createWithSpriteFrame() {
    return makeSprite([](ZySprite& s) {
        // Set without any frame yet: a later loadSpriteTexture with a name then looks it up in the
        // frame cache instead of opening a file.
        s.m_fromSpriteFrame = true;
        return s.init();
    });
}

ZySprite* ZySprite::createWithTexture(eng::Texture* texture, const std::string& name) {
    if (!texture) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "createWithTexture", "no texture");
        return nullptr;
    }
    return makeSprite([&](ZySprite& s) {
        if (!s.initWithTexture(texture)) return false;
        if (!name.empty()) s.m_spriteFileName = name;
        return true;
    });
}

ZySprite* ZySprite::spriteWithoutLoad(const std::string& file) {
    return makeSprite([&](ZySprite& s) {
        // The file is not opened here. Its name is noted and the loaded flag ends up false, so the
        // next loadSpriteTexture fetches it.
        if (!s.init()) return false;
        s.m_spriteFileName = file;
        s.loadLazySpriteTexture();
        return true;
    });
}

ZySprite::ZySprite() {
    m_cascadeColorEnabled = true;
    m_cascadeOpacityEnabled = true;
}

ZySprite::~ZySprite() {}

// Loading -----------------------------------------------------------------------------------------

bool ZySprite::initWithFile(const std::string& file) {
    return initWithFile(file, true);
}

bool ZySprite::initWithFile(const std::string& file, bool premultiply) {
    // Raised first, so a background load still under way counts as overtaken and cannot replace
    // this picture when it finishes.
    ++m_pictureRequest;
    m_spriteLoaded = true;
    m_spriteFileName = file;
    StraightAlphaScope scope(!premultiply);
    return eng::Sprite::initWithFile(file);
}

bool ZySprite::initWithFile(const std::string& file, const eng::Rect& rect, bool premultiply) {
    ++m_pictureRequest;
    m_spriteLoaded = true;
    m_spriteFileName = file;
    StraightAlphaScope scope(!premultiply);
    return eng::Sprite::initWithFile(file, rect);
}

bool ZySprite::initWithSpriteFrameName(const std::string& name) {
    eng::AtlasFrame* frame = eng::AtlasFrameCache::getInstance().getSpriteFrameByName(name);
    // An unknown name returns before anything is changed: the old name, flags and picture all
    // stay.
    if (!frame) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "initWithSpriteFrameName", ("no sprite frame " + name).c_str());
        return false;
    }
    m_spriteFileName = name;
    return initWithSpriteFrame(frame);
}

bool ZySprite::initWithSpriteFrame(eng::AtlasFrame* frame) {
    ++m_pictureRequest;
    m_spriteLoaded = true;
    m_fromSpriteFrame = true;
    return eng::Sprite::initWithSpriteFrame(frame);
}

// Leaves the flags and the request counter alone; callers have to set those themselves.
void ZySprite::showTexture(eng::Texture* texture) {
    const LookKeeper look(*this);
    eng::Sprite::initWithTexture(texture);
    look.restore(*this);
}

void ZySprite::loadLazySpriteTexture() {
    ++m_pictureRequest;
    // A missing placeholder is logged by the cache; the sprite then simply shows nothing.
    showTexture(eng::TextureCache::getInstance().addImage(kPlaceholderFile));
    // The file name is kept, so loadSpriteTexture can bring the real picture back later.
    m_spriteLoaded = false;
}

void ZySprite::loadSpriteTexture(bool async) {
    if (m_spriteLoaded) return;
    // Set before the picture arrives, so a second call during a background load returns at once
    // instead of starting another.
    m_spriteLoaded = true;
    // The number identifies this load. If it is 5 and an unload raises the counter to 6, the
    // callback finds 6 != 5 and passes null, so the placeholder stays.
    const uint64_t request = ++m_pictureRequest;
    // Frames come straight from the frame cache, so this path finishes at once even when `async`
    // is set.
    if (m_fromSpriteFrame) {
        const LookKeeper look(*this);
        if (!initWithSpriteFrameName(m_spriteFileName)) {
            ENG_LOG_DEBUG(kTag, "%s: %s", "loadSpriteTexture",
                          ("cannot show frame " + m_spriteFileName).c_str());
        }
        look.restore(*this);
        return;
    }
    if (async) {
        // The extra reference keeps the sprite alive until the texture cache calls back. Should
        // the request be cancelled instead, its callbacks are dropped uncalled and the holder
        // gives the reference back, so the sprite does not live forever.
        retain();
        struct ExtraReference {
            ZySprite* sprite = nullptr;
            uint64_t request = 0;
            bool handedOver = false;
            ~ExtraReference() {
                if (sprite && !handedOver) sprite->release();
            }
        };
        // Shared by both callbacks, so whichever runs marks the same holder and its destructor
        // does not release a second time.
        auto extra = std::make_shared<ExtraReference>();
        extra->sprite = this;
        extra->request = request;
        eng::TextureCache::getInstance().addImageAsync(
            m_spriteFileName,
            [extra](eng::Texture* texture) {
                // Marked before the call below, because that call does the release itself and may
                // destroy the sprite.
                extra->handedOver = true;
                // Overtaken by a newer picture or an unload: only the reference goes back.
                const bool newest = extra->sprite->m_pictureRequest == extra->request;
                extra->sprite->asyncLoadCallback(newest ? texture : nullptr, true);
            },
            [extra](const std::string&) {
                extra->handedOver = true;
                extra->sprite->asyncLoadFailCallback();
            });
        return;
    }
    // No extra reference was taken on this path, hence false.
    asyncLoadCallback(eng::TextureCache::getInstance().addImage(m_spriteFileName), false);
}

void ZySprite::loadSpriteTexture(const std::string& file, bool async, bool premultiply) {
    m_spriteFileName = file;
    // Cleared so that the call below does not return early, even when the same file is asked for
    // again.
    m_spriteLoaded = false;
    StraightAlphaScope scope(!premultiply);
    loadSpriteTexture(async);
}

void ZySprite::asyncLoadCallback(eng::Texture* texture, bool releaseAfter) {
    // Null stands for a failed or overtaken load; the picture on show is kept.
    if (texture) showTexture(texture);
    if (releaseAfter) release(); // may be the last reference: nothing after this
}

void ZySprite::asyncLoadFailCallback() {
    release(); // by hand: the reference a background load took, which this hook gives back
}

void ZySprite::unloadSpriteTexture() {
    // With the placeholder already showing there is nothing to drop.
    if (!m_spriteLoaded) return;
    const eng::Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

void ZySprite::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) {
    // A leading '|' means a swap of the whole picture: `extra` is then the full name of the file
    // to show, not something to build a name from.
    if (!suffix.empty() && suffix[0] == '|') {
        loadSpriteTexture(extra, async, true);
        return;
    }
    if (m_spriteFileName.empty()) return;
    const std::string name = ZyUtils::addFileSuffix(m_spriteFileName, suffix, extra);
    // An unchanged name is skipped, since loading by name clears the loaded flag and would fetch
    // the same picture again.
    if (name != m_spriteFileName) loadSpriteTexture(name, async, true);
}

void ZySprite::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
    if (!suffix.empty() && suffix[0] == '|') {
        if (getNormalFileName().empty()) {
            // Without a normal picture there is nothing to go back to; keep what is shown.
            ENG_LOG_DEBUG(kTag, "%s: %s", "loadSpriteTextureRemoveSuffix", "no normal file name set");
            return;
        }
        loadSpriteTexture(getNormalFileName(), async, true);
        return;
    }
    // The reverse of adding a suffix: the name is derived from the current one, so no separate
    // normal file name is needed here.
    const std::string name = ZyUtils::removeFileSuffix(m_spriteFileName, suffix);
    if (name != m_spriteFileName) loadSpriteTexture(name, async, true);
}

// Geometry ----------------------------------------------------------------------------------------

eng::Size ZySprite::getContentScaleSize() {
    // Uses the sprite's own scale only: 100 wide at a scale of 0.5 gives 50, and a negative scale
    // gives a negative size.
    return {m_contentSize.width * m_scaleX, m_contentSize.height * m_scaleY};
}

eng::Rect ZySprite::getContentRectInNode() {
    return {0.f, 0.f, m_contentSize.width, m_contentSize.height};
}

eng::Rect ZySprite::getContentRectInWorld() {
    return getNodeToWorldTransform().apply(getContentRectInNode());
}

void ZySprite::setEnabled(bool enabled, bool recursive) {
    ZyBase::setEnabled(enabled, recursive);
    const std::optional<std::string>& suffix = getDisabledSuffix();
    // Without a disabled suffix the picture is the same in both states. With one, the swap is
    // loaded synchronously, so the new look is there on return.
    if (!suffix) return;
    if (enabled) {
        loadSpriteTextureRemoveSuffix(*suffix, false);
    } else {
        loadSpriteTextureAddSuffix(*suffix, getDisabledFile(), false);
    }
}

void ZySprite::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
                     uint32_t parentFlags) {
    // Peeks instead of calling getProtectedNode, which would create the node just by drawing.
    if (!peekProtectedNode()) {
        eng::Sprite::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!m_visible) return;
    visitWithProtectedNode(renderer, processParentFlags(parentTransform, parentFlags));
}

// Cloning -----------------------------------------------------------------------------------------

ZySprite* ZySprite::clone(bool withCallbacks, bool cloneOtherChildren) {
    ZySprite* copy = makeSprite([this](ZySprite& s) {
        eng::AtlasFrame* frame = getSpriteFrame();
        // The frame is used only while it is what the sprite shows; otherwise the texture is
        // copied with its rectangle and rotation. The qualified calls bypass this class's own init
        // methods, so the name and flags are copied by hand below.
        if (frame && isFrameDisplayed(frame)) return s.eng::Sprite::initWithSpriteFrame(frame);
        if (m_texture) return s.eng::Sprite::initWithTexture(m_texture, m_rect, m_rectRotated);
        return s.init();
    });
    if (!copy) return nullptr;
    copy->m_spriteFileName = m_spriteFileName;
    copy->m_fromSpriteFrame = m_fromSpriteFrame;
    copy->m_spriteLoaded = m_spriteLoaded;
    copyProperties(this, copy, withCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setBlendFunc(getBlendFunc());
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    cloneProtectedNodeInto(*copy, withCallbacks, cloneOtherChildren);
    cloneSubNodes(this, copy, withCallbacks, cloneOtherChildren);
    return copy;
}
