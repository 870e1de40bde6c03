/*
 * Checks the property list reader and writer together with the base64 and decompression helpers.
 * XML text is parsed into a tree of PlistValue, whose accessors convert between types and fall
 * back to defaults when something is missing. Input that cannot be used gives an empty result, and
 * for property lists also a log entry naming the source. The compression tests pack their own data
 * with zlib or zstd, so the expected output is known byte for byte, and they also check truncated
 * input and the cap on output size.
 */
#include "engine/io/PropertyList.h"
#include "engine/io/Base64.h"
#include "engine/io/Inflate.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>

using eng::PlistValue;
using eng::PropertyList;

namespace {

// The usual opening of an XML property list. The parser does not depend on the DOCTYPE line, as
// ToleratesCrlfAndMissingDoctype shows.
const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The body is inserted without escaping, so callers pass finished XML. That is also what lets the
// malformed cases put broken markup inside a correct frame.
std::string wrap(const std::string& body) {
    return std::string(kHeader) + "<plist version=\"1.0\">" + body + "</plist>";
}

std::vector<uint8_t> bytesOf(std::string_view s) {
    // The braces choose the constructor that takes two iterators, since these cannot be converted
    // to uint8_t elements.
    return {s.begin(), s.end()};
}

} // namespace

TEST(PropertyList, ReadsEveryValueKind) {
    // Whitespace in this literal is part of the input. It must survive inside the string, be
    // ignored inside the data block and be skipped between elements.
    const std::string text = wrap(R"(
<dict>
  <key>name</key><string>  spaced &amp; kept  </string>
  <key>real</key><real>-1.5e2</real>
  <key>int</key><integer>-42</integer>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>blob</key><data>
    aGVs
    bG8=
  </data>
  <key>when</key><date>2001-01-01T00:00:00Z</date>
  <key>list</key><array><integer>1</integer><dict/><array/><string/></array>
  <key>nested</key><dict><key>inner</key><dict><key>x</key><real>3</real></dict></dict>
</dict>)");
    const auto root = PropertyList::parse(text, "kinds.plist");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ((*root)["name"].asString(), "  spaced & kept  ");
    EXPECT_DOUBLE_EQ((*root)["real"].asDouble(), -150.0);
    EXPECT_EQ((*root)["int"].getType(), PlistValue::Type::Integer);
    EXPECT_EQ((*root)["int"].asInt(), -42);
    EXPECT_TRUE((*root)["yes"].asBool());
    EXPECT_EQ((*root)["no"].getType(), PlistValue::Type::Bool);
    // Passing true as the default shows that the stored false is returned and not mistaken for a
    // missing value.
    EXPECT_FALSE((*root)["no"].asBool(true));
    // aGVs and bG8= stand on separate indented lines and together decode to "hello".
    EXPECT_EQ((*root)["blob"].asData(), bytesOf("hello"));
    EXPECT_EQ((*root)["when"].getType(), PlistValue::Type::Date);
    // A date read as a number gives seconds since 1970: 11323 days of 86400 seconds are 978307200.
    // Read as a string, it gives the text from the file.
    EXPECT_DOUBLE_EQ((*root)["when"].asDouble(), 978307200.0);
    EXPECT_EQ((*root)["when"].asString(), "2001-01-01T00:00:00Z");
    const auto& list = (*root)["list"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_TRUE(list.at(1).isDict());
    EXPECT_TRUE(list.at(2).isArray());
    // An empty string element is a real value, so the fallback is not used. Reading past the end
    // at index 4 gives a null value instead of failing.
    EXPECT_EQ(list.at(3).asString("fallback"), "");
    EXPECT_TRUE(list.at(4).isNull());
    EXPECT_FLOAT_EQ((*root)["nested"]["inner"]["x"].asFloat(), 3.f);
    // Missing keys read as defaults, and a scalar indexed as a dictionary is null.
    EXPECT_EQ((*root)["absent"].asFloat(7.f), 7.f);
    EXPECT_TRUE((*root)["real"]["x"].isNull());
    // find tells a missing key apart with a null pointer, while the index operator returns a null
    // value that can be chained or read with a default.
    EXPECT_EQ(root->find("absent"), nullptr);
}

TEST(PropertyList, NumbersReadAcrossTypes) {
    // Real files write the same key as <real>, <integer> or even a string.
    struct Case {
        const char* xml;
        double asDouble;
        int64_t asInt;
        bool asBool;
    };
    // The element name does not limit how a value can be read: 2000.0 is accepted inside an
    // integer element, and the padded string 12.5 reads as 12.5 and 12. As a bool that string is
    // false, although a number other than zero would be true.
    const Case cases[] = {
        {"<real>2000.0</real>", 2000.0, 2000, true},
        {"<integer>770</integer>", 770.0, 770, true},
        {"<integer>2000.0</integer>", 2000.0, 2000, true},
        {"<real>0.0</real>", 0.0, 0, false},
        {"<string> 12.5 </string>", 12.5, 12, false},
        {"<true/>", 1.0, 1, true},
        // Out of the 64-bit range: saturates instead of wrapping (or worse).
        {"<integer>99999999999999999999</integer>", 9223372036854775807.0, INT64_MAX, true},
        {"<real>-1e300</real>", -1e300, INT64_MIN, true},
    };
    for (const auto& c : cases) {
        const auto v = PropertyList::parse(wrap(std::string("<dict><key>k</key>") + c.xml + "</dict>"));
        ASSERT_TRUE(v) << c.xml;
        // This comparison allows a few units in the last place. The largest 64-bit integer has no
        // exact double, so the expected literal is itself rounded up to 2 to the power 63.
        EXPECT_DOUBLE_EQ((*v)["k"].asDouble(), c.asDouble) << c.xml;
        EXPECT_EQ((*v)["k"].asInt(), c.asInt) << c.xml;
        EXPECT_EQ((*v)["k"].asBool(), c.asBool) << c.xml;
    }
}

TEST(PropertyList, ToleratesCrlfAndMissingDoctype) {
    const std::string text =
        "<?xml version=\"1.0\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n\t<key>a</key>\r\n"
        "\t<integer>5</integer>\r\n\t<key>b</key>\r\n\t<string>x\r\ny</string>\r\n</dict>\r\n</plist>\r\n";
    const auto root = PropertyList::parse(text);
    ASSERT_TRUE(root);
    EXPECT_EQ((*root)["a"].asInt(), 5);
    // The text x, CR, LF, y must arrive as x, LF, y. The line breaks between the elements use CRLF
    // too and must not disturb the pairing of keys and values.
    EXPECT_EQ((*root)["b"].asString().find('\r'), std::string::npos) << "XML normalises CRLF inside text";
}

TEST(PropertyList, MalformedFilesAreReportedNotLoaded) {
    struct Case {
        const char* name;
        std::string text;
        const char* logPart;
    };
    // Each text breaks one rule. The unclosed and the empty one already fail as XML, while the
    // dictionary cases are well-formed XML that is not a valid property list.
    const Case cases[] = {
        {"unclosed.plist", wrap("<dict><key>a</key><string>x</dict>"), "malformed XML"},
        {"nokeyvalue.plist", wrap("<dict><key>a</key></dict>"), "has no value"},
        {"notkey.plist", wrap("<dict><string>a</string><string>b</string></dict>"), "expected <key>"},
        {"badreal.plist", wrap("<dict><key>a</key><real>1.2.3</real></dict>"), "bad real"},
        {"badint.plist", wrap("<dict><key>a</key><integer>12abc</integer></dict>"), "bad integer"},
        {"baddata.plist", wrap("<dict><key>a</key><data>***</data></dict>"), "bad base64"},
        {"baddate.plist", wrap("<dict><key>a</key><date>yesterday</date></dict>"), "bad date"},
        {"unknown.plist", wrap("<dict><key>a</key><thing/></dict>"), "unknown element"},
        {"empty.plist", "", "malformed XML"},
        {"binary.plist", std::string("bplist00\xd1\x01\x02", 11), "binary property list"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the message of an earlier case from satisfying this
        // check.
        sdtest::LogCapture log;
        EXPECT_FALSE(PropertyList::parse(c.text, c.name)) << c.name;
        EXPECT_TRUE(log.contains({c.name, c.logPart}, eng::LogLevel::Error)) << c.name;
    }
}

TEST(PropertyList, SerializeRoundTrips) {
    PlistValue root = PlistValue::makeDict();
    root.dict()["text"] = PlistValue::makeString("a < b & c");
    root.dict()["pi"] = PlistValue::makeReal(3.141592653589793);
    root.dict()["n"] = PlistValue::makeInteger(-7);
    root.dict()["flag"] = PlistValue::makeBool(true);
    // The bytes include 0 and values above 127, which would be damaged if the data were handled as
    // plain text.
    root.dict()["bytes"] = PlistValue::makeData({0, 1, 2, 250, 255});
    // The new entry starts out null and array() turns it into a list. No further key is added to
    // the root while this reference is in use.
    auto& list = root.dict()["list"].array();
    list.push_back(PlistValue::makeInteger(1));
    list.push_back(PlistValue::makeDict());

    const auto back = PropertyList::parse(PropertyList::serialize(root), "roundtrip");
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["text"].asString(), "a < b & c");
    EXPECT_DOUBLE_EQ((*back)["pi"].asDouble(), 3.141592653589793);
    EXPECT_EQ((*back)["n"].asInt(), -7);
    EXPECT_EQ((*back)["flag"].getType(), PlistValue::Type::Bool);
    EXPECT_EQ((*back)["bytes"].asData(), (std::vector<uint8_t>{0, 1, 2, 250, 255}));
    EXPECT_EQ((*back)["list"].size(), 2u);
    EXPECT_TRUE((*back)["list"].at(1).isDict());
}

TEST(PropertyList, CopiesAreDeep) {
    PlistValue a = PlistValue::makeDict();
    a.dict()["x"] = PlistValue::makeInteger(1);
    PlistValue b = a;
    // If the two copies shared their storage, this write would also change the value seen through
    // a.
    b.dict()["x"] = PlistValue::makeInteger(2);
    EXPECT_EQ(a["x"].asInt(), 1);
    EXPECT_EQ(b["x"].asInt(), 2);
}

TEST(PropertyList, ReadsRealParticleFile) {
    const auto root =
        PropertyList::parseFile(SD_TEST_DATA_DIR "/realdata/particles/zame-haxe-particles/fire.plist");
    ASSERT_TRUE(root);
    EXPECT_FLOAT_EQ((*root)["maxParticles"].asFloat(), 500.f);
    EXPECT_EQ((*root)["blendFuncSource"].asInt(), 770);
    EXPECT_EQ((*root)["configName"].asString(), "fire");
}

TEST(PropertyList, MissingFileIsLogged) {
    sdtest::TempFolder dir;
    sdtest::LogCapture log;
    EXPECT_FALSE(PropertyList::parseFile(dir / "nothing.plist"));
    EXPECT_TRUE(log.contains({"nothing.plist"}, eng::LogLevel::Warning));
}

TEST(Base64, DecodesWithWhitespaceAndRejectsGarbage) {
    struct Case {
        const char* text;
        // No value means the text must be rejected. That differs from an empty string, which is
        // the correct result of decoding empty text.
        std::optional<std::string> decoded;
    };
    // Four characters carry three bytes, so the unpadded Zm9vYg gives four bytes. A lone Z holds
    // just 6 bits, too few for a byte, and Zg==Zg== goes on after its padding.
    const Case cases[] = {
        {"", std::string()},
        {"Zg==", std::string("f")},
        {"Zm8=", std::string("fo")},
        {"Zm9v", std::string("foo")},
        {"Zm9vYg", std::string("foob")}, // unpadded
        {" Zm9v\r\n YmFy\t", std::string("foobar")},
        {"Zm9v!", std::nullopt},
        {"Z", std::nullopt},
        {"Zg==Zg==", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto out = eng::decodeBase64(c.text);
        if (!c.decoded) {
            EXPECT_FALSE(out) << c.text;
            continue;
        }
        ASSERT_TRUE(out) << c.text;
        EXPECT_EQ(std::string(out->begin(), out->end()), *c.decoded) << c.text;
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    // The sizes cover each padding form: 1 byte needs two padding characters, 2 bytes need one and
    // 3 need none. 255 and 256 repeat this on longer input, with the remainders 0 and 1.
    for (size_t n : {0u, 1u, 2u, 3u, 255u, 256u}) {
        const auto back = eng::decodeBase64(eng::encodeBase64(all.data(), n));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, std::vector<uint8_t>(all.begin(), all.begin() + n));
    }
}

namespace {

// For zlib, a windowBits of 15 produces a zlib wrapper, and adding 16 produces a gzip wrapper
// around the same kind of data.
std::vector<uint8_t> compressWith(const std::vector<uint8_t>& in, int windowBits) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for compressing the whole input in one go, so the single
    // deflate call with Z_FINISH below has enough room to complete.
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + 32);
    // next_in may be declared without const, but deflate does not write to its input.
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

} // namespace

TEST(Inflate, SniffsGzipAndZlibAndRejectsTruncation) {
    std::vector<uint8_t> original(100000);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    for (int windowBits : {15, 15 + 16}) {
        const auto packed = compressWith(original, windowBits);
        // True for 31, the gzip form, and false for 15, the zlib form.
        EXPECT_EQ(eng::isGzip(packed.data(), packed.size()), windowBits > 15);
        // Deliberately small hint: the buffer must grow.
        const auto out = eng::decompress(packed.data(), packed.size(), eng::Compression::Auto, 10);
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, original);
        // Half a stream has no end marker. The call must fail here and not return the part it
        // managed to unpack.
        EXPECT_FALSE(eng::decompress(packed.data(), packed.size() / 2)) << "truncated stream accepted";
    }
    const auto plain = bytesOf("not compressed at all");
    EXPECT_FALSE(eng::decompress(plain.data(), plain.size()));
    // The stream unpacks to 100000 bytes but the last argument allows 1000. Going past the cap
    // gives no result, not a shortened one.
    const auto gz = compressWith(original, 15 + 16);
    EXPECT_FALSE(eng::decompress(gz.data(), gz.size(), eng::Compression::Auto, 0, 1000))
        << "size cap ignored";
}

// A layer declaring 8192 x 8192 tiles once got a 256 MiB buffer for a few bytes of data.
TEST(Inflate, ADeclaredSizeThatTheInputCannotReachAllocatesNothingLikeIt) {
    const auto packed = compressWith(std::vector<uint8_t>(16, 7), 15);
    // 256 << 20 is 268435456 bytes, the size of 8192 x 8192 tiles at 4 bytes each, while the
    // stream really holds 16 bytes.
    const size_t declared = size_t(256) << 20;
    const auto out =
        eng::decompress(packed.data(), packed.size(), eng::Compression::Zlib, declared, declared + 16);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 16u);
    // Capacity is checked because the size of 16 would be right even if a huge buffer had been
    // reserved. The limit here is 1 MiB.
    EXPECT_LT(out->capacity(), size_t(1) << 20);
    // A small cap still holds: the first buffer never goes past it.
    EXPECT_FALSE(eng::decompress(packed.data(), packed.size(), eng::Compression::Zlib, declared, 8));
}

#if SD_HAVE_ZSTD
#include <zstd.h>

TEST(Inflate, ZstdFramesDecodeAndTruncatedOnesFail) {
    std::vector<uint8_t> original(50000);
    for (size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<uint8_t>(i % 251);
    std::vector<uint8_t> packed(ZSTD_compressBound(original.size()));
    // The buffer starts at the worst-case size and is cut to the byte count ZSTD_compress returns,
    // so no unused tail is passed on as input.
    packed.resize(ZSTD_compress(packed.data(), packed.size(), original.data(), original.size(), 3));
    // No format is named here, so the zstd frame has to be recognised from its own bytes.
    const auto out = eng::decompress(packed.data(), packed.size());
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, original);
    // Dropping the last 5 bytes leaves the frame incomplete, which must be an error even though
    // most of the data could be unpacked.
    EXPECT_FALSE(eng::decompress(packed.data(), packed.size() - 5, eng::Compression::Zstd));
    EXPECT_FALSE(eng::decompress(packed.data(), packed.size(), eng::Compression::Zstd, 0, 1000))
        << "size cap ignored";
}
#endif
