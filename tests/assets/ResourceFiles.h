#pragma once

// Reading the cooked resources for the resource check: where they are, and decoding each kind of
// file the game loads with the same libraries the game uses.

#include <filesystem>
#include <string>
#include <vector>

namespace sdassets {

/// The cooked resources folder: $SWEETDAYS_RESOURCES, else the build tree's resources/.
std::filesystem::path resourcesDir();

/// Every file below the resources folder with this extension (".png"), as paths relative to it.
std::vector<std::string> filesWithExtension(const std::string& extension);

struct PngInfo {
    bool ok = false;
    unsigned width = 0, height = 0;
    unsigned opaquePixels = 0; ///< pixels with alpha above zero
    std::string error;
};
/// Decodes a PNG fully with libpng into RGBA.
PngInfo decodePng(const std::filesystem::path& file);

/// Path objects a version-2 layout names, and its animation facts.
struct LayoutInfo {
    bool ok = false;
    std::string error;
    std::vector<std::string> files;         ///< pictures, fonts, particles, nested layouts, skeletons
    std::vector<std::string> nodeNames;
    std::vector<long long> nodeActionTags;  ///< one per node, same order as nodeNames
    std::vector<std::string> nodeKinds;     ///< the "ctype" of each node, same order
    std::vector<long long> timelineTags;    ///< the ActionTag of every timeline
    std::vector<std::string> animationNames;
    long long duration = 0;
    long long lastAnimationFrame = 0;       ///< the largest EndIndex of the animation list
};
LayoutInfo readLayout(const std::filesystem::path& file);

/// Pages a Spine atlas names and whether every region lies inside its page's declared size.
struct AtlasInfo {
    bool ok = false;
    std::string error;
    std::vector<std::string> pages;
    int regions = 0;
};
AtlasInfo readAtlas(const std::filesystem::path& file);

} // namespace sdassets
