/*
 * Turns atlas text into pages and named regions with texture coordinates. Reading a file works out
 * the picture directory and hands over to the in-memory path, which lets the parser fill an empty
 * atlas line by line. The parser then validates the regions, asks the loader for pictures and
 * computes the coordinates last, since a loader may replace a page's size. Regions point at pages
 * owned by the same atlas, so neither may be used after it is gone. A loader that cannot load yet
 * is remembered on the page and called on first use.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"

#include <charconv>

namespace eng::skel {

namespace {

constexpr const char* kTag = "Atlas";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

/// Splits "a, b, c" into at most `max` trimmed parts.
std::vector<std::string_view> splitTuple(std::string_view s) {
    std::vector<std::string_view> parts;
    // An empty field still counts as a part: "4,,8" gives "4", "" and "8", and empty input gives
    // one empty part, which parseInt then refuses.
    while (true) {
        size_t comma = s.find(',');
        parts.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return parts;
}

bool parseInt(std::string_view s, int& out) {
    s = trim(s);
    // from_chars accepts a leading minus but no plus, so the plus is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Some writers emit sizes with decimals; keep the whole part.
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be a number: "12.7" passes and ends up as 12, while "12px" stops early
    // and is refused.
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return false;
    // The range check comes before the cast because converting NaN or an out-of-range double to
    // int is undefined. The negated comparison is there for NaN, which is not greater than
    // anything.
    if (!(value > -1e9) || value > 1e9) return false; // NaN or beyond any picture size
    out = static_cast<int>(value);
    return true;
}

// Replaces the contents of `out` and needs at least `minCount` numbers; extra ones are kept. After
// a bad part `out` holds the numbers before it, so it is meaningful only on success.
bool parseInts(std::string_view value, std::vector<int>& out, size_t minCount) {
    out.clear();
    for (std::string_view part : splitTuple(value)) {
        int v = 0;
        if (!parseInt(part, v)) return false;
        out.push_back(v);
    }
    return out.size() >= minCount;
}

bool parseFilter(std::string_view s, AtlasFilter& out) {
    static constexpr std::pair<std::string_view, AtlasFilter> kFilters[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (const auto& [name, filter] : kFilters) {
        if (s == name) {
            out = filter;
            return true;
        }
    }
    return false;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void computeUVs(AtlasRegion& region) {
    const AtlasPage& page = *region.page;
    // A page without a usable size leaves the UVs at zero and avoids a division by zero.
    if (page.width <= 0 || page.height <= 0) return;
    const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
    region.u = region.x / w;
    region.v = region.y / h;
    if (region.rotate) {
        // A rotated region takes its height across the page and its width down. On a 256 x 128
        // page, a 32 x 16 region at 64, 32 ends at u2 = (64 + 16) / 256 = 0.3125 and v2 = (32 +
        // 32) / 128 = 0.5.
        region.u2 = (region.x + region.height) / w;
        region.v2 = (region.y + region.width) / h;
    } else {
        region.u2 = (region.x + region.width) / w;
        region.v2 = (region.y + region.height) / h;
    }
}

} // namespace

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& path, AtlasTextureLoader* textureLoader) {
    std::optional<std::string> text = Files::getInstance().getStringFromFile(path);
    if (!text) {
        ENG_LOG_ERROR(kTag, "%s: cannot read the atlas file", path.c_str());
        return nullptr;
    }
    std::string directory;
    // Keeps the slash so that a page name can be appended directly: "ui/hero.atlas" gives "ui/".
    // Without a slash the directory stays empty.
    if (size_t slash = path.find_last_of('/'); slash != std::string::npos)
        directory = path.substr(0, slash + 1);
    return createFromText(*text, directory, textureLoader, path);
}

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& directory,
                                             AtlasTextureLoader* textureLoader,
                                             const std::string& sourceName) {
    std::unique_ptr<Atlas> atlas(new Atlas());
    atlas->m_textureLoader = textureLoader;
    if (!atlas->parse(text, directory, sourceName)) return nullptr;
    return atlas;
}

// Unloads through the same loader that was asked for the pictures, which is why it must still
// exist. Pages that hold no picture are skipped.
Atlas::~Atlas() {
    if (!m_textureLoader) return;
    for (auto& page : m_pages) {
        if (page->texture) m_textureLoader->unload(*page);
    }
}

Texture* AtlasPage::resolveTexture() {
    if (m_pendingLoader) {
        AtlasTextureLoader* loader = m_pendingLoader;
        // Cleared before the call, so a picture that fails to load is tried once and not again at
        // every use.
        m_pendingLoader = nullptr;
        (void)loader->load(*this, m_pendingPath);
    }
    return texture;
}

AtlasRegion* Atlas::findRegion(std::string_view name) {
    for (auto& region : m_regions) {
        if (region->name == name) return region.get();
    }
    return nullptr;
}

bool Atlas::parse(std::string_view text, const std::string& directory, const std::string& sourceName) {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool expectPage = true;
    int lineNumber = 0;
    std::vector<int> numbers;
    // Per region of this text: whether it stated its size, and the first key not understood.
    struct RegionKeys {
        bool sized = false;
        std::string unknownKey;
        int line = 0;
    };
    // Start of this text's regions in `m_regions`. Entry i of `regionKeys` describes region
    // `firstRegion + i`, so both lists must grow together.
    const size_t firstRegion = m_regions.size();
    std::vector<RegionKeys> regionKeys;

    // Captures by reference, so it reports whatever `lineNumber` holds at the call. The explicit
    // length is needed because a string_view need not end in a null character.
    auto fail = [&](const char* problem, std::string_view line) {
        ENG_LOG_ERROR(kTag, "%s: line %d: %s: \"%.*s\"", sourceName.c_str(), lineNumber, problem,
                      static_cast<int>(line.size()), line.data());
        return false;
    };

    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        std::string_view line = trim(raw);
        // A blank line closes the page: the next line without a colon names a new page, not a
        // region.
        if (line.empty()) {
            expectPage = true;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (expectPage) {
                auto newPage = std::make_unique<AtlasPage>();
                newPage->name = std::string(line);
                // "hero-pma.png" has the stem "hero-pma" and is marked premultiplied; a name
                // without a dot is tested whole. A later `pma` line overrides this.
                std::string_view stem = line.substr(0, line.rfind('.'));
                newPage->premultipliedAlpha = endsWith(stem, "-pma");
                page = newPage.get();
                m_pages.push_back(std::move(newPage));
                expectPage = false;
                region = nullptr;
            } else {
                auto newRegion = std::make_unique<AtlasRegion>();
                newRegion->name = std::string(line);
                newRegion->page = page;
                region = newRegion.get();
                m_regions.push_back(std::move(newRegion));
                regionKeys.push_back({false, {}, lineNumber});
            }
            continue;
        }
        // Past this check `page` is set. A region cannot exist without one, since the first name
        // read becomes a page.
        if (!page) return fail("a property before the first page name", line);
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));

        if (!region) {
            if (key == "size") {
                if (!parseInts(value, numbers, 2)) return fail("bad page size", line);
                page->width = numbers[0];
                page->height = numbers[1];
            } else if (key == "format") {
                page->format = std::string(value);
            } else if (key == "filter") {
                auto parts = splitTuple(value);
                if (parts.size() < 2 || !parseFilter(parts[0], page->minFilter) ||
                    !parseFilter(parts[1], page->magFilter))
                    return fail("bad filter", line);
            } else if (key == "repeat") {
                page->repeatX = value.find('x') != std::string_view::npos;
                page->repeatY = value.find('y') != std::string_view::npos;
            } else if (key == "pma") {
                page->premultipliedAlpha = value == "true";
            }
            // Unknown page keys are tolerated: newer writers add some.
            continue;
        }

        if (key == "rotate") {
            if (value == "true")
                region->rotate = true;
            else if (value == "false")
                region->rotate = false;
            else {
                int degrees = 0;
                if (!parseInt(value, degrees)) return fail("bad rotate value", line);
                region->rotate = degrees == 90;
            }
        } else if (key == "xy") {
            if (!parseInts(value, numbers, 2)) return fail("bad xy", line);
            region->x = numbers[0];
            region->y = numbers[1];
        } else if (key == "size") {
            if (!parseInts(value, numbers, 2)) return fail("bad region size", line);
            region->width = numbers[0];
            region->height = numbers[1];
            regionKeys.back().sized = true;
        } else if (key == "orig") {
            if (!parseInts(value, numbers, 2)) return fail("bad orig", line);
            region->originalWidth = numbers[0];
            region->originalHeight = numbers[1];
        } else if (key == "offset") {
            if (!parseInts(value, numbers, 2)) return fail("bad offset", line);
            region->offsetX = numbers[0];
            region->offsetY = numbers[1];
        } else if (key == "index") {
            if (!parseInt(value, region->index)) return fail("bad index", line);
        } else if (key == "split") {
            if (!parseInts(value, region->splits, 4)) return fail("bad split", line);
        } else if (key == "pad") {
            if (!parseInts(value, region->pads, 4)) return fail("bad pad", line);
        } else if (regionKeys.back().unknownKey.empty()) {
            // Only the first unknown key is kept, for the message below. It is no error by itself:
            // a region that also states its size is accepted.
            regionKeys.back().unknownKey = std::string(key);
        }
    }

    if (m_pages.empty()) {
        ENG_LOG_ERROR(kTag, "%s: the atlas has no pages", sourceName.c_str());
        return false;
    }
    // A region that states its place in words this reader does not know (a newer writer's
    // "bounds", say) and no size would be an invisible 0 x 0 picture: refuse the atlas instead.
    for (size_t i = 0; i < regionKeys.size(); ++i) {
        const RegionKeys& keys = regionKeys[i];
        if (keys.sized || keys.unknownKey.empty()) continue;
        lineNumber = keys.line;
        const std::string problem = "region has no size, only the unknown key \"" + keys.unknownKey +
                                    "\" (an atlas of a newer format?)";
        return fail(problem.c_str(), m_regions[firstRegion + i]->name);
    }
    for (auto& r : m_regions) {
        // Without an `orig` line the picture counts as untrimmed: a 64 x 32 region gets an
        // original size of 64 x 32.
        if (r->originalWidth == 0 && r->originalHeight == 0) {
            r->originalWidth = r->width;
            r->originalHeight = r->height;
        }
        // A negative original size is allowed: it mirrors the picture (render-texture pictures
        // are stored upside down and flipped this way).
        if (r->width < 0 || r->height < 0) return fail("negative region size", r->name);
    }
    // The checks above are finished before any picture is requested, so a refused atlas has
    // nothing to unload.
    if (m_textureLoader) {
        for (auto& p : m_pages) {
            const std::string path = directory + p->name;
            if (!m_textureLoader->load(*p, path)) {
                // A false result means "not now" rather than failure, so the loader and the full
                // path are stored for resolveTexture.
                p->m_pendingLoader = m_textureLoader;
                p->m_pendingPath = path;
            }
        }
    }
    // Must follow the loading step, because the default loader replaces the numbers of the `size`
    // line with the picture's real pixel size.
    for (auto& r : m_regions)
        computeUVs(*r);
    return true;
}

} // namespace eng::skel
