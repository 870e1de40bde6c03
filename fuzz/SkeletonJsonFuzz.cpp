// Skeleton JSON: read, then pose and play every animation and skin, as a skeleton node would.

#include "FuzzSupport.h"

#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonReader.h"

namespace {

using namespace eng::skel;

// Two regions, one turned on its page, stand in for any picture a file names.
constexpr const char* kAtlas = R"(
fuzz.png
size: 64, 64
format: RGBA8888
filter: Linear,Linear
repeat: none
upright
  rotate: false
  xy: 0, 0
  size: 20, 30
  orig: 24, 32
  offset: 2, 1
  index: -1
turned
  rotate: true
  xy: 20, 0
  size: 10, 4
  orig: 10, 4
  offset: 0, 0
  index: -1
)";

// Gives region and mesh attachments a region of the fixed atlas, whatever path the input names, so
// that attachments are built without any real picture.
class AnyRegionFactory final : public AttachmentFactory {
public:
    explicit AnyRegionFactory(Atlas& atlas) : m_atlas(atlas) {}
    std::unique_ptr<RegionAttachment> newRegionAttachment(Skin&, const std::string& name,
                                                          const std::string& path) override {
        auto attachment = std::make_unique<RegionAttachment>(name);
        attachment->setRegion(regionFor(path));
        return attachment;
    }
    std::unique_ptr<MeshAttachment> newMeshAttachment(Skin&, const std::string& name,
                                                      const std::string& path) override {
        auto attachment = std::make_unique<MeshAttachment>(name);
        attachment->setRegion(regionFor(path));
        return attachment;
    }

private:
    // The length of the path picks the region: with two regions, a path of 5 characters gives 5 %
    // 2 = 1 and one of 6 gives 0. The atlas must hold at least one region for the remainder to
    // exist, and it keeps ownership of the result.
    AtlasRegion* regionFor(const std::string& path) {
        return m_atlas.getRegions()[path.size() % m_atlas.getRegions().size()].get();
    }
    // Not owned: the atlas must outlive the factory.
    Atlas& m_atlas;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    // Both are built on the first input and kept for the later ones. The factory refers to the
    // atlas, so the atlas comes first and is destroyed last.
    static std::unique_ptr<Atlas> atlas = Atlas::createFromText(kAtlas, "", nullptr, "fuzz.atlas");
    static AnyRegionFactory factory(*atlas);
    SkeletonReader reader(factory);
    std::unique_ptr<SkeletonData> skeletonData =
        reader.readSkeletonData(fuzz::asText(data, size), "fuzz.json");
    if (!skeletonData) return 0;

    Skeleton skeleton(*skeletonData);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    AnimationMixes mixes(*skeletonData);
    mixes.setDefaultMix(0.1f);
    AnimationPlayer player(mixes);
    for (const auto& animation : skeletonData->animations) {
        player.setAnimation(0, animation.get(), true);
        // Four steps of 0.21 s play 0.84 s of a looping animation, so shorter ones also pass their
        // end and wrap.
        for (int frame = 0; frame < 4; ++frame) {
            player.update(0.21f);
            player.apply(skeleton);
            // Applying an animation changes the bones' local pose; the world transforms must
            // follow before the bounds are asked for.
            skeleton.updateWorldTransform();
        }
        (void)skeleton.getBounds();
    }
    for (const auto& skin : skeletonData->skins) {
        skeleton.setSkin(skin.get());
        // The slots go back to their setup attachments after the change of skin, so these are
        // taken from the new skin and not left over from the last animation.
        skeleton.setSlotsToSetupPose();
        skeleton.updateWorldTransform();
        (void)skeleton.getBounds();
    }
    return 0;
}
