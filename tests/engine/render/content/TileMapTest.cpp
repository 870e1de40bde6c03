/*
 * Follows tile maps from their XML text to the screen. The first half parses maps into data and
 * compares layers, tilesets, objects and error messages; the second half builds map nodes, renders
 * them off screen and compares the frame with the source pictures. Tile numbers run through both:
 * the low part selects a tileset and a cell, while the high bits say how the tile is flipped.
 * Small maps and pictures are written to a temporary folder where a case needs exact pixels, and
 * real files serve for the rest.
 */
#include "ContentFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "engine/io/Base64.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/TileMap.h"
#include "engine/scene/TileMapData.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace eng {
namespace {

using test::ContentTest;
using test::pixelAt;

const std::string kTiled = test::kRealData + "tiled/baylej-tmx/";

// First row of the 28 × 18 layer, as the CSV file has it.
const uint32_t kFirstRow[28] = {5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5, 5};

TEST(TileMapData, RealMapsDecodeToTheSameTilesInEveryEncoding) {
    // The CSV map is the reference: its first row is checked against the table above, and the
    // other encodings are then compared with its complete tile list.
    const auto csv = TileMapData::load(kTiled + "csv.tmx");
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->getMapSize(), Size(28.f, 18.f));
    EXPECT_EQ(csv->getTileSize(), Size(32.f, 32.f));
    ASSERT_EQ(csv->getLayers().size(), 1u) << "the tile layer inside the group";
    const TileLayerData& layer = csv->getLayers()[0];
    EXPECT_EQ(layer.name, "Layer");
    for (int x = 0; x < 28; ++x)
        EXPECT_EQ(layer.getGid(x, 0), kFirstRow[x]) << x;
    // (27, 17) is the last cell of a 28 by 18 layer. One column further the answer is 0, the
    // number for no tile, so neighbours can be asked for at the border without a range check.
    EXPECT_EQ(layer.getGid(27, 17), 5u);
    EXPECT_EQ(layer.getGid(28, 0), 0u) << "outside the layer";

    for (const char* other : {"b64zlib.tmx", "b64zstd.tmx", "externtileset.tmx"}) {
        const auto map = TileMapData::load(kTiled + other);
        ASSERT_TRUE(map) << other;
        ASSERT_EQ(map->getLayers().size(), 1u) << other;
        EXPECT_EQ(map->getLayers()[0].gids, layer.gids) << other;
    }

    // Tileset: 3 columns of 32 px with 1 px spacing on a 100 px picture.
    ASSERT_EQ(csv->getTilesets().size(), 1u);
    const TilesetData& ts = csv->getTilesets()[0];
    EXPECT_EQ(ts.imageSource, kTiled + "numbers.png");
    EXPECT_EQ(ts.spacing, 1);
    EXPECT_EQ(ts.getRectForGid(1), Rect(0.f, 0.f, 32.f, 32.f));
    // The cell follows from the number less the first one: 5 - 1 = 4, which in 3 columns is column
    // 1, row 1. Each step is 32 pixels plus 1 of spacing, hence 33.
    EXPECT_EQ(ts.getRectForGid(5), Rect(33.f, 33.f, 32.f, 32.f));
    EXPECT_EQ(ts.getRectForGid(9), Rect(66.f, 66.f, 32.f, 32.f));
    EXPECT_EQ(ts.getRectForGid(5 | tmx::kFlipHorizontal), Rect(33.f, 33.f, 32.f, 32.f)) << "flip bits masked";
    // Properties are keyed by the index inside the tileset, which starts at 0, and not by the
    // map-wide number: key 0 belongs to tile 1.
    EXPECT_EQ(ts.tileProperties.at(0).at("number"), "1");

    // The external tileset resolves against the map's folder.
    const auto ext = TileMapData::load(kTiled + "externtileset.tmx");
    ASSERT_TRUE(ext);
    EXPECT_EQ(ext->getTilesets()[0].imageSource, kTiled + "numbers.png");
    EXPECT_EQ(ext->getTilesets()[0].columns, 3);

    // Draw order: the image layer of the group first, then the tile layer.
    ASSERT_EQ(csv->getLayerOrder().size(), 2u);
    EXPECT_TRUE(csv->getLayerOrder()[0].isImage);
    EXPECT_FALSE(csv->getLayerOrder()[1].isImage);
    EXPECT_EQ(csv->getImageLayers()[0].imageSource, kTiled + "bg.jpg");

    // Objects and properties.
    ASSERT_EQ(csv->getObjectGroups().size(), 1u);
    const auto& objects = csv->getObjectGroups()[0].objects;
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[0].name, "square");
    EXPECT_EQ(objects[0].type, "spawn");
    EXPECT_FLOAT_EQ(objects[0].rotation, 22.5f);
    EXPECT_EQ(objects[1].shape, TMXObjectShape::Polygon);
    ASSERT_EQ(objects[1].points.size(), 3u);
    EXPECT_EQ(objects[1].points[1], Vec2(-44.f, -197.f));
    EXPECT_EQ(objects[2].shape, TMXObjectShape::Polyline);
    EXPECT_EQ(objects[2].points.size(), 7u);
    EXPECT_EQ(objects[3].shape, TMXObjectShape::Ellipse);
    EXPECT_EQ(objects[4].shape, TMXObjectShape::Text);
    EXPECT_EQ(objects[4].text, "Hello World");
    EXPECT_EQ(csv->getProperties().at("pi"), "3.14");
    EXPECT_EQ(csv->getProperties().at("multilines"), "foo\nbar\nbaz");
    EXPECT_TRUE(csv->hasBackgroundColor());
    EXPECT_EQ(csv->getBackgroundColor(), RgbaColor(0xff, 0xff, 0x7f, 0xff));
}

// An object that names a template is merged with it: values given in the map win, and those it
// leaves out come from the template. The objects are picked by index, which differs from their id.
TEST(TileMapData, ObjectTemplatesFillWhatTheMapLeavesOut) {
    const auto map = TileMapData::load(kTiled + "objecttemplates.tmx");
    ASSERT_TRUE(map);
    const auto& objects = map->getObjectGroups().at(0).objects;
    ASSERT_EQ(objects.size(), 10u);
    const MapObject& tile = objects[5]; // id 7, from tiletemplate.tx
    EXPECT_EQ(tile.id, 7);
    EXPECT_EQ(tile.name, "tile");
    EXPECT_EQ(tile.shape, TMXObjectShape::Tile);
    EXPECT_FLOAT_EQ(tile.width, 128.f);
    EXPECT_FLOAT_EQ(tile.rotation, 45.f);
    EXPECT_FLOAT_EQ(tile.x, 768.f) << "the map's own position wins";
    EXPECT_FALSE(tile.visible);
    // 3221225473 = flipped horizontally and vertically, tile 1 of the template's tileset, which
    // is the map's tileset at first gid 1 as well.
    EXPECT_EQ(tile.gid, 1u | tmx::kFlipHorizontal | tmx::kFlipVertical);
    const MapObject& point = objects[7]; // id 12, from pointtemplate.tx
    EXPECT_EQ(point.shape, TMXObjectShape::Marker);
    EXPECT_EQ(point.properties.at("what"), "point");
    EXPECT_EQ(objects[8].name, "middle");
}

TEST(TileMapData, TilesetForGidIsTheLargestFirstGidNotAbove) {
    // The tileset starting at 10 is written first on purpose of the lookup: a search that took the
    // first entry not above the number in file order could not be told apart from a right one if
    // the file were already sorted.
    const std::string xml =
        R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">
      <tileset firstgid="10" name="b" tilewidth="8" tileheight="8" columns="2"><image source="b.png" width="16" height="16"/></tileset>
      <tileset firstgid="1" name="a" tilewidth="8" tileheight="8" columns="3"><image source="a.png" width="24" height="24"/></tileset>
      <layer name="l" width="1" height="1"><data encoding="csv">0</data></layer></map>)";
    const auto map = TileMapData::parse(xml, "/maps/two.tmx");
    ASSERT_TRUE(map);
    // 0 means an empty cell and belongs to no tileset, so callers have to expect null.
    EXPECT_EQ(map->getTilesetForGid(0), nullptr);
    EXPECT_EQ(map->getTilesetForGid(1)->name, "a");
    EXPECT_EQ(map->getTilesetForGid(9)->name, "a");
    EXPECT_EQ(map->getTilesetForGid(10)->name, "b");
    EXPECT_EQ(map->getTilesetForGid(10 | tmx::kFlipVertical)->name, "b");
    // 13 is the fourth tile of the tileset starting at 10. Index 3 in 2 columns is column 1, row
    // 1, and with 8 pixel tiles that gives (8, 8).
    EXPECT_EQ(map->getTilesetForGid(13)->getRectForGid(13), Rect(8.f, 8.f, 8.f, 8.f));
    // The tileset written last in the file comes first in the list, so the parser orders them by
    // first number.
    EXPECT_EQ(map->getTilesets()[0].imageSource, "/maps/a.png");
}

// Builds the contents of a compressed layer: four bytes per tile, lowest byte first, then zlib,
// then base64. 0x80000001 becomes the bytes 01 00 00 80 whatever the byte order of the machine.
std::string zlibBase64(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> raw;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k)
            raw.push_back(uint8_t(g >> (8 * k)));
    // compressBound gives the largest size the result can have. compress reads `size` as the room
    // available and overwrites it with the bytes used, so the buffer has to be cut to it before
    // encoding, or unused bytes would follow the stream.
    uLongf size = compressBound(raw.size());
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), raw.size());
    packed.resize(size);
    return encodeBase64(packed.data(), packed.size());
}

TEST(TileMapData, BrokenMapsAreReportedNotShown) {
    sdtest::TempFolder dir;
    // The map element is left open here, and each case that uses this start adds its layer and the
    // closing tag. A layer of 2 by 2 needs exactly 4 tile numbers.
    const std::string head =
        R"(<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
      <tileset firstgid="1" tilewidth="8" tileheight="8" columns="1"><image source="t.png" width="8" height="8"/></tileset>)";
    struct Case {
        const char* name;
        std::string xml;
        const char* logPart;
    };
    // Most cases spoil one thing in an otherwise complete map. The stream in bigzlib.tmx is valid
    // but unpacks to 400 bytes where the layer takes 16, so too much data is refused like damaged
    // data. The layer in huge.tmx would have ten thousand million cells and is turned down for its
    // size.
    const Case cases[] = {
        {"notxml.tmx", "<map", "malformed"},
        {"nosize.tmx", "<map orientation=\"orthogonal\"/>", "no size"},
        {"short.tmx",
         head + R"(<layer name="l" width="2" height="2"><data encoding="csv">1,1,1</data></layer></map>)",
         "expected 4"},
        {"badcsv.tmx",
         head + R"(<layer name="l" width="2" height="2"><data encoding="csv">1,x,1,1</data></layer></map>)",
         "bad CSV"},
        {"badb64.tmx",
         head + R"(<layer name="l" width="2" height="2"><data encoding="base64">@@@@</data></layer></map>)",
         "bad base64"},
        {"badzlib.tmx",
         head +
             R"(<layer name="l" width="2" height="2"><data encoding="base64" compression="zlib">AAAAAAAAAAAAAAAAAAAAAA==</data></layer></map>)",
         "does not decompress"},
        {"bigzlib.tmx",
         head + "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"base64\" compression=\"zlib\">" +
             zlibBase64(std::vector<uint32_t>(100, 1)) + "</data></layer></map>",
         "does not decompress"},
        {"notsx.tmx",
         std::string(R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8">)") +
             R"(<tileset firstgid="1" source="gone.tsx"/></map>)",
         "gone.tsx"},
        {"huge.tmx",
         head +
             R"(<layer name="l" width="100000" height="100000"><data encoding="csv">1</data></layer></map>)",
         "bad size"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps an earlier case's error from satisfying this one.
        sdtest::LogCapture log;
        // The text is passed directly and no map file is written; the path gives the name expected
        // in the message and the folder in which gone.tsx is looked for.
        EXPECT_FALSE(TileMapData::parse(c.xml, dir / c.name)) << c.name;
        EXPECT_TRUE(log.contains({c.name, c.logPart}, LogLevel::Error)) << c.name;
    }
    // A good zlib layer in the same shape loads.
    const auto good = TileMapData::parse(
        head + "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"base64\" compression=\"zlib\">" +
            zlibBase64({1, 0, 0x80000001u, 1}) + "</data></layer></map>",
        dir / "good.tmx");
    ASSERT_TRUE(good);
    // Column 0, row 1 is the third number of the list. The flip bit comes back with it: the layer
    // keeps raw numbers, and masking is left to the tileset lookup.
    EXPECT_EQ(good->getLayers()[0].getGid(0, 1), 0x80000001u);
}

TEST_F(ContentTest, RealMapDrawsTheTilesItsLayerNames) {
    TileMap* map = TileMap::create(kTiled + "csv.tmx");
    ASSERT_NE(map, nullptr);
    // 28 tiles of 32 pixels across and 18 down, which is also the size of the frame rendered
    // below, so map and frame coincide.
    EXPECT_EQ(map->getContentSize(), Size(896.f, 576.f));
    TileLayer* layer = map->getLayer("Layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTileCount(), 28u * 18u);
    EXPECT_EQ(map->getProperty("xml"), "libxml2");
    // An unknown property reads as an empty string and not as an error.
    EXPECT_EQ(map->getProperty("none"), "");
    ASSERT_NE(map->getObjectGroup("Objects"), nullptr);

    Node* root = Node::create();
    root->addChild(map);
    Image* frame = test::renderNode(*root, 896, 576);
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "tmx_csv");
    Image* tiles = Image::create();
    ASSERT_TRUE(tiles->initWithImageFile(kTiled + "numbers.png"));
    // Each on-screen cell shows its tile's cell of numbers.png (rows counted from the top).
    int compared = 0, matched = 0;
    // Takes the corners, the border columns and some cells in the middle, enough to reveal a
    // shifted or mirrored layer without reading the whole frame.
    for (int row : {0, 5, 17})
        for (int column : {0, 1, 13, 26, 27}) {
            const uint32_t gid = layer->getTileGIDAt(column, row);
            const Rect src = map->getMapInfo().getTilesets()[0].getRectForGid(gid);
            for (int dy = 1; dy < 32; dy += 2)
                for (int dx = 1; dx < 32; dx += 2) {
                    const RgbaColor want = tiles->getPixel(int(src.origin.x) + dx, int(src.origin.y) + dy);
                    if (want.a < 255) continue; // see-through parts show the image layer
                    // getPixel counts rows from the top, as the map does, so no turning around is
                    // needed here. The first sample of column 13, row 5 is pixel (417, 161).
                    const RgbaColor got = frame->getPixel(column * 32 + dx, row * 32 + dy);
                    ++compared;
                    if (test::near(got, want, 3)) ++matched;
                }
        }
    // Transparent samples are skipped, so this makes sure that enough opaque ones remained for the
    // full match below to mean something.
    ASSERT_GT(compared, 100);
    EXPECT_EQ(matched, compared);
}

TEST_F(ContentTest, FlippedTilesAreDrawnFlipped) {
    // One 2 × 2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
    sdtest::TempFolder dir;
    Image* picture = Image::create();
    ASSERT_TRUE(picture->initWithColor(2, 2, {0, 0, 0, 255}, false));
    picture->setPixel(0, 0, {255, 0, 0, 255});
    picture->setPixel(1, 0, {0, 255, 0, 255});
    picture->setPixel(0, 1, {0, 0, 255, 255});
    picture->setPixel(1, 1, {255, 255, 255, 255});
    ASSERT_TRUE(picture->saveToFile(dir / "quad.png"));
    struct Case {
        uint32_t flags;
        RgbaColor topLeft, topRight, bottomLeft, bottomRight;
    };
    const RgbaColor R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
    // The diagonal flip swaps the top right and bottom left corners and leaves the other two in
    // place. Both mirrorings together are a half turn, which moves all four colours. Four distinct
    // colours make each of the five results unique.
    const Case cases[] = {
        {0, R, G, B, W},
        {tmx::kFlipHorizontal, G, R, W, B},
        {tmx::kFlipVertical, B, W, R, G},
        {tmx::kFlipDiagonal, R, B, G, W},
        {tmx::kFlipHorizontal | tmx::kFlipVertical, W, B, G, R},
    };
    for (const auto& c : cases) {
        // The flags are joined to tile 1 and written as one unsigned decimal number, the form in
        // which a map file stores them.
        const std::string xml =
            std::string(
                R"(<map orientation="orthogonal" width="1" height="1" tilewidth="2" tileheight="2">)") +
            R"(<tileset firstgid="1" name="q" tilewidth="2" tileheight="2" columns="1"><image source="quad.png" width="2" height="2"/></tileset>)" +
            R"(<layer name="l" width="1" height="1"><data encoding="csv">)" + std::to_string(1u | c.flags) +
            "</data></layer></map>";
        dir.write("flip.tmx", xml);
        TileMap* map = TileMap::create(dir / "flip.tmx");
        ASSERT_NE(map, nullptr);
        map->setScale(4.f); // 8 × 8 pixels, nearest filtering keeps the cells crisp
        map->setAnchorPoint({0.f, 0.f});
        Node* root = Node::create();
        root->addChild(map);
        Image* frame = test::renderNode(*root, 8, 8);
        ASSERT_NE(frame, nullptr);
        // At four times the size each picture pixel covers 4 by 4 frame pixels, and 2 and 6 lie
        // well inside them. pixelAt counts from the bottom, so y = 6 is the upper half.
        EXPECT_TRUE(test::near(pixelAt(*frame, 2, 6), c.topLeft))
            << c.flags << " " << test::str(pixelAt(*frame, 2, 6));
        EXPECT_TRUE(test::near(pixelAt(*frame, 6, 6), c.topRight)) << c.flags;
        EXPECT_TRUE(test::near(pixelAt(*frame, 2, 2), c.bottomLeft)) << c.flags;
        EXPECT_TRUE(test::near(pixelAt(*frame, 6, 2), c.bottomRight)) << c.flags;
        TextureCache::getInstance().removeUnusedTextures();
    }
}

TEST_F(ContentTest, TheImagesTransparentColourIsSeenThrough) {
    // Left cell magenta (the colour the file marks as transparent), right cell green.
    sdtest::TempFolder dir;
    Image* picture = Image::create();
    ASSERT_TRUE(picture->initWithColor(2, 1, {255, 0, 255, 255}, false));
    picture->setPixel(1, 0, {0, 255, 0, 255});
    ASSERT_TRUE(picture->saveToFile(dir / "keyed.png"));
    const RgbaColor magenta{255, 0, 255, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    struct Case {
        const char* trans;
        RgbaColor left, right; // what shows of the picture's two cells over blue
    };
    // The key colour may be written with or without # and in either case. The third entry names
    // the other cell's colour, which shows that the value in the file decides and not a fixed
    // magenta.
    const Case cases[] = {
        {"ff00ff", blue, green},
        {"#FF00FF", blue, green},
        {"00ff00", magenta, blue},
        {"zz", magenta, green}, // not a colour: ignored, with a warning
    };
    for (const Case& c : cases) {
        // The same image element goes into the tileset and the image layer, so both ways of
        // loading a picture have to honour the attribute.
        const std::string image =
            std::string(R"(<image source="keyed.png" width="2" height="1" trans=")") + c.trans + R"("/>)";
        // The tiles on the top row, the image layer on the bottom one.
        dir.write(
            "keyed.tmx",
            R"(<map orientation="orthogonal" width="2" height="2" tilewidth="1" tileheight="1">)"
            R"(<tileset firstgid="1" name="k" tilewidth="1" tileheight="1" columns="2">)" +
                image +
                R"(</tileset><layer name="tiles" width="2" height="2"><data encoding="csv">1,2,0,0</data>)"
                R"(</layer><imagelayer name="picture" offsetx="0" offsety="1">)" +
                image + "</imagelayer></map>");
        sdtest::LogCapture log;
        TileMap* map = TileMap::create(dir / "keyed.tmx");
        ASSERT_NE(map, nullptr) << c.trans;
        // Compares two truth values: the warning must be there for "zz" and absent for the other
        // three.
        EXPECT_EQ(log.contains({"keyed.tmx", "transparent colour", "zz"}, LogLevel::Warning),
                  std::string(c.trans) == "zz");
        map->setScale(4.f);
        map->setAnchorPoint({0.f, 0.f});
        Node* root = Node::create();
        // Added before the map and therefore drawn beneath it, so a see-through cell shows as
        // blue.
        root->addChild(ColorLayer::create({0, 0, 255, 255}, 8.f, 8.f));
        root->addChild(map);
        Image* frame = test::renderNode(*root, 8, 8);
        ASSERT_NE(frame, nullptr);
        // The map is 2 by 2 tiles of one pixel, scaled to 8 by 8. y = 6 hits the upper row with
        // the tiles, and y = 2 the lower row, where offsety="1" has moved the image layer; x = 2
        // and 6 are the left and right cell.
        for (int y : {6, 2}) {
            const char* what = y == 6 ? " tile: " : " image layer: ";
            EXPECT_TRUE(test::near(pixelAt(*frame, 2, y), c.left))
                << c.trans << what << test::str(pixelAt(*frame, 2, y));
            EXPECT_TRUE(test::near(pixelAt(*frame, 6, y), c.right))
                << c.trans << what << test::str(pixelAt(*frame, 6, y));
        }
        TextureCache::getInstance().removeUnusedTextures();
    }
}

} // namespace
} // namespace eng
