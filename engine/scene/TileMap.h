#pragma once

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/TileMapData.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture;

/// One tile layer of a map: every non-empty cell drawn as a quad from its tileset's picture.
///
/// Cell (column, row) counts from the top-left as the file does; on screen the layer's origin is
/// its bottom-left corner, y up. Flipped tiles (horizontal, vertical, diagonal bits) are drawn
/// flipped. Tiles taller than the map's cells stand on the cell's bottom edge.
class TileLayer final : public Node {
public:
    /// `map` must outlive the layer (the map node owns both).
    static TileLayer* create(const TileMapData& map, size_t layerIndex);
    bool init(const TileMapData& map, size_t layerIndex);
    TileLayer();
    ~TileLayer() override;

    [[nodiscard]] const std::string& getLayerName() const { return m_info.name; }
    [[nodiscard]] Size getLayerSize() const { return Size(float(m_info.width), float(m_info.height)); }
    /// The gid at a cell with its flip bits (0: empty or outside the layer).
    [[nodiscard]] uint32_t getTileGIDAt(int column, int row) const { return m_info.getGid(column, row); }
    /// Changes one cell (0 clears it); outside the layer nothing happens.
    void setTileGID(uint32_t gid, int column, int row);
    /// Where the bottom-left corner of a cell is in the layer's content space.
    [[nodiscard]] Vec2 getPositionAt(int column, int row) const;
    [[nodiscard]] const TMXProperties& getProperties() const { return m_info.properties; }
    [[nodiscard]] size_t getTileCount() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

private:
    struct Batch {
        Retained<Texture> texture;
        const TilesetData* tileset = nullptr;
        std::vector<Quad> quads; // content space
    };
    void rebuild();

    const TileMapData* m_map = nullptr;
    TileLayerData m_info;
    std::vector<Batch> m_batches;
    std::vector<Quad> m_worldQuads;
};

/// An orthogonal tile map from a .tmx file: its tile layers and image layers as children in
/// document order (bottom to top), its object groups and properties for the game to read.
///
/// The content size is columns × tile width by rows × tile height; the origin is the map's
/// bottom-left corner. A tileset picture that cannot be loaded leaves its tiles out (logged).
class TileMap final : public Node {
public:
    /// Null (logged) when the file is missing or malformed.
    static TileMap* create(const std::string& tmxFile);
    bool init(const std::string& tmxFile);
    TileMap();
    ~TileMap() override;

    [[nodiscard]] const Size& getMapSize() const { return m_info->getMapSize(); }
    [[nodiscard]] const Size& getTileSize() const { return m_info->getTileSize(); }
    [[nodiscard]] TileLayer* getLayer(const std::string& name) const;
    [[nodiscard]] const std::vector<TileLayer*>& getLayers() const { return m_layers; }
    [[nodiscard]] const ObjectGroupData* getObjectGroup(const std::string& name) const;
    [[nodiscard]] const std::vector<ObjectGroupData>& getObjectGroups() const {
        return m_info->getObjectGroups();
    }
    [[nodiscard]] const TMXProperties& getProperties() const { return m_info->getProperties(); }
    /// "" when the map has no such property.
    [[nodiscard]] std::string getProperty(const std::string& name) const;
    [[nodiscard]] const TileMapData& getMapInfo() const { return *m_info; }
    [[nodiscard]] const std::string& getFilePath() const { return m_info->getPath(); }

private:
    std::unique_ptr<TileMapData> m_info;
    std::vector<TileLayer*> m_layers; // children, not separately retained
};

} // namespace eng
