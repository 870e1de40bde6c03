#pragma once

#include "engine/base/Retained.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Texture;
}

namespace eng::skel {

enum class AtlasFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};

/// One picture of an atlas. `texture` is retained by the page while it lives (null when the atlas
/// was read without textures, or the picture failed to load). Width and height come from the
/// texture's pixel size when there is one, else from the page's `size` line.
struct AtlasPage {
    std::string name;
    std::string format = "RGBA8888";
    AtlasFilter minFilter = AtlasFilter::Nearest;
    AtlasFilter magFilter = AtlasFilter::Nearest;
    bool repeatX = false;
    bool repeatY = false;
    /// Pictures whose name ends in "-pma" hold premultiplied alpha.
    bool premultipliedAlpha = false;
    int width = 0;
    int height = 0;
    Retained<Texture> texture;

    /// The texture, loading it now when the atlas was read away from the main thread (pictures
    /// are uploaded on the main thread only). Main thread only.
    [[nodiscard]] Texture* resolveTexture();

private:
    friend class Atlas;
    class AtlasTextureLoader* m_pendingLoader = nullptr;
    std::string m_pendingPath;
};

/// A named rectangle on a page. Sizes are in pixels of the page picture; `width`/`height` are the
/// packed (trimmed) size as the picture shows it upright. A rotated region occupies height × width
/// on the page, turned a quarter counter-clockwise. `offsetX/Y` place the packed rectangle inside
/// the original one, from its bottom-left corner.
struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
    int index = -1;
    bool rotate = false;
    float u = 0.f, v = 0.f, u2 = 0.f, v2 = 0.f;
    std::vector<int> splits;
    std::vector<int> pads;

    /// The pixels the region covers on its page picture: x, y from the page's top-left, and the
    /// width and height as laid out on the page (swapped for a rotated region).
    struct PageRect {
        int x, y, width, height;
    };
    [[nodiscard]] PageRect getPageRect() const {
        return rotate ? PageRect{x, y, height, width} : PageRect{x, y, width, height};
    }
};

/// Gives atlas pages their pictures. The engine's default (`defaultTextureLoader`) looks the
/// picture up in the class-wide registry of named textures, then loads it through the texture
/// cache.
class AtlasTextureLoader {
public:
    virtual ~AtlasTextureLoader() = default;
    /// Sets `page.texture` (retained) for the picture at `path`; may leave it null. Returns false
    /// when the load must wait for the main thread (`AtlasPage::resolveTexture` does it then).
    virtual bool load(AtlasPage& page, const std::string& path) = 0;
    /// Releases what `load` set.
    virtual void unload(AtlasPage& page) = 0;
};

/// A texture atlas in the skeleton atlas text format: pages, each followed by its regions.
///
/// Read from a file (page pictures resolved beside it) or from text in memory. A malformed atlas
/// gives null and a log line naming the file and the problem. Not reference counted: whoever
/// reads it owns it; it releases its page textures when destroyed.
class Atlas final {
public:
    /// `textureLoader` may be null to read the layout only (no pictures). The loader must outlive
    /// the atlas. Safe on a worker thread with the default loader: pictures are then fetched on
    /// the main thread at first use, so such atlases need their pages' `size` lines (region
    /// coordinates are computed from them at once).
    [[nodiscard]] static std::unique_ptr<Atlas> createFromFile(const std::string& path,
                                                               AtlasTextureLoader* textureLoader);
    /// `directory` is prefixed to page names (may be ""); `sourceName` names the text in messages.
    [[nodiscard]] static std::unique_ptr<Atlas> createFromText(std::string_view text,
                                                               const std::string& directory,
                                                               AtlasTextureLoader* textureLoader,
                                                               const std::string& sourceName = "<memory>");
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    /// The first region with that name, or null.
    [[nodiscard]] AtlasRegion* findRegion(std::string_view name);
    [[nodiscard]] const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return m_pages; }
    [[nodiscard]] const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return m_regions; }

    /// The loader that uses the named-texture registry and the texture cache.
    [[nodiscard]] static AtlasTextureLoader& defaultTextureLoader();
    /// The class-wide registry of named textures the default loader consults first. The registry
    /// retains what it holds; registering null or unregistering removes the name.
    static void registerNamedTexture(const std::string& name, Texture* texture);
    static void unregisterNamedTexture(const std::string& name);
    [[nodiscard]] static Texture* findNamedTexture(const std::string& name);

private:
    Atlas() = default;
    bool parse(std::string_view text, const std::string& directory, const std::string& sourceName);

    std::vector<std::unique_ptr<AtlasPage>> m_pages;
    std::vector<std::unique_ptr<AtlasRegion>> m_regions;
    AtlasTextureLoader* m_textureLoader = nullptr;
};

} // namespace eng::skel
