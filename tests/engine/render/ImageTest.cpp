/*
 * Checks how pictures are encoded, decoded, premultiplied and refused, using round trips through a
 * temporary folder, TIFFs built with libtiff, damaged or patched encodings, and real PNGs whose
 * headers give the expected size. The fixture supplies a small sample picture and gathers log
 * messages, so that a failing load can be checked for both its result and its log line. Two
 * settings are shared by the whole process: premultiply-on-load, which TearDown() turns back on,
 * and the largest picture side, which the limits test sets back to its default at the end.
 */
#include "engine/render/Image.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/PictureLimits.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they index. The streambuf iterator takes raw bytes and skips no whitespace.
std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An empty vector still creates the file, which the empty.png case needs. The stream closes on
// return, so a loader called next sees all the bytes.
void writeAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        // Tests within one process reuse the name, one after another.
        m_dir = fs::temp_directory_path() / ("sd_image_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        m_sink = Log::addSink([this](const LogRecord& r) { m_log.push_back(r.message); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it has to go before the fixture is
        // destroyed; a later log line would otherwise write into a dead m_log.
        Log::removeSink(m_sink);
        // Restored here and not in the test that turns it off, because a failed ASSERT leaves that
        // test early and the next one would load straight alpha.
        Image::setPremultiplyOnLoad(true);
        fs::remove_all(m_dir);
    }
    // A 3×2 picture with distinct pixels, one of them half transparent, one fully transparent.
    Image* sample() {
        Image* image = Image::create();
        EXPECT_TRUE(image->initWithColor(3, 2, {10, 20, 30, 255}, false));
        image->setPixel(1, 0, {200, 100, 50, 128});
        // White under zero alpha: premultiplying has to wipe this colour to 0, which a black pixel
        // could not show.
        image->setPixel(2, 1, {255, 255, 255, 0});
        image->setPixel(0, 1, {0, 255, 0, 255});
        return image;
    }
    // Looks through everything gathered since the last m_log.clear(), so loops over cases clear it
    // first to keep an earlier case's line from counting.
    bool logged(const std::string& part) const {
        for (const auto& line : m_log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    AutoreleasePool m_pool;
    fs::path m_dir;
    int m_sink = 0;
    std::vector<std::string> m_log;
};

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndPremultipliesOnlyWhenAsked) {
    const fs::path path = m_dir / "sample.png";
    ASSERT_TRUE(sample()->saveToFile(path.string()));
    std::vector<uint8_t> bytes = readAll(path);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG begins with 0x89 'P' 'N' 'G', so this shows that the .png extension chose the encoder.
    EXPECT_EQ(bytes[1], 'P');

    // With the switch off, the stored values must come back exactly, which proves that saving did
    // not multiply them. The same file is then loaded again with the switch on.
    Image::setPremultiplyOnLoad(false);
    Image* straight = Image::create();
    ASSERT_TRUE(straight->initWithImageFile(path.string()));
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    EXPECT_EQ(straight->getWidth(), 3);
    EXPECT_EQ(straight->getHeight(), 2);
    EXPECT_EQ(straight->getPixel(1, 0), RgbaColor(200, 100, 50, 128));
    EXPECT_EQ(straight->getPixel(0, 1), RgbaColor(0, 255, 0, 255)) << "rows are top-down";

    Image::setPremultiplyOnLoad(true);
    Image* premultiplied = Image::create();
    ASSERT_TRUE(premultiplied->initWithImageFile(path.string()));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
    // Each channel is c * 128 / 255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1, stored as
    // 100, 50 and 25.
    EXPECT_EQ(premultiplied->getPixel(1, 0), RgbaColor(100, 50, 25, 128));
    EXPECT_EQ(premultiplied->getPixel(2, 1), RgbaColor(0, 0, 0, 0));
    EXPECT_EQ(premultiplied->getPixel(0, 0), RgbaColor(10, 20, 30, 255));
}

TEST_F(ImageTest, PremultiplyAndUnpremultiplyAreInverseWhereAlphaAllows) {
    Image* image = sample();
    image->premultiplyAlpha();
    // Multiplying again would bring the red of 100 down to about 50.
    image->premultiplyAlpha(); // a second call changes nothing
    EXPECT_EQ(image->getPixel(1, 0), RgbaColor(100, 50, 25, 128));
    image->unpremultiplyAlpha();
    RgbaColor back = image->getPixel(1, 0);
    // Eight bits lose the fraction: 100 * 255 / 128 is 199.2, not 200, hence the tolerance of 1.
    EXPECT_NEAR(back.r, 200, 1);
    EXPECT_NEAR(back.g, 100, 1);
    EXPECT_NEAR(back.b, 50, 1);
    EXPECT_EQ(image->getPixel(2, 1), RgbaColor(0, 0, 0, 0)) << "alpha 0 is left as it is";
}

TEST_F(ImageTest, JpegIsWrittenByExtensionWithoutAlphaAndReadsBackClose) {
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithColor(16, 16, {200, 40, 90, 255}, true));
    const fs::path path = m_dir / "photo.jpg";
    ASSERT_TRUE(image->saveToFile(path.string()));
    std::vector<uint8_t> bytes = readAll(path);
    ASSERT_GE(bytes.size(), 3u);
    // 0xFF 0xD8 is the marker that starts every JPEG.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    Image* back = Image::create();
    ASSERT_TRUE(back->initWithImageFile(path.string()));
    RgbaColor c = back->getPixel(8, 8);
    // JPEG is lossy even on a flat colour, so the channels only have to be close. Alpha is exact
    // because the format stores none and the loader fills in 255.
    EXPECT_NEAR(c.r, 200, 6);
    EXPECT_NEAR(c.g, 40, 6);
    EXPECT_NEAR(c.b, 90, 6);
    EXPECT_EQ(c.a, 255);
}

TEST_F(ImageTest, TiffWithStraightAlphaDecodesPremultiplied) {
    const fs::path path = m_dir / "alpha.tiff";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    const uint8_t pixels[2 * 1 * 4] = {200, 100, 50, 128, 0, 0, 255, 255};
    // Declares the fourth sample as alpha that has not been multiplied into the colours, so the
    // loader has to do the multiplying itself.
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    ASSERT_EQ(TIFFWriteScanline(tiff, const_cast<uint8_t*>(pixels), 0, 0), 1);
    // Closing writes out the TIFF directory, so the file can't be read back before this.
    TIFFClose(tiff);
    std::vector<uint8_t> bytes = readAll(path);
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageData(bytes, "alpha.tiff"));
    ASSERT_EQ(image->getWidth(), 2);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    RgbaColor c = image->getPixel(0, 0);
    EXPECT_NEAR(c.r, 100, 1);
    EXPECT_NEAR(c.g, 50, 1);
    EXPECT_NEAR(c.b, 25, 1);
    EXPECT_EQ(c.a, 128);
    EXPECT_EQ(image->getPixel(1, 0), RgbaColor(0, 0, 255, 255));
}

TEST_F(ImageTest, BadPictureDataFailsWithALineNamingTheFile) {
    std::vector<uint8_t> png = sample()->encodePNG();
    Image* jpegSource = Image::create();
    ASSERT_TRUE(jpegSource->initWithColor(32, 32, {1, 2, 3, 255}, true));
    std::vector<uint8_t> jpeg = jpegSource->encodeJPEG();
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
    };
    // The damage strikes at different depths: no data, no known signature, a signature with
    // nothing after it, and streams cut short. The TIFF header is little-endian and puts its first
    // directory at offset 8, exactly where the 8-byte file ends.
    std::vector<Case> cases = {
        {"empty.png", {}},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + ptrdiff_t(png.size() / 2))},
        {"signature_only.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"tiff_header_only.tif", {'I', 'I', 42, 0, 8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const fs::path path = m_dir / c.file;
        writeAll(path, c.bytes);
        m_log.clear();
        // Used beside m_log because it can also tell the level of a line, which the fixture's sink
        // does not keep.
        sdtest::LogCapture log;
        Image* image = Image::create();
        EXPECT_FALSE(image->initWithImageFile(path.string())) << c.file;
        EXPECT_TRUE(image->isEmpty()) << c.file;
        EXPECT_TRUE(logged(c.file)) << c.file << ": no log line names the file";
        EXPECT_TRUE(log.contains({c.file}, LogLevel::Warning)) << c.file << ": a player's log must say so";
        // Asked for again, the same file is not reported again above debug level.
        log.clear();
        // This is a new Image, so the memory of what was already reported lives outside the
        // object.
        EXPECT_FALSE(Image::create()->initWithImageFile(path.string())) << c.file;
        EXPECT_EQ(log.count(LogLevel::Warning), 0u) << c.file;
        EXPECT_TRUE(log.contains({c.file})) << c.file;
    }
    m_log.clear();
    sdtest::LogCapture log;
    Image* missing = Image::create();
    EXPECT_FALSE(missing->initWithImageFile((m_dir / "no_such.png").string()));
    EXPECT_TRUE(logged("no_such.png"));
    EXPECT_TRUE(log.contains({"no_such.png"}, LogLevel::Warning));
}

TEST(PictureLimitsTest, APictureFitsATextureSideAndThePixelBudget) {
    // The pixel budget holds apart from the side limit: 8192 x 2048 and 4096 x 4096 are both
    // 16,777,216 pixels and pass, while 4097 x 4096 has 4096 more and fails. For INT64_MAX squared
    // the side has to be the reason given, as the product would overflow.
    PictureLimits::setMaxSide(8192);
    struct Case {
        int64_t width, height;
        bool allowed;
        const char* reason;
    } cases[] = {
        {1, 1, true, ""},
        {4096, 4096, true, ""},
        {8192, 2048, true, ""},
        {4097, 4096, false, "pixels a picture may hold"},
        {8193, 1, false, "8192 pixels a texture side"},
        {1, 8193, false, "8192 pixels a texture side"},
        {0, 10, false, "empty"},
        {10, -1, false, "empty"},
        {INT64_MAX, INT64_MAX, false, "texture side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string why;
        EXPECT_EQ(PictureLimits::allows(c.width, c.height, &why), c.allowed);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // 4096 x 16 is only 65,536 pixels, so it is the lowered side limit that refuses it.
    PictureLimits::setMaxSide(2048);
    EXPECT_FALSE(PictureLimits::allows(4096, 16));
    // Zero selects the default, which also undoes this test's changes for those that follow.
    PictureLimits::setMaxSide(0);
    EXPECT_EQ(PictureLimits::getMaxSide(), PictureLimits::kDefaultMaxSide);
}

// Small files that declare 16384 x 16384: each once allocated a gigabyte before finding out the
// data was not there.
TEST_F(ImageTest, SmallFilesDeclaringHugePicturesAreRefusedBeforeDecoding) {
    // Overwrites size bytes in place, highest first: 16384 becomes 00 00 40 00 in four bytes or 40
    // 00 in two. The caller makes sure the range lies inside the vector.
    auto bigEndian = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * (size - 1 - i)));
    };
    std::vector<uint8_t> png = sample()->encodePNG();
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13, CRC
    // 4.
    ASSERT_GT(png.size(), 33u);
    bigEndian(png, 16, 16384, 4); // IHDR width, height, then its CRC over type and data
    bigEndian(png, 20, 16384, 4);
    // Without a matching CRC the decoder could reject the header as damaged, and the size check
    // would go untested.
    bigEndian(png, 29, uint32_t(crc32(0, png.data() + 12, 17)), 4);

    Image* jpegSource = Image::create();
    ASSERT_TRUE(jpegSource->initWithColor(16, 16, {1, 2, 3, 255}, true));
    std::vector<uint8_t> jpeg = jpegSource->encodeJPEG();
    size_t frame = 2;
    // Searches for a start-of-frame marker, 0xC0 to 0xCF, leaving out 0xC4, 0xC8 and 0xCC, which
    // share the range but don't start a frame. The bound of 9 keeps the writes below, up to frame
    // + 8, inside the data.
    while (frame + 9 < jpeg.size() &&
           !(jpeg[frame] == 0xFF && (jpeg[frame + 1] & 0xF0) == 0xC0 && jpeg[frame + 1] != 0xC4 &&
             jpeg[frame + 1] != 0xC8 && jpeg[frame + 1] != 0xCC))
        ++frame;
    ASSERT_LT(frame + 9, jpeg.size()) << "no frame header";
    // After the two marker bytes come a 2-byte length and 1 byte of precision, so height is at 5
    // and width at 7.
    bigEndian(jpeg, frame + 5, 16384, 2);
    bigEndian(jpeg, frame + 7, 16384, 2);

    const fs::path tiffPath = m_dir / "huge.tiff";
    TIFF* tiff = TIFFOpen(tiffPath.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16384);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 16384);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    // One strip is declared to hold all 16384 rows but only one row is written, so the file stays
    // small.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16384);
    uint8_t row[16384] = {};
    ASSERT_EQ(TIFFWriteScanline(tiff, row, 0, 0), 1);
    TIFFClose(tiff);
    std::vector<uint8_t> tiffBytes = readAll(tiffPath);

    const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {
        {"huge.png", &png}, {"huge.jpg", &jpeg}, {"huge.tiff", &tiffBytes}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        m_log.clear();
        Image* image = Image::create();
        EXPECT_FALSE(image->initWithImageData(*bytes, name));
        EXPECT_TRUE(image->isEmpty());
        // A refused picture must not keep a buffer either.
        EXPECT_EQ(image->getDataLen(), 0u);
        EXPECT_TRUE(logged(std::string(name) + ": ")) << name;
        EXPECT_TRUE(logged("16384 x 16384 is ")) << name;
    }
}

TEST_F(ImageTest, RealPicturesDecodeToTheSizeTheirHeaderStates) {
    const fs::path root = fs::path(SD_TEST_DATA_DIR) / "realdata";
    const char* files[] = {"texturepacker/format3-texture-unpacker-example/Sprite.png",
                           "particles/zame-haxe-particles/fire.png", "bmfont/raylib/dejavu.png",
                           "spine/3.8/spineboy/spineboy-pma.png"};
    for (const char* file : files) {
        const fs::path path = root / file;
        std::vector<uint8_t> bytes = readAll(path);
        // The height field ends at byte 24. A missing test file reads as empty and stops here.
        ASSERT_GT(bytes.size(), 24u) << path;
        // IHDR: width and height, big-endian, at bytes 16 and 20.
        auto be32 = [&](size_t at) {
            // The cast comes before the shift so that a high top byte does not shift into the sign
            // bit of an int.
            return int(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                       uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]);
        };
        Image* image = Image::create();
        ASSERT_TRUE(image->initWithImageFile(path.string())) << file;
        EXPECT_EQ(image->getWidth(), be32(16)) << file;
        EXPECT_EQ(image->getHeight(), be32(20)) << file;
        // Premultiplied on load: no colour channel exceeds its alpha.
        bool ok = true;
        // Four bytes a pixel, alpha last. The result is gathered in one flag so that a bad picture
        // fails once, not once for each pixel.
        for (size_t i = 0; i < image->getDataLen(); i += 4) {
            const uint8_t* p = image->getData() + i;
            ok = ok && p[0] <= p[3] && p[1] <= p[3] && p[2] <= p[3];
        }
        EXPECT_TRUE(ok) << file;
    }
}

} // namespace
} // namespace eng
