// Tile maps: a .tmx document parsed, its layers built as nodes, and every cell looked up.

#include "FuzzSupport.h"

#include "engine/scene/TileMap.h"
#include "engine/scene/TileMapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    auto map = eng::TileMapData::parse(fuzz::asText(data, size), "fuzz.tmx");
    if (!map) return 0;
    for (const auto& layer : map->getLayers()) {
        for (int row = 0; row < layer.height && row < 64; ++row)
            for (int column = 0; column < layer.width && column < 64; ++column)
                for (const auto& tileset : map->getTilesets())
                    (void)tileset.getRectForGid(layer.getGid(column, row));
    }
    if (!fuzz::startGL()) return 0;
    for (size_t i = 0; i < map->getLayers().size(); ++i)
        (void)eng::TileLayer::create(*map, i);
    return 0;
}
