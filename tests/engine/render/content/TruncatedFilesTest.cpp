#include "ContentFixture.h"
#include "support/TempFolder.h"

#include "engine/io/PropertyList.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/AtlasFrameCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/TileMapData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

// Every reader gets every real file cut short at many places: a damaged download or a full disk.
// None may crash or read past the data (the sanitizer build checks that); XML readers must refuse
// a cut document, line readers may keep what was complete but never invent more.

std::vector<size_t> cutPoints(size_t size) {
    std::vector<size_t> cuts;
    const size_t step = std::max<size_t>(1, size / 97);
    for (size_t n = 0; n + 1 < size; n += step)
        cuts.push_back(n);
    return cuts;
}

TEST(TruncatedFiles, XmlReadersRefuseCutDocuments) {
    struct Case {
        std::string path;
        bool tmx;
    };
    const Case cases[] = {
        {test::kRealData + "particles/zame-haxe-particles/ex.plist", false},
        {test::kRealData + "texturepacker/format3-texture-unpacker-example/Sprite.plist", false},
        {test::kRealData + "tiled/baylej-tmx/b64zlib.tmx", true},
        {test::kRealData + "tiled/baylej-tmx/csv.tmx", true},
    };
    for (const auto& c : cases) {
        const std::string full = sdtest::TempFolder::read(c.path);
        ASSERT_FALSE(full.empty()) << c.path;
        // Trailing whitespace after the root element does not matter; cut before it.
        const size_t end = full.find_last_of('>') + 1;
        for (size_t n : cutPoints(end)) {
            const std::string_view cut(full.data(), n);
            if (c.tmx) {
                EXPECT_FALSE(TileMapData::parse(cut, c.path)) << c.path << " cut at " << n;
            } else {
                const auto value = PropertyList::parse(cut, c.path);
                EXPECT_FALSE(value) << c.path << " cut at " << n;
            }
        }
        if (c.tmx)
            EXPECT_TRUE(TileMapData::parse(full, c.path)) << c.path;
        else
            EXPECT_TRUE(PropertyList::parse(full, c.path)) << c.path;
    }
}

TEST(TruncatedFiles, BitmapFontKeepsOnlyCompleteGlyphs) {
    const std::string path = test::kRealData + "bmfont/raylib/dejavu.fnt";
    const std::string full = sdtest::TempFolder::read(path);
    const auto whole = BitmapFont::parse(full, path);
    ASSERT_TRUE(whole);
    for (size_t n : cutPoints(full.size())) {
        const auto font = BitmapFont::parse(std::string_view(full.data(), n), path);
        if (!font) continue; // cut before the first glyph: refused
        EXPECT_LE(font->getGlyphCount(), whole->getGlyphCount());
        EXPECT_EQ(font->getLineHeight(), whole->getLineHeight());
    }
}

class TruncatedPictures : public test::ContentTest {};

TEST_F(TruncatedPictures, ParticleWithACutEmbeddedPictureDrawsPlainSquares) {
    const std::string folder = test::kRealData + "particles/zame-haxe-particles/";
    const auto root = PropertyList::parseFile(folder + "duman-2.plist");
    ASSERT_TRUE(root);
    const std::string data = (*root)["textureImageData"].asString();
    ASSERT_GT(data.size(), 1000u);
    for (size_t keep : {data.size() / 2 / 4 * 4, size_t(40), size_t(8)}) {
        PlistValue copy = *root;
        copy.dict()["textureImageData"] = PlistValue::makeString(data.substr(0, keep));
        // Not the real file's name, so the picture is not shared with the undamaged one.
        copy.dict()["textureFileName"] = PlistValue::makeString("cut-" + std::to_string(keep) + ".png");
        sdtest::LogCapture log;
        ParticleSystem* s = ParticleSystem::createWithTotalParticles(0);
        ASSERT_TRUE(s->initWithDictionary(copy, folder)) << keep;
        EXPECT_EQ(s->getTexture(), nullptr) << keep;
        EXPECT_TRUE(log.contains({"no usable picture"}, LogLevel::Error)) << keep;
        s->update(0.05f);
        EXPECT_GT(s->getParticleCount(), 0) << "the effect still runs";
    }
}

} // namespace
} // namespace eng
