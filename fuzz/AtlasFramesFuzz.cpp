// Sprite sheets: an atlas-frame property list, parsed and its frames cut from a small picture.

#include "FuzzSupport.h"

#include "engine/io/PropertyList.h"
#include "engine/render/Texture.h"
#include "engine/scene/AtlasFrame.h"
#include "engine/scene/AtlasFrameCache.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    if (!fuzz::startGL()) return 0;
    auto root = eng::PropertyList::parse(fuzz::asText(data, size), "fuzz.plist");
    if (!root) return 0;
    // The frame list parsed here only supplies the names looked up at the end; the cache is handed
    // the same tree below.
    auto info = eng::AtlasFrameCache::parseAtlas(*root, "fuzz.plist");
    if (!info) return 0;
    auto* texture = eng::Texture::create();
    // 32 × 32 pixels of four bytes make 4096 bytes, all 0x80. The picture is so small that frame
    // rectangles from the input can easily reach past its edges.
    const std::vector<uint8_t> pixels(32 * 32 * 4, 0x80);
    if (!texture || !texture->initWithData(pixels.data(), 32, 32, true)) return 0;
    auto& cache = eng::AtlasFrameCache::getInstance();
    cache.addSpriteFramesWithDictionary(*root, texture, "fuzz.plist");
    for (const auto& frame : info->frames)
        (void)cache.getSpriteFrameByName(frame.name);
    return 0;
}
