/*
 * Turns text into pixels and measures the result. Rasterizer and .fnt parser are called directly
 * and judged by their returned buffers and metrics, while labels are hung under a fresh root node,
 * rendered off screen and searched for pixels of a given colour. Frames are read through pixelAt,
 * which counts rows from the bottom, whereas picture files and rasterizer buffers count from the
 * top, so comparisons between the two have to turn y around. The label tests need the fixture's GL
 * context and autorelease pool. A log capture is opened ahead of the call whose message it checks.
 */
#include "ContentFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TextRasterizer.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::ContentTest;
using test::findPixels;
using test::pixelAt;

// The threshold of 40 out of 255 drops the faintest antialiased fringe, so boxes built with it can
// be slightly tighter than the drawn glyphs. It tells ink from background by alpha alone and
// therefore suits frames cleared to transparent: on an opaque background each pixel would count.
bool anyInk(RgbaColor c) {
    return c.a > 40;
}

TEST_F(ContentTest, SystemFontLabelDrawsItsTextInsideItsBox) {
    Node* root = Node::create();
    Label* label = Label::createWithSystemFont("Sweet Days", "Arial", 24);
    ASSERT_NE(label, nullptr);
    label->setPosition(80.f, 32.f); // anchored in the middle
    root->addChild(label);
    const Size size = label->getContentSize();
    // Ranges stand in for exact sizes because the metrics depend on the font file the name
    // resolves to. One line at size 24 has to end up between 20 and 40 high.
    EXPECT_GT(size.width, 60.f);
    EXPECT_GT(size.height, 20.f);
    EXPECT_LT(size.height, 40.f);
    EXPECT_EQ(label->getStringNumLines(), 1);

    Image* frame = test::renderNode(*root, 160, 64);
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "label_system");
    const auto ink = findPixels(*frame, anyInk);
    // This has to stop the test before the edges are compared. An empty box has x0 = 1 << 30 and
    // x1 = -1, values that would satisfy the four bounds below although nothing was drawn.
    ASSERT_FALSE(ink.empty()) << "label rendering is empty";
    EXPECT_GT(ink.count, 150);
    // Everything drawn lies inside the label's rectangle.
    EXPECT_GE(ink.x0, 80.f - size.width / 2 - 1);
    // The extra 1 covers rounding: ink edges are whole pixel indices, while half the box may be
    // fractional. A width of 121 would put the right edge at 80 + 60.5, so ink up to column 141
    // still passes.
    EXPECT_LE(ink.x1, 80.f + size.width / 2 + 1);
    EXPECT_GE(ink.y0, 32.f - size.height / 2 - 1);
    EXPECT_LE(ink.y1, 32.f + size.height / 2 + 1);
    // White text by default.
    const auto white =
        findPixels(*frame, [](RgbaColor c) { return c.a > 250 && c.r > 250 && c.g > 250 && c.b > 250; });
    // Requiring more than 250 in all four channels leaves out antialiased edges, so what is
    // counted here is the solid inside of the strokes.
    EXPECT_GT(white.count, 30);
}

TEST_F(ContentTest, TextColourOutlineAndShadowAreDrawn) {
    Node* root = Node::create();
    Label* label = Label::createWithSystemFont("Kevin", "", 32);
    label->setTextColor({255, 0, 0, 255});
    label->enableOutline({0, 0, 255, 255}, 2);
    label->setPosition(64.f, 32.f);
    root->addChild(label);
    Image* frame = test::renderNode(*root, 128, 64);
    ASSERT_NE(frame, nullptr);
    // The two filters exclude each other, since one wants blue below 40 and the other above 200.
    // Pixels where text and outline blend into purple fall in neither, so both counts and both
    // boxes rest on nearly pure colours.
    const auto red = findPixels(*frame, [](RgbaColor c) { return c.r > 200 && c.b < 40 && c.a > 200; });
    const auto blue = findPixels(*frame, [](RgbaColor c) { return c.b > 200 && c.r < 40 && c.a > 200; });
    EXPECT_GT(red.count, 40) << "the text in its colour";
    EXPECT_GT(blue.count, 40) << "the outline around it";
    // The outline surrounds the text: it reaches further on every side.
    EXPECT_LT(blue.x0, red.x0);
    EXPECT_GT(blue.x1, red.x1);
    EXPECT_LT(blue.y0, red.y0);
    EXPECT_GT(blue.y1, red.y1);

    // A shadow lies to the lower right of the text for an offset of (+4, −4).
    Node* root2 = Node::create();
    Label* shadowed = Label::createWithSystemFont("Kevin", "", 32);
    shadowed->setTextColor({255, 255, 255, 255});
    // y grows upwards in the offset, so -4 moves the shadow down, in line with the bottom-based
    // rows of pixelAt.
    shadowed->enableShadow({0, 255, 0, 255}, {4.f, -4.f});
    shadowed->setPosition(64.f, 32.f);
    root2->addChild(shadowed);
    Image* frame2 = test::renderNode(*root2, 128, 64);
    ASSERT_NE(frame2, nullptr);
    // White needs all three channels high and the shadow needs green alone, so the filters share
    // no pixel. Where text covers its shadow, the pixel counts as text.
    const auto text = findPixels(*frame2, [](RgbaColor c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    const auto shade = findPixels(*frame2, [](RgbaColor c) { return c.g > 200 && c.r < 40 && c.b < 40; });
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(shade.empty());
    // Right and bottom are the edges where the shadow sticks out from under the text, so the full
    // shift can be read there. Text ending at column 90 should have a shadow ending at 94; the
    // tolerance of 1 absorbs soft edges.
    EXPECT_NEAR(shade.x1 - text.x1, 4, 1);
    EXPECT_NEAR(text.y0 - shade.y0, 4, 1);
}

// Calls the rasterizer without a label or a GL context, so a failure here lies in the text layout
// itself and not in textures or drawing.
TEST(TextRasterizer, AlignsInsideTheBoxAndWraps) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float expectX; // where the ink's centre lies, as a fraction of the box
        float expectY; // from the top
    };
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 0.1f, 0.1f},
        {TextHAlignment::Center, TextVAlignment::Center, 0.5f, 0.5f},
        {TextHAlignment::Right, TextVAlignment::Bottom, 0.9f, 0.9f},
    };
    for (const auto& c : cases) {
        TextRasterRequest request;
        request.text = "ab";
        request.fontSize = 20.f;
        request.dimensions = Size(200.f, 100.f);
        request.hAlignment = c.h;
        request.vAlignment = c.v;
        RasterizedText out;
        ASSERT_TRUE(TextRasterizer::rasterize(request, out));
        ASSERT_EQ(out.width, 200);
        ASSERT_EQ(out.height, 100);
        // Sums for the centroid of the ink. Dividing by n gives the mean column and row, which
        // locates the text without knowing the exact glyph shapes.
        long sx = 0, sy = 0, n = 0;
        // The buffer holds four bytes per pixel, row after row from the top, and + 3 picks the
        // alpha byte. Pixel (5, 2) of a 200 wide picture is therefore read at (2 * 200 + 5) * 4 +
        // 3 = 1623.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (out.pixels[(size_t(y) * out.width + x) * 4 + 3] > 128) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        // Has to be fatal, because n divides the sums in the next two lines.
        ASSERT_GT(n, 0);
        // The tolerance leaves room for the width of the text itself. Right alignment expects 0.9
        // with a margin of 0.1, so in a box of 200 the ink's centre may lie from column 160 to
        // 200, while centred text near 100 would fail.
        EXPECT_NEAR(float(sx) / n / out.width, c.expectX, 0.1f) << int(c.h);
        EXPECT_NEAR(float(sy) / n / out.height, c.expectY, 0.12f) << int(c.v);
    }

    TextRasterRequest wrap;
    wrap.text = "one two three four five six seven";
    wrap.fontSize = 16.f;
    // With a height of 0 the width alone bounds the text: lines break at 80 pixels and their
    // number is free to grow.
    wrap.dimensions = Size(80.f, 0.f);
    RasterizedText out;
    // The same `out` is passed to all three calls, so the rasterizer has to replace what an
    // earlier call left there. A line count that added up would break the exact 4 at the end.
    ASSERT_TRUE(TextRasterizer::rasterize(wrap, out));
    EXPECT_EQ(out.width, 80);
    EXPECT_GE(out.lineCount, 3);
    // A word wider than the box is cut rather than overflowing it.
    wrap.text = "Supercalifragilistic";
    wrap.dimensions = Size(40.f, 0.f);
    ASSERT_TRUE(TextRasterizer::rasterize(wrap, out));
    EXPECT_GE(out.lineCount, 2);
    wrap.text = "line\nbreaks\n\nkept";
    // A default Size sets no wrapping width, so just the line feeds divide the text. "line",
    // "breaks", the blank line and "kept" make 4, which shows that an empty line is counted and
    // not swallowed.
    wrap.dimensions = Size();
    ASSERT_TRUE(TextRasterizer::rasterize(wrap, out));
    EXPECT_EQ(out.lineCount, 4);
}

TEST_F(ContentTest, KoreanChineseAndJapaneseTextIsDrawnWithAFontThatHasItsGlyphs) {
    // Returns the raw pixels so that two texts can be compared as whole pictures. The check inside
    // is an EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // lambda that returns one.
    auto picture = [](const std::string& text, const std::string& font) {
        TextRasterRequest request;
        request.text = text;
        request.font = font;
        request.fontSize = 32.f;
        RasterizedText out;
        EXPECT_TRUE(TextRasterizer::rasterize(request, out)) << text;
        return out.pixels;
    };
    // A font without these glyphs draws each as the same box; real glyphs differ.
    struct Case {
        const char* first;
        const char* second;
    };
    // Each pair holds two different characters of one script, spelled as UTF-8 bytes so that the
    // source file's own encoding has no influence.
    for (const Case& c : {Case{"\xEA\xB0\x80", "\xEB\x82\x98"}, Case{"\xE7\x88\xB1", "\xE5\xBF\x83"},
                          Case{"\xE3\x81\x82", "\xE3\x81\x84"}}) {
        // The three ways to ask for a font: no name at all, a font name and the path of a file.
        // The glyphs have to turn up in each of them.
        for (const char* font : {"", "Arial", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            const auto a = picture(c.first, font), b = picture(c.second, font);
            // Without this an empty first picture would differ from a drawn second one, and the
            // comparison below would pass with nothing to see.
            ASSERT_FALSE(a.empty()) << c.first;
            EXPECT_NE(a, b) << c.first << " and " << c.second << " in \"" << font << "\" look the same";
        }
    }
    // A Korean message with Latin letters and digits in it is drawn in one font, without boxes.
    EXPECT_NE(picture("Love 3 \xEA\xB0\x80", ""), picture("Love 3 \xEB\x82\x98", ""));
    // Text the chosen font has keeps that font.
    EXPECT_EQ(picture("Sweet Days", ""),
              picture("Sweet Days", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

TEST_F(ContentTest, FontFilesFontNamesAndBadFonts) {
    // A .ttf path is used as given; a missing file falls back to the system font with a warning.
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    Label* ttf = Label::createWithTTF("Bold", dejavu, 20);
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(ttf->getKind(), Label::Kind::TTF);
    EXPECT_EQ(ttf->getFontConfig().fontFilePath, dejavu);
    EXPECT_EQ(TextRasterizer::resolveFontFile(dejavu), dejavu);
    // find returns npos when the part is missing, so this asks that the style in a font name
    // survives the lookup and leads to a file with "Bold" in its path.
    EXPECT_NE(TextRasterizer::resolveFontFile("Helvetica-Bold").find("Bold"), std::string::npos);

    sdtest::LogCapture log;
    Label* fallback = Label::createWithTTF("x", "fonts/not-there.ttf", 20);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(log.contains({"not-there.ttf", "not found"}));
    // A positive width shows that the fallback really laid out the text and did not just return an
    // empty label.
    EXPECT_GT(fallback->getContentSize().width, 0.f);

    EXPECT_EQ(Label::createWithTTF("x", dejavu, 0.f), nullptr) << "size 0 is refused";

    // A file that is not a font at all is reported and the label is not made.
    sdtest::TempFolder dir;
    const std::string junk = dir.write("junk.ttf", "definitely not a font");
    log.clear();
    // Missing and broken files end differently. A path with nothing behind it still gives a usable
    // label, while a file that exists but cannot be read as a font gives null, so a caller has to
    // check the result in spite of the fallback.
    EXPECT_EQ(Label::createWithTTF("x", junk, 20), nullptr);
    EXPECT_TRUE(log.contains({"junk.ttf"}, LogLevel::Error));
}

// Nothing is rendered between a setter and the getter after it, so the new size has to be there
// when the setter returns, or be worked out by the getter.
TEST_F(ContentTest, SettersRelayoutAtOnce) {
    Label* label = Label::createWithSystemFont("a", "", 20);
    const float one = label->getContentSize().width;
    label->setString("a much longer text");
    // The new string has 18 characters against one, so a factor of 4 holds even if the first
    // letter is much wider than the average one.
    EXPECT_GT(label->getContentSize().width, one * 4);
    label->setSystemFontSize(40);
    EXPECT_GT(label->getContentSize().height, 40.f);
    label->setDimensions(300.f, 120.f);
    // Once dimensions are set, the content size is the box and no longer the extent of the text.
    EXPECT_EQ(label->getContentSize(), Size(300.f, 120.f));
    label->setString("");
    // The box has to go as well as the string: a label with fixed dimensions reports those as its
    // size. Empty text without a box measures 0 by 0 and has 0 lines, not one empty line.
    label->setDimensions(0.f, 0.f);
    EXPECT_EQ(label->getContentSize(), Size(0.f, 0.f));
    EXPECT_EQ(label->getStringNumLines(), 0);
}

// Each of these is a picture a label may have, but a small file of many of them once took
// gigabytes: together they keep to one budget, and what a label lets go is free for the next.
TEST_F(ContentTest, TextPicturesOfAllLabelsKeepToOneBudget) {
    // The count is shared by all labels of the process, so whatever is already held is taken as
    // the base and the later checks are made relative to it.
    const int64_t before = Label::getTextPixelsHeld();
    const float side = 4000.f; // 16 million pixels: two fit the budget, a third does not
    // These two lines pin down what the test relies on. With nothing held before, the budget must
    // lie above 32 million pixels and below 48 million; if the constant moves out of that range,
    // the test stops here and does not fail further on for an unclear reason.
    ASSERT_LT(before + 2 * int64_t(side * side), Label::kTextPixelBudget);
    ASSERT_GT(before + 3 * int64_t(side * side), Label::kTextPixelBudget);
    Label* labels[3] = {};
    sdtest::LogCapture log;
    // The loop variable is a reference to the array's slot, so the new label is stored in
    // `labels`. A plain copy would leave three null pointers behind.
    for (Label*& label : labels) {
        label = Label::createWithSystemFont("big", "", 40, Size(side, side));
        label->retain();
    }
    AutoreleasePool::current().drain(); // each label now lives exactly as long as its retain
    EXPECT_NE(labels[0]->getTextTexture(), nullptr);
    EXPECT_NE(labels[1]->getTextTexture(), nullptr);
    // Pictures are granted in order of creation: the first two take 32 million pixels and the
    // third finds too little left. It remains a valid label without a texture, so code that uses
    // getTextTexture has to expect null.
    EXPECT_EQ(labels[2]->getTextTexture(), nullptr);
    EXPECT_EQ(labels[2]->getContentSize(), Size(side, side)) << "the label keeps its box";
    EXPECT_TRUE(log.contains({"text picture refused", "pixels left to text"}));
    // A refused picture must not be booked, or the count would stay too high after the labels are
    // gone.
    EXPECT_EQ(Label::getTextPixelsHeld(), before + 2 * int64_t(side * side));

    labels[0]->release();
    // Room alone is not shown to bring the picture back; the label asks again when its text
    // changes. The first label's release has returned 16 million pixels, so this request fits
    // beside the second label's picture.
    labels[2]->setString("big again");
    EXPECT_NE(labels[2]->getTextTexture(), nullptr);
    labels[1]->release();
    labels[2]->release();
    // Coming back to the starting value shows that each picture was given back exactly once, the
    // one granted late included.
    EXPECT_EQ(Label::getTextPixelsHeld(), before);
}

TEST_F(ContentTest, SameSizeTextReusesItsTextureAndShowsTheNewText) {
    // Digits are equally wide, so "11" and "88" make pictures of one size.
    Label* label = Label::createWithSystemFont("11", "", 30);
    label->setPosition(32.f, 32.f);
    Node* root = Node::create();
    root->addChild(label);
    Texture* first = label->getTextTexture();
    ASSERT_NE(first, nullptr);
    Image* ones = test::renderNode(*root, 64, 64);
    ASSERT_NE(ones, nullptr);
    // Counted before the string changes, as the label and its texture are about to be altered in
    // place.
    const int inkOnes = findPixels(*ones, anyInk).count;
    label->setString("88");
    // Comparing pointers shows that the texture object was kept. That alone would also hold if the
    // old pixels were still in it, which is why the ink is counted again below.
    EXPECT_EQ(label->getTextTexture(), first);
    Image* eights = test::renderNode(*root, 64, 64);
    ASSERT_NE(eights, nullptr);
    // "88" covers clearly more area than "11", and half as much again is demanded: 200 pixels of
    // ink before require more than 300 now. A texture that was kept but not refilled would give an
    // equal count and fail.
    EXPECT_GT(findPixels(*eights, anyInk).count, inkOnes * 3 / 2) << "the new text is what shows";
}

TEST_F(ContentTest, TextIsDrawnAtTheScreensPixelDensity) {
    Stage& director = Stage::getInstance();
    // A frame of 256 by 128 for a design of 128 by 64 gives two screen pixels per point. The label
    // made next takes its density from this state of the shared stage.
    director.setFrameSize({256.f, 128.f});
    director.setDesignResolutionSize(128.f, 64.f, ResolutionPolicy::ShowAll);
    Label* sharp = Label::createWithSystemFont("Hi there", "", 20);
    // Halves the frame to one pixel per point for the second label. The first is given no new
    // text, and its texture is expected to keep the doubled density when it is measured below.
    director.setFrameSize({128.f, 64.f});
    director.setDesignResolutionSize(128.f, 64.f, ResolutionPolicy::ShowAll);
    Label* plain = Label::createWithSystemFont("Hi there", "", 20);
    ASSERT_NE(sharp->getTextTexture(), nullptr);
    ASSERT_NE(plain->getTextTexture(), nullptr);
    // Same size in points, twice the pixels.
    EXPECT_NEAR(sharp->getContentSize().width, plain->getContentSize().width, 2.f);
    EXPECT_NEAR(sharp->getContentSize().height, plain->getContentSize().height, 2.f);
    // Each picture's width is a whole number of pixels, so doubling the smaller one can miss the
    // larger by a few; a margin of 4 allows for that.
    EXPECT_NEAR(sharp->getTextTexture()->getPixelsWide(), 2 * plain->getTextTexture()->getPixelsWide(), 4);
}

// ---- Bitmap fonts ---------------------------------------------------------------------------

TEST(BitmapFont, ReadsRealFilesWithCrlfAndUnicodeIds) {
    const auto dejavu = BitmapFont::load(test::kRealData + "bmfont/raylib/dejavu.fnt");
    ASSERT_TRUE(dejavu);
    EXPECT_EQ(dejavu->getFace(), "DejaVu Sans");
    EXPECT_EQ(dejavu->getLineHeight(), 19);
    EXPECT_EQ(dejavu->getBase(), 15);
    EXPECT_EQ(dejavu->getGlyphCount(), 1111u);
    ASSERT_EQ(dejavu->getPages().size(), 1u);
    EXPECT_EQ(dejavu->getPages()[0], test::kRealData + "bmfont/raylib/dejavu.png")
        << "CRLF must not stick to names";
    const BitmapGlyph* a = dejavu->findGlyph('!');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 464);
    EXPECT_EQ(a->y, 382);
    EXPECT_EQ(a->height, 14);
    EXPECT_EQ(a->xAdvance, 6);
    // A space has nothing to draw but still needs its entry, because its advance moves the
    // following glyph.
    const BitmapGlyph* space = dejavu->findGlyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->xOffset, -1) << "negative offsets are kept";

    const auto cjk = BitmapFont::load(test::kRealData + "bmfont/raylib/noto_cjk.fnt");
    ASSERT_TRUE(cjk);
    EXPECT_EQ(cjk->getGlyphCount(), 576u);
    EXPECT_NE(cjk->findGlyph(65311), nullptr) << "full-width question mark, a code point above 0xFFFF/4";
}

TEST(BitmapFont, ParsesQuotesKerningAndRejectsBrokenFiles) {
    // The text is irregular on purpose of the checks below: names contain spaces inside quotes,
    // the glyphs stand in descending order, one line has runs of blanks, and the stated count is
    // 99 for two glyphs.
    const std::string text =
        "info face=\"My Font Name\" size=32\n"
        "common lineHeight=40 base=30 scaleW=256 scaleH=256 pages=1\n"
        "page id=0 file=\"pages/my page.png\"\n"
        "chars count=99\n"
        "char id=66 x=10 y=0 width=8 height=9 xoffset=0 yoffset=1 xadvance=9 page=0\n"
        "char   id=65    x=0 y=0 width=8 height=9 xoffset=-2 yoffset=1 xadvance=10 page=0\n"
        "kernings count=1\n"
        "kerning first=65 second=66 amount=-3\n";
    // The path opens nothing here, since the text is passed in. It supplies the folder that page
    // names are joined to and the name that shows up in messages.
    const auto font = BitmapFont::parse(text, "/fonts/my.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "My Font Name");
    EXPECT_EQ(font->getPages()[0], "/fonts/pages/my page.png");
    EXPECT_EQ(font->getGlyphCount(), 2u) << "count is only a hint";
    EXPECT_EQ(font->findGlyph('A')->xOffset, -2);
    // Kerning belongs to an ordered pair: "AB" moves together by 3, while "BA" has no entry and
    // yields 0.
    EXPECT_EQ(font->getKerning('A', 'B'), -3);
    EXPECT_EQ(font->getKerning('B', 'A'), 0);

    sdtest::LogCapture log;
    // The first two inputs each lack one required line, common or page, and the message has to
    // name the file and the missing part. Empty text and an unreadable path fail as well.
    EXPECT_FALSE(BitmapFont::parse("info face=x\npage id=0 file=\"a.png\"\nchar id=65\n", "nocommon.fnt"));
    EXPECT_TRUE(log.contains({"nocommon.fnt", "common"}, LogLevel::Error));
    EXPECT_FALSE(BitmapFont::parse("common lineHeight=10\nchar id=65 width=1 height=1\n", "nopage.fnt"));
    EXPECT_TRUE(log.contains({"nopage.fnt", "page"}, LogLevel::Error));
    EXPECT_FALSE(BitmapFont::parse("", "empty.fnt"));
    EXPECT_FALSE(BitmapFont::load("/nonexistent/font.fnt"));
}

TEST_F(ContentTest, BitmapFontLabelDrawsGlyphsWhereTheFileSays) {
    const std::string fnt = test::kRealData + "bmfont/raylib/dejavu.fnt";
    // Loaded a second time beside the label, to serve as the reference for the metrics and the
    // page picture.
    const auto font = BitmapFont::load(fnt);
    ASSERT_TRUE(font);
    Label* label = Label::createWithBMFont(fnt, "AW");
    ASSERT_NE(label, nullptr);
    const BitmapGlyph& A = *font->findGlyph('A');
    const BitmapGlyph& W = *font->findGlyph('W');
    // The width is the sum of the advances plus the kerning of the pair, not the extent of the
    // ink.
    EXPECT_FLOAT_EQ(label->getContentSize().width,
                    float(A.xAdvance + W.xAdvance + font->getKerning('A', 'W')));
    EXPECT_FLOAT_EQ(label->getContentSize().height, float(font->getLineHeight()));

    // Drawn at the origin on black, the 'A' must show the page's 'A' cell pixel for pixel, placed
    // xoffset right of the line start and yoffset below the line's top.
    label->setAnchorPoint({0.f, 0.f});
    label->setPosition(0.f, 0.f);
    Node* root = Node::create();
    root->addChild(label);
    // Black and opaque matters for the comparison below: a white glyph of coverage a blended over
    // black leaves a in the red channel, so the frame's red can be held against the page's alpha.
    Image* frame = test::renderNode(*root, 64, 32, {0.f, 0.f, 0.f, 1.f});
    ASSERT_NE(frame, nullptr);
    test::dumpImage(*frame, "label_bmfont");
    Image* page = Image::create();
    ASSERT_TRUE(page->initWithImageFile(font->getPages()[0]));
    const int lineTop = font->getLineHeight(); // the label is one line high, its top at y = 19
    int compared = 0, matched = 0;
    for (int gy = 0; gy < A.height; ++gy)
        for (int gx = 0; gx < A.width; ++gx) {
            const RgbaColor src = page->getPixel(A.x + gx, A.y + gy); // premultiplied white glyph
            const int sx = A.xOffset + gx;
            // The page counts rows downwards and the frame upwards. The - 1 is there because the
            // line's top edge is at 19 and the highest pixel row below it is 18. With a yoffset of
            // 3, the cell's first row lands at 19 - 3 - 1 - 0 = 15.
            const int sy = lineTop - A.yOffset - 1 - gy; // from the bottom
            // An xoffset below zero pushes the cell's first columns out of the frame on the left,
            // where there is no pixel to read.
            if (sx < 0 || sy < 0) continue;
            const RgbaColor dst = pixelAt(*frame, sx, sy);
            ++compared;
            if (std::abs(int(dst.r) - int(src.a)) <= 8) ++matched;
        }
    // A guard against passing on too few samples: with nothing compared, the share below would be
    // 0 of 0 and hold.
    ASSERT_GT(compared, 50);
    EXPECT_GE(matched, compared * 95 / 100) << matched << " of " << compared;

    // Unknown characters are skipped with one warning, not drawn as garbage.
    sdtest::LogCapture log;
    label->setString("A\xE2\x98\x83W"); // a snowman the font lacks
    // The skipped character adds no advance. No kerning term appears, unlike in the first width,
    // since A and W are not neighbours in this string.
    EXPECT_FLOAT_EQ(label->getContentSize().width, float(A.xAdvance + W.xAdvance));
    EXPECT_TRUE(log.contains({"U+2603"}));
}

TEST_F(ContentTest, BitmapFontLabelWrapsAndAligns) {
    const std::string fnt = test::kRealData + "bmfont/raylib/dejavu.fnt";
    Label* label = Label::createWithBMFont(fnt, "one two three four", TextHAlignment::Left, 60);
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->getStringNumLines(), 2);
    EXPECT_LE(label->getContentSize().width, 60.f);
    // Lines are stacked at the font's line height of 19 with nothing between them, so three lines
    // would measure 57.
    EXPECT_FLOAT_EQ(label->getContentSize().height, 19.f * label->getStringNumLines());

    // Right alignment in a fixed box puts the ink against the right edge.
    Label* right = Label::createWithBMFont(fnt, "hi");
    right->setDimensions(60.f, 19.f);
    right->setHorizontalAlignment(TextHAlignment::Right);
    // With the anchor in the lower left corner and no position set, the box covers columns 0 to 60
    // of the frame and ink columns can be read as positions inside it.
    right->setAnchorPoint({0.f, 0.f});
    Node* root = Node::create();
    root->addChild(right);
    Image* frame = test::renderNode(*root, 64, 24);
    ASSERT_NE(frame, nullptr);
    const auto ink = findPixels(*frame, anyInk);
    ASSERT_FALSE(ink.empty());
    // "hi" is much narrower than the box, so left-aligned or centred text would have ink well
    // before column 40.
    EXPECT_GT(ink.x0, 40);
    EXPECT_LE(ink.x1, 60);
}

// ---- Character maps -------------------------------------------------------------------------

TEST_F(ContentTest, CharMapLabelShowsTheCellOfEachCharacter) {
    // A 4 × 2 sheet of 10 × 10 cells, each cell one colour: cell k is (20k, 255 − 20k, 100).
    sdtest::TempFolder dir;
    Image* sheet = Image::create();
    ASSERT_TRUE(sheet->initWithColor(40, 20, {0, 0, 0, 255}, false));
    // Column k % 4 and row k / 4 place the cell, counted from the top left. Cell 5 fills x 10 to
    // 19 and y 10 to 19 with (100, 155, 100), so a cell taken from the wrong row or column shows
    // as a wrong colour.
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                sheet->setPixel((k % 4) * 10 + x, (k / 4) * 10 + y,
                                {uint8_t(20 * k), uint8_t(255 - 20 * k), 100, 255});
    ASSERT_TRUE(sheet->saveToFile(dir / "digits.png"));

    // '0' is the character of the first cell and the rest follow in code order, so '5' picks cell
    // 5.
    Label* label = Label::createWithCharMap(dir / "digits.png", 10, 10, '0');
    ASSERT_NE(label, nullptr);
    label->setString("0526");
    EXPECT_EQ(label->getContentSize(), Size(40.f, 10.f));
    label->setAnchorPoint({0.f, 0.f});
    Node* root = Node::create();
    root->addChild(label);
    Image* frame = test::renderNode(*root, 48, 16);
    ASSERT_NE(frame, nullptr);
    const int digits[] = {0, 5, 2, 6};
    for (int i = 0; i < 4; ++i) {
        // Samples the middle of each cell, away from borders where filtering could mix neighbours.
        // The second character, '5', is read at (15, 5) and should be (100, 155, 100).
        const RgbaColor c = pixelAt(*frame, i * 10 + 5, 5);
        const RgbaColor want{uint8_t(20 * digits[i]), uint8_t(255 - 20 * digits[i]), 100, 255};
        EXPECT_TRUE(test::near(c, want, 3))
            << "cell " << i << ": " << test::str(c) << " want " << test::str(want);
    }
    // The frame is 8 columns wider than the four cells, which leaves transparent space to test
    // after the last one.
    EXPECT_EQ(pixelAt(*frame, 45, 5).a, 0) << "nothing beyond the text";

    // Characters outside the sheet keep their place and show nothing.
    sdtest::LogCapture log;
    label->setString("0x1");
    // 'x' lies 72 codes after '0' while the sheet has 8 cells. The width of 30 shows that its
    // place is kept, in contrast to the bitmap font label, which drops unknown characters.
    EXPECT_EQ(label->getContentSize(), Size(30.f, 10.f));
    EXPECT_TRUE(log.contains({"digits.png", "no cell"}));
    // A cell width of 0 and a missing picture both give null instead of an empty label.
    EXPECT_EQ(Label::createWithCharMap(dir / "digits.png", 0, 10, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap(dir / "none.png", 10, 10, '0'), nullptr);
}

TEST_F(ContentTest, BitmapFontPagesWithoutGlyphAlphaDrawTheirGlyphsNotBoxes) {
    // An 8 x 8 'A' cell with a 4 x 4 glyph in its middle, on a page of each kind.
    struct Case {
        const char* what;
        const char* channels; // the common line's channel fields
        RgbaColor background, glyph;
    };
    // In the channel fields, 0 marks the channel that carries the glyph and 4 one that is full
    // everywhere. Without any fields, an opaque page has to take its coverage from the grey level.
    // Used as they are, the first two pages would give a solid square, since their alpha is 255
    // throughout.
    const Case cases[] = {
        {"opaque grey-level page", "", {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"glyphs in red, the rest all one",
         " alphaChnl=4 redChnl=0 greenChnl=4 blueChnl=4",
         {0, 255, 255, 255},
         {255, 255, 255, 255}},
        {"glyphs in alpha",
         " alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4",
         {255, 255, 255, 0},
         {255, 255, 255, 255}},
    };
    int index = 0;
    for (const Case& c : cases) {
        sdtest::TempFolder dir;
        // The running index gives the cases the names page0 to page2, so no two share a file name.
        const std::string name = "page" + std::to_string(index++);
        Image* page = Image::create();
        ASSERT_TRUE(page->initWithColor(8, 8, c.background, false));
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                page->setPixel(x, y, c.glyph);
        ASSERT_TRUE(page->saveToFile(dir / (name + ".png")));
        const std::string fnt = dir.write(
            name + ".fnt",
            std::string("info face=\"t\" size=8\ncommon lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1") +
                c.channels + "\npage id=0 file=\"" + name +
                ".png\"\nchar id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 "
                "chnl=15\n");
        Label* label = Label::createWithBMFont(fnt, "A");
        ASSERT_NE(label, nullptr) << c.what;
        label->setAnchorPoint({0.f, 0.f});
        label->setPosition(0.f, 0.f);
        Node* root = Node::create();
        root->addChild(label);
        // Blue differs from white, black and cyan, the colours that a background drawn by mistake
        // would show. At 8 by 8 the cell covers the frame exactly, one page pixel to one frame
        // pixel.
        Image* frame = test::renderNode(*root, 8, 8, {0.f, 0.f, 1.f, 1.f});
        ASSERT_NE(frame, nullptr);
        const RgbaColor blue{0, 0, 255, 255}, white{255, 255, 255, 255};
        EXPECT_TRUE(test::near(pixelAt(*frame, 0, 0), blue))
            << c.what << ": " << test::str(pixelAt(*frame, 0, 0));
        EXPECT_TRUE(test::near(pixelAt(*frame, 7, 7), blue))
            << c.what << ": " << test::str(pixelAt(*frame, 7, 7));
        // (3, 4) lies inside the glyph, which fills 2 to 5 both ways, while the two corners tested
        // above lie outside it.
        EXPECT_TRUE(test::near(pixelAt(*frame, 3, 4), white))
            << c.what << ": " << test::str(pixelAt(*frame, 3, 4));
    }
}

} // namespace
} // namespace eng
