/*
 * Builds a node tree from a loaded tile map: one `TileLayer` per tile layer and one sprite per
 * image layer, stacked in file order. A layer groups its tiles into one batch of quads per
 * tileset; `rebuild` fills the batches from the cell ids, and `draw` only transforms, tints and
 * submits them. Layers keep pointers into the map data, so that data must outlive them. The file
 * counts y downwards and nodes count it upwards, so offsets and rows are flipped on the way in.
 */
#include "engine/scene/TileMap.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WorldQuads.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {

/// The picture of a tileset or image layer. With a transparent colour, the pixels of exactly that
/// colour become fully transparent, in a texture of its own (the plain picture may be used as it
/// is elsewhere). Null when the picture does not load.
Texture* mapPicture(const std::string& path, const std::optional<RgbColor>& transparent) {
    // A keyed picture is cached under its path plus the colour, such as
    // "tiles.png#transparent=ff00ff". Layers that ask for the same pair share one texture, and the
    // pixels are processed once while it stays cached.
    TextureCache& cache = TextureCache::getInstance();
    if (!transparent) return cache.addImage(path);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "#transparent=%02x%02x%02x", transparent->r, transparent->g,
                  transparent->b);
    const std::string key = path + suffix;
    if (Texture* keyed = cache.getTextureForKey(key)) return keyed;
    Image* image = Image::create();
    if (!image->initWithImageFile(path)) return nullptr;
    uint8_t* pixel = image->getData();
    // The bound stops before an incomplete last pixel and handles an empty buffer. All four bytes
    // are cleared, which means transparent in both premultiplied and straight pictures.
    for (size_t i = 0; i + 3 < image->getDataLen(); i += 4, pixel += 4) {
        // Premultiplied or not, an opaque pixel holds its colour as it is.
        if (pixel[3] == 255 && pixel[0] == transparent->r && pixel[1] == transparent->g &&
            pixel[2] == transparent->b)
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
    }
    return cache.addImage(*image, key);
}

} // namespace

TileLayer::TileLayer() = default;

TileLayer::~TileLayer() = default; // here, where a texture is a complete type

TileLayer* TileLayer::create(const TileMapData& map, size_t layerIndex) {
    return createAutoreleased<TileLayer>(map, layerIndex);
}

bool TileLayer::init(const TileMapData& map, size_t layerIndex) {
    if (!Node::init() || layerIndex >= map.getLayers().size()) return false;
    // Only the address is kept: the map must outlive this layer.
    m_map = &map;
    // This is a copy, so `setTileGID` changes this layer alone and not the loaded map.
    m_info = map.getLayers()[layerIndex];
    setName(m_info.name);
    setVisible(m_info.visible);
    // Adding 0.5 rounds to nearest: opacity 0.5 gives 127.5 + 0.5 = 128.
    setOpacity(static_cast<uint8_t>(std::clamp(m_info.opacity, 0.f, 1.f) * 255.f + 0.5f));
    const Size tile = map.getTileSize();
    setContentSize(Size(tile.width * float(m_info.width), tile.height * float(m_info.height)));
    // Offsets are y-down in the file.
    setPosition(m_info.offset.x, -m_info.offset.y);
    for (const auto& tileset : map.getTilesets()) {
        Batch batch;
        batch.tileset = &tileset;
        if (!tileset.imageSource.empty()) {
            batch.texture = mapPicture(tileset.imageSource, tileset.transparentColor);
            if (batch.texture) {
                // Tiles sit edge to edge: filtering across a cell border would show seams.
                batch.texture->setAliasTexParameters();
            } else {
                ENG_LOG_ERROR("TileLayer",
                              "%s: tileset \"%s\" picture %s does not load; its tiles are left out",
                              map.getPath().c_str(), tileset.name.c_str(), tileset.imageSource.c_str());
            }
        }
        // Added even without a texture, because `rebuild` finds a batch by its tileset's index and
        // a gap would shift the later ones.
        m_batches.push_back(std::move(batch));
    }
    rebuild();
    return true;
}

// Bottom-left corner of a cell in layer points, with row 0 at the top. With 10 rows of 32-point
// tiles, row 0 lies at y = 288 and row 9 at 0.
Vec2 TileLayer::getPositionAt(int column, int row) const {
    const Size tile = m_map->getTileSize();
    return Vec2(float(column) * tile.width, float(m_info.height - 1 - row) * tile.height);
}

// Counts the quads that will be drawn, so cells skipped by `rebuild` are not included.
size_t TileLayer::getTileCount() const {
    size_t n = 0;
    for (const auto& b : m_batches)
        n += b.quads.size();
    return n;
}

// `gid` may carry flip flags, and 0 empties the cell. Positions outside the layer are ignored. A
// real change rebuilds every quad of the layer, so many edits in a row cost a full pass each.
void TileLayer::setTileGID(uint32_t gid, int column, int row) {
    if (column < 0 || row < 0 || column >= m_info.width || row >= m_info.height) return;
    uint32_t& cell = m_info.gids[static_cast<size_t>(row) * m_info.width + column];
    if (cell == gid) return;
    cell = gid;
    rebuild();
}

void TileLayer::rebuild() {
    for (auto& b : m_batches)
        b.quads.clear();
    for (int row = 0; row < m_info.height; ++row) {
        for (int column = 0; column < m_info.width; ++column) {
            const uint32_t raw = m_info.getGid(column, row);
            // The flip flags share the number with the tile id and must be removed before the
            // tileset lookup; `raw` keeps them for the corner swaps below.
            const uint32_t gid = raw & ~tmx::kFlagsMask;
            if (gid == 0) continue;
            const TilesetData* tileset = m_map->getTilesetForGid(gid);
            if (!tileset) continue;
            // The pointer difference gives the index only because the tileset is an element of the
            // map's own list, which has the same order as `m_batches`.
            const size_t index = static_cast<size_t>(tileset - m_map->getTilesets().data());
            Batch& batch = m_batches[index];
            if (!batch.texture) continue;
            // Skips ids beyond the end of the tileset: with first id 101 and 50 tiles, 150 is
            // drawn and 151 is not. A tile count of 0 turns the check off.
            if (tileset->tileCount > 0 &&
                gid - tileset->firstGid >= static_cast<uint32_t>(tileset->tileCount))
                continue;

            const Rect src = tileset->getRectForGid(gid);
            const float tw = float(batch.texture->getPixelsWide()),
                        th = float(batch.texture->getPixelsHigh());
            // Converts pixels to texture coordinates: a tile at x = 32, 32 wide, in a 256-pixel
            // picture spans 0.125 to 0.25.
            float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
            float v0 = src.origin.y / th, v1 = (src.origin.y + src.size.height) / th;
            // Corner texture coordinates: bl, br, tl, tr.
            float us[4] = {u0, u1, u0, u1};
            // The bottom corners take `v1`, since picture rows run from the top down.
            float vs[4] = {v1, v1, v0, v0};
            // The diagonal swap has to come before the other two. Diagonal plus horizontal then
            // gives a quarter turn clockwise: the picture's top-left corner ends up at the top
            // right.
            if (raw & tmx::kFlipDiagonal) {
                // Transpose about the top-left to bottom-right diagonal: those two corners stay,
                // bottom-left and top-right trade places.
                std::swap(us[0], us[3]);
                std::swap(vs[0], vs[3]);
            }
            if (raw & tmx::kFlipHorizontal) {
                std::swap(us[0], us[1]);
                std::swap(vs[0], vs[1]);
                std::swap(us[2], us[3]);
                std::swap(vs[2], vs[3]);
            }
            if (raw & tmx::kFlipVertical) {
                std::swap(us[0], us[2]);
                std::swap(vs[0], vs[2]);
                std::swap(us[1], us[3]);
                std::swap(vs[1], vs[3]);
            }
            const Vec2 at = getPositionAt(column, row) + Vec2(tileset->tileOffset.x, -tileset->tileOffset.y);
            // The quad has the size of the tile picture, not of the grid cell, so a larger tile
            // extends up and to the right from its cell's bottom-left corner.
            const float x0 = at.x, x1 = at.x + src.size.width, y0 = at.y, y1 = at.y + src.size.height;
            Quad q;
            // Vertices are in layer space with the colour left empty. `draw` supplies the
            // transform and tint, so moving or fading a layer needs no rebuild.
            q.bl = Vertex{x0, y0, 0.f, {}, us[0], vs[0]};
            q.br = Vertex{x1, y0, 0.f, {}, us[1], vs[1]};
            q.tl = Vertex{x0, y1, 0.f, {}, us[2], vs[2]};
            q.tr = Vertex{x1, y1, 0.f, {}, us[3], vs[3]};
            batch.quads.push_back(q);
        }
    }
}

void TileLayer::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    const RgbColor tint = getDisplayedColor();
    const float a = getDisplayedOpacity() / 255.f;
    // Batches are submitted in tileset order, so overlapping tiles of different tilesets stack by
    // tileset and not by row.
    for (const auto& batch : m_batches) {
        if (batch.quads.empty() || !batch.texture) continue;
        const bool pma = batch.texture->hasPremultipliedAlpha();
        // Premultiplied textures need the tint scaled by opacity as well. At half opacity, white
        // becomes about 0.5 in all four channels; otherwise only alpha drops. The blend factors
        // below must follow the same choice.
        const float k = pma ? a : 1.f;
        const RgbaColor color(FloatColor{tint.r / 255.f * k, tint.g / 255.f * k, tint.b / 255.f * k, a});
        toWorldQuads(batch.quads, transform, color, m_worldQuads);
        renderer.addQuads(m_globalZOrder, batch.texture, nullptr,
                          pma ? BlendFactors::premultiplied() : BlendFactors::alphaNonPremultiplied(),
                          m_worldQuads.data(), m_worldQuads.size());
    }
}

TileMap::TileMap() = default;
TileMap::~TileMap() = default;

TileMap* TileMap::create(const std::string& tmxFile) {
    return createAutoreleased<TileMap>(tmxFile);
}

// Fails only when the node or the map file does not load. A layer or picture that fails is left
// out, and the rest of the map is still built.
bool TileMap::init(const std::string& tmxFile) {
    if (!Node::init()) return false;
    m_info = TileMapData::load(tmxFile);
    if (!m_info) return false;
    const Size tile = m_info->getTileSize();
    const Size grid = m_info->getMapSize();
    setContentSize(Size(grid.width * tile.width, grid.height * tile.height));
    const float mapHeight = grid.height * tile.height;
    // Rises along the file's layer order, which mixes tile and image layers, so later layers draw
    // on top.
    int z = 0;
    for (const auto& ref : m_info->getLayerOrder()) {
        if (!ref.isImage) {
            TileLayer* layer = TileLayer::create(*m_info, ref.index);
            if (!layer) continue;
            addChild(layer, z++, layer->getLayerName());
            // Holds tile layers only, so `getLayer` does not find image layers.
            m_layers.push_back(layer);
            continue;
        }
        const auto& info = m_info->getImageLayers()[ref.index];
        if (info.imageSource.empty()) continue;
        Texture* picture = mapPicture(info.imageSource, info.transparentColor);
        Sprite* sprite = picture ? Sprite::createWithTexture(picture) : nullptr;
        if (!sprite) {
            ENG_LOG_ERROR("TileMap", "%s: image layer \"%s\" picture %s does not load",
                          m_info->getPath().c_str(), info.name.c_str(), info.imageSource.c_str());
            ++z;
            continue;
        }
        // Anchored at its top-left corner, as the file measures from the top: in a map 320 high,
        // an offset of 20 puts the top edge at y = 300.
        sprite->setAnchorPoint({0.f, 1.f});
        sprite->setPosition(info.offset.x, mapHeight - info.offset.y);
        sprite->setVisible(info.visible);
        sprite->setOpacity(static_cast<uint8_t>(std::clamp(info.opacity, 0.f, 1.f) * 255.f + 0.5f));
        addChild(sprite, z++, info.name);
    }
    return true;
}

// With duplicate names the first in file order wins; null when there is none.
TileLayer* TileMap::getLayer(const std::string& name) const {
    for (TileLayer* layer : m_layers)
        if (layer->getLayerName() == name) return layer;
    return nullptr;
}

// The result points into the map data, so it must not be used after this map is gone.
const ObjectGroupData* TileMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : m_info->getObjectGroups())
        if (group.name == name) return &group;
    return nullptr;
}

// A missing property and one with an empty value both give "".
std::string TileMap::getProperty(const std::string& name) const {
    const auto it = m_info->getProperties().find(name);
    return it == m_info->getProperties().end() ? std::string() : it->second;
}

} // namespace eng
