/*
 * Finds the cooked resource files and decodes PNG pictures, JSON layouts and Spine atlases into
 * plain result structs. Each reader starts with ok false and sets it after its last check, so a
 * failure comes back as an error text beside whatever was gathered before it. Layout reading walks
 * the node tree recursively, adding to one LayoutInfo, then takes timelines and animation names
 * from the same document. No state is kept between calls.
 */
#include "ResourceFiles.h"

#include <png.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace sdassets {

fs::path resourcesDir() {
    // A variable that is set but empty counts as unset; without the second test the function would
    // return an empty path.
    if (const char* env = std::getenv("SWEETDAYS_RESOURCES"); env && *env) return env;
    return fs::path(SD_BINARY_DIR) / "resources";
}

std::vector<std::string> filesWithExtension(const std::string& extension) {
    std::vector<std::string> out;
    const fs::path root = resourcesDir();
    // With the error code a missing folder gives an empty list instead of an exception, and an
    // error while advancing ends the walk with the files found so far.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == extension)
            out.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory iteration has no defined order, so sorting keeps the result the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

PngInfo decodePng(const fs::path& file) {
    PngInfo info;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        info.error = image.message;
        return info;
    }
    // The format must be set before PNG_IMAGE_SIZE, which depends on it: a 2x3 picture needs 2 * 3
    // * 4 = 24 bytes as RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        info.error = image.message;
        png_image_free(&image);
        return info;
    }
    info.ok = true;
    info.width = image.width;
    info.height = image.height;
    // Rows are packed without padding, so alpha sits at bytes 3, 7, 11 and so on through the whole
    // buffer.
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 0) ++info.opaquePixels;
    return info;
}

namespace {

constexpr const char* kPathKeys[] = {"FileData", "NormalFileData", "PressedFileData", "DisabledFileData",
                                     "FontResource", "LabelBMFontFile_CNB", "JsonFile"};

// Gives an empty string for a value that is not an object or has no string under Path; callers
// take that as "no file".
std::string pathOf(simdjson::dom::element object) {
    std::string_view p;
    if (object.type() == simdjson::dom::element_type::OBJECT && !object["Path"].get(p)) return std::string(p);
    return {};
}

// Visits a node before its children, in document order. The root is left out of the three node
// lists, but its own files are still collected.
void walkNode(simdjson::dom::element node, LayoutInfo& info, bool isRoot) {
    if (!isRoot) {
        std::string_view name;
        int64_t tag = 0;
        // A missing name, tag or kind still adds an entry, "" or 0, because the three lists are
        // matched by index.
        info.nodeNames.emplace_back(node["Name"].get(name) ? "" : std::string(name));
        info.nodeActionTags.push_back(node["ActionTag"].get(tag) ? 0 : tag);
        std::string_view kind;
        info.nodeKinds.emplace_back(node["ctype"].get(kind) ? "" : std::string(kind));
    }
    for (const char* key : kPathKeys) {
        simdjson::dom::element value;
        if (node[key].get(value)) continue;
        std::string p = pathOf(value);
        if (p.empty()) continue;
        info.files.push_back(p);
        // A skeleton's atlas is not named in the layout, so it is derived from the JSON path:
        // "a/b.json" also adds "a/b.atlas". A bare ".json" adds nothing more.
        if (std::string_view(key) == "JsonFile" && p.size() > 5 && p.ends_with(".json"))
            info.files.push_back(p.substr(0, p.size() - 5) + ".atlas");
    }
    simdjson::dom::array children;
    if (!node["Children"].get(children))
        for (simdjson::dom::element child : children) walkNode(child, info, false);
}

} // namespace

LayoutInfo readLayout(const fs::path& file) {
    LayoutInfo info;
    // The parser owns the memory behind every element and string_view below, so it must live until
    // the walk is done; what goes into info is copied.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.load(file.string()).get(doc)) {
        info.error = simdjson::error_message(err);
        return info;
    }
    simdjson::dom::element content;
    // A failed first lookup carries its error through the second, so one check covers both levels.
    if (doc["Content"]["Content"].get(content)) {
        info.error = "no Content/Content object";
        return info;
    }
    simdjson::dom::element root;
    if (content["ObjectData"].get(root)) {
        info.error = "no ObjectData";
        return info;
    }
    walkNode(root, info, true);
    simdjson::dom::element animation;
    if (!content["Animation"].get(animation)) {
        int64_t duration = 0;
        if (!animation["Duration"].get(duration)) info.duration = duration;
        simdjson::dom::array timelines;
        if (!animation["Timelines"].get(timelines)) {
            for (simdjson::dom::element tl : timelines) {
                int64_t tag = 0;
                // Recorded before the filter below, so timelines of other properties are listed
                // too; only FileData frames can add pictures.
                info.timelineTags.push_back(tl["ActionTag"].get(tag) ? 0 : tag);
                std::string_view property;
                simdjson::dom::array frames;
                if (tl["Property"].get(property) || property != "FileData" || tl["Frames"].get(frames)) continue;
                for (simdjson::dom::element f : frames) {
                    simdjson::dom::element texture;
                    if (!f["TextureFile"].get(texture))
                        if (std::string p = pathOf(texture); !p.empty()) info.files.push_back(p);
                }
            }
        }
    }
    simdjson::dom::array list;
    if (!content["AnimationList"].get(list)) {
        for (simdjson::dom::element a : list) {
            std::string_view name;
            int64_t end = 0;
            info.animationNames.emplace_back(a["Name"].get(name) ? "" : std::string(name));
            if (!a["EndIndex"].get(end)) info.lastAnimationFrame = std::max<long long>(info.lastAnimationFrame, end);
        }
    }
    info.ok = true;
    return info;
}

AtlasInfo readAtlas(const fs::path& file) {
    AtlasInfo info;
    std::ifstream in(file);
    if (!in) {
        info.error = "cannot open";
        return info;
    }
    std::string line;
    int pageW = 0, pageH = 0;
    // A blank line ends a page block, so the next line without a colon names a page; later ones
    // name regions until another blank line.
    bool expectPage = true;
    std::string region;
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t\r");
        const auto e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    int x = 0, y = 0;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty()) {
            expectPage = true;
            continue;
        }
        const auto colon = t.find(':');
        if (colon == std::string::npos) {
            if (expectPage) {
                info.pages.push_back(t);
                region.clear();
                pageW = pageH = 0;
                expectPage = false;
            } else {
                region = t;
                ++info.regions;
            }
            continue;
        }
        const std::string key = trim(t.substr(0, colon));
        const std::string value = trim(t.substr(colon + 1));
        int a = 0, b = 0;
        // Values that do not start with two integers, such as "false" or "Linear,Linear", are
        // skipped here.
        if (std::sscanf(value.c_str(), "%d , %d", &a, &b) != 2 && std::sscanf(value.c_str(), "%d,%d", &a, &b) != 2)
            continue;
        if (key == "size" && region.empty()) {
            pageW = a;
            pageH = b;
        } else if (key == "xy") {
            x = a;
            y = b;
        } else if (key == "size") {
            // Relies on the region's xy line coming before its size line. On a 512x256 page, xy
            // 500,10 with size 20,5 reaches 520 and fails.
            if (x < 0 || y < 0 || x + a > pageW || y + b > pageH) {
                info.error = "region " + region + " lies outside its page";
                return info;
            }
        }
    }
    info.ok = !info.pages.empty();
    if (!info.ok) info.error = "no pages";
    return info;
}

} // namespace sdassets
