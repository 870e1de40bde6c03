#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Custom properties of a map, layer, tileset, tile or object, as their text values.
using TMXProperties = std::map<std::string, std::string, std::less<>>;

/// Flip flags stored in the high bits of a layer's tile ids.
namespace tmx {
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
constexpr uint32_t kRotateHex120 = 0x10000000u;
constexpr uint32_t kFlagsMask = kFlipHorizontal | kFlipVertical | kFlipDiagonal | kRotateHex120;
} // namespace tmx

/// One tileset: a picture cut into equal cells (pixels, origin top-left of the picture).
struct TilesetData {
    std::string name;
    /// Full path of the external .tsx it came from ("" when embedded in the map).
    std::string source;
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int columns = 0, tileCount = 0;
    /// Full path of the picture (relative sources resolved against the file that named them).
    std::string imageSource;
    int imageWidth = 0, imageHeight = 0;
    /// The picture's colour that stands for "nothing here" (the image's `trans`), when it has one.
    std::optional<RgbColor> transparentColor;
    Vec2 tileOffset;
    TMXProperties properties;
    std::map<uint32_t, TMXProperties> tileProperties; // by local tile id

    /// The cell of a global tile id (flip bits already masked) on the picture.
    [[nodiscard]] Rect getRectForGid(uint32_t gid) const;
};

/// A grid of tile ids, row by row from the top-left. 0 = empty; high bits are flip flags.
struct TileLayerData {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> gids;
    float opacity = 1.f;
    bool visible = true;
    Vec2 offset; // pixels, y down
    TMXProperties properties;

    [[nodiscard]] uint32_t getGid(int column, int row) const;
};

/// One picture drawn as a whole layer.
struct ImageLayerData {
    std::string name;
    std::string imageSource; // full path
    std::optional<RgbColor> transparentColor;
    float opacity = 1.f;
    bool visible = true;
    Vec2 offset; // pixels, y down
    TMXProperties properties;
};

enum class TMXObjectShape { Rectangle, Ellipse, Marker, Polygon, Polyline, Text, Tile };

/// One object of an object group, in map pixels with y down as the file has it. Objects made
/// from a template (.tx) carry the template's values where the map does not override them.
struct MapObject {
    int id = 0;
    std::string name;
    std::string type;
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    float rotation = 0.f;
    uint32_t gid = 0;
    bool visible = true;
    TMXObjectShape shape = TMXObjectShape::Rectangle;
    std::vector<Vec2> points; // relative to (x, y)
    std::string text;
    TMXProperties properties;
};

struct ObjectGroupData {
    std::string name;
    Vec2 offset;
    bool visible = true;
    std::vector<MapObject> objects;
    TMXProperties properties;
};

/// A parsed orthogonal Tiled map (.tmx with optional external .tsx tilesets).
///
/// Layer data may be CSV, base64, base64 + zlib, gzip or zstd, or plain `<tile>` elements. Group
/// layers are flattened (offsets, opacity and visibility combine) so `getLayerOrder` lists the
/// drawable layers bottom to top in document order. A bad file gives null and a log line; a layer
/// whose data does not decode or has the wrong number of tiles makes the map fail rather than
/// show garbage.
class TileMapData final {
public:
    /// `path` anchors relative tileset and image sources and names the file in messages.
    [[nodiscard]] static std::unique_ptr<TileMapData> parse(std::string_view xml, const std::string& path);
    [[nodiscard]] static std::unique_ptr<TileMapData> load(const std::string& path);

    enum class Orientation { Orthogonal, Isometric, Staggered, Hexagonal };
    /// What a drawable layer entry refers to.
    struct LayerRef {
        bool isImage = false;
        size_t index = 0; // into getLayers() or getImageLayers()
    };

    [[nodiscard]] Orientation getOrientation() const { return m_orientation; }
    /// Tiles across and down.
    [[nodiscard]] const Size& getMapSize() const { return m_mapSize; }
    [[nodiscard]] const Size& getTileSize() const { return m_tileSize; }
    [[nodiscard]] const std::vector<TilesetData>& getTilesets() const { return m_tilesets; }
    [[nodiscard]] const std::vector<TileLayerData>& getLayers() const { return m_layers; }
    [[nodiscard]] const std::vector<ImageLayerData>& getImageLayers() const { return m_imageLayers; }
    [[nodiscard]] const std::vector<LayerRef>& getLayerOrder() const { return m_order; }
    [[nodiscard]] const std::vector<ObjectGroupData>& getObjectGroups() const { return m_objectGroups; }
    [[nodiscard]] const TMXProperties& getProperties() const { return m_properties; }
    [[nodiscard]] bool hasBackgroundColor() const { return m_hasBackground; }
    [[nodiscard]] RgbaColor getBackgroundColor() const { return m_background; }
    /// The tileset a gid belongs to: the one with the largest first gid not above it. Null for 0
    /// or when no tileset covers it.
    [[nodiscard]] const TilesetData* getTilesetForGid(uint32_t gid) const;
    [[nodiscard]] const std::string& getPath() const { return m_path; }

private:
    friend struct TileMapReader;
    std::string m_path;
    Orientation m_orientation = Orientation::Orthogonal;
    Size m_mapSize;
    Size m_tileSize;
    std::vector<TilesetData> m_tilesets; // sorted by first gid
    std::vector<TileLayerData> m_layers;
    std::vector<ImageLayerData> m_imageLayers;
    std::vector<LayerRef> m_order;
    std::vector<ObjectGroupData> m_objectGroups;
    TMXProperties m_properties;
    bool m_hasBackground = false;
    RgbaColor m_background;
};

/// "#RRGGBB" or "#AARRGGBB" (the leading '#' optional). False when not a colour.
[[nodiscard]] bool parseTMXColor(std::string_view text, RgbaColor& out);

} // namespace eng
