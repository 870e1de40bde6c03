/*
 * Draws a picture through an inner nine-slice sprite and keeps that sprite fitted to the view. A
 * load initialises the inner sprite from a file or an atlas frame, reapplies the view's settings,
 * then passes through loadTextureAfter and setContentSize to refreshScale9Sprite, which does the
 * fitting. The settings live in the view because the inner sprite is replaced or re-initialised
 * along the way. init() must come before a picture, since initInner and initInnerFrame fail
 * without an inner sprite. Cloning runs the same load path on a blank copy, settings first.
 */
#include "framework/nodes/ZySpriteImageView.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/NineSliceSprite.h"

namespace {
constexpr const char* kTag = "ZyUtils";

/// Straight alpha for the loads made while it lives (when asked), the loader's switch restored.
class PremultiplyScope final {
public:
    // The loader's switch is global, so its value is saved before it changes. With `premultiply`
    // true nothing is touched: the load follows whatever the switch already says.
    explicit PremultiplyScope(bool premultiply)
        : m_active(!premultiply), m_previous(eng::Image::isPremultiplyOnLoad()) {
        if (m_active) eng::Image::setPremultiplyOnLoad(false);
    }
    ~PremultiplyScope() {
        if (m_active) eng::Image::setPremultiplyOnLoad(m_previous);
    }
    // A copy would restore the switch a second time, at the end of its own life.
    PremultiplyScope(const PremultiplyScope&) = delete;
    PremultiplyScope& operator=(const PremultiplyScope&) = delete;

private:
    bool m_active;
    bool m_previous;
};
} // namespace

ZySpriteImageView* ZySpriteImageView::create() {
    return eng::createAutoreleased<ZySpriteImageView>();
}

ZySpriteImageView* ZySpriteImageView::create(const std::string& file, bool premultiply) {
    auto* view = new ZySpriteImageView();
    // The object is not in the autorelease pool yet, so a failed load can delete it directly.
    if (!view->initWithFile(file, premultiply)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ZySpriteImageView::init() {
    if (!ZySprite::init()) return false;
    rebuildScale9Sprite();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return m_scale9Sprite != nullptr;
}

void ZySpriteImageView::rebuildScale9Sprite() {
    // Read before the old sprite goes, because the grey state is held nowhere else in this class.
    const bool gray = m_scale9Sprite && m_scale9Sprite->getState() == eng::NineSliceSprite::State::Gray;
    eng::Node* holder = getProtectedNode();
    if (m_scale9Sprite) {
        holder->removeChild(m_scale9Sprite, true);
        // Cleared at once, so that a failed creation below leaves null, which the other methods
        // test for, and not a dangling pointer.
        m_scale9Sprite = nullptr;
    }
    eng::NineSliceSprite* inner = eng::NineSliceSprite::create();
    if (!inner) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "ZySpriteImageView", "cannot make the nine-slice sprite");
        return;
    }
    inner->setAnchorPoint({0.f, 0.f});
    inner->setScale9Enabled(m_scale9Enabled);
    inner->setCapInsets(m_capInsets);
    inner->setCascadeColorEnabled(true);
    inner->setCascadeOpacityEnabled(true);
    // Without a blend function set by the caller, the picture's own one stays in force.
    if (m_customBlend) inner->setBlendFunc(m_blendFunc);
    if (gray) inner->setState(eng::NineSliceSprite::State::Gray);
    inner->setFlippedX(m_pictureFlippedX);
    inner->setFlippedY(m_pictureFlippedY);
    holder->addChild(inner);
    m_scale9Sprite = inner;
}

bool ZySpriteImageView::initInner(const std::string& file, const eng::Rect* rect, bool premultiply) {
    if (!m_scale9Sprite) return false;
    m_premultiply = premultiply;
    bool ok = false;
    {
        // The inner block ends the scope right after the load, so the switch is back before
        // anything else runs.
        PremultiplyScope scope(premultiply);
        ok = rect ? m_scale9Sprite->initWithFile(file, *rect, m_capInsets)
                  : m_scale9Sprite->initWithFile(file, m_capInsets);
    }
    // Runs after a failed load too, so the inner sprite carries the view's settings either way.
    applyInnerSettings();
    if (!ok) ENG_LOG_DEBUG(kTag, "%s: %s", "ZySpriteImageView", ("cannot load " + file).c_str());
    return ok;
}

bool ZySpriteImageView::initInnerFrame(const std::string& name) {
    if (!m_scale9Sprite) return false;
    eng::AtlasFrame* frame = eng::AtlasFrameCache::getInstance().getSpriteFrameByName(name);
    // The null test comes first, so an unknown name never reaches the inner sprite.
    const bool ok = frame && m_scale9Sprite->initWithSpriteFrame(frame, m_capInsets);
    applyInnerSettings();
    if (!ok) ENG_LOG_DEBUG(kTag, "%s: %s", "ZySpriteImageView", ("no sprite frame " + name).c_str());
    return ok;
}

void ZySpriteImageView::applyInnerSettings() {
    // A re-initialisation resets what the view decides.
    m_scale9Sprite->setAnchorPoint({0.f, 0.f});
    if (m_customBlend) m_scale9Sprite->setBlendFunc(m_blendFunc);
    m_scale9Sprite->setScale9Enabled(m_scale9Enabled);
    m_scale9Sprite->setCapInsets(m_capInsets);
    m_scale9Sprite->setFlippedX(m_pictureFlippedX);
    m_scale9Sprite->setFlippedY(m_pictureFlippedY);
}

bool ZySpriteImageView::initWithSpriteFrameName(const std::string& name) {
    if (!m_scale9Sprite && !init()) return false;
    if (!initInnerFrame(name)) return false;
    // Set only after the frame was found; a failed lookup leaves the meaning of later names
    // unchanged.
    setFromSpriteFrame(true);
    loadTextureAfter(name);
    return true;
}

void ZySpriteImageView::setPictureFlipped(bool flippedX, bool flippedY) {
    m_pictureFlippedX = flippedX;
    m_pictureFlippedY = flippedY;
    if (m_scale9Sprite) {
        m_scale9Sprite->setFlippedX(flippedX);
        m_scale9Sprite->setFlippedY(flippedY);
    }
}

// init() runs on every call, so a view that already has a picture gets a fresh inner sprite. On
// failure loadTextureAfter is not reached, and the new name is not recorded.
bool ZySpriteImageView::initWithFile(const std::string& file, bool premultiply) {
    if (!init()) return false;
    if (!initInner(file, nullptr, premultiply)) return false;
    loadTextureAfter(file);
    return true;
}

bool ZySpriteImageView::initWithFile(const std::string& file, const eng::Rect& rect, bool premultiply) {
    if (!init()) return false;
    if (!initInner(file, &rect, premultiply)) return false;
    loadTextureAfter(file);
    return true;
}

// `file` may be a reference to the stored name itself, as in loadSpriteTexture; assigning a string
// to itself is harmless.
void ZySpriteImageView::loadTextureAfter(const std::string& file) {
    setSpriteLoaded(true);
    setSpriteFileName(file);
    if (!m_scale9Sprite) return;
    if (!m_keepContentSize || m_keptContentSize == eng::Size::zero()) {
        setContentSize(m_scale9Sprite->getContentSize());
    } else {
        // With a size already kept, setContentSize ignores its argument and just refits the inner
        // sprite. For example, a 200x200 picture in a kept 100x50 with scale-9 off gets the scales
        // 0.5 and 0.25.
        setContentSize(m_keptContentSize);
    }
    // The inner sprite itself stays neutral; tint and fading belong to the view, whose cascade
    // init() turns on.
    m_scale9Sprite->setColor(eng::RgbColor::white());
    m_scale9Sprite->setOpacity(255);
}

void ZySpriteImageView::loadLazySpriteTexture() {
    if (m_scale9Sprite) {
        // A missing placeholder is logged by the texture cache; the view then shows nothing.
        (void)initInner(kPlaceholderFile, nullptr, true);
        setContentSize(m_scale9Sprite->getContentSize());
    }
    // Outside the test on purpose of order: even without an inner sprite the view counts as not
    // loaded, so loadSpriteTexture will build one.
    setSpriteLoaded(false);
}

void ZySpriteImageView::loadSpriteTexture(bool /*async*/) {
    if (isSpriteLoaded()) return;
    rebuildScale9Sprite();
    // A missing picture leaves the view empty but loaded, as a failed sprite load does.
    if (isFromSpriteFrame()) {
        (void)initInnerFrame(getSpriteFileName());
    } else {
        (void)initInner(getSpriteFileName(), nullptr, m_premultiply);
    }
    // Reached after a failed load as well, so the view is marked loaded and further calls return
    // early without trying again.
    loadTextureAfter(getSpriteFileName());
}

void ZySpriteImageView::loadSpriteTexture(const std::string& file, bool async, bool premultiply) {
    setSpriteFileName(file);
    // Clearing the flag forces the load, because the overload called below returns at once for a
    // loaded view.
    setSpriteLoaded(false);
    m_premultiply = premultiply;
    loadSpriteTexture(async);
}

void ZySpriteImageView::asyncLoadCallback(eng::Texture* /*texture*/, bool /*releaseAfter*/) {}

void ZySpriteImageView::setScale9Enabled(bool enabled) {
    m_scale9Enabled = enabled;
    if (m_scale9Sprite) m_scale9Sprite->setScale9Enabled(enabled);
    // The two modes fit differently, one by content size and one by scale, so a switch needs a new
    // fit.
    refreshScale9Sprite();
}

void ZySpriteImageView::setCapInsets(const eng::Rect& insets) {
    m_capInsets = insets;
    if (m_scale9Sprite) m_scale9Sprite->setCapInsets(insets);
}

void ZySpriteImageView::setContentSize(const eng::Size& size) {
    // The size is recorded even while keeping is off, so turning it on later holds the latest
    // size. With keeping on and nothing kept, a first 100x50 is taken and a following 80x80
    // changes nothing.
    if (!m_keepContentSize || m_keptContentSize == eng::Size::zero()) {
        m_keptContentSize = size;
        ZySprite::setContentSize(size);
    }
    refreshScale9Sprite();
}

void ZySpriteImageView::refreshScale9Sprite() {
    if (!m_scale9Sprite) return;
    const eng::Size& size = getContentSize();
    if (m_scale9Enabled) {
        // Removes a factor left from the scaled mode, which would otherwise multiply the stretched
        // size.
        m_scale9Sprite->setScale(1.f);
        m_scale9Sprite->setContentSize(size);
        return;
    }
    const eng::Size picture = m_scale9Sprite->getOriginalSize();
    m_scale9Sprite->setContentSize(picture);
    // Guards the division; an empty picture keeps its earlier scale. A 50x20 picture in a 100x60
    // view gets the scales 2 and 3.
    if (picture.width != 0.f && picture.height != 0.f)
        m_scale9Sprite->setScale(size.width / picture.width, size.height / picture.height);
}

void ZySpriteImageView::setGrayEnabled(bool enabled, bool recursive) {
    if (m_scale9Sprite)
        m_scale9Sprite->setState(enabled ? eng::NineSliceSprite::State::Gray
                                         : eng::NineSliceSprite::State::Normal);
    ZySprite::setGrayEnabled(enabled, recursive);
}

void ZySpriteImageView::setBlendFunc(const eng::BlendFactors& blend) {
    m_blendFunc = blend;
    m_customBlend = true;
    if (m_scale9Sprite) m_scale9Sprite->setBlendFunc(blend);
}

const eng::BlendFactors& ZySpriteImageView::getBlendFunc() const {
    // Static, so the returned reference stays valid when there is no inner sprite.
    static constexpr eng::BlendFactors kDefault = eng::BlendFactors::premultiplied();
    return m_scale9Sprite ? m_scale9Sprite->getBlendFunc() : kDefault;
}

// Cloning -----------------------------------------------------------------------------------------

ZySpriteImageView* ZySpriteImageView::createBlank() const {
    return create();
}

ZySpriteImageView* ZySpriteImageView::clone(bool withCallbacks, bool cloneOtherChildren) {
    ZySpriteImageView* copy = createBlank();
    if (!copy) return nullptr;
    cloneInto(copy, withCallbacks, cloneOtherChildren);
    return copy;
}

// The settings go first because loading builds and sets up the copy's inner sprite from them.
void ZySpriteImageView::cloneInto(ZySpriteImageView* copy, bool withCallbacks, bool cloneOtherChildren) {
    const std::string& file = getSpriteFileName();
    copy->m_keepContentSize = m_keepContentSize;
    copy->m_keptContentSize = m_keptContentSize;
    copy->m_capInsets = m_capInsets;
    copy->m_scale9Enabled = m_scale9Enabled;
    copy->m_premultiply = m_premultiply;
    copy->m_pictureFlippedX = m_pictureFlippedX;
    copy->m_pictureFlippedY = m_pictureFlippedY;
    // Must precede the load, which uses this flag to choose between a frame lookup and a file.
    copy->setFromSpriteFrame(isFromSpriteFrame());
    if (file.empty()) {
        // Nothing to load: the size comes below.
    } else if (isSpriteLoaded()) {
        copy->loadSpriteTexture(file, false, m_premultiply);
    } else {
        copy->setSpriteFileName(file);
        copy->loadLazySpriteTexture();
    }
    copyProperties(this, copy, withCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setBlendFunc(getBlendFunc());
    copy->setCapInsets(m_capInsets);
    copy->setScale9Enabled(m_scale9Enabled);
    // The kept size was copied before any picture came, so apply the size itself: the normal
    // path would only refit to a kept size the copy does not have yet.
    copy->ZySprite::setContentSize(getContentSize());
    // The base-class call above bypasses the refit at the end of the view's own setContentSize, so
    // it is done here.
    copy->refreshScale9Sprite();
    // The protected node holds the view's own parts (its picture, a button's title): only the
    // ordinary children are copied.
    cloneSubNodes(this, copy, withCallbacks, cloneOtherChildren);
}
