#pragma once

#include "engine/scene/Sprite.h"
#include "framework/nodes/ZyBase.h"
#include "framework/nodes/ZyInteractiveNode.h"

#include <string>

namespace eng {
class AtlasFrame;
class Texture;
} // namespace eng

/// The interactive picture: an engine sprite with the touch model mixed in.
///
/// It remembers its file name, so it can be made without its picture (lazy: the placeholder
/// "base/none.png" is shown) and load it later, at once or in the background, and unload it again
/// to save memory. Picture variants chosen by a file-name suffix give the pressed and disabled
/// looks. An optional *protected node* is drawn as part of the sprite, between its negative-z
/// children and the rest. Colour and opacity cascade to children.
///
/// A background load keeps the sprite alive (one extra reference) until the texture cache calls
/// back; a failed load leaves the placeholder, marked loaded. The newest picture request wins: a
/// background load answering after another picture was set (or the sprite was unloaded) shows
/// nothing. Main thread only.
class ZySprite : public ZyInteractiveNode<eng::Sprite> {
public:
    static constexpr const char* kPlaceholderFile = "base/none.png";

    [[nodiscard]] static ZySprite* create();
    /// Null (logged by the texture cache) when the picture cannot be loaded.
    [[nodiscard]] static ZySprite* create(const std::string& file, bool premultiply = true);
    [[nodiscard]] static ZySprite* spriteWithFile(const std::string& file);
    [[nodiscard]] static ZySprite* createWithSpriteFrame(eng::AtlasFrame* frame);
    /// The frame from the sprite-frame cache; the name becomes the sprite file name.
    [[nodiscard]] static ZySprite* createWithSpriteFrameName(const std::string& name);
    /// An empty sprite marked as made from a sprite frame.
    [[nodiscard]] static ZySprite* createWithSpriteFrame();
    /// `name`, when not empty, becomes the sprite file name.
    [[nodiscard]] static ZySprite* createWithTexture(eng::Texture* texture, const std::string& name = "");
    /// The placeholder now, `file` remembered for a later `loadSpriteTexture`.
    [[nodiscard]] static ZySprite* spriteWithoutLoad(const std::string& file);

    ZySprite();
    ~ZySprite() override;

    // Loading ----------------------------------------------------------------------------------
    /// Runs when a load delivers its texture (null: nothing to show); `releaseAfter` drops the
    /// reference a background load took.
    virtual void asyncLoadCallback(eng::Texture* texture, bool releaseAfter);
    /// A background load failed: only the extra reference is dropped.
    virtual void asyncLoadFailCallback();
    /// Shows the placeholder and marks the sprite not loaded.
    virtual void loadLazySpriteTexture();
    using eng::Sprite::initWithFile;
    bool initWithFile(const std::string& file) override;
    /// `premultiply` false loads this one picture with straight alpha.
    virtual bool initWithFile(const std::string& file, bool premultiply);
    virtual bool initWithFile(const std::string& file, const eng::Rect& rect, bool premultiply);
    virtual bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(eng::AtlasFrame* frame) override;
    /// Nothing when already loaded, even if the file name changed since.
    void loadSpriteTexture(bool async) override;
    /// Always (re)loads `file`.
    virtual void loadSpriteTexture(const std::string& file, bool async, bool premultiply);
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& extra, bool async) override;
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;
    /// Back to the placeholder; the file name stays.
    void unloadSpriteTexture() override;

    [[nodiscard]] const std::string& getSpriteFileName() const { return m_spriteFileName; }
    void setSpriteFileName(const std::string& file) { m_spriteFileName = file; }
    [[nodiscard]] bool isSpriteLoaded() const { return m_spriteLoaded; }
    [[nodiscard]] bool isFromSpriteFrame() const { return m_fromSpriteFrame; }

    // Geometry of the touch model ------------------------------------------------------------
    [[nodiscard]] eng::Size getContentScaleSize() override;
    [[nodiscard]] eng::Rect getContentRectInWorld() override;
    [[nodiscard]] eng::Rect getContentRectInNode() override;

    /// Also switches the disabled picture when a disabled suffix is set.
    void setEnabled(bool enabled, bool recursive) override;

    [[nodiscard]] ZySprite* clone(bool withCallbacks, bool cloneOtherChildren) override;

    // Node overrides ---------------------------------------------------------------------------
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
               uint32_t parentFlags) override;

protected:
    [[nodiscard]] int zyInstanceKind() const override { return kInstanceSprite; }
    /// For subclasses that show their picture some other way (the image view).
    void setSpriteLoaded(bool loaded) { m_spriteLoaded = loaded; }
    /// For subclasses that show sprite frames some other way: names are then frame names.
    void setFromSpriteFrame(bool fromFrame) { m_fromSpriteFrame = fromFrame; }

private:
    /// Re-initialises with `texture` keeping anchor, colour, opacity and flips.
    void showTexture(eng::Texture* texture);

    /// Counts the picture changes the sprite asked for; a background load that answers after a
    /// newer one (or an unload) shows nothing, so the newest request always wins.
    uint64_t m_pictureRequest = 0;
    std::string m_spriteFileName;
    bool m_spriteLoaded = true;
    bool m_fromSpriteFrame = false;
};
