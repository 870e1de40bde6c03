#pragma once

#include "engine/render/RenderTypes.h"
#include "framework/nodes/ZySprite.h"

#include <string>

namespace eng {
class NineSliceSprite;
}

/// An interactive picture drawn through an inner nine-slice sprite, so it can be stretched to any
/// content size with fixed corners (scale-9 on) or scaled whole (scale-9 off).
///
/// The inner sprite lives in the protected node, anchored at (0, 0), and always covers the view's
/// content. With *keep content size* on, the first content size given (or the first picture's)
/// is kept: later pictures of other sizes are fitted into it. The view's own sprite part shows no
/// texture; the file name and loaded flag of `ZySprite` describe the inner picture. Loading is
/// always synchronous. Main thread only.
class ZySpriteImageView : public ZySprite {
public:
    [[nodiscard]] static ZySpriteImageView* create();
    /// Null (logged) when the picture cannot be loaded.
    [[nodiscard]] static ZySpriteImageView* create(const std::string& file, bool premultiply = true);

    bool init() override;
    using ZySprite::initWithFile;
    bool initWithFile(const std::string& file, bool premultiply) override;
    bool initWithFile(const std::string& file, const eng::Rect& rect, bool premultiply) override;
    /// The frame from the sprite-frame cache in the inner sprite. From then on every picture
    /// name the view loads (pressed and disabled pictures too) is a sprite-frame name.
    bool initWithSpriteFrameName(const std::string& name) override;

    /// Loads the remembered picture when it is not loaded; always at once, whatever `async` says.
    void loadSpriteTexture(bool async) override;
    void loadSpriteTexture(const std::string& file, bool async, bool premultiply) override;
    /// The placeholder in the inner sprite; marked not loaded.
    void loadLazySpriteTexture() override;
    /// Marks the picture `file` as loaded and fits the content size (kept or the picture's).
    virtual void loadTextureAfter(const std::string& file);
    /// Nothing: a view never loads in the background.
    void asyncLoadCallback(eng::Texture* texture, bool releaseAfter) override;

    [[nodiscard]] bool isScale9Enabled() const { return m_scale9Enabled; }
    void setScale9Enabled(bool enabled);
    /// In picture pixels, origin top-left; zero means the middle third.
    void setCapInsets(const eng::Rect& insets);
    [[nodiscard]] const eng::Rect& getCapInsets() const { return m_capInsets; }

    /// Without keep content size (or before a size is kept) the size is kept and applied;
    /// otherwise the kept size stays and only the inner picture is refitted.
    void setContentSize(const eng::Size& size) override;
    void keepContentSize(bool keep) { m_keepContentSize = keep; }
    [[nodiscard]] bool isKeepContentSize() const { return m_keepContentSize; }
    [[nodiscard]] const eng::Size& getKeptContentSize() const { return m_keptContentSize; }
    /// Fits the inner sprite to the content size (stretched with scale-9 on, scaled with it off).
    void refreshScale9Sprite();

    /// The inner sprite's grey state, then the touch model's grey look.
    void setGrayEnabled(bool enabled, bool recursive) override;
    /// Passed to the inner sprite, which does the drawing; kept for later pictures.
    void setBlendFunc(const eng::BlendFactors& blend);
    [[nodiscard]] const eng::BlendFactors& getBlendFunc() const;

    /// Flips the drawn picture (the inner sprite); kept for later pictures. The view's own
    /// sprite part draws nothing, so its flips show nothing.
    void setPictureFlipped(bool flippedX, bool flippedY);
    [[nodiscard]] bool isPictureFlippedX() const { return m_pictureFlippedX; }
    [[nodiscard]] bool isPictureFlippedY() const { return m_pictureFlippedY; }

    [[nodiscard]] eng::NineSliceSprite* getScale9Sprite() const { return m_scale9Sprite; }

    [[nodiscard]] ZySpriteImageView* clone(bool withCallbacks, bool cloneOtherChildren) override;

protected:
    /// A new, initialised, autoreleased object of the most derived class (for `clone`).
    [[nodiscard]] virtual ZySpriteImageView* createBlank() const;
    /// The view part of `clone` into `copy` (made by `createBlank`).
    void cloneInto(ZySpriteImageView* copy, bool withCallbacks, bool cloneOtherChildren);

private:
    /// A fresh inner sprite with the view's settings, replacing the old one (kept: grey state and
    /// a blend function that was set).
    void rebuildScale9Sprite();
    /// The inner sprite from `file` (with `rect` when given); false when the picture is missing.
    bool initInner(const std::string& file, const eng::Rect* rect, bool premultiply);
    /// The inner sprite from the sprite frame `name`; false when there is no such frame.
    bool initInnerFrame(const std::string& name);
    /// What a re-initialisation of the inner sprite resets and the view decides.
    void applyInnerSettings();

    eng::NineSliceSprite* m_scale9Sprite = nullptr; // owned by the protected node
    bool m_scale9Enabled = false;
    eng::Rect m_capInsets;
    bool m_premultiply = true;
    /// Set by `setBlendFunc`: outlives new pictures (which otherwise bring their own).
    eng::BlendFactors m_blendFunc = eng::BlendFactors::premultiplied();
    bool m_customBlend = false;
    bool m_pictureFlippedX = false;
    bool m_pictureFlippedY = false;

protected:
    bool m_keepContentSize = false;
    eng::Size m_keptContentSize;
};
