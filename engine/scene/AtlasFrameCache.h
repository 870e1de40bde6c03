#pragma once

#include "engine/base/Retained.h"
#include "engine/math/Rect.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

class PlistValue;
class AtlasFrame;
class Texture;

/// One frame of a texture-atlas property list, as the file states it (pixels, texture origin
/// top-left; `offset` is the trimmed centre relative to the original centre, y up).
struct AtlasFrameInfo {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

/// The contents of a texture-atlas property list (metadata formats 0 to 3).
struct AtlasInfo {
    int format = 0;
    std::string textureFileName; // as written (relative to the .plist)
    Size textureSize;
    bool premultiplyAlpha = false;
    std::vector<AtlasFrameInfo> frames; // in key order
};

/// Reads "{x,y}" / "{{x,y},{w,h}}" strings: the numbers in order, spaces and floats allowed.
/// False when fewer than `count` numbers are found.
[[nodiscard]] bool parseBraceNumbers(std::string_view text, float* out, int count);

/// Sprite frames by name, loaded from texture-atlas property lists.
///
/// Format 2 keys `frame`, `offset`, `rotated`, `sourceColorRect`, `sourceSize`; format 3 keys
/// `textureRect`, `spriteOffset`, `textureRotated`, `spriteSourceSize`, `spriteSize`, `aliases`
/// (a frame is found by any of its aliases too); formats 0 and 1 are read as well. The frames hold
/// their texture; the cache holds the frames. A name loaded twice keeps the first frame. Main
/// thread only.
class AtlasFrameCache final {
public:
    static AtlasFrameCache& getInstance();

    /// Parses an atlas dictionary; nothing (logged) when it has no frames dictionary or a frame
    /// lacks its rectangle. `nameForLog` names the file.
    [[nodiscard]] static std::optional<AtlasInfo> parseAtlas(const PlistValue& root,
                                                             const std::string& nameForLog);

    /// Loads the frames of `plist` with the texture its metadata names (else the .plist name with
    /// ".png"). False (logged) when the file or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    /// Adds frames read from a dictionary onto `texture`.
    bool addSpriteFramesWithDictionary(const PlistValue& root, Texture* texture,
                                       const std::string& nameForLog);
    [[nodiscard]] bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    /// Stores `frame` under `name` (retained), replacing an earlier one.
    void addSpriteFrame(AtlasFrame* frame, const std::string& name);
    /// The frame for a name or alias; null (logged once per name) when unknown.
    [[nodiscard]] AtlasFrame* getSpriteFrameByName(const std::string& name) const;
    [[nodiscard]] bool hasSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture* texture);
    /// Drops frames nobody else holds; their file is read again the next time it is loaded.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    [[nodiscard]] size_t getSpriteFrameCount() const { return m_frames.size(); }

private:
    AtlasFrameCache();
    ~AtlasFrameCache();
    AtlasFrameCache(const AtlasFrameCache&) = delete;
    AtlasFrameCache& operator=(const AtlasFrameCache&) = delete;

    std::unordered_map<std::string, Retained<AtlasFrame>> m_frames;
    std::unordered_map<std::string, std::string> m_aliases;                   // alias -> frame name
    std::unordered_map<std::string, std::vector<std::string>> m_framesByFile; // full path -> names
    std::unordered_set<std::string> m_partialFiles; // files some of whose frames were dropped
    mutable std::unordered_set<std::string> m_reportedMissing;
};

} // namespace eng
