#pragma once

#include "engine/skeleton/SkeletonNode.h"
#include "framework/nodes/ZyBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Image;
class Texture;
namespace skel {
class Atlas;
class AtlasAttachmentFactory;
class RegionAttachment;
struct EventData;
} // namespace skel
} // namespace eng

class ZySkeletonData;

/// The game's skeleton node: a playing skeleton with the touch model mixed in.
///
/// Adds what the game needs on top of the runtime node: playing, queueing and reverse playing by
/// name with the last started name per track, replacing the picture a slot shows (clothes, hair,
/// faces) with a one-region atlas made on the fly, writing pixels into a slot's atlas region,
/// slot opacity and fades, nodes that follow bones or slot attachments, and hit testing from the
/// skeleton's bounds or a set touch rectangle.
///
/// Data comes from `ZySkeletonDataCache` (shared, held while the node lives), from raw runtime
/// data (which must outlive the node) or from the node's own load of the two files. Skeleton units
/// are points in the node's space. Colour and opacity cascade. Main thread only.
class ZySkeletonAnimation : public eng::SkeletonNode, public ZyBase {
public:
    /// The region name of replaced slot pictures.
    static constexpr const char* kSlotAttachmentName = "zyattachment";
    /// The registry name a texture is lent under while its slot picture is made.
    static constexpr const char* kSlotTextureKey = "_slotTextureKey_";

    /// Data from the cache (loaded when absent); null when the files cannot be read. `scale` is not
    /// applied to cached data.
    [[nodiscard]] static ZySkeletonAnimation* createWithFile(const std::string& skeletonFile,
                                                             const std::string& atlasFile, float scale = 1.f);
    /// With `ownsData`, the node reads the two files for itself (scaled) instead of the cache.
    [[nodiscard]] static ZySkeletonAnimation*
    createWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale, bool ownsData);
    /// `path` + ".json" and `path` + ".atlas" through the cache.
    [[nodiscard]] static ZySkeletonAnimation* createWithFile(const std::string& path, float scale = 1.f);
    [[nodiscard]] static ZySkeletonAnimation* createWithData(ZySkeletonData* data);
    /// On raw data, which must outlive the node.
    [[nodiscard]] static ZySkeletonAnimation* createWithData(eng::skel::SkeletonData* data);

    ZySkeletonAnimation();
    ~ZySkeletonAnimation() override;
    bool initWithHolder(ZySkeletonData* data);
    bool initWithRawData(eng::skel::SkeletonData* data);
    bool initWithOwnFiles(const std::string& skeletonFile, const std::string& atlasFile, float scale);

    eng::Node* nodeInstance() override { return this; }

    void setSkeletonDataFile(const std::string& path) { m_skeletonDataFile = path; }
    void setAtlasFile(const std::string& path) { m_atlasFile = path; }
    [[nodiscard]] const std::string& getSkeletonDataFile() const { return m_skeletonDataFile; }
    [[nodiscard]] const std::string& getAtlasFile() const { return m_atlasFile; }
    [[nodiscard]] bool isOwnsSkeletonData() const { return ownsSkeletonData(); }
    [[nodiscard]] ZySkeletonData* getSkeletonDataHolder() const { return m_holder; }

    // Cloning ---------------------------------------------------------------------------------
    /// Same data (an owning node loads its files again), file names, touch properties, opacity,
    /// colour, and clones of its children.
    [[nodiscard]] ZySkeletonAnimation* clone(bool withCallbacks, bool cloneOtherChildren) override;
    /// As `clone`, without the children.
    [[nodiscard]] ZySkeletonAnimation* cloneWithSkeletonData(bool withCallbacks);

    // Animations ------------------------------------------------------------------------------
    using eng::SkeletonNode::addAnimation;
    /// Replaces what plays on `track`; a reversed node runs forward again. Null when the animation
    /// does not exist.
    eng::skel::TrackAnimation* playAnimation(const std::string& name, bool loop, int track = 0);
    /// Queued after the current animation of `track`.
    eng::skel::TrackAnimation* addAnimation(const std::string& name, bool loop, int track = 0,
                                            float delay = 0.f);
    void stopAnimation(int track = 0);
    void stopAllAnimation();
    /// Plays `name` backwards on track 0 from (just before) its end.
    eng::skel::TrackAnimation* playAnimationReverse(const std::string& name, bool loop);
    [[nodiscard]] eng::skel::Animation* getAnimation(const std::string& name) const;
    [[nodiscard]] eng::skel::EventData* getEvent(const std::string& name) const;
    /// Seconds of the first key of `eventName` in the animation's event timelines (only timeline
    /// `timelineIndex` unless −1; only keys with `stringValue` when not null); −1 when none.
    [[nodiscard]] float getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                                              const char* stringValue = nullptr,
                                              int timelineIndex = -1) const;
    [[nodiscard]] std::string getPlayingAnimationName(int track = 0) const;
    /// The animation last started on `track`, "" when none.
    [[nodiscard]] std::string getAnimationName(int track = 0) const;
    [[nodiscard]] bool isSkeletonAniCompleted(int track = 0) const;
    [[nodiscard]] bool isAnimationLoop(int track = 0) const;
    void setAnimationMix(const std::string& from, const std::string& to, float duration);
    /// Every ordered pair of distinct names gets `duration`.
    void setAnimationMix(const std::vector<std::string>& names, float duration);
    void setAnimationMix(const char* const* names, int count, float duration);
    void pauseAllAnimation();
    void resumeAllAnimation(float scale = 1.f);
    void pauseAnimation(eng::skel::TrackAnimation* entry);
    void resumeAnimation(eng::skel::TrackAnimation* entry, float scale = 1.f);
    void seekAnimation(eng::skel::TrackAnimation* entry, float time);

    // Slot pictures ---------------------------------------------------------------------------
    /// Shows `pictureFile` in the slot, sized and placed like the attachment the slot would show.
    /// False (logged) when the slot or the picture is missing; the slot is then left as it was.
    bool setSlotTexture(const std::string& slot, const std::string& pictureFile,
                        const std::string& format = "RGBA8888", bool flipOrigin = false);
    bool setSlotTexture(const std::string& slot, eng::Texture* texture, bool flipOrigin = false);
    /// Drops this node's picture for the slot and shows nothing in it.
    void clearSlotTexture(const std::string& slot);
    /// The file of the picture this node put in the slot, while the slot still shows it; "" when
    /// the slot shows anything else (its own attachments, nothing, or a lent texture's key).
    [[nodiscard]] std::string getSlotPictureFile(const std::string& slot) const;
    /// Writes `image`'s pixels over the atlas region the attachment uses (transparent without an
    /// image). `attachment` null: the attachment the slot would show. False when nothing was written.
    bool setSlotAttachmentTexture(const std::string& slot, const char* attachment, eng::Image* image);
    bool setSlotAttachmentTexture(const std::string& slot, const char* attachment,
                                  const std::string& pictureFile);
    /// The one-region atlas text of a replaced slot picture.
    [[nodiscard]] static std::string slotAtlasText(const std::string& pictureFile, const std::string& format,
                                                   float width, float height, bool flipOrigin);

    // Slot opacity ----------------------------------------------------------------------------
    void setSlotOpacity(const std::string& slot, uint8_t opacity);
    /// 255 when the slot is missing.
    [[nodiscard]] uint8_t getSlotOpacity(const std::string& slot) const;
    void slotFadeTo(const std::string& slot, float duration, uint8_t opacity);
    void slotFadeIn(const std::string& slot, float duration) { slotFadeTo(slot, duration, 255); }
    void slotFadeOut(const std::string& slot, float duration) { slotFadeTo(slot, duration, 0); }
    void stopSlotFadeTo(const std::string& slot);
    void clearSlotFadeTo();
    [[nodiscard]] size_t getSlotFadeCount() const { return m_fades.size(); }

    // Positions -------------------------------------------------------------------------------
    /// Skeleton (node) space; (0, 0) when missing.
    [[nodiscard]] eng::Vec2 getSlotPosition(const std::string& slot) const;
    [[nodiscard]] eng::Vec2 getSlotWorldPosition(const std::string& slot) const;
    [[nodiscard]] eng::Vec2 getBonePosition(const std::string& bone) const;
    [[nodiscard]] eng::Vec2 getBoneWorldPosition(const std::string& bone) const;
    /// The slot's region attachment origin as an anchor of its picture; (0, 0) when missing.
    [[nodiscard]] eng::Vec2 getSlotAnchorPoint(const std::string& slot) const;

    // Following -------------------------------------------------------------------------------
    /// `node` follows `bone` every frame (in its own parent's space). False when the bone is missing.
    bool bindNodeToBone(eng::Node* node, const std::string& bone, const eng::Vec2& offset = {},
                        bool followRotation = false, float rotationOffset = 0.f, bool followScale = false,
                        float scaleFactor = 1.f);
    /// `node` follows a region attachment of the slot (`attachment` null: the one it shows).
    bool bindNodeToSlotAttachment(eng::Node* node, const std::string& slot, const char* attachment,
                                  bool followRotation = false, bool followScale = false,
                                  const eng::Vec2& offset = {}, float rotationOffset = 0.f,
                                  float scaleFactor = 1.f);
    void removeBindNode(eng::Node* node);
    [[nodiscard]] size_t getBindNodeCount() const { return m_bindings.size(); }

    // Touch -----------------------------------------------------------------------------------
    /// Touch rectangle (−w × anchor x, −h × anchor y, w, h) in the node's space.
    void setTouchAbleSize(const eng::Size& size);
    [[nodiscard]] bool containsTouchLocation(eng::Touch* touch) override;
    [[nodiscard]] eng::Size getContentScaleSize() override;
    [[nodiscard]] eng::Rect getContentRectInWorld() override;
    [[nodiscard]] eng::Rect getContentRectInNode() override;
    [[nodiscard]] eng::Rect getBoundingBox() const override;

    /// Skeletons have no picture of their own to load.
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
    void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}

    // Node overrides --------------------------------------------------------------------------
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onAnimationStateEvent(eng::skel::AnimationEventType type, eng::skel::TrackAnimation& entry,
                               const eng::skel::Event* event) override;

protected:
    [[nodiscard]] int zyInstanceKind() const override { return kInstanceSkeleton; }

private:
    struct SlotPicture {
        eng::skel::Slot* slot = nullptr;
        std::string file;
        std::unique_ptr<eng::skel::Atlas> atlas;
        std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
        std::unique_ptr<eng::skel::RegionAttachment> attachment;
    };
    struct Binding {
        eng::Retained<eng::Node> node;
        eng::skel::Bone* root = nullptr;
        eng::skel::Bone* bone = nullptr;
        eng::Vec2 offset;
        bool followRotation = false;
        float rotationOffset = 0.f;
        bool followScale = false;
        float scaleFactor = 1.f;
        eng::skel::RegionAttachment* attachment = nullptr;
    };
    struct SlotFade {
        eng::skel::Slot* slot = nullptr;
        float perSecond = 0.f;
        float target = 0.f;
    };

    /// The attachment the slot would show: the skin's setup attachment, else the current one.
    [[nodiscard]] eng::skel::Attachment* templateAttachment(eng::skel::Slot& slot) const;
    void disposeSlotPicture(eng::skel::Slot* slot);
    void updateBindings();
    void updateFades(float dt);
    void copyCloneState(ZySkeletonAnimation& copy, bool withCallbacks) const;
    [[nodiscard]] ZySkeletonAnimation* makeClone() const;

    std::string m_skeletonDataFile;
    std::string m_atlasFile;
    eng::Retained<ZySkeletonData> m_holder;
    std::vector<SlotPicture> m_slotPictures;
    std::vector<Binding> m_bindings;
    std::vector<SlotFade> m_fades;
    std::map<int, std::string> m_trackNames;
};
