// Dressing the heroine skeleton: the slot pictures of every category and item, the effect point
// of each change, and the whole look at once.

#include "game/MUtils.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/TextureCache.h"
#include "framework/layout/ZySkeletonAnimation.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kFormat = "RGBA8888";

bool isOneOf(int n, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), n) != set.end();
}

// Which wrist an item's bracelet goes on.
bool isLeftBracelet(int n) {
    // The two wrist lists share no number and together cover 2 to 16, so an item fills at most one
    // of the two bracelet slots. Items 0 and 1 are in neither and leave both wrists bare.
    return isOneOf(n, {2, 3, 4, 5, 6, 7, 10, 12, 15, 16});
}
bool isRightBracelet(int n) {
    return isOneOf(n, {8, 9, 11, 13, 14});
}

// Props by where they go.
bool isLeftHandProp(int n) {
    // Each prop number from 2 to 16 belongs to exactly one place: left hand, right hand, back,
    // shoulder, dog or balloon. Keep it so when adding one, because getDressPictures would fill
    // the slots of both places while propPoint stops at its first match.
    return isOneOf(n, {3, 5, 8, 10, 13});
}
bool isRightHandProp(int n) {
    return isOneOf(n, {2, 4, 6});
}
bool isBackProp(int n) {
    return n == 12;
}
bool isShoulderBagProp(int n) {
    return isOneOf(n, {7, 11, 14, 15});
}
// The dog and the balloon have no slot picture. They are separate nodes beside the skeleton that
// setProp shows and hides.
constexpr int kDogProp = 9;
constexpr int kBalloonProp = 16;

// These points are constants, so they do not follow the skeleton when it is moved or scaled,
// unlike the slot and bone positions that setHair and propPoint look up.
const eng::Vec2 kWaistPoint{405.f, 840.f};
const eng::Vec2 kPantsPoint{405.f, 555.f};
const eng::Vec2 kDressPoint{400.f, 765.f};
const eng::Vec2 kShoePoint{435.f, 278.f};
const eng::Vec2 kTiaraPoint{353.f, 945.f};
const eng::Vec2 kNecklacePoint{360.f, 780.f};
const eng::Vec2 kEarringsPoint{360.f, 860.f};
const eng::Vec2 kLeftWristPoint{256.f, 553.f};
const eng::Vec2 kRightWristPoint{538.f, 503.f};
const eng::Vec2 kShoulderBagPoint{360.f, 780.f};

// propFile("01", 2) gives "prop/01/cloth002_prop.png" after the accessories folder. The picture
// number is the item number less one, so that is the file of prop 3.
std::string propFile(const char* folder, int picture) {
    char name[48];
    std::snprintf(name, sizeof name, "prop/%s/cloth%03d_prop.png", folder, picture);
    return std::string(MUtils::kAccessoriesFolder) + name;
}

// The category's slots are emptied first because an item lists only the slots it uses. Without
// that, dress 1, which has just "t", would keep the extra pieces of dress 15 worn before it.
// Number 0 therefore simply undresses the category.
void putOn(ZySkeletonAnimation* skeleton, const std::string& word, int number) {
    for (const std::string& slot : MUtils::getDressSlots(word))
        skeleton->setSlotTexture(slot, MUtils::kNoPicture, kFormat, false);
    for (const MUtils::SlotPicture& picture : MUtils::getDressPictures(word, number))
        skeleton->setSlotTexture(picture.slot, picture.file, kFormat, false);
}

// The companions are looked up among the skeleton's siblings, so the skeleton must already have a
// parent; before that the dog and the balloon are not found.
eng::Node* companion(ZySkeletonAnimation* skeleton, const char* name) {
    eng::Node* parent = skeleton->getParent();
    return parent ? parent->getChildByName(name) : nullptr;
}

void showCompanion(ZySkeletonAnimation* skeleton, const char* name) {
    eng::Node* node = companion(skeleton, name);
    if (!node) return;
    node->setVisible(true);
    // A companion that was never started idles, so it does not stand frozen beside her.
    if (auto* animal = dynamic_cast<ZySkeletonAnimation*>(node);
        animal && animal->getPlayingAnimationName(0).empty())
        animal->playAnimation("aniIdle", true, 0);
}

// Where the prop `n` shows its effect (also the point of a prop being taken off).
eng::Vec2 propPoint(ZySkeletonAnimation* skeleton, int n) {
    // The place tests come in the same grouping as getDressPictures, so the effect lands on the
    // slot that received the picture.
    if (isRightHandProp(n)) return skeleton->getSlotWorldPosition("prop_02");
    if (isBackProp(n)) return skeleton->getSlotWorldPosition("prop_03");
    if (isShoulderBagProp(n)) return kShoulderBagPoint;
    if (n == kDogProp) return skeleton->getBoneWorldPosition("dog");
    if (n == kBalloonProp) return skeleton->getBoneWorldPosition("qiqiu");
    // Left-hand props end here, and so does a number that has no place at all, such as 0 or 1.
    return skeleton->getSlotWorldPosition("prop_01");
}

} // namespace

const std::vector<std::string>& MUtils::getDressCategories() {
    // These words are keys: setDressItem, getDressSlots and getDressPictures compare them letter
    // by letter, the spelling "earings" included.
    static const std::vector<std::string> words = {"hair",     "dress",    "waist", "pants",   "shoe",
                                                   "bracelet", "necklace", "tiara", "earings", "prop"};
    return words;
}

const std::vector<std::string>& MUtils::getDressSlots(const std::string& word) {
    // A slot that getDressPictures can fill must also be listed here, or putOn would never empty
    // it again. Note that "prop_01" and "prop01" are two different slots.
    static const std::map<std::string, std::vector<std::string>> slots = {
        {"waist", {"s", "s01", "s02"}},
        {"pants", {"x", "x01"}},
        {"dress", {"t", "t01", "t02", "t03", "t04", "t05"}},
        {"shoe", {"shoe"}},
        {"tiara", {"tiara"}},
        {"necklace", {"necklace"}},
        {"earings", {"earings"}},
        {"bracelet", {"bracelet01", "bracelet02"}},
        {"prop", {"prop_01", "prop_02", "prop_03", "prop_05", "prop01", "prop02"}},
    };
    // The result is a reference, so an unknown word needs a lasting empty list to refer to. "hair"
    // ends here too, since a hair style is a skin and not a set of slot pictures.
    static const std::vector<std::string> none;
    const auto it = slots.find(word);
    return it == slots.end() ? none : it->second;
}

// Only builds the list and leaves the skeleton alone; putOn applies it. Clothes use the item
// number as the picture number, while accessories use one less, so accessory item 1 means nothing
// worn and item 2 loads picture 001.
std::vector<MUtils::SlotPicture> MUtils::getDressPictures(const std::string& word, int n) {
    std::vector<SlotPicture> out;
    // Waist 3 gives "s/cloth003__s.png" and "s01/cloth003__s01.png" under the clothes folder.
    auto clothes = [&](const char* slot) {
        out.push_back({slot, getSkeletonSlotFilename(kClothesFolder, slot, n, true)});
    };
    // Tiara 5 gives "tiara/cloth004_tiara.png", and bracelet 8 gives
    // "bracelet02/cloth007__bracelet02.png". The separator differs by category, so it is passed
    // in.
    auto accessory = [&](const char* slot, bool doubleSeparator) {
        out.push_back({slot, getSkeletonSlotFilename(kAccessoriesFolder, slot, n - 1, doubleSeparator)});
    };
    if (word == "waist") {
        if (n > 0) clothes("s");
        if (isOneOf(n, {3, 4, 7, 8, 14, 15})) clothes("s01");
        if (isOneOf(n, {7, 8, 14, 15})) clothes("s02");
    } else if (word == "pants") {
        if (n > 0) clothes("x");
        if (isOneOf(n, {1, 5, 10})) clothes("x01");
    } else if (word == "dress") {
        if (n > 0) clothes("t");
        // "t01" and "t03" go on together, so one test serves both and they cannot drift apart.
        const bool sleeves = isOneOf(n, {2, 3, 6, 7, 8, 11, 15});
        if (sleeves) clothes("t01");
        // This is the sleeves list plus 13 and 14. Dress 15 is in each of these lists and fills
        // all six slots; dress 1 fills only "t".
        if (isOneOf(n, {2, 3, 6, 7, 8, 11, 13, 14, 15})) clothes("t02");
        if (sleeves) clothes("t03");
        if (isOneOf(n, {2, 8, 9, 11, 12, 13, 15})) clothes("t04");
        if (n == 15) clothes("t05");
    } else if (word == "shoe") {
        if (n > 0) clothes("shoe");
    } else if (word == "tiara" || word == "necklace" || word == "earings") {
        if (n >= 2) accessory(word.c_str(), false);
    } else if (word == "bracelet") {
        if (isLeftBracelet(n)) accessory("bracelet01", true);
        if (isRightBracelet(n)) accessory("bracelet02", true);
    } else if (word == "prop") {
        if (isLeftHandProp(n)) out.push_back({"prop_01", propFile("01", n - 1)});
        if (isRightHandProp(n)) out.push_back({"prop_02", propFile("02", n - 1)});
        // Prop 2 is the one right-hand prop with a second picture, in "prop01"; the 1 is again the
        // item number less one.
        if (n == 2)
            out.push_back({"prop01", getSkeletonSlotFilename(kAccessoriesFolder, "prop01", 1, false)});
        // The back has a single prop, 12, so its picture number 11 is written out.
        if (isBackProp(n)) out.push_back({"prop_03", propFile("03", 11)});
        // A shoulder bag needs two pictures. Prop 7 loads "prop/05/cloth006_prop.png" into
        // "prop_05" and "prop02/cloth006_prop02.png" into "prop02".
        if (isShoulderBagProp(n)) {
            out.push_back({"prop_05", propFile("05", n - 1)});
            out.push_back({"prop02", getSkeletonSlotFilename(kAccessoriesFolder, "prop02", n - 1, false)});
        }
    }
    return out;
}

std::string MUtils::getSkeletonSlotFilename(const std::string& folder, const std::string& slot, int number,
                                            bool doubleSeparator) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    // The slot is appended straight to the folder, so the folder must bring its own closing slash.
    // The slot name serves twice, as subfolder and as file ending.
    return folder + slot + "/cloth" + digits + (doubleSeparator ? "__" : "_") + slot + ".png";
}

// Reads the leading digits and stops at the first other character: "12a" gives 12, while "", "a12"
// and "-3" give 0. The setters take 0 as nothing worn, except setHair.
int MUtils::getItemNumber(const std::string& text) {
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        if (n > 100000) break; // no item number is that long; stop before it could overflow
        n = n * 10 + (c - '0');
    }
    return n;
}

// One category each ------------------------------------------------------------------------------

eng::Vec2 MUtils::setHair(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    // There is always a hair style, so 0 or an unreadable number becomes style 1. Number "7"
    // selects the skin "hair07".
    const int n = std::max(1, getItemNumber(number));
    char skin[16];
    std::snprintf(skin, sizeof skin, "hair%02d", n);
    if (!skeleton->setSkin(skin))
        ENG_LOG_WARN(kTag, "%s: %s has no hair style %s", "setHair", skeleton->getSkeletonDataFile().c_str(),
                     skin);
    // The point is read from the live skeleton, 20 units above the "face" slot, and is returned
    // even when the skin was not found.
    return skeleton->getSlotWorldPosition("face") + eng::Vec2(0.f, 20.f);
}

// Taking the item off with number 0 returns the same point, so a caller can show its effect for
// both changes. A null skeleton gives the zero vector. The fixed-point setters below work the same
// way.
eng::Vec2 MUtils::setWaist(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "waist", getItemNumber(number));
    return kWaistPoint;
}

eng::Vec2 MUtils::setPants(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "pants", getItemNumber(number));
    return kPantsPoint;
}

eng::Vec2 MUtils::setDress(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "dress", getItemNumber(number));
    return kDressPoint;
}

eng::Vec2 MUtils::setShoes(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "shoe", getItemNumber(number));
    return kShoePoint;
}

eng::Vec2 MUtils::setTiara(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "tiara", getItemNumber(number));
    return kTiaraPoint;
}

eng::Vec2 MUtils::setNecklace(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "necklace", getItemNumber(number));
    return kNecklacePoint;
}

eng::Vec2 MUtils::setEarrings(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    putOn(skeleton, "earings", getItemNumber(number));
    return kEarringsPoint;
}

// When the number means no bracelet, the point depends on the stored one, so call this before
// storing the new number. With 8 stored and "0" passed, the right wrist is returned; had 0 been
// stored first, it would be the left.
eng::Vec2 MUtils::setBracelet(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    const int n = getItemNumber(number);
    putOn(skeleton, "bracelet", n);
    if (isLeftBracelet(n)) return kLeftWristPoint;
    if (isRightBracelet(n)) return kRightWristPoint;
    // Nothing put on: the effect shows where the stored bracelet comes off.
    return isRightBracelet(getItemNumber(s_modelInfo.bracelet)) ? kRightWristPoint : kLeftWristPoint;
}

eng::Vec2 MUtils::setProp(ZySkeletonAnimation* skeleton, const std::string& number) {
    if (!skeleton) return {};
    // Both companions are hidden first, so changing from dog to balloon, or to a prop held in the
    // hand, leaves no earlier companion standing.
    for (const char* name : {"dog", "qiqiu"}) {
        if (eng::Node* node = companion(skeleton, name)) node->setVisible(false);
    }
    const int n = getItemNumber(number);
    putOn(skeleton, "prop", n);
    if (n == kDogProp) showCompanion(skeleton, "dog");
    if (n == kBalloonProp) showCompanion(skeleton, "qiqiu");
    // False for 0, 1 and numbers above 16, which put nothing on. The point then comes from the
    // stored prop: with 12 stored and "0" passed, it is that of "prop_03". As with the bracelet,
    // store the new number only afterwards.
    const bool shows = isLeftHandProp(n) || isRightHandProp(n) || isBackProp(n) || isShoulderBagProp(n) ||
                       n == kDogProp || n == kBalloonProp;
    return propPoint(skeleton, shows ? n : getItemNumber(s_modelInfo.prop));
}

// An unknown word changes nothing on the skeleton and returns the zero vector, the same answer as
// for a null skeleton, so only the log tells the two apart.
eng::Vec2 MUtils::setDressItem(ZySkeletonAnimation* skeleton, const std::string& word,
                               const std::string& number) {
    if (word == "hair") return setHair(skeleton, number);
    if (word == "waist") return setWaist(skeleton, number);
    if (word == "pants") return setPants(skeleton, number);
    if (word == "dress") return setDress(skeleton, number);
    if (word == "shoe") return setShoes(skeleton, number);
    if (word == "tiara") return setTiara(skeleton, number);
    if (word == "necklace") return setNecklace(skeleton, number);
    if (word == "earings") return setEarrings(skeleton, number);
    if (word == "bracelet") return setBracelet(skeleton, number);
    if (word == "prop") return setProp(skeleton, number);
    ENG_LOG_WARN(kTag, "%s: no dress category %s", "setDressItem", word.c_str());
    return {};
}

void MUtils::setDressInfo(ZySkeletonAnimation* skeleton) {
    if (!skeleton) return;
    const std::string face = getMakeupFacePath();
    // No made-up face yet is the usual case before the makeup, not a failure worth a log line.
    if (eng::Files::getInstance().isFileExist(face) && eng::TextureCache::getInstance().addImage(face)) {
        // An earlier call may have left a refresh under this key that holds another face path.
        // Removing it first leaves one refresh, with the path read just now.
        skeleton->unschedule(kRefreshFaceKey);
        // Every frame the painted face is in "face" and the skeleton's own eye shadow is gone. The
        // pictures are only made again when something (an animation key, a setup pose) changed
        // what the slots show, so a frame where nothing changed costs two lookups.
        skeleton->schedule(
            [skeleton, face](float) {
                if (skeleton->getSlotPictureFile("face") != face)
                    skeleton->setSlotTexture("face", face, kFormat, false);
                if (skeleton->getSlotPictureFile("yanying") != kNoPicture)
                    skeleton->setSlotTexture("yanying", kNoPicture, kFormat, false);
            },
            kRefreshFaceKey);
    }
    // The setters' effect points are dropped here, since the whole look goes on at once.
    // Categories stored as 0 are still passed on, which clears what the skeleton wore before.
    const MModelInfo& look = s_modelInfo;
    setHair(skeleton, look.hair);
    setWaist(skeleton, look.waist);
    setPants(skeleton, look.pants);
    setDress(skeleton, look.dress);
    setShoes(skeleton, look.shoe);
    setTiara(skeleton, look.tiara);
    setNecklace(skeleton, look.necklace);
    setEarrings(skeleton, look.earings);
    setBracelet(skeleton, look.bracelet);
    setProp(skeleton, look.prop);
}
