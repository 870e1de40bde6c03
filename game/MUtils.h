#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <functional>

namespace eng {
class Image;
class Label;
class Node;
class ParticleSystem;
class ProgressBar;
class RenderTexture;
class Sprite;
class Touch;
} // namespace eng

class ZyLayerJson;
class ZySkeletonAnimation;

/// The heroine's current look: one item number per category, written with three digits ("001"),
/// or empty when nothing of that category is worn. The one instance belongs to `MUtils` and is
/// read and written in place through `MUtils::getModelInfo()`.
struct MModelInfo {
    std::string eye;
    std::string hair;
    std::string dress;
    std::string waist;
    std::string pants;
    std::string shoe;
    std::string tiara;
    std::string necklace;
    std::string earings;
    std::string bracelet;
    std::string prop;
};

/// A list of saved makeup paint layers. Each entry holds one reference, taken by whoever appends
/// it (the painting layer) and given back by `MUtils::clearAllData`.
using MMakeupLayerList = std::vector<eng::RenderTexture*>;

/// The makeup layers of the heroine, kept across makeup scenes until a new game starts. The
/// painting layer fills the first list; the other three exist for further models and are only
/// cleared.
extern MMakeupLayerList g_model001MakeupData;
extern MMakeupLayerList g_model002MakeupData;
extern MMakeupLayerList g_model003MakeupData;
extern MMakeupLayerList g_model004MakeupData;

/// The game's state that outlives a phase (the look, waiting gifts, the photo album and the
/// "new" marks) and the helpers the phases share. Static members only; main thread only, no
/// locking.
///
/// Three values live in the settings store across runs: "newGift", "giftGrade" and
/// "localPhotos"; each write of them is flushed at once. Damaged stored values are logged and
/// read as far as they make sense: a gift list keeps its valid levels, an album keeps the names
/// that are real photo names (a name can never lead outside the album's files).
class MUtils final {
public:
    MUtils() = delete;

    /// Number of photos the album holds at most.
    static constexpr int kMaxLocalPhotos = 8;
    /// Number of gifts; gift n is granted at the n-th level of the gift table.
    static constexpr int kGiftCount = 10;

    // Game and look -------------------------------------------------------------------------
    /// Starts a new game: the look to its defaults, the saved makeup layers released, the
    /// made-up face picture deleted and the pixel-test picture dropped. Gifts, album and marks
    /// stay.
    static void clearAllData();
    /// Every look field to its default: dress and shoe "001", the rest empty.
    static void initModelInfos();
    /// The look, changed in place. A run starts with the new-game look (`initModelInfos`), so a
    /// place entered without the welcome page still shows her dressed.
    [[nodiscard]] static MModelInfo* getModelInfo();

    // Gifts ---------------------------------------------------------------------------------
    /// Reads "newGift" and "giftGrade" from the settings store.
    static void initGiftInfo();
    /// Writes "newGift" and "giftGrade" and flushes the store.
    static void saveGiftInfo();
    /// The gift (1..10) granted at exactly `level`, or 0.
    [[nodiscard]] static int getGiftId(int level);
    /// The level of gift `gift` (1..10); 0 for any other number.
    [[nodiscard]] static int getGiftGrade(int gift);
    /// Marks the gift of `level` as waiting and saves; a level without a gift changes nothing.
    /// Returns `level`.
    static int addGradeGift(int level);
    /// Drops every waiting entry of `level` and saves.
    static void removeGradeGift(int level);
    [[nodiscard]] static bool isNewGift(int level);
    /// The waiting levels in the order granted.
    [[nodiscard]] static std::vector<int> getGradeGifts();

    static bool haveNewGift;
    /// The waiting levels as decimal numbers joined by ",".
    static std::string giftGradeInfo;
    /// Set with every gift granted; the map reads and clears it.
    static bool newGiftPending;

    // Photo album ---------------------------------------------------------------------------
    /// Reads "localPhotos" ("|"-separated names) into the album.
    static void initLocalPhotos();
    /// Writes the album to "localPhotos" and flushes the store.
    static void saveLocalPhotos();
    /// Enters a photo named after the current local time ("%Y%m%d%H%M%S.png") and returns the
    /// name; the caller writes the picture to `getLocalPhotoPath(name)`. A full album deletes its
    /// oldest photo's file first. A name already in the album (two photos within one second)
    /// moves to the newest place instead of being entered twice, as it names the same file.
    static std::string addLocalPhoto();
    /// Removes entry `index` and saves; returns its name, or "" for an index past the end. The
    /// caller deletes the file.
    static std::string removeLocalPhoto(int index);
    [[nodiscard]] static int getLocalPhotosSize();
    [[nodiscard]] static std::string getLocalPhotoFile(int index);
    [[nodiscard]] static std::vector<std::string> getLocalPhotos();
    [[nodiscard]] static bool is2LocalPhotoMax();
    /// Where the album keeps the photo `name`: the temporary folder + "SweetDays" + name.
    [[nodiscard]] static std::string getLocalPhotoPath(const std::string& name);
    /// Whether `name` has the form of an album photo name (14 digits, ".png"); no other name is
    /// ever turned into a path.
    [[nodiscard]] static bool isLocalPhotoName(const std::string& name);
    /// The made-up face picture: the temporary folder + "SweetDays" + "MakeupFace.png".
    [[nodiscard]] static std::string getMakeupFacePath();

    static std::vector<std::string> localPhotos;
    /// Set with every photo added; the map shows the album's "new" mark from it.
    static bool newPicturePending;

    // Marks ---------------------------------------------------------------------------------
    /// An item's "new" mark; a key never set reads as true.
    [[nodiscard]] static bool isNewSprite(const std::string& key);
    static void setNewSprite(const std::string& key, bool flag);
    /// Whether a bar is shown for the first time; a key never set reads as true.
    [[nodiscard]] static bool isScrollThumbFirstRun(const std::string& key);
    static void setScrollThumbFirstRun(const std::string& key, bool flag);
    /// The number of items of a group; a key first asked for is entered with 4 for "Model" and 10
    /// otherwise.
    [[nodiscard]] static int getGameItemNumber(const std::string& key);

    static std::map<std::string, bool> newSpriteInfos;
    static std::map<std::string, bool> scrollThumbFirstRunInfos;
    static std::map<std::string, int> gameItemNumbers;

    // Attention animations ------------------------------------------------------------------
    static constexpr int kTagBreathing = 350;
    static constexpr int kTagRotateTip = 1100;

    /// Scales by `scale` over `duration` seconds and back, forever (tag 350).
    static void runActionBreathing(eng::Node* node, float duration, float scale);
    /// Stops the breathing; the node keeps the scale it has.
    static void stopActionBreathing(eng::Node* node);
    /// A wobble to -15, 0, 15, 0, -10, 0, 10, 0 degrees (0.1 s each), then 0.5 s rest; forever
    /// (tag 1100).
    static void runActionRotateTip(eng::Node* node);
    /// Stops a running wobble and puts the rotation back to 0; a node that is not tipping keeps
    /// its rotation.
    static void stopActionRotateTip(eng::Node* node);
    /// Jumps 20 points up and down in 0.2 s each way. `times` -1 jumps forever with back easing;
    /// otherwise `times` jumps, hiding the node's shadow (its child "shadow", else the node in its
    /// user data) while in the air.
    static void runActionJump(eng::Node* node, int times);
    /// A small hop, then a 100-point fall fading out over 0.5 s; the node then leaves its parent.
    static void runActionFalling(eng::Node* node);
    /// Sets the visibility after `delay` seconds, or at once when `delay` is not above 0.
    static void runActionVisible(eng::Node* node, bool visible, float delay);

    // Particles -----------------------------------------------------------------------------
    /// Fires the effect `plist` at `position` in a holder child of `node` named `plist` (made with
    /// z-order `z` when missing). A second call restarts the same effect instead of adding one.
    static eng::ParticleSystem* runActionParticle(eng::Node* node, const std::string& plist,
                                                  const eng::Vec2& position, int z);
    /// Plays `plist` once in a new interactive layer child of `node` named `plist` (replacing an
    /// earlier one), which follows `target` when given. Returns the effect, or null.
    static eng::ParticleSystem* createFollowParticle(eng::Node* node, const std::string& plist, int z,
                                                     eng::Node* target);

    // Pixel hit tests and positions ---------------------------------------------------------
    /// Alpha above this (of 255) counts as a drawn pixel.
    static constexpr int kSolidAlpha = 50;
    /// Whether `touch` lands on a drawn pixel of `sprite`'s picture.
    [[nodiscard]] static bool isTouchInPixel(eng::Sprite* sprite, eng::Touch* touch);
    /// Whether `point` (in `sprite`'s node space, at least `margin` inside the picture) is on a
    /// drawn pixel with a drawn pixel at distance `margin` in one of the four directions.
    [[nodiscard]] static bool isSpriteInSpriteByPixel(const eng::Vec2& point, eng::Sprite* sprite,
                                                      float margin);
    /// Forgets the decoded picture of the pixel tests.
    static void releasePixelTestCache();
    /// `node`'s position in `target`'s node space (its parent's when `target` is null); zero for
    /// a null node.
    [[nodiscard]] static eng::Vec2 getNodePosition(eng::Node* node, eng::Node* target);
    [[nodiscard]] static eng::Vec2 getWorldPosition(eng::Node* node);
    /// `point` from `from`'s node space into `to`'s (a null node stands for world space).
    [[nodiscard]] static eng::Vec2 getPositionFromTo(const eng::Vec2& point, eng::Node* to, eng::Node* from);

    // Shapes and labels ---------------------------------------------------------------------
    /// Adds a clipping child "Clipping" (z-order 10) to `sprite` whose stencil is the sprite's own
    /// picture: what is added to it shows only where the picture is opaque. Returns `sprite`.
    static eng::Sprite* createClippingArea(eng::Sprite* sprite);
    /// Replaces the layout sprite `name` by a bar progress timer of it. `direction` "LR", "RL",
    /// "BT", else top to bottom. Null when the sprite is missing.
    static eng::ProgressBar* createProgressBar(ZyLayerJson* layout, const std::string& name,
                                               const std::string& direction);
    /// Four copies of `label` in `color` behind it, offset by `width` diagonally.
    static void createOutline(eng::Label* label, const eng::RgbColor& color, float width);

    // Sound and text ------------------------------------------------------------------------
    /// Plays `soundKey`, then calls `callback` after `delay` seconds (on `node`'s actions).
    static void playEffectWithCallback(eng::Node* node, const std::string& soundKey,
                                       std::function<void()> callback, float delay);
    /// A random integer below `n` that is neither `a` nor `b`, when there is one.
    [[nodiscard]] static int randomIntExcept(int n, int a, int b);
    /// The part after the last ":" ("dressup:hair" gives "hair").
    [[nodiscard]] static std::string getLastKey(const std::string& text);
    /// `path` with the characters before its extension replaced by `number` ("a001.png", "005"
    /// gives "a005.png").
    [[nodiscard]] static std::string newImageFilePath(const std::string& path, const std::string& number);

    // Dressing the heroine skeleton ---------------------------------------------------------
    /// Where the garments' slot pictures live (dresses, tops, bottoms, shoes).
    static constexpr const char* kClothesFolder = "game/04_dressUp/clothes/clothes/";
    /// Where the accessories' and props' slot pictures live.
    static constexpr const char* kAccessoriesFolder = "game/04_dressUp/clothes/";
    /// The picture that clears a slot.
    static constexpr const char* kNoPicture = "base/none.png";
    /// Scheduler key of the per-frame callback that keeps the made-up face on a skeleton.
    static constexpr const char* kRefreshFaceKey = "RefreshFace";

    /// One picture an item puts on: `file` shown in `slot`.
    struct SlotPicture {
        std::string slot;
        std::string file;
        bool operator==(const SlotPicture&) const = default;
    };
    /// The item words of the dress-up bars, category 1 to 10 ("hair" … "prop").
    [[nodiscard]] static const std::vector<std::string>& getDressCategories();
    /// The slots category `word` clears before it puts an item on (none for "hair" and for
    /// unknown words).
    [[nodiscard]] static const std::vector<std::string>& getDressSlots(const std::string& word);
    /// The slot pictures item `number` of category `word` puts on, in the order they are set;
    /// empty for hair (a skin), the companions and "none" items.
    [[nodiscard]] static std::vector<SlotPicture> getDressPictures(const std::string& word, int number);
    /// folder + slot + "/cloth" + three-digit number + ("__" or "_") + slot + ".png".
    [[nodiscard]] static std::string getSkeletonSlotFilename(const std::string& folder,
                                                             const std::string& slot, int number,
                                                             bool doubleSeparator);
    /// A look field read as a decimal number: its leading digits, 0 when empty or not a number.
    [[nodiscard]] static int getItemNumber(const std::string& text);

    /// One category each: clears the category's slots, puts item `number` on, and returns the
    /// world point where the dress-up phase shows its change effect. They do not store the
    /// number in the look; the bracelet and prop points depend on the old value still stored.
    static eng::Vec2 setHair(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setWaist(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setPants(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setDress(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setShoes(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setTiara(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setNecklace(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setEarrings(ZySkeletonAnimation* skeleton, const std::string& number);
    static eng::Vec2 setBracelet(ZySkeletonAnimation* skeleton, const std::string& number);
    /// Hides the companions "dog" and "qiqiu" beside the heroine (children of her parent), then
    /// puts the prop on, which may show one of them.
    static eng::Vec2 setProp(ZySkeletonAnimation* skeleton, const std::string& number);
    /// The function of category `word` (an item key's last part); (0, 0) for an unknown word.
    static eng::Vec2 setDressItem(ZySkeletonAnimation* skeleton, const std::string& word,
                                  const std::string& number);
    /// Dresses a heroine skeleton in the whole current look. When the made-up face picture loads,
    /// the skeleton keeps it in slot "face" (and nothing in "yanying") every frame it lives.
    static void setDressInfo(ZySkeletonAnimation* skeleton);

    /// Back to the state of a fresh process (the new-game look, empty lists and maps, flags
    /// false), without touching the settings store or any file. For tests and tools.
    static void resetForNewProcess();

private:
    static MModelInfo s_modelInfo;
    /// The pixel tests' last sprite (not owned) and its decoded picture (owned).
    struct PixelTestCache {
        const eng::Sprite* sprite = nullptr;
        std::string file;
        eng::Retained<eng::Image> image;
    };
    static PixelTestCache s_pixelTestCache;
    [[nodiscard]] static const eng::Image* pixelTestImage(const eng::Sprite* sprite);
};
