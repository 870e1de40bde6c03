/*
 * Turns texture-atlas property lists into named frames and keeps them until they are removed. A
 * load resolves the full path, parses the list, finds the picture and then registers the frames,
 * so a refused file leaves the maps as they were. Lookups try the frame name first and then the
 * alias map. The file map remembers which names a list contributed, which lets a second load
 * return at once and lets a file be unloaded as a unit. Removal by name takes the aliases along,
 * so an alias in the map has a frame behind it.
 */
#include "engine/scene/AtlasFrameCache.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/AtlasFrame.h"

#include <cstdlib>

namespace eng {

namespace {

// Keeps the trailing slash, so the result can go straight before a file name: "ui/hud.plist" gives
// "ui/". A path with no slash gives an empty string, which leaves the name unchanged.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Parses into a local array first, so `out` keeps its earlier value when fewer than four numbers
// are found. The two helpers below do the same, and parseAtlas relies on it: a missing offset
// stays at its default.
bool readRect(const PlistValue& v, Rect& out) {
    float n[4];
    if (!parseBraceNumbers(v.asString(), n, 4)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPoint(const PlistValue& v, Vec2& out) {
    float n[2];
    if (!parseBraceNumbers(v.asString(), n, 2)) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool readSize(const PlistValue& v, Size& out) {
    float n[2];
    if (!parseBraceNumbers(v.asString(), n, 2)) return false;
    out = Size(n[0], n[1]);
    return true;
}

} // namespace

// Looks for characters that can start a number and steps over the rest, so the braces are not
// checked for balance: "{{2,3},{10,20}}" with a count of 4 gives 2, 3, 10, 20. Numbers beyond
// `count` are not read. On failure the first entries of `out` may already be written.
bool parseBraceNumbers(std::string_view text, float* out, int count) {
    // strtof needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    const char* p = copy.c_str();
    int found = 0;
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot is not a number; stepping over it keeps the loop from standing
            // still.
            if (end == p) {
                ++p;
                continue;
            }
            out[found++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

AtlasFrameCache& AtlasFrameCache::getInstance() {
    static AtlasFrameCache s_instance;
    return s_instance;
}

AtlasFrameCache::AtlasFrameCache() = default; // here, where a frame is a complete type

AtlasFrameCache::~AtlasFrameCache() {
    // The process is ending; GL objects may already be gone, so frames are left to the OS.
    for (auto& [name, frame] : m_frames)
        (void)frame.takeReference();
}

// Touches no cache state, which is why addSpriteFramesWithFile can use it as a trial run. One bad
// frame refuses the whole atlas.
std::optional<AtlasInfo> AtlasFrameCache::parseAtlas(const PlistValue& root, const std::string& nameForLog) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        ENG_LOG_ERROR("AtlasFrameCache", "%s: no \"frames\" dictionary", nameForLog.c_str());
        return std::nullopt;
    }
    AtlasInfo atlas;
    const PlistValue& meta = root["metadata"];
    atlas.format = static_cast<int>(meta["format"].asInt(0));
    if (atlas.format < 0 || atlas.format > 3) {
        ENG_LOG_ERROR("AtlasFrameCache", "%s: unknown atlas format %d", nameForLog.c_str(), atlas.format);
        return std::nullopt;
    }
    // realTextureFileName wins when both names are present.
    atlas.textureFileName = meta["realTextureFileName"].asString();
    if (atlas.textureFileName.empty()) atlas.textureFileName = meta["textureFileName"].asString();
    (void)readSize(meta["size"], atlas.textureSize);
    atlas.premultiplyAlpha = meta["premultiplyAlpha"].asBool();

    for (const auto& [name, f] : frames->asDict()) {
        AtlasFrameInfo info;
        info.name = name;
        bool ok = true;
        switch (atlas.format) {
        case 0: {
            info.rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
            info.offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
            info.originalSize =
                Size(std::abs(f["originalWidth"].asFloat()), std::abs(f["originalHeight"].asFloat()));
            // The float values alone do not show whether the keys were there, so their presence is
            // checked separately.
            ok = f.hasKey("width") && f.hasKey("height");
            break;
        }
        // Formats 1 and 2 share their keys, but rotation is read only for format 2; a format 1
        // frame stays unrotated.
        case 1:
        case 2:
            ok = readRect(f["frame"], info.rect);
            (void)readPoint(f["offset"], info.offset);
            // Without a source size the frame counts as untrimmed: a 30×40 rectangle gets an
            // original size of 30×40.
            if (!readSize(f["sourceSize"], info.originalSize)) info.originalSize = info.rect.size;
            if (atlas.format == 2) info.rotated = f["rotated"].asBool();
            break;
        case 3: {
            ok = readRect(f["textureRect"], info.rect);
            (void)readPoint(f["spriteOffset"], info.offset);
            if (!readSize(f["spriteSourceSize"], info.originalSize)) info.originalSize = info.rect.size;
            info.rotated = f["textureRotated"].asBool();
            for (const auto& alias : f["aliases"].asArray())
                info.aliases.push_back(alias.asString());
            break;
        }
        default:
            break;
        }
        // Negative sizes are refused in every format; a size of zero passes.
        if (!ok || info.rect.size.width < 0 || info.rect.size.height < 0) {
            ENG_LOG_ERROR("AtlasFrameCache", "%s: frame \"%s\" has no valid rectangle", nameForLog.c_str(),
                          name.c_str());
            return std::nullopt;
        }
        atlas.frames.push_back(std::move(info));
    }
    return atlas;
}

// `nameForLog` is more than a label for messages: it is also the key under which the names are
// filed, so the file loaders pass the full path.
bool AtlasFrameCache::addSpriteFramesWithDictionary(const PlistValue& root, Texture* texture,
                                                    const std::string& nameForLog) {
    const auto atlas = parseAtlas(root, nameForLog);
    if (!atlas) return false;
    if (!texture) {
        ENG_LOG_ERROR("AtlasFrameCache", "%s: no texture for the frames", nameForLog.c_str());
        return false;
    }
    // The entry is made even when every frame is already present, which marks the file as loaded.
    // When a partial file is read again, the surviving names stay listed and the missing ones are
    // appended: with a and c left of three, b is added and the list becomes a, c, b.
    auto& names = m_framesByFile[nameForLog];
    m_partialFiles.erase(nameForLog);
    for (const auto& info : atlas->frames) {
        // A name already taken by another file is not listed for this one, so unloading this file
        // leaves the other's frame alone. The aliases of the skipped entry are passed over as
        // well.
        if (m_frames.count(info.name)) continue;
        AtlasFrame* frame =
            AtlasFrame::createWithTexture(texture, info.rect, info.rotated, info.offset, info.originalSize);
        if (!frame) continue;
        frame->setTextureFileName(texture->getPath());
        m_frames.emplace(info.name, frame);
        names.push_back(info.name);
        for (const auto& alias : info.aliases)
            if (!alias.empty()) m_aliases[alias] = info.name;
    }
    return true;
}

bool AtlasFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool AtlasFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    const std::string full = Files::getInstance().fullPathForFilename(plist);
    if (full.empty()) {
        ENG_LOG_ERROR("AtlasFrameCache", "%s: atlas file not found", plist.c_str());
        return false;
    }
    // A fully loaded file returns before any parsing, so a different `textureFile` has no effect
    // on it. A partial file goes on, to get its dropped frames back.
    if (m_framesByFile.count(full) && !m_partialFiles.count(full)) return true;
    const auto root = PropertyList::parseFile(full);
    if (!root) return false;
    // Check the frames before loading a picture for a file that will be refused anyway.
    if (!parseAtlas(*root, full)) return false;
    // A picture named by the caller is used as given; one named by the metadata is taken from the
    // list's folder unless it is absolute. With neither, "ui/hud.plist" asks for "ui/hud.png".
    std::string picture = textureFile;
    if (picture.empty()) {
        const PlistValue& meta = (*root)["metadata"];
        std::string named = meta["realTextureFileName"].asString();
        if (named.empty()) named = meta["textureFileName"].asString();
        if (!named.empty()) {
            picture = Files::getInstance().isAbsolutePath(named) ? named : folderOf(full) + named;
        } else {
            const size_t dot = full.find_last_of('.');
            picture = (dot == std::string::npos ? full : full.substr(0, dot)) + ".png";
        }
    }
    Texture* texture = TextureCache::getInstance().addImage(picture);
    if (!texture) {
        ENG_LOG_ERROR("AtlasFrameCache", "%s: cannot load its picture %s", full.c_str(), picture.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(*root, texture, full);
}

// A fully loaded file returns true without looking at `texture`. Otherwise a null texture is
// refused by addSpriteFramesWithDictionary.
bool AtlasFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    const std::string full = Files::getInstance().fullPathForFilename(plist);
    if (full.empty()) {
        ENG_LOG_ERROR("AtlasFrameCache", "%s: atlas file not found", plist.c_str());
        return false;
    }
    if (m_framesByFile.count(full) && !m_partialFiles.count(full)) return true;
    const auto root = PropertyList::parseFile(full);
    return root && addSpriteFramesWithDictionary(*root, texture, full);
}

// A file that lost only some frames to removeUnusedSpriteFrames still counts as loaded here,
// although the next load reads it again.
bool AtlasFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string full = Files::getInstance().fullPathForFilename(plist);
    return !full.empty() && m_framesByFile.count(full) > 0;
}

// The name is recorded in no file list, so unloading a file does not reach a frame whose name came
// only from here.
void AtlasFrameCache::addSpriteFrame(AtlasFrame* frame, const std::string& name) {
    if (!frame) return;
    m_frames[name] = frame;
}

// The map keeps its own reference, so a caller that stores the pointer must retain it to outlast a
// removal. Only removeSpriteFrames forgets the names already reported, so one that goes missing
// again later stays silent.
AtlasFrame* AtlasFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        const auto alias = m_aliases.find(name);
        if (alias != m_aliases.end()) it = m_frames.find(alias->second);
    }
    if (it == m_frames.end()) {
        if (m_reportedMissing.insert(name).second)
            ENG_LOG_WARN("AtlasFrameCache", "getSpriteFrameByName: no frame \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

// Aliases are dropped together with their frame, so finding the alias is enough and it need not be
// followed. Nothing is logged for an unknown name.
bool AtlasFrameCache::hasSpriteFrame(const std::string& name) const {
    return m_frames.count(name) > 0 || m_aliases.count(name) > 0;
}

void AtlasFrameCache::removeSpriteFrameByName(const std::string& name) {
    // An alias is accepted too and removes the frame behind it. `key` must be a copy, because the
    // loop below erases alias entries, including the one it was read from.
    std::string key = name;
    if (!m_frames.count(key)) {
        const auto alias = m_aliases.find(name);
        if (alias == m_aliases.end()) return;
        key = alias->second;
    }
    auto it = m_frames.find(key);
    if (it == m_frames.end()) return;
    m_frames.erase(it);
    for (auto a = m_aliases.begin(); a != m_aliases.end();)
        a = a->second == key ? m_aliases.erase(a) : std::next(a);
}

void AtlasFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = Files::getInstance().fullPathForFilename(plist);
    // A file that can no longer be resolved can still be unloaded by giving the full path it was
    // stored under.
    if (full.empty()) full = plist;
    const auto it = m_framesByFile.find(full);
    if (it == m_framesByFile.end()) return;
    // Moved out first, since erasing the entry destroys its list.
    const auto names = std::move(it->second);
    m_framesByFile.erase(it);
    m_partialFiles.erase(full);
    for (const auto& n : names)
        removeSpriteFrameByName(n);
}

void AtlasFrameCache::removeSpriteFramesFromTexture(Texture* texture) {
    // Names are gathered before removal because erasing from the map inside the range loop would
    // invalidate its iterator.
    std::vector<std::string> doomed;
    for (const auto& [name, frame] : m_frames)
        if (frame->getTexture() == texture) doomed.push_back(name);
    for (const auto& n : doomed)
        removeSpriteFrameByName(n);
}

void AtlasFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> doomed;
    // A count of 1 means that the map holds the only reference.
    for (const auto& [name, frame] : m_frames)
        if (frame->getReferenceCount() == 1) doomed.push_back(name);
    for (const auto& n : doomed)
        removeSpriteFrameByName(n);
    for (auto& [file, names] : m_framesByFile) {
        // A file some of whose frames are gone is read again when asked for, for the rest.
        if (std::erase_if(names, [this](const std::string& n) { return !m_frames.count(n); }) > 0)
            m_partialFiles.insert(file);
    }
    // A file with no names left is forgotten entirely, so it is neither loaded nor partial and the
    // next load starts afresh.
    for (auto it = m_framesByFile.begin(); it != m_framesByFile.end();) {
        if (it->second.empty()) {
            m_partialFiles.erase(it->first);
            it = m_framesByFile.erase(it);
        } else {
            ++it;
        }
    }
}

void AtlasFrameCache::removeSpriteFrames() {
    const auto frames = std::move(m_frames); // let go once the cache is consistent again
    // A moved-from map is left in an unspecified state, hence the explicit clear.
    m_frames.clear();
    m_aliases.clear();
    m_framesByFile.clear();
    m_partialFiles.clear();
    m_reportedMissing.clear();
}

} // namespace eng
