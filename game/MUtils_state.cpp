/*
 * Holds the game state that outlives a single scene: her look and makeup layers, the gifts waiting
 * to be opened, the photo album and the first-time marks. It sits in static members and four
 * global layer lists, so the scenes share one copy. Gifts and photos are loaded from the settings
 * store by their init methods, and the whole list is written back after a change; the look, the
 * marks and the pending flags are not stored here. P001 runs clearAllData, initLocalPhotos and
 * initGiftInfo on the first run, before a scene adds to the lists.
 */
#include "game/MUtils.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/render/RenderTexture.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kTag = "ZyUtils";
constexpr const char* kKeyNewGift = "newGift";
constexpr const char* kKeyGiftGrade = "giftGrade";
constexpr const char* kKeyLocalPhotos = "localPhotos";
constexpr const char* kAlbumPrefix = "SweetDays";

// The position in this table plus one is the gift number: level 8 stands at index 4 and is gift 5.
// The store keeps levels, not gift numbers, so a level taken out of this table is dropped from old
// lists by initGiftInfo.
constexpr std::array<int, MUtils::kGiftCount> kGiftLevels = {1, 2, 3, 5, 8, 12, 15, 20, 25, 30};

void releaseMakeupLayers(MMakeupLayerList& list) {
    // By hand: the lists are plain globals, kept to the end of the process, where releasing a
    // render would need the GL context that is gone by then; this is where they let go.
    for (eng::RenderTexture* layer : list)
        if (layer) layer->release();
    // Emptying the list after the releases keeps a second call from releasing the same layers
    // again.
    list.clear();
}

/// A piece of the stored gift list as a level, or nothing when the piece is not a decimal number.
bool parseLevel(const std::string& piece, int& level) {
    size_t begin = 0;
    size_t end = piece.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(piece[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(piece[end - 1])))
        --end;
    if (begin == end) return false;
    // A minus sign is accepted only in first place, so " -5 " reads as -5 while "5-3" and "1.5"
    // are refused. The whole piece is checked first because strtol stops at the first odd
    // character and would read "3x" as 3.
    for (size_t i = begin; i < end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(piece[i])) && !(i == begin && piece[i] == '-'))
            return false;
    const long value = std::strtol(piece.c_str() + begin, nullptr, 10);
    // Where long is wider than int, a number such as 3000000000 would be cut to a wrong level by
    // the cast below, so it is refused. A refused piece leaves the caller's level unchanged.
    if (value > INT_MAX || value < INT_MIN) return false;
    level = static_cast<int>(value);
    return true;
}

// {3, 5, 5} becomes "3,5,5": order and duplicates are kept. No levels give an empty text, which
// removeGradeGift uses to tell that no gift is left.
std::string joinLevels(const std::vector<int>& levels) {
    std::string text;
    for (int level : levels) {
        if (!text.empty()) text += ",";
        text += std::to_string(level);
    }
    return text;
}

/// The look a new game starts with: the first dress and shoes, nothing else.
MModelInfo newGameLook() {
    MModelInfo look;
    look.dress = "001";
    look.shoe = "001";
    return look;
}

// A missing file is a normal case and passes silently. A failed delete is only logged, so the
// callers carry on either way.
void deleteFileIfPresent(const std::string& path) {
    auto& files = eng::Files::getInstance();
    if (!files.isFileExist(path)) return;
    if (!files.removeFile(path)) ENG_LOG_WARN(kTag, "%s: cannot delete \"%s\"", "MUtils", path.c_str());
}

} // namespace

MMakeupLayerList g_model001MakeupData;
MMakeupLayerList g_model002MakeupData;
MMakeupLayerList g_model003MakeupData;
MMakeupLayerList g_model004MakeupData;

// A run that starts in a later place (a developer's jump past the welcome page) still finds her
// dressed.
MModelInfo MUtils::s_modelInfo = newGameLook();
bool MUtils::haveNewGift = false;
std::string MUtils::giftGradeInfo;
bool MUtils::newGiftPending = false;
std::vector<std::string> MUtils::localPhotos;
bool MUtils::newPicturePending = false;
std::map<std::string, bool> MUtils::newSpriteInfos;
std::map<std::string, bool> MUtils::scrollThumbFirstRunInfos;
std::map<std::string, int> MUtils::gameItemNumbers;

// Game and look ----------------------------------------------------------------------------------

void MUtils::clearAllData() {
    initModelInfos();
    releaseMakeupLayers(g_model001MakeupData);
    releaseMakeupLayers(g_model002MakeupData);
    releaseMakeupLayers(g_model003MakeupData);
    releaseMakeupLayers(g_model004MakeupData);
    deleteFileIfPresent(getMakeupFacePath());
    releasePixelTestCache();
}

void MUtils::initModelInfos() {
    // The struct is overwritten in place, so a pointer handed out earlier by getModelInfo stays
    // valid and shows the new look.
    s_modelInfo = newGameLook();
}

MModelInfo* MUtils::getModelInfo() {
    return &s_modelInfo;
}

// Gifts ------------------------------------------------------------------------------------------

void MUtils::initGiftInfo() {
    // A stored "3,x,5" becomes "3,5" with one warning, however many items are bad. The store is
    // not rewritten here; the cleaned list reaches it with the next saveGiftInfo.
    auto& store = eng::SettingsStore::getInstance();
    haveNewGift = store.getBoolForKey(kKeyNewGift, false);
    const std::string stored = store.getStringForKey(kKeyGiftGrade, "");
    std::vector<int> levels;
    std::vector<std::string> pieces;
    ZyUtils::split(stored, ",", pieces);
    bool damaged = false;
    for (const std::string& piece : pieces) {
        if (piece.find_first_not_of(" \t") == std::string::npos) continue; // an empty item is no damage
        int level = 0;
        // Being a number is not enough: 4 parses but has no place in kGiftLevels, so it counts as
        // damage just like a word.
        if (parseLevel(piece, level) && getGiftId(level) != 0) {
            levels.push_back(level);
        } else {
            damaged = true;
        }
    }
    if (damaged)
        ENG_LOG_WARN(kTag, "%s: stored \"%s\" \"%s\" holds items that are no gift level; keeping \"%s\"",
                     "initGiftInfo", kKeyGiftGrade, stored.c_str(), joinLevels(levels).c_str());
    // Stray commas and blanks are harmless, but only the levels themselves are kept from now on:
    // an empty item read back as a number would be a phantom gift 0 that never gets opened.
    giftGradeInfo = joinLevels(levels);
}

// The flag and the list go out in one flush so that the two keys stay in step. Change both members
// before calling, as addGradeGift and removeGradeGift do.
void MUtils::saveGiftInfo() {
    auto& store = eng::SettingsStore::getInstance();
    store.setBoolForKey(kKeyNewGift, haveNewGift);
    store.setStringForKey(kKeyGiftGrade, giftGradeInfo);
    if (!store.flush()) ENG_LOG_WARN(kTag, "%s: %s", "saveGiftInfo", "the settings store was not written");
}

// Gift numbers start at 1 so that 0 can mean "no such level". initGiftInfo and addGradeGift use
// that 0 as their validity test.
int MUtils::getGiftId(int level) {
    for (size_t i = 0; i < kGiftLevels.size(); ++i)
        if (kGiftLevels[i] == level) return static_cast<int>(i) + 1;
    return 0;
}

int MUtils::getGiftGrade(int gift) {
    // The range check has to come before the subtraction: gift 0 would otherwise become a huge
    // index. Gift 5 gives level 8.
    if (gift < 1 || gift > kGiftCount) return 0;
    return kGiftLevels[static_cast<size_t>(gift - 1)];
}

// The text is parsed anew on each call, so giftGradeInfo stays the single source. Levels come back
// in the order they were added, duplicates included.
std::vector<int> MUtils::getGradeGifts() {
    std::vector<std::string> pieces;
    ZyUtils::split(giftGradeInfo, ",", pieces);
    std::vector<int> levels;
    for (const std::string& piece : pieces) {
        int level = 0;
        // Empty items are no gifts.
        if (parseLevel(piece, level)) levels.push_back(level);
    }
    return levels;
}

int MUtils::addGradeGift(int level) {
    // A level without a gift changes nothing. The return value is the level in both cases, so it
    // does not tell whether a gift was added.
    if (getGiftId(level) == 0) return level;
    haveNewGift = true;
    newGiftPending = true;
    // Adding 5 to "3" gives "3,5". A level that is already waiting is appended once more.
    if (!giftGradeInfo.empty()) giftGradeInfo += ",";
    giftGradeInfo += std::to_string(level);
    saveGiftInfo();
    return level;
}

// Rebuilds the list without the level, so all its copies go at once: taking 5 from "3,5,5" leaves
// "3". haveNewGift then follows from what is left, while newGiftPending is not touched.
void MUtils::removeGradeGift(int level) {
    std::vector<int> kept;
    for (int waiting : getGradeGifts())
        if (waiting != level) kept.push_back(waiting);
    giftGradeInfo = joinLevels(kept);
    haveNewGift = !giftGradeInfo.empty();
    saveGiftInfo();
}

bool MUtils::isNewGift(int level) {
    const std::vector<int> levels = getGradeGifts();
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// Photo album ------------------------------------------------------------------------------------

bool MUtils::isLocalPhotoName(const std::string& name) {
    // A photo name is 18 characters: 14 digits and the ending. "12345678901234.png" passes, while
    // a name with a slash in it fails. The length is checked first so that the digit scan stays
    // inside the string.
    constexpr size_t kDigits = 14;
    if (name.size() != kDigits + 4 || name.compare(kDigits, 4, ".png") != 0) return false;
    return std::all_of(name.begin(), name.begin() + kDigits,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string MUtils::getLocalPhotoPath(const std::string& name) {
    return ZyUtils::getTemporaryFolderPath() + kAlbumPrefix + name;
}

std::string MUtils::getMakeupFacePath() {
    return ZyUtils::getTemporaryFolderPath() + kAlbumPrefix + "MakeupFace.png";
}

void MUtils::initLocalPhotos() {
    const std::string stored = eng::SettingsStore::getInstance().getStringForKey(kKeyLocalPhotos, "");
    // With nothing stored the method leaves before the clear below, so a list already in memory
    // stays.
    if (stored.empty()) return;
    std::vector<std::string> names;
    ZyUtils::split(stored, "|", names);
    localPhotos.clear();
    for (const std::string& name : names) {
        // The album turns names into paths to show and delete files; only names the album itself
        // makes may do that.
        if (!isLocalPhotoName(name)) {
            ENG_LOG_WARN(kTag, "%s: stored \"%s\" holds \"%s\", which is no photo name; skipped",
                         "initLocalPhotos", kKeyLocalPhotos, name.c_str());
            continue;
        }
        if (std::find(localPhotos.begin(), localPhotos.end(), name) != localPhotos.end()) continue;
        localPhotos.push_back(name);
    }
    if (localPhotos.size() > static_cast<size_t>(kMaxLocalPhotos)) {
        ENG_LOG_WARN(kTag, "%s: stored \"%s\" holds %zu photos; showing the newest %d", "initLocalPhotos",
                     kKeyLocalPhotos, localPhotos.size(), kMaxLocalPhotos);
        // addLocalPhoto appends, so the oldest names stand in front and the surplus is cut there:
        // with a limit of 3, a, b, c, d, e would become c, d, e. The files of the cut names are
        // not deleted here.
        localPhotos.erase(localPhotos.begin(), localPhotos.end() - kMaxLocalPhotos);
    }
}

void MUtils::saveLocalPhotos() {
    std::string text;
    for (const std::string& name : localPhotos) {
        if (name.empty()) continue;
        if (!text.empty()) text += "|";
        text += name;
    }
    auto& store = eng::SettingsStore::getInstance();
    store.setStringForKey(kKeyLocalPhotos, text);
    if (!store.flush()) ENG_LOG_WARN(kTag, "%s: %s", "saveLocalPhotos", "the settings store was not written");
}

// Picks the name and records it in the stored list; the picture itself is written by the caller,
// as P002::onPhoneYes does through getLocalPhotoPath.
std::string MUtils::addLocalPhoto() {
    const std::string name = ZyUtils::getSystemYMDHMS() + ".png";
    auto same = std::find(localPhotos.begin(), localPhotos.end(), name);
    if (same != localPhotos.end()) {
        // The new picture overwrites the file of that name; a second entry would show it twice
        // and deleting either would take the other's file with it.
        localPhotos.erase(same);
    } else if (localPhotos.size() >= static_cast<size_t>(kMaxLocalPhotos)) {
        // At the limit the oldest photo makes room. Its file goes first, because the path is built
        // from the entry that the next line erases.
        deleteFileIfPresent(getLocalPhotoPath(localPhotos.front()));
        localPhotos.erase(localPhotos.begin());
    }
    localPhotos.push_back(name);
    newPicturePending = true;
    saveLocalPhotos();
    return name;
}

// Only the list entry goes; the picture file stays on disk. The name is returned so that the
// caller can still build its path, and an index out of range gives an empty string.
std::string MUtils::removeLocalPhoto(int index) {
    if (index < 0 || index >= getLocalPhotosSize()) return {};
    std::string name = localPhotos[static_cast<size_t>(index)];
    localPhotos.erase(localPhotos.begin() + index);
    saveLocalPhotos();
    return name;
}

int MUtils::getLocalPhotosSize() {
    return static_cast<int>(std::min(localPhotos.size(), static_cast<size_t>(kMaxLocalPhotos)));
}

std::string MUtils::getLocalPhotoFile(int index) {
    if (index < 0 || index >= getLocalPhotosSize()) return {};
    return localPhotos[static_cast<size_t>(index)];
}

std::vector<std::string> MUtils::getLocalPhotos() {
    return localPhotos;
}

bool MUtils::is2LocalPhotoMax() {
    return getLocalPhotosSize() >= kMaxLocalPhotos;
}

// Marks ------------------------------------------------------------------------------------------

bool MUtils::isNewSprite(const std::string& key) {
    // A key that was never set counts as new. operator[] would insert it as false here and so turn
    // it into "not new", which is why find is used.
    auto it = newSpriteInfos.find(key);
    return it == newSpriteInfos.end() || it->second;
}

void MUtils::setNewSprite(const std::string& key, bool flag) {
    newSpriteInfos[key] = flag;
}

bool MUtils::isScrollThumbFirstRun(const std::string& key) {
    auto it = scrollThumbFirstRunInfos.find(key);
    return it == scrollThumbFirstRunInfos.end() || it->second;
}

void MUtils::setScrollThumbFirstRun(const std::string& key, bool flag) {
    scrollThumbFirstRunInfos[key] = flag;
}

int MUtils::getGameItemNumber(const std::string& key) {
    auto it = gameItemNumbers.find(key);
    // The first request settles the number, 4 for "Model" and 10 for another key, and keeps it in
    // the map for later calls.
    if (it == gameItemNumbers.end()) it = gameItemNumbers.emplace(key, key == "Model" ? 4 : 10).first;
    return it->second;
}

// Works on memory only: neither the settings store nor a file is touched, so the init methods can
// load the saved gifts and photos again afterwards.
void MUtils::resetForNewProcess() {
    s_modelInfo = newGameLook();
    releaseMakeupLayers(g_model001MakeupData);
    releaseMakeupLayers(g_model002MakeupData);
    releaseMakeupLayers(g_model003MakeupData);
    releaseMakeupLayers(g_model004MakeupData);
    releasePixelTestCache();
    haveNewGift = false;
    giftGradeInfo.clear();
    newGiftPending = false;
    localPhotos.clear();
    newPicturePending = false;
    newSpriteInfos.clear();
    scrollThumbFirstRunInfos.clear();
    gameItemNumbers.clear();
}
