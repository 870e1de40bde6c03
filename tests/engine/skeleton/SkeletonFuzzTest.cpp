/*
 * Puts hostile numbers into skeleton JSON and plays whatever still loads. Each input is first read
 * and played unchanged, then goes through 150 rounds of three number swaps. A changed text must
 * either fail with an error that names its source or give data that survives the playback helper.
 * One atlas and one attachment factory serve all rounds, while the reader is new each time, so an
 * error text belongs to its own round.
 */
#include "SkeletonTestSupport.h"

#include "engine/skeleton/AnimationPlayer.h"
#include "engine/skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>

using namespace eng::skel;

namespace {

// A file that cannot be opened gives an empty string, which the test checks for before it mutates
// anything.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Plays every animation of `data` for a while and measures the bounds; must not crash.
void exercise(SkeletonData& data) {
    Skeleton skeleton(data);
    AnimationMixes stateData(data);
    // With a default mix, switching animations on track 0 exercises the blending of two animations
    // as well as plain playback.
    stateData.setDefaultMix(0.1f);
    AnimationPlayer state(stateData);
    for (const auto& animation : data.animations) {
        state.setAnimation(0, animation.get(), true);
        for (int frame = 0; frame < 6; ++frame) {
            state.update(0.13f);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
        (void)skeleton.getBounds();
    }
    for (const auto& skin : data.skins)
        skeleton.setSkin(skin.get());
}

} // namespace

// Real files with numbers swapped for hostile ones: every result is either a clean error or data
// that plays. (Run it under the sanitizer build to see out-of-range access.)
TEST(SkeletonFuzz, HostileNumbersInRealFilesNeverCrash) {
    auto atlas = Atlas::createFromFile(skeltest::kSpineboyDir + "spineboy.atlas", nullptr);
    ASSERT_NE(atlas, nullptr);
    AtlasAttachmentFactory loader(*atlas);
    const float hostile[] = {-1.f, 0.f, 1e30f, -1e30f, 65536.f, 3.5f, 2.f, 17.f, 1e9f, -7.f};
    // The fixed seed makes mt19937 give the same sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261223);
    int loaded = 0, rejected = 0;
    // A small rig with a path constraint and a weighted path, which the real files lack.
    const std::string pathRig = R"({"bones":[{"name":"root"},{"name":"b1","parent":"root","length":50},
        {"name":"b2","parent":"b1","x":50,"length":50},{"name":"b3","parent":"root","x":5}],
        "slots":[{"name":"path","bone":"root","attachment":"p"}],
        "skins":[{"name":"default","attachments":{"path":{"p":{"type":"path","closed":true,"vertexCount":6,
          "vertices":[1,0,0,-10,1, 1,0,0,0,1, 2,0,0,10,0.5,3,0,10,0.5, 1,3,0,290,1, 1,3,0,300,1, 1,3,0,310,1],
          "lengths":[300,600]}}}}],
        "path":[{"name":"follow","bones":["b1","b2"],"target":"path","rotateMode":"chainScale","spacingMode":"percent",
          "spacing":0.1,"position":0.2}],
        "animations":{"go":{"path":{"follow":{"position":[{"position":0},{"time":1,"position":1}],
          "mix":[{"rotateMix":0.5}]}},"bones":{"b3":{"translate":[{"x":1},{"time":1,"x":20}]}}}}})";
    // "path" selects the inline rig instead of a file. Its weighted vertices give a bone count,
    // then bone index, x, y and weight for each bone: 2,0,0,10,0.5,3,0,10,0.5 is one vertex shared
    // equally by bones 0 and 3, and bone 3 is the b3 that "go" moves.
    for (const char* file : {"spineboy-ess.json", "spineboy-pro.json", "path"}) {
        const std::string original =
            std::string(file) == "path" ? pathRig : readText(skeltest::kSpineboyDir + file);
        ASSERT_FALSE(original.empty());
        std::vector<std::pair<size_t, size_t>> numbers; // position, length
        // Matches digits anywhere, also inside names: the 1 of "b1" is a candidate, and turning it
        // into -1 leaves a bone reference that no longer matches. The sign belongs to the match,
        // so -10 is replaced whole.
        const std::regex number(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
        for (auto it = std::sregex_iterator(original.begin(), original.end(), number);
             it != std::sregex_iterator(); ++it)
            numbers.emplace_back(static_cast<size_t>(it->position()), static_cast<size_t>(it->length()));
        ASSERT_GT(numbers.size(), 30u);
        {
            SkeletonReader reader(loader);
            auto unchanged = reader.readSkeletonData(original, file);
            ASSERT_NE(unchanged, nullptr) << reader.getError();
            exercise(*unchanged);
        }
        for (int round = 0; round < 150; ++round) {
            std::string text = original;
            // Replace from the back so earlier positions stay valid.
            std::vector<size_t> picks;
            for (int k = 0; k < 3; ++k)
                picks.push_back(random() % numbers.size());
            std::sort(picks.rbegin(), picks.rend());
            for (size_t pick : picks) {
                char value[32];
                // %g writes short forms that are valid JSON numbers, such as 1e+30 or 3.5, and
                // they fit the buffer.
                std::snprintf(value, sizeof value, "%g", hostile[random() % std::size(hostile)]);
                text.replace(numbers[pick].first, numbers[pick].second, value);
            }
            SkeletonReader reader(loader);
            auto data = reader.readSkeletonData(text, "mutated.json");
            if (!data) {
                EXPECT_NE(reader.getError().find("mutated.json"), std::string::npos);
                ++rejected;
                continue;
            }
            ++loaded;
            exercise(*data);
        }
    }
    // If every round were rejected, no changed data would ever be played and the test would pass
    // without testing playback.
    EXPECT_GT(loaded, 0);
    RecordProperty("loaded", loaded);
    RecordProperty("rejected", rejected);
}
