// The resource check: every file the game names, and every file a cooked layout, atlas or particle
// file names, exists in the cooked resources and decodes with the libraries the game uses.

#include "ResourceFiles.h"

#include "game/MUtils.h"

#include "engine/io/PropertyList.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/TextRasterizer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonReader.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace sdassets;

namespace {

// Checks the cooked resources in two ways: from tables of names the game uses, and by sweeping the
// folder for each file of a type. Sound keys lead to one or more files, which the Audio fixture
// decodes with SDL_mixer to measure length and loudness. Layouts, atlases, property lists, tables
// and fonts are read in turn, and the files they name are followed. Later tests repeat part of the
// work with the engine's own readers, since a file that a plain parser accepts may still be
// refused there.
struct SoundKey {
    const char* key;
    const char* files; // alternatives separated by ':'
};

// The game's sound keys and the files behind them.
const SoundKey kSoundKeys[] = {
    {"Common:button", "sound/button.mp3"},
    {"Common:button02", "sound/button.mp3"},
    {"Common:button03", "sound/button03.mp3"},
    {"Common:button04", "sound/button04.mp3"},
    {"Common:camera", "sound/camera.mp3"},
    {"Common:close", "sound/close.mp3"},
    {"Common:popup", "sound/popup.mp3"},
    {"Common:choose_001", "sound/choose_001.mp3"},
    {"Common:choose_002_1", "sound/choose_002_1.mp3"},
    {"Common:choose_002_2", "sound/choose_002_2.mp3"},
    {"Common:choose_002_3", "sound/choose_002_3.mp3"},
    {"Common:choose_003", "sound/choose_003.mp3"},
    {"Common:choose_004", "sound/choose_004.mp3"},
    {"Common:choose_005", "sound/choose_005.mp3"},
    {"Common:choose_006", "sound/choose_006.mp3"},
    {"Common:love", "sound/love.mp3"},
    {"BGM:homePage", "sound/BGM01.mp3"},
    {"BGM:map", "sound/BGM01.mp3"},
    {"BGM:story", "sound/BGM03.mp3"},
    {"BGM:spa", "sound/BGM02.mp3"},
    {"BGM:makeUp", "sound/BGM02.mp3"},
    {"BGM:dressUp", "sound/BGM05.mp3"},
    {"BGM:show001", "sound/BGM05.mp3"},
    {"BGM:show002", "sound/BGM04.mp3"},
    {"BGM:show003", "sound/BGM03.mp3"},
    {"BGM:album", "sound/BGM04.mp3"},
    {"HomePage:001", "sound/welcome.mp3"},
    {"Homepage:002", ""},
    {"Spa:spa_001", "sound/spa_001.mp3"},
    {"Spa:spa_002", "sound/spa_002.mp3"},
    {"Spa:spa_003", "sound/spa_003.mp3"},
    {"Spa:spa_004", "sound/spa_002.mp3"},
    {"Spa:spa_005", "sound/spa_005.mp3"},
    {"Spa:spa_006", "sound/spa_006.mp3"},
    {"Spa:spa_007", "sound/spa_007.mp3"},
    {"Spa:spa_008", "sound/spa_008.mp3"},
    {"Spa:spa_009", "sound/spa_006.mp3"},
    {"Spa:spa_010", "sound/spa_006.mp3"},
    {"Spa:spa_011", "sound/spa_011.mp3"},
    {"Spa:spa_012", "sound/spa001.mp3:sound/spa002.mp3"},
    {"Spa:spa_013",
     "sound/choose005.mp3:sound/choose006.mp3:sound/choose007.mp3:sound/choose008.mp3:sound/choose009.mp3"},
    {"Spa:spa_014", "sound/choose_002_1.mp3"},
    {"MakeUp:001", "sound/makeup001.mp3:sound/makeup002.mp3"},
    {"MakeUp:002", "sound/choose_001.mp3"},
    {"MakeUp:003", "sound/Show_033.mp3"},
    {"MakeUp:004", "sound/MakeUp_004.mp3"},
    {"MakeUp:005", "sound/MakeUp_005.mp3"},
    {"MakeUp:006", "sound/choose010.mp3:sound/choose011.mp3:sound/choose012.mp3:sound/choose013.mp3:sound/"
                   "choose014.mp3:sound/choose015.mp3:sound/choose016.mp3:sound/choose017.mp3"},
    {"MakeUp:007", "sound/spa_006.mp3"},
    {"DressUp:001", "sound/dressup001.mp3:sound/dressup002.mp3"},
    {"DressUp:002", "sound/spa_011.mp3"},
    {"DressUp:003", ""},
    {"DressUp:004", ""},
    {"DressUp:005", "sound/choose010.mp3:sound/choose011.mp3:sound/choose012.mp3:sound/choose013.mp3:sound/"
                    "choose014.mp3:sound/choose015.mp3:sound/choose016.mp3:sound/choose017.mp3"},
    {"DressUp:006", "sound/Ellie002.mp3:sound/Ellie001.mp3"},
    {"Show:001", "sound/Mira001.mp3:sound/Mira002.mp3"},
    {"Show:002", "sound/Show_002.mp3"},
    {"Show:003", "sound/Show_003.mp3"},
    {"Show:004", "sound/choose_001.mp3"},
    {"Show:005", "sound/Show_005.mp3"},
    {"Show:006_1", "sound/Show_006_1.mp3"},
    {"Show:006_2", "sound/Show_006_2.mp3"},
    {"Show:007_1", "sound/Show_007_1.mp3"},
    {"Show:007_2", "sound/Show_007_2.mp3"},
    {"Show:008_1", "sound/Show_008_1.mp3"},
    {"Show:008_2", "sound/Show_008_2.mp3"},
    {"Show:008", "sound/Mira003.mp3:sound/Mira004.mp3"},
    {"Show:009", "sound/Show_009.mp3"},
    {"Show:010", "sound/spa_011.mp3"},
    {"Show:011", "sound/Show_011_1.mp3:sound/Show_011_2.mp3:sound/Show_011_3.mp3"},
    {"Show:012", "sound/Show_012.mp3"},
    {"Show:013", "sound/spa_011.mp3"},
    {"Show:014", "sound/Show_014.mp3"},
    {"Show:015", "sound/Show_015.mp3"},
    {"Show:016", "sound/close.mp3"},
    {"Show:017", "sound/Show_017.mp3"},
    {"Show:018", "sound/Show_018.mp3"},
    {"Show:019", "sound/Show_019.mp3"},
    {"Show:020", "sound/Show_020.mp3"},
    {"Show:021", "sound/Show_021.mp3"},
    {"Show:022", "sound/Show_022.mp3"},
    {"Show:023_1", "sound/Show_023_2.mp3"},
    {"Show:023_2", "sound/Show_023_1.mp3"},
    {"Show:24", "sound/Show_024.mp3"},
    {"Show:025", "sound/Mira005.mp3:sound/Mira006.mp3"},
    {"Show:026", "sound/button.mp3"},
    {"Show:027", "sound/Mira007.mp3"},
    {"Show:028", "sound/Mira008.mp3"},
    {"Show:029", "sound/Mira009.mp3"},
    {"Show:030", "sound/Kevin001.mp3"},
    {"Show:031", "sound/Show_031.mp3"},
    {"Show:032", "sound/choose_001.mp3"},
    {"Show:033", "sound/Show_033.mp3"},
    {"Show:034", "sound/popup.mp3"},
    {"Show:035", "sound/close.mp3"},
    {"Show:036", "sound/Show_036.mp3"},
    {"Show:037", "sound/Show_037.mp3"},
    {"Show:038", "sound/choose_002_2.mp3"},
    {"Show:039", "sound/Kevin002.mp3"},
    {"Show:040", "sound/Mira005.mp3"},
    {"Show:041", "sound/Mira006.mp3"},
    {"Story:001", "sound/story001.mp3"},
    {"Story:002", "sound/Mira010.mp3"},
    {"Story:003", "sound/Mira011.mp3"},
    {"Story:004", "sound/Kevin003.mp3"},
    {"Story:005", "sound/Mira012.mp3"},
    {"Story:006", "sound/Kevin004.mp3"},
    {"Story:007", "sound/Mira013.mp3"},
    {"Story:008", "sound/Kevin005.mp3"},
    {"Story:009", "sound/Mira014.mp3"},
    {"Story:010", "sound/story002.mp3"},
    {"Story:011", "sound/story011.mp3"},
    {"Map:001", "sound/Show_037.mp3"},
    {"Map:002", "sound/Map_002.mp3"},
    {"Map:003", "sound/Map_003.mp3"},
    {"Map:004", "sound/Map_004.mp3"},
    {"Map:005", "sound/Show_037.mp3"},
    {"Map:006", "sound/Kevin007.mp3:sound/Kevin006.mp3"},
    {"Map:007", "sound/Show_009.mp3"},
    {"Map:008", "sound/Map_008.mp3"},
    {"Map:009", "sound/Map_009.mp3"},
    {"Map:010", "sound/Map_010.mp3"},
    {"Common:share", "sound/choose_001.mp3"},
    {"Common:delete", "sound/delete.mp3"},
    {"Common:revert", "sound/revert.mp3"},
};

// Ten pieces of music and three lasting effects. Each entry must also be a key of kSoundKeys,
// which the loop test checks before it looks at the files.
const char* const kLoopingKeys[] = {"BGM:homePage", "BGM:map",     "BGM:story",   "BGM:spa",     "BGM:makeUp",
                                    "BGM:dressUp",  "BGM:show001", "BGM:show002", "BGM:show003", "BGM:album",
                                    "Spa:spa_003",  "Spa:spa_005", "Show:036"};

// Empty pieces are dropped, so a key with no file gives an empty list and the loops over it do
// nothing. "a.mp3:b.mp3" gives two entries in their written order.
std::vector<std::string> splitFiles(const std::string& files) {
    std::vector<std::string> out;
    std::stringstream ss(files);
    std::string item;
    while (std::getline(ss, item, ':'))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Only the start of the file name counts, not its folder: "sound/Mira001.mp3" is a voice. The
// prefix "story00" takes in story001.mp3 and story002.mp3 but leaves out story011.mp3, which is
// then held to the shorter minimum length of an effect.
bool isVoice(const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    for (const char* prefix : {"Mira", "Kevin", "Ellie", "story00", "welcome"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Opens the audio device once for the whole group of tests instead of once per test. The static
// members hold what the device really runs at, and decode() depends on them, so it can be used
// only after the set-up has succeeded.
class Audio : public ::testing::Test {
protected:
    // The order matters: SDL's audio part comes first, then the MP3 decoder, then the device, and
    // only an open device can be asked for its settings.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Mix_Init returns the set of decoders that are ready, so the MP3 bit is masked out and
        // tested rather than the whole value.
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        // SDL_mixer converts loaded chunks to the format of the open device. Asking for signed
        // 16-bit samples here is what allows decode() to read the buffer as int16_t.
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        // The device may run at another rate or channel count than the one asked for, so the real
        // values are read back for the length calculation.
        ASSERT_NE(Mix_QuerySpec(&s_rate, &s_format, &s_channels), 0);
    }
    // Undoes the set-up in reverse: the device is closed before the decoders and SDL's audio part
    // are shut down.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // When ok is false the other two values keep their zeros and say nothing about the sound.
    struct Decoded {
        bool ok = false;
        double seconds = 0;
        int peak = 0; // largest absolute 16-bit sample
    };
    // Loads the whole file into memory and measures it. The sample count covers both channels
    // together, so it is divided by rate times channels: 88200 bytes are 44100 samples, which at
    // 22050 Hz in stereo last 1.0 second. A file that cannot be loaded returns early with ok still
    // false, and the caller can then print Mix_GetError().
    static Decoded decode(const fs::path& file) {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) return d;
        d.ok = true;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(int16_t);
        // Each sample is widened to int before its absolute value is taken, because -32768 has no
        // positive partner in 16 bits. The peak can therefore reach 32768.
        for (size_t i = 0; i < count; ++i)
            d.peak = std::max(d.peak, std::abs(static_cast<int>(samples[i])));
        d.seconds = static_cast<double>(count) / (s_rate * s_channels);
        // The chunk belongs to this function and is freed once the numbers are taken; the returned
        // struct holds no pointer into it.
        Mix_FreeChunk(chunk);
        return d;
    }

    static inline int s_rate = 0;
    static inline Uint16 s_format = 0;
    static inline int s_channels = 0;
};

// Takes a path relative to the resources folder and accepts only a regular file, so a folder of
// the same name does not count.
bool exists(const std::string& rel) {
    return fs::is_regular_file(resourcesDir() / rel);
}

} // namespace

TEST(Resources, FolderHasBeenCooked) {
    ASSERT_TRUE(fs::is_directory(resourcesDir()))
        << resourcesDir() << " is missing: build the 'resources' target (tools/cook.py) first";
    EXPECT_TRUE(exists(".cook-manifest.json"));
}

TEST_F(Audio, EverySoundKeyFileExistsAndSounds) {
    // Pins the size of the table. Adding or removing a key means changing this number, and the
    // number of distinct files at the end of the test if that changes too.
    ASSERT_EQ(std::size(kSoundKeys), 125u);
    std::set<std::string> checked;
    for (const SoundKey& k : kSoundKeys) {
        for (const std::string& file : splitFiles(k.files)) {
            // Several keys share a file: sound/button.mp3 stands behind Common:button,
            // Common:button02 and Show:026. The insert reports false from the second time on, so
            // each file is decoded once, under the first key that names it.
            if (!checked.insert(file).second) continue;
            SCOPED_TRACE(std::string(k.key) + " -> " + file);
            ASSERT_TRUE(exists(file)) << "missing sound file";
            const Decoded d = decode(resourcesDir() / file);
            ASSERT_TRUE(d.ok) << Mix_GetError();
            // Full scale is 32768, so the loudest sample must pass roughly nine percent of it. A
            // file that decodes to silence or faint noise fails here although it loaded.
            EXPECT_GT(d.peak, 3000) << "the sound is (nearly) silent";
            // Spoken lines must last at least half a second, while a short click may be as brief
            // as a twentieth. The upper limit on the next line holds for both.
            EXPECT_GE(d.seconds, isVoice(file) ? 0.5 : 0.05);
            EXPECT_LE(d.seconds, 30.0);
        }
    }
    // Counts distinct files, not keys: shared files count once and keys without a file add
    // nothing.
    EXPECT_EQ(checked.size(), 113u);
}

TEST_F(Audio, LoopingKeysHaveLoopsLongEnoughAndMusicStreams) {
    // Turns the table into a lookup by key, since the looping keys are given by name only.
    std::map<std::string, std::string> files;
    for (const SoundKey& k : kSoundKeys)
        files[k.key] = k.files;
    for (const char* key : kLoopingKeys) {
        SCOPED_TRACE(key);
        // The square brackets below would quietly add an empty entry for an unknown key, and the
        // loop over its files would then check nothing. The count is tested first so that a
        // misspelt key fails.
        ASSERT_EQ(files.count(key), 1u);
        for (const std::string& file : splitFiles(files[key])) {
            const Decoded d = decode(resourcesDir() / file);
            ASSERT_TRUE(d.ok);
            const bool music = std::string(key).rfind("BGM:", 0) == 0;
            // The group in front of the colon decides the limit: "BGM:map" must last 10 seconds,
            // while "Spa:spa_003" needs only 1.
            EXPECT_GE(d.seconds, music ? 10.0 : 1.0) << file;
            if (music) {
                // Decoding as a chunk does not prove that a file opens as music, since SDL_mixer
                // has a separate loader for that. The handle is only opened and freed, without
                // playing it.
                Mix_Music* m = Mix_LoadMUS((resourcesDir() / file).c_str());
                EXPECT_NE(m, nullptr) << file << ": " << Mix_GetError();
                if (m) Mix_FreeMusic(m);
            }
        }
    }
}

// Sweeps the folder rather than the key table, so a cooked MP3 that no key names is decoded as
// well. Only success counts here; length and loudness are not judged.
TEST_F(Audio, EveryCookedMp3Decodes) {
    const auto files = filesWithExtension(".mp3");
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files)
        EXPECT_TRUE(decode(resourcesDir() / f).ok) << f << ": " << Mix_GetError();
}

TEST(Resources, NamedPicturesExistAndDecode) {
    struct Case {
        const char* file;
        // Applied to the shorter side, so a long thin picture cannot pass on its length alone.
        unsigned minSide; // smallest acceptable width and height
    };
    const Case cases[] = {
        {"appIcon.png", 96},
        {"splash.png", 700},
        {"button/menu.png", 64},
        {"button/menu_opened.png", 64},
        {"button/home.png", 64},
        {"button/music_on.png", 64},
        {"button/music_off.png", 64},
        {"button/music_def_on.png", 64},
        {"button/music_def_off.png", 64},
        {"button/reset.png", 64},
        {"button/camera.png", 64},
        {"button/rate.png", 64},
        {"button/moregame.png", 64},
        {"button/map.png", 64},
        {"button/uiButton014.png", 64},
        {"button/uiButton015.png", 64},
        {"button/uiButton016.png", 64},
        {"game/11_ui/welcome/forParents.png", 64},
        {"game/info/close.png", 60},
        {"game/captions/strip.png", 90},
        {"playerSurvey/gender/card.png", 500},
        {"playerSurvey/gender/girl.png", 200},
        {"playerSurvey/gender/boy.png", 200},
        {"dotGray.png", 12},
        {"dotWhite.png", 12},
        {"pen/solid_32.png", 32},
        {"pen/solid_brush.png", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(exists(c.file));
        const PngInfo png = decodePng(resourcesDir() / c.file);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_GE(std::min(png.width, png.height), c.minSide);
        // More than a tenth of the area must be opaque. A picture of 64 by 64 has 4096 pixels, so
        // it needs over 409 opaque ones.
        EXPECT_GT(png.opaquePixels, png.width * png.height / 10) << "the picture is (nearly) empty";
    }
    // The one picture with the opposite demand: it has to decode, yet not a single pixel may be
    // opaque.
    const PngInfo none = decodePng(resourcesDir() / "base/none.png");
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_EQ(none.opaquePixels, 0u) << "the placeholder must be fully transparent";
}

TEST(Resources, EveryCookedPictureDecodes) {
    // Finding no files at all must fail, since the loop below would otherwise pass without having
    // looked at anything.
    const auto files = filesWithExtension(".png");
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) {
        const PngInfo png = decodePng(resourcesDir() / f);
        EXPECT_TRUE(png.ok) << f << ": " << png.error;
    }
}

TEST(Resources, FontsAreTrueTypeFiles) {
    const auto fonts = filesWithExtension(".ttf");
    ASSERT_GE(fonts.size(), 2u);
    for (const std::string& f : fonts) {
        std::ifstream in(resourcesDir() / f, std::ios::binary);
        unsigned char head[4] = {};
        in.read(reinterpret_cast<char*>(head), 4);
        // A TrueType file begins with the bytes 00 01 00 00. The stream is tested too, because a
        // file shorter than four bytes leaves the read in a failed state. An OpenType font that
        // starts with "OTTO" is refused.
        EXPECT_TRUE(in && head[0] == 0 && head[1] == 1 && head[2] == 0 && head[3] == 0) << f;
    }
}

// Every layout: its files exist and load, every timeline animates a node of the layout, and the
// named animations lie inside the timeline.
TEST(Resources, LayoutsNameOnlyLoadableFilesAndTheirOwnNodes) {
    std::vector<std::string> layouts;
    // Skeletons and the survey's layouts are JSON files too, but they lie in other folders and
    // have another shape, so only paths under game/json/ are taken.
    for (const std::string& f : filesWithExtension(".json"))
        if (f.rfind("game/json/", 0) == 0) layouts.push_back(f);
    ASSERT_FALSE(layouts.empty());
    for (const std::string& f : layouts) {
        SCOPED_TRACE(f);
        const LayoutInfo info = readLayout(resourcesDir() / f);
        ASSERT_TRUE(info.ok) << info.error;
        // Made anew for each layout, so two layouts may use the same node name.
        std::set<std::string> names;
        // Parts every tool of a kind carries under one name, which the game finds through the tool,
        // and the picture every speech frame shows its line in; the map's thought bubbles (Mira's
        // and Kevin's) and the parts of every album row, found through their holder.
        const std::set<std::string> partsOfATool = {"draw",   "particle", "new",     "text",    "bubble",
                                                    "layer",  "picture",  "trashCan", "share"};
        // The park stall's colours are named alike in every flower kind's layer.
        auto isStallColour = [](const std::string& n) { return n.rfind("chrysanthemum0", 0) == 0; };
        // Items of a bar are named by their number ("001"), in every bar of the layout.
        auto isItemNumber = [](const std::string& n) {
            // Exactly three characters, all digits: "012" is an item number, while "12" and "01a"
            // are not and have to be unique.
            return n.size() == 3 &&
                   std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        for (const std::string& n : info.nodeNames) {
            EXPECT_FALSE(n.empty()) << "a node without a name";
            // The insert fails when the name was seen before in this layout, and only then do the
            // exceptions matter. A second "girl" is reported, whereas a second "text", "001" or
            // "chrysanthemum002" is let through.
            EXPECT_TRUE(names.insert(n).second || partsOfATool.count(n) || isItemNumber(n) || isStallColour(n))
                << "the node name " << n << " is used twice";
        }
        const std::set<long long> tags(info.nodeActionTags.begin(), info.nodeActionTags.end());
        // The set drops repeated tags, so it is smaller than the list as soon as two nodes share
        // one. Timelines point at nodes by tag alone, and a shared tag would leave their target
        // unclear.
        EXPECT_EQ(tags.size(), info.nodeActionTags.size()) << "two nodes share an action tag";
        // A tag without a node means that the timeline would move nothing, for example after a
        // node was removed from the layout but its timeline was kept.
        for (long long t : info.timelineTags)
            EXPECT_EQ(tags.count(t), 1u) << "a timeline animates no node: " << t;
        // A layout without named animations has no range to check. For the others the last frame
        // that an animation uses must not lie past the end of the timeline.
        if (!info.animationNames.empty()) {
            EXPECT_GE(info.duration, 1);
            EXPECT_LE(info.lastAnimationFrame, info.duration);
        }
        // Each file must exist, and then its extension picks how it is read. A JSON file outside
        // game/json/, such as a skeleton, gets only the check for existence here, and so does a
        // type that has no branch below. Skeletons are read with the engine's reader in a later
        // test.
        for (const std::string& file : info.files) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(exists(file)) << "named by the layout but not cooked";
            const std::string ext = fs::path(file).extension().string();
            if (ext == ".png") {
                EXPECT_TRUE(decodePng(resourcesDir() / file).ok);
            } else if (ext == ".json" && file.rfind("game/json/", 0) == 0) {
                EXPECT_TRUE(readLayout(resourcesDir() / file).ok);
            } else if (ext == ".plist") {
                tinyxml2::XMLDocument doc;
                EXPECT_EQ(doc.LoadFile((resourcesDir() / file).c_str()), tinyxml2::XML_SUCCESS);
            } else if (ext == ".atlas") {
                EXPECT_TRUE(readAtlas(resourcesDir() / file).ok);
            }
        }
    }
}

// The nodes and animations the game looks up by name in each layout, with the kind it expects.
TEST(Resources, LayoutsHoldTheNodesAndAnimationsTheGameLooksUp) {
    struct Case {
        const char* layout;
        std::vector<std::pair<std::string, std::string>> nodes; // name, ctype
        std::vector<std::string> animations;
    };
    // Short names for the three most frequent kinds; rarer ones are written out in the rows.
    const std::string sprite = "SpriteObjectData", layer = "LayerObjectData", text = "TextObjectData";
    const Case cases[] = {
        {"game/json/loading.json", {}, {"aniLoading"}},
        {"game/json/welcome.json",
         {{"play", sprite}, {"frame", sprite}, {"ani_title", "NxSpineObjectData"}},
         {"play"}},
        {"game/json/snapshot_portrait.json",
         {{"pic", layer},
          {"mainLayer", layer},
          {"close", sprite},
          {"bg", sprite},
          {"button1", sprite},
          {"button2", sprite},
          {"button3", sprite},
          {"text1", text},
          {"text2", text},
          {"text3", text}},
         {"aniFlash", "aniShow", "aniClose"}},
        {"game/json/infoDialog.json",
         {{"like_us", sprite}, {"contact_us", sprite}, {"rate_us", sprite}, {"close", sprite}},
         {}},
        {"game/json/05_ui001.json",
         {{"frame001", sprite},
          {"frame002", sprite},
          {"frame003", sprite},
          {"girl", sprite},
          {"boy", sprite},
          {"grade", text},
          {"heart", sprite}},
         {}},
        {"game/json/04_map003.json", {{"kiss", sprite}, {"star", sprite}, {"levelUp", sprite}}, {"light"}},
        {"game/json/07_story001.json",
         {{"inbetweening001", sprite},
          {"inbetweening002", sprite},
          {"inbetweening003", sprite},
          {"girl", sprite},
          {"girl002", sprite},
          {"bg_002", sprite},
          {"bg002", sprite},
          {"ani_boy", "NxSpineObjectData"},
          {"skip", sprite}},
         {"boyWalk"}},
        {"game/json/07_story002.json", {{"dialogue", sprite}, {"kevin", sprite}, {"mira", sprite}}, {}},
        {"game/json/08_photoPrame001.json",
         {{"heart", sprite}, {"phoneFrame", sprite}, {"no", sprite}, {"yes", sprite}},
         {}},
        {"game/json/01_spa.json",
         {{"scroll_layer", layer},
          {"scroll", "ScrollViewObjectData"},
          {"girl", "ProjectNodeObjectData"},
          {"page01", "ProjectNodeObjectData"},
          {"page02", "ProjectNodeObjectData"},
          {"page10", "ProjectNodeObjectData"},
          {"next", sprite},
          {"camera", sprite},
          {"flower01", layer},
          {"flower02", layer},
          {"flower03", layer}},
         {}},
        {"game/json/01_spa_girl.json",
         {{"hair01", sprite},
          {"hair02", sprite},
          {"hair03", sprite},
          {"cuke01", sprite},
          {"cuke02", sprite},
          {"eyeClose", sprite},
          {"faceRect", layer},
          {"facial", sprite},
          {"faceMask", sprite},
          {"Soot", sprite},
          {"eyePouch", sprite},
          {"conditionerWater", sprite},
          {"leftbrow", layer},
          {"rightbrow", layer}},
         {}},
        {"game/json/01_spa_page02.json",
         {{"shampoo_close", sprite},
          {"shampoo_open", sprite},
          {"shampooShadow", sprite},
          {"showerNozzle", sprite},
          {"showerNozzleShadow", sprite}},
         {}},
        {"game/json/01_spa_page03.json",
         {{"conditioner_close", sprite},
          {"conditioner_open", sprite},
          {"conditioner_openShadow", sprite},
          {"showerNozzle", sprite},
          {"kelp", sprite},
          {"kelpShadow", sprite}},
         {}},
        {"game/json/01_spa_page04.json",
         {{"facialCleanser", sprite},
          {"sponge", sprite},
          {"sponge_02", sprite},
          {"spongeShadow", sprite},
          {"showerNozzle", sprite}},
         {}},
        {"game/json/01_spa_page05.json",
         {{"steamer", sprite},
          {"steamerShadow", sprite},
          {"neat01", sprite},
          {"neatShadow", sprite},
          {"take", sprite},
          {"mess", sprite},
          {"messShadow", sprite}},
         {}},
        {"game/json/01_spa_page06.json",
         {{"bowl01", sprite},
          {"bowl04", sprite},
          {"brush01", sprite},
          {"brush04", sprite},
          {"brushShadow01", sprite},
          {"brushShadow04", sprite}},
         {}},
        {"game/json/01_spa_page07.json",
         {{"cuke01_01", sprite}, {"cuke01_02", sprite}, {"cuke04_02", sprite}},
         {}},
        {"game/json/01_spa_page08.json",
         {{"showerNozzle", sprite}, {"neat01", sprite}, {"take", sprite}},
         {}},
        {"game/json/01_spa_page09.json",
         {{"tweezers_close", sprite},
          {"tweezers_open", sprite},
          {"tweezersShadow", sprite},
          {"cream", sprite},
          {"brush", sprite},
          {"brushShadow", sprite}},
         {}},
        {"game/json/01_spa_page10.json",
         {{"box01", sprite},
          {"box04", sprite},
          {"brush01", sprite},
          {"brush04", sprite},
          {"brushShadow01", sprite}},
         {}},
        {"game/json/01_spa_page01.json",
         {{"flower01", sprite}, {"flower02", sprite}, {"flower03", sprite}},
         {}},
    };
    // Each row is checked on its own, but a missing layout or node ends the whole test, so the
    // rows after it are not looked at. A wrong kind or a missing animation is noted and the loop
    // goes on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const LayoutInfo info = readLayout(resourcesDir() / c.layout);
        ASSERT_TRUE(info.ok) << info.error;
        for (const auto& [name, kind] : c.nodes) {
            const auto it = std::find(info.nodeNames.begin(), info.nodeNames.end(), name);
            ASSERT_NE(it, info.nodeNames.end()) << "no node " << name;
            // Kinds lie in the same order as names, so the distance from the start of the name
            // list is the index of the kind. The check before has made sure that the name was
            // found.
            EXPECT_EQ(info.nodeKinds[static_cast<size_t>(it - info.nodeNames.begin())], kind) << name;
        }
        for (const std::string& a : c.animations)
            EXPECT_NE(std::find(info.animationNames.begin(), info.animationNames.end(), a),
                      info.animationNames.end())
                << "no animation " << a;
    }
}

// Pictures the spa names in code: the foam, drops and hand, the paint colours chosen by number
// beside the layout's own picture, and the held fruit slices beside each slice.
TEST(Resources, SpaPicturesTheCodeNames) {
    std::vector<std::string> files = {"game/02_spa/01_washHair/bubble.png",
                                      "game/02_spa/01_washHair/hand.png",
                                      "game/02_spa/02_wash/bubble.png",
                                      "game/02_spa/02_wash/water.png",
                                      "pen/solid_32.png",
                                      "pen/solid_brush.png",
                                      "dotGray.png",
                                      "dotWhite.png",
                                      "button/map.png"};
    // Each number adds a mask, a cream and two slice pictures. Together with the nine fixed files
    // the list holds 9 + 4 x 4 = 25 entries.
    for (const char* n : {"001", "002", "003", "004"}) {
        files.push_back(std::string("game/02_spa/03_mask/mask_") + n + ".png");
        files.push_back(std::string("game/02_spa/06_cream/cream_") + n + ".png");
        files.push_back(std::string("game/02_spa/04_cuke/") + n + "/cuke01.png");
        files.push_back(std::string("game/02_spa/04_cuke/") + n + "/cukeTake01.png");
    }
    for (const std::string& file : files)
        EXPECT_TRUE(decodePng(resourcesDir() / file).ok) << file;
    const PngInfo mask = decodePng(resourcesDir() / "game/02_spa/03_mask/mask_002.png");
    const PngInfo face = decodePng(resourcesDir() / "game/02_spa/03_mask/mask_001.png");
    // The second colour is measured against the first. Were the sizes to differ, swapping the
    // picture on the node would change the shape that is painted.
    EXPECT_EQ(mask.width, face.width) << "a colour paints the same face shape";
    EXPECT_EQ(mask.height, face.height);
}

// The caption table has the words of the voiced lines, with the speaker.
TEST(Resources, CaptionTableHoldsTheVoicedLines) {
    ASSERT_TRUE(exists("configXml/CaptionTemplate.xml"));
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((resourcesDir() / "configXml/CaptionTemplate.xml").c_str()),
              tinyxml2::XML_SUCCESS);
    int rows = 0;
    bool welcome = false;
    for (auto* row = doc.FirstChildElement("XML_TABLE")->FirstChildElement("Row"); row;
         row = row->NextSiblingElement("Row")) {
        ++rows;
        const char* key = row->Attribute("Key");
        // The key is used as a path and as a string right below, which a null pointer would not
        // survive.
        ASSERT_NE(key, nullptr);
        // The key is the path of the voice file itself, relative to the resources, so a row whose
        // recording was renamed or dropped is found here.
        EXPECT_TRUE(exists(key)) << "a caption for a voice that was not cooked: " << key;
        EXPECT_NE(row->Attribute("Text"), nullptr) << key;
        // One known row is followed down to its speaker. The flag stays false if the row is absent
        // or names somebody else.
        if (std::string(key) == "sound/welcome.mp3")
            welcome = std::string(row->Attribute("Speaker")) == "Mira";
    }
    // Guards against a table that parses but has lost most of its rows, since the loop itself
    // would accept an empty one.
    EXPECT_GT(rows, 20);
    EXPECT_TRUE(welcome);
}

// The survey's older-shape layouts with the buttons the survey looks up, and the pictures of both
// colours of the ten-key pad.
TEST(Resources, SurveyLayoutsAndTheirKeyPads) {
    // One list for both colours of the pad: the two layouts must carry the same 13 names, because
    // they are looked up in the same way.
    const std::vector<std::string> pad = {"btnOK", "btnCancel", "textAge", "num0", "num1", "num2", "num3",
                                          "num4",  "num5",      "num6",    "num7", "num8", "num9"};
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"playerSurvey/gender/gender.json", {"btnGirl", "btnBoy"}},
        {"playerSurvey/age_pink/age_pink.json", pad},
        {"playerSurvey/age_green/age_green.json", pad},
    };
    for (const auto& [layout, names] : cases) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(exists(layout));
        std::ifstream in(resourcesDir() / layout);
        // These layouts are searched as raw text instead of being read with readLayout(). The
        // search therefore depends on how the file is written: a name must follow "name": after
        // exactly one space. The closing quote is part of the search, so "num1" would not be
        // satisfied by a longer name that begins alike.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"widgetTree\""), std::string::npos);
        for (const std::string& name : names)
            EXPECT_NE(text.find("\"name\": \"" + name + "\""), std::string::npos) << name;
    }
    // Two colours with five pictures each, ten files under the same names in both folders.
    for (const char* colour : {"age_pink", "age_green"}) {
        for (const char* picture : {"card", "field", "key", "ok", "cancel"}) {
            const std::string file = std::string("playerSurvey/") + colour + "/" + picture + ".png";
            EXPECT_TRUE(decodePng(resourcesDir() / file).ok) << file;
        }
    }
}

TEST(Resources, LevelUpPicturesSitBesideTheKissPicture) {
    for (const char* name : {"level1.png", "level2.png", "kiss.png"}) {
        const PngInfo png = decodePng(resourcesDir() / "game/11_ui/level" / name);
        EXPECT_TRUE(png.ok) << name << ": " << png.error;
    }
    for (const char* name :
         {"game/11_ui/map/heart001.png", "game/11_ui/map/levelTips.png", "game/11_ui/level/number.png"})
        EXPECT_TRUE(decodePng(resourcesDir() / name).ok) << name;
    const PngInfo digits = decodePng(resourcesDir() / "game/11_ui/level/number.png");
    // Ten digits side by side in one strip: at 60 pixels per cell the width is 600. A strip of
    // another width would shift the cells and cut the digits in the wrong places.
    EXPECT_EQ(digits.width, 600u) << "ten cells of 60";
    EXPECT_EQ(digits.height, 70u);
}

// The story swaps the line picture by number inside the dialogue picture's folder.
TEST(Resources, StoryLinePicturesAndTheBoySkeleton) {
    for (const char* line :
         {"001", "001_001", "002", "003", "004", "005", "006", "007", "008", "009", "010"}) {
        const PngInfo png = decodePng(resourcesDir() / "game/11_ui/story" / (std::string(line) + ".png"));
        EXPECT_TRUE(png.ok) << line << ": " << png.error;
    }
    const fs::path boy = resourcesDir() / "game/spine/boy/boy";
    // The loader is built on the atlas and the reader on the loader, so a missing atlas has to
    // stop the test before it is dereferenced.
    auto atlas = eng::skel::Atlas::createFromFile(boy.string() + ".atlas", nullptr);
    ASSERT_NE(atlas, nullptr);
    eng::skel::AtlasAttachmentFactory loader(*atlas);
    eng::skel::SkeletonReader reader(loader);
    auto data = reader.readSkeletonDataFile(boy.string() + ".json");
    ASSERT_NE(data, nullptr) << reader.getError();
    for (const char* name : {"aniWalk", "aniIdle"})
        EXPECT_NE(data->findAnimation(name), nullptr) << name;
}

TEST(Resources, LoadingLayoutLoopsItsAnimation) {
    const LayoutInfo info = readLayout(resourcesDir() / "game/json/loading.json");
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_NE(std::find(info.animationNames.begin(), info.animationNames.end(), "aniLoading"),
              info.animationNames.end());
    // An animation can have a name and a range of frames while no timeline stands behind it; the
    // loading screen would then stand still.
    EXPECT_FALSE(info.timelineTags.empty()) << "aniLoading must move something";
}

// Spine atlases: every page exists and decodes, and no region pokes out of its page.
TEST(Resources, AtlasPagesDecodeAndHoldTheirRegions) {
    for (const std::string& f : filesWithExtension(".atlas")) {
        SCOPED_TRACE(f);
        const AtlasInfo atlas = readAtlas(resourcesDir() / f);
        ASSERT_TRUE(atlas.ok) << atlas.error;
        EXPECT_GT(atlas.regions, 0);
        for (const std::string& page : atlas.pages) {
            // Page names are relative to the folder of the atlas that lists them, not to the
            // resources folder.
            const fs::path p = (resourcesDir() / f).parent_path() / page;
            EXPECT_TRUE(decodePng(p).ok) << page;
        }
    }
}

// Property lists parse; a particle file's texture sits beside it or is embedded.
TEST(Resources, PropertyListsParseAndParticlesHaveTextures) {
    for (const std::string& f : filesWithExtension(".plist")) {
        SCOPED_TRACE(f);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((resourcesDir() / f).c_str()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
        const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist");
        ASSERT_NE(dict, nullptr);
        dict = dict->FirstChildElement("dict");
        ASSERT_NE(dict, nullptr);
        std::map<std::string, std::string> values;
        // In a property list, keys and values are siblings that take turns. The next element of
        // whatever name is the value, and the loop then jumps to the next key. A value that holds
        // nested elements rather than text is stored as an empty string.
        for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k;
             k = k->NextSiblingElement("key")) {
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (v && k->GetText()) values[k->GetText()] = v->GetText() ? v->GetText() : "";
        }
        // Having this key is what marks a list as a particle file. Other property lists are done
        // once their outer structure has been checked.
        if (values.count("maxParticles")) {
            const std::string texture = values["textureFileName"];
            const bool embedded = !values["textureImageData"].empty();
            // A texture may be held inside the list itself, and then no picture file is needed.
            // Otherwise the name is resolved against the folder of the list.
            EXPECT_TRUE(embedded || fs::is_regular_file((resourcesDir() / f).parent_path() / texture))
                << "particle texture " << texture << " is missing";
            EXPECT_GT(std::atof(values["maxParticles"].c_str()), 0.0);
        }
    }
}

// XML tables: one XML_TABLE root, rows with attributes, no key twice; the messages the game asks for.
TEST(Resources, MessageTablesHoldTheGameMessages) {
    // Both languages go through the same checks, so a message that is present in one table only is
    // reported for the other.
    const char* const tables[] = {"configXml/MessageTemplate.xml", "configXml/MessageTemplate_Korean.xml"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((resourcesDir() / table).c_str()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
        const tinyxml2::XMLElement* root = doc.FirstChildElement("XML_TABLE");
        ASSERT_NE(root, nullptr);
        std::map<std::string, std::string> texts;
        for (const tinyxml2::XMLElement* row = root->FirstChildElement(); row;
             row = row->NextSiblingElement()) {
            const tinyxml2::XMLAttribute* first = row->FirstAttribute();
            ASSERT_NE(first, nullptr);
            // The key is read as the first attribute of the row, so the order of attributes
            // matters: a row that begins with Text fails even if it has a Key further on.
            EXPECT_STREQ(first->Name(), "Key");
            // The emplace keeps the first text and reports false when the key is already there. A
            // row without a Text attribute is stored as empty, which is a failure only for the
            // messages listed below.
            EXPECT_TRUE(
                texts.emplace(first->Value(), row->Attribute("Text") ? row->Attribute("Text") : "").second)
                << "key twice: " << first->Value();
        }
        for (const char* key :
             {"msg:gohome", "msg:reset", "snapshot:share", "snapshot:email", "snapshot:photos"}) {
            // Tested before the text is read, since the square brackets would otherwise create the
            // missing key with an empty text.
            ASSERT_EQ(texts.count(key), 1u) << key;
            EXPECT_FALSE(texts[key].empty()) << key;
        }
    }
}

// The game's own readers accept what the cooker wrote.
TEST(Resources, ParticleFilesReadWithTheGameReader) {
    const auto files = filesWithExtension(".plist");
    int particles = 0;
    for (const std::string& f : files) {
        // Only lists in the particles folder are meant for this reader; the counter makes sure
        // that at least one of them was really read.
        if (f.rfind("particles/", 0) != 0) continue;
        SCOPED_TRACE(f);
        ++particles;
        const fs::path path = resourcesDir() / f;
        const auto dict = eng::PropertyList::parseFile(path.string());
        ASSERT_TRUE(dict.has_value());
        const auto config = eng::ParticleConfig::fromDictionary(*dict, f);
        ASSERT_TRUE(config.has_value());
        // Zero particles, no lifetime or no emission would each give an effect that parses well
        // and shows nothing.
        EXPECT_GT(config->maxParticles, 0);
        EXPECT_GT(config->life, 0.f);
        EXPECT_GT(config->emissionRate, 0.f);
        // Stricter than the plain check of property lists: here a file name is demanded even if
        // the picture is embedded, because the texture is decoded from that file.
        ASSERT_FALSE(config->textureFileName.empty());
        const PngInfo texture = decodePng(path.parent_path() / config->textureFileName);
        EXPECT_TRUE(texture.ok) << config->textureFileName << ": " << texture.error;
    }
    EXPECT_GT(particles, 0);
}

// Every particle effect the phases play by name.
TEST(Resources, NamedParticleEffectsExist) {
    const char* const names[] = {
        "dressup_001",   "dressup_002",   "dressup_003", "makeup_004", "makeup_star01", "makeup_star02",
        "makeup_star03", "makeup_star04", "map_001",     "map_002",    "map_003",       "map_004",
        "map_005",       "show_001",      "show_002",    "show_004",   "show_005",      "show_006",
        "show_007",      "show_008_01",   "show_008_02", "show_010",   "show_012",      "show_013",
        "show_014",      "spa_001",       "spa_002",     "spa_003",    "spa_004",       "spa_005",
        "spa_shower",    "spa_water_001", "welcome_play"};
    // A name stands for one file: "spa_shower" must be particles/spa_shower.plist.
    for (const char* name : names)
        EXPECT_TRUE(exists(std::string("particles/") + name + ".plist")) << name;
}

TEST(Resources, SkeletonsReadWithTheGameRuntime) {
    const auto atlases = filesWithExtension(".atlas");
    ASSERT_FALSE(atlases.empty());
    for (const std::string& f : atlases) {
        SCOPED_TRACE(f);
        const fs::path atlasPath = resourcesDir() / f;
        fs::path jsonPath = atlasPath;
        // Atlas and skeleton are paired by name: dog.atlas expects dog.json in the same folder.
        jsonPath.replace_extension(".json");
        ASSERT_TRUE(fs::is_regular_file(jsonPath)) << "an atlas without its skeleton";
        auto atlas = eng::skel::Atlas::createFromFile(atlasPath.string(), nullptr);
        ASSERT_NE(atlas, nullptr);
        EXPECT_FALSE(atlas->getRegions().empty());
        eng::skel::AtlasAttachmentFactory loader(*atlas);
        eng::skel::SkeletonReader reader(loader);
        auto data = reader.readSkeletonDataFile(jsonPath.string());
        ASSERT_NE(data, nullptr) << reader.getError();
        // The loop below and its lookups go through the default skin, so a skeleton without one
        // has to end the test here.
        ASSERT_NE(data->defaultSkin, nullptr);
        // A slot whose setup attachment is not in the default skin would show nothing.
        for (const auto& slot : data->slots) {
            // A slot may start out empty and be filled later, in which case there is no name to
            // look up.
            if (slot->attachmentName.empty()) continue;
            // Looked up by slot index and name together, so an attachment of the right name that
            // sits under another slot does not count.
            EXPECT_NE(data->defaultSkin->getAttachment(slot->index, slot->attachmentName), nullptr)
                << "slot " << slot->name << " shows the missing attachment " << slot->attachmentName;
        }
    }
    // The title skeleton carries the entrance and the loop the home page plays.
    const fs::path title = resourcesDir() / "game/spine/title/title";
    // New objects are made here because those of the loop belong to a single turn and are gone by
    // now.
    auto atlas = eng::skel::Atlas::createFromFile(title.string() + ".atlas", nullptr);
    ASSERT_NE(atlas, nullptr);
    eng::skel::AtlasAttachmentFactory loader(*atlas);
    eng::skel::SkeletonReader reader(loader);
    auto data = reader.readSkeletonDataFile(title.string() + ".json");
    ASSERT_NE(data, nullptr) << reader.getError();
    for (const char* name : {"aniIn", "aniIdle"})
        EXPECT_NE(data->findAnimation(name), nullptr) << name;
}

TEST(Resources, FontsDrawTextWithTheGameRasterizer) {
    const auto fonts = filesWithExtension(".ttf");
    ASSERT_FALSE(fonts.empty());
    for (const std::string& f : fonts) {
        SCOPED_TRACE(f);
        // The request is made anew for each font, with the same text and size, so the bounds on
        // width and ink below apply to all of them alike.
        eng::TextRasterRequest request;
        request.text = "Sweet Days 123";
        request.font = (resourcesDir() / f).string();
        request.fontSize = 24.f;
        eng::RasterizedText text;
        ASSERT_TRUE(eng::TextRasterizer::rasterize(request, text));
        ASSERT_FALSE(text.empty());
        // Fourteen characters at size 24 must come out wider than 100 pixels, which a font that
        // lacks most of the letters would hardly reach.
        EXPECT_GT(text.width, 100);
        size_t inked = 0;
        // Pixels take four bytes, and the loop looks at the fourth of each: indexes 3, 7, 11 and
        // so on. A comparison yields 1 or 0, so the sum counts the pixels above half strength.
        for (size_t i = 3; i < text.pixels.size(); i += 4)
            inked += text.pixels[i] > 128;
        EXPECT_GT(inked, 200u);
    }
}

TEST(Resources, BitmapFontsLoadWithTheGameReaderAndStayOnTheirPages) {
    const auto fonts = filesWithExtension(".fnt");
    ASSERT_FALSE(fonts.empty());
    for (const std::string& f : fonts) {
        SCOPED_TRACE(f);
        const fs::path path = resourcesDir() / f;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const auto font = eng::BitmapFont::parse(text.str(), path.string());
        ASSERT_NE(font, nullptr);
        // With a single page, each glyph can be measured against one picture and one pair of sizes
        // below.
        ASSERT_EQ(font->getPages().size(), 1u);
        // The parsed page name may be absolute or relative. A relative one is taken from the
        // folder of the font file.
        const fs::path pagePath = fs::path(font->getPages()[0]).is_absolute()
                                      ? fs::path(font->getPages()[0])
                                      : path.parent_path() / font->getPages()[0];
        const PngInfo page = decodePng(pagePath);
        ASSERT_TRUE(page.ok) << pagePath << ": " << page.error;
        // Glyph positions refer to the page size that the font states, so the real picture must
        // have exactly that size or the cuts would land elsewhere.
        EXPECT_EQ(static_cast<int>(page.width), font->getScaleW());
        EXPECT_EQ(static_cast<int>(page.height), font->getScaleH());
        EXPECT_GT(font->getBase(), 0);
        // The base line is measured from the top of the line, so it cannot lie below the line's
        // full height.
        EXPECT_GE(font->getLineHeight(), font->getBase());
        // Samples both ends of the capitals, the small letters and the digits, plus two marks; a
        // set cut short at either end is noticed without testing each character.
        for (char32_t c : std::u32string_view(U"AZaz09!?")) {
            const eng::BitmapGlyph* g = font->findGlyph(c);
            ASSERT_NE(g, nullptr) << static_cast<uint32_t>(c);
            EXPECT_GT(g->xAdvance, 0);
            EXPECT_GE(g->x, 0);
            EXPECT_GE(g->y, 0);
            // The right edge may touch the page border but not pass it: on a page 256 wide, a
            // glyph 20 wide may start at 236 at the latest.
            EXPECT_LE(g->x + g->width, font->getScaleW());
            EXPECT_LE(g->y + g->height, font->getScaleH());
        }
    }
}

namespace {

// Loads a skeleton and leaves its atlas and loader with the caller, who must keep both for as long
// as the data is in use. Null means that the atlas or the skeleton could not be read; in the
// second case the atlas and loader are already filled in. The path comes without an extension.
std::unique_ptr<eng::skel::SkeletonData>
readCookedSkeleton(const std::string& path, std::unique_ptr<eng::skel::Atlas>& atlas,
                   std::unique_ptr<eng::skel::AtlasAttachmentFactory>& loader) {
    atlas = eng::skel::Atlas::createFromFile((resourcesDir() / (path + ".atlas")).string(), nullptr);
    if (!atlas) return nullptr;
    loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*atlas);
    eng::skel::SkeletonReader reader(*loader);
    return reader.readSkeletonDataFile((resourcesDir() / (path + ".json")).string());
}

} // namespace

// The heroine is dressed slot by slot, so every slot the dressing tables fill must be there, each
// with a frame (its setup attachment) that the garment pictures are sized by; her hair is a skin
// per style of the bar; the companions hang on her bones.
TEST(Resources, HeroineSkeletonHasEverySlotBoneSkinAndAnimation) {
    // Declared before the data so that they are destroyed after it.
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader;
    auto data = readCookedSkeleton("game/spine/mira/mira", atlas, loader);
    ASSERT_NE(data, nullptr);
    for (const char* slot :
         {"face",    "yanying",  "s",       "s01",        "s02",        "x",       "x01",
          "t",       "t01",      "t02",     "t03",        "t04",        "t05",     "shoe",
          "tiara",   "necklace", "earings", "bracelet01", "bracelet02", "prop_01", "prop_02",
          "prop_03", "prop_05",  "prop01",  "prop02"}) {
        // Names are taken exactly as written: "prop_01" and "prop01" are two different slots, and
        // both are needed.
        const eng::skel::SlotData* found = data->findSlot(slot);
        ASSERT_NE(found, nullptr) << slot;
        const eng::skel::Attachment* frame =
            data->defaultSkin->getAttachment(found->index, found->attachmentName);
        EXPECT_NE(frame, nullptr) << slot << " has no frame for its pictures";
    }
    for (const char* bone : {"dog", "qiqiu"})
        EXPECT_NE(data->findBone(bone), nullptr) << bone;
    // Styles run from hair01 to hair10, as many as the hair bar offers in the dress-up test below.
    // The two numbers have to be changed together.
    for (int style = 1; style <= 10; ++style) {
        char skin[8];
        std::snprintf(skin, sizeof skin, "hair%02d", style);
        EXPECT_NE(data->findSkin(skin), nullptr) << skin;
    }
    for (const char* animation : {"aniIdle", "aniSpecial", "aniWalk", "aniTalk"})
        EXPECT_NE(data->findAnimation(animation), nullptr) << animation;

    for (const char* companion : {"game/spine/ellie/ellie", "game/spine/dog/dog", "game/spine/qiqiu/qiqiu"}) {
        // Each companion gets its own pair, which lives until the end of its turn, just longer
        // than the data read through it.
        std::unique_ptr<eng::skel::Atlas> a;
        std::unique_ptr<eng::skel::AtlasAttachmentFactory> l;
        auto other = readCookedSkeleton(companion, a, l);
        ASSERT_NE(other, nullptr) << companion;
        EXPECT_NE(other->findAnimation("aniIdle"), nullptr) << companion;
    }
}

// The dress-up bars offer items by number; every item of every bar has its thumbnail and every
// slot picture the dressing tables put on for it.
TEST(Resources, EveryItemOfTheDressUpBarsHasItsPictures) {
    const LayoutInfo info = readLayout(resourcesDir() / "game/json/06_dressup001.json");
    ASSERT_TRUE(info.ok) << info.error;
    const std::vector<std::string>& words = MUtils::getDressCategories();
    // How many items each bar offers, 140 in all. A category that the game lists but this table
    // lacks makes at() throw and so fails the test instead of being skipped.
    const std::map<std::string, int> offered = {
        {"hair", 10},     {"dress", 15},    {"waist", 15}, {"pants", 10},   {"shoe", 10},
        {"bracelet", 16}, {"necklace", 16}, {"tiara", 16}, {"earings", 16}, {"prop", 16}};
    for (size_t i = 0; i < words.size(); ++i) {
        char bar[40];
        // The number in the bar's name comes from the category's place in the game's list, counted
        // from 1. Reordering that list therefore calls for renamed nodes in the layout.
        std::snprintf(bar, sizeof bar, "%sScrollView%03zu", words[i].c_str(), i + 1);
        EXPECT_NE(std::find(info.nodeNames.begin(), info.nodeNames.end(), bar), info.nodeNames.end()) << bar;
        for (int n = 1; n <= offered.at(words[i]); ++n) {
            char thumbnail[64];
            // Item numbers have three digits and start at 1: the second shoe is
            // game/04_dressUp/thumb/shoe/002.png.
            std::snprintf(thumbnail, sizeof thumbnail, "game/04_dressUp/thumb/%s/%03d.png", words[i].c_str(),
                          n);
            EXPECT_TRUE(decodePng(resourcesDir() / thumbnail).ok) << thumbnail;
            // The slot pictures come from the game's own table, so the test follows changes made
            // there. An item for which the table returns nothing is checked by its thumbnail
            // alone.
            for (const MUtils::SlotPicture& picture : MUtils::getDressPictures(words[i], n))
                EXPECT_TRUE(decodePng(resourcesDir() / picture.file).ok)
                    << words[i] << " " << n << ": " << picture.file;
        }
    }
    for (const char* picture :
         {"game/04_dressUp/bg.png", "game/04_dressUp/ui/up.png", "game/04_dressUp/ui/down.png",
          "button/map.png", "button/camera.png", "button/reset.png"})
        EXPECT_TRUE(decodePng(resourcesDir() / picture).ok) << picture;
}
