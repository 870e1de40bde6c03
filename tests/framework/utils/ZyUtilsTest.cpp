/*
 * Exercises the ZyUtils helpers for time, text, file names, angles, node trees, particles and
 * screen units, together with the delayed calls kept by ZyUtilsTimer. Tests that depend on time
 * install a VirtualClock through a ScopedClock or step frames with sdtest::Harness, so they do not
 * wait for real time. Many tests walk a table of inputs and expected results and print the input
 * when a case fails. The click times and the delayed call counter are static and outlive a single
 * test, so those tests use a key of their own or compare against a starting count.
 */
#include "TempFolder.h"
#include "TestHarness.h"

#include "engine/events/Scheduler.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/utils/ZyUtils.h"
#include "framework/utils/ZyUtilsTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using eng::Vec2;

TEST(ZyUtilsTime, MillisecondReadsTheEngineClock) {
    eng::VirtualClock clock(1'000'000);
    eng::ScopedClock guard(clock);
    EXPECT_EQ(ZyUtils::millisecond(), 1'000'000);
    // The clock advances in seconds, so this adds 12.5 ms. The half millisecond separates
    // truncation (12) from rounding up (13).
    clock.advance(0.0125);
    EXPECT_EQ(ZyUtils::millisecond(), 1'000'012); // truncated
}

TEST(ZyUtilsTime, CanClickMeasuresFromTheLastAcceptedCall) {
    eng::VirtualClock clock(5'000'000);
    eng::ScopedClock guard(clock);
    // Accepted times are stored in a static map, so a key already used in this process could make
    // the first call at 0 ms fail.
    const std::string key =
        "test:canClick:" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    struct Step {
        int64_t atMs;
        bool expected;
    };
    // The interval must be exceeded, not just reached: 3000 is refused and 3001 accepted. Refused
    // calls do not restart the wait, or the one at 3000 would block 3001. The accepted call at
    // 3001 becomes the new base, so 6001 (3000 later) fails and 6002 (3001 later) passes.
    const Step steps[] = {{0, true}, {1, false}, {3000, false}, {3001, true}, {6001, false}, {6002, true}};
    for (const Step& s : steps) {
        // setElapsed places the clock relative to its start value and does not add to the previous
        // step, which is why the table holds absolute offsets.
        clock.setElapsed(s.atMs / 1000.0);
        EXPECT_EQ(ZyUtils::canClick(key, 3000), s.expected) << "at " << s.atMs;
    }
    // Unrelated keys never block each other.
    EXPECT_TRUE(ZyUtils::canClick(key + ":other", 3000));
    // The map keeps the clock reading of the last accepted call, here the step at 6002. The call
    // with the other key left it alone.
    EXPECT_EQ(ZyUtils::s_canClickLastTimeMap[key], 5'000'000 + 6002);
}

TEST(ZyUtilsTime, RandomIntStaysInRangeAndFollowsTheSeed) {
    // No integer satisfies 0 <= v < 0, so a bound of 0 has its own defined result.
    EXPECT_EQ(ZyUtils::randomInt(0), 0);
    srand48(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        int v = ZyUtils::randomInt(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
        first.push_back(v);
    }
    // Seeding again with the same value must replay the sequence, which ties randomInt to the
    // srand48 generator. Drawing from another source would break this loop.
    srand48(42);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ZyUtils::randomInt(7), first[static_cast<size_t>(i)]);
    // A function returning one fixed number would pass both the range check and the replay check,
    // so this rules it out.
    EXPECT_NE(std::count(first.begin(), first.end(), first[0]), 200); // not a constant
}

TEST(ZyUtilsTimer, DelayedCallsRunOnceOnTheFrameTheirDelayHasPassed) {
    sdtest::Harness harness; // 60 frames per second
    eng::Scene* scene = harness.runScene();
    std::vector<std::string> ran;
    float seenDt = 0.f;
    // The counter may already include calls from earlier tests, so the checks below use the
    // difference from this value.
    const unsigned before = ZyUtilsTimer::getDelayedCallCount();
    // Both callbacks capture locals by reference, so they have to run before this test returns.
    ZyUtils::delayExecute(0.f, [&](float dt) {
        ran.push_back("now");
        seenDt = dt;
    });
    float laterDt = 0.f;
    ZyUtils::delayExecute(0.1f, [&](float dt) {
        ran.push_back("later");
        laterDt = dt;
    });
    EXPECT_EQ(ZyUtilsTimer::getDelayedCallCount(), before + 2);
    // The key ends in the counter value reached by the call: if before is 0, the 0.1 s call is
    // _utilsTimer2. Its target is the ZyUtilsTimer singleton and not a node of the scene, which
    // lets it survive replaceScene below.
    const std::string key = "_utilsTimer" + std::to_string(before + 2);
    EXPECT_TRUE(eng::Stage::getInstance().getScheduler().isScheduled(key, ZyUtilsTimer::getInstance()));

    // A delay of 0 is due on the first stepped frame, and the callback receives that frame's 1/60
    // s.
    harness.stepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    EXPECT_NEAR(seenDt, 1.f / 60.f, 1e-4);
    harness.stepFrames(4); // 5 frames: 0.083 s
    EXPECT_EQ(ran.size(), 1u);
    // The call outlives the scene that asked for it.
    eng::Stage::getInstance().replaceScene(eng::Scene::create());
    // This makes 7 frames, about 0.117 s. Six frames are nominally exactly 0.1 s, where float
    // rounding could decide either way, so the check waits one frame more.
    harness.stepFrames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "later"}));
    EXPECT_NEAR(laterDt, 1.f / 60.f, 1e-4) << "the frame's time step, not the delay";
    // Twenty more frames cover about 0.33 s, over three times the delay, so a repeating call would
    // show up here. The key must also be gone from the scheduler afterwards.
    harness.stepFrames(20);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_FALSE(eng::Stage::getInstance().getScheduler().isScheduled(key, ZyUtilsTimer::getInstance()));
    (void)scene;
}

TEST(ZyUtilsText, StringAddIntWidths) {
    struct Case {
        int n, width;
        const char* expected;
    };
    // Width is a minimum: 123 with width 2 keeps its three digits. The sign counts towards it, so
    // -4 with width 3 becomes -04. Width 10 pads with spaces, nine of them before the 5, where
    // width 3 pads with zeros.
    const Case cases[] = {{5, 3, "item005"},   {5, 0, "item5"}, {5, 10, "item         5"},
                          {123, 2, "item123"}, {7, 1, "item7"}, {-4, 3, "item-04"}};
    for (const Case& c : cases) {
        std::string text = "item";
        ZyUtils::stringAddInt(text, c.n, c.width);
        EXPECT_EQ(text, c.expected);
        // The overload that returns a new string must agree with the one that edits its argument.
        EXPECT_EQ(ZyUtils::stringAddInt("item", c.n, c.width), c.expected);
    }
}

TEST(ZyUtilsText, ReplaceAndReplaceAll) {
    std::string text = "a-b-c";
    // Replaces the first match and reports whether there was one. An empty search text counts as
    // not found and leaves the string unchanged.
    EXPECT_TRUE(ZyUtils::replace(text, "-", "+"));
    EXPECT_EQ(text, "a+b-c");
    EXPECT_FALSE(ZyUtils::replace(text, "x", "y"));
    EXPECT_FALSE(ZyUtils::replace(text, "", "y"));
    EXPECT_EQ(text, "a+b-c");
    EXPECT_EQ(ZyUtils::replace("one two two", "two", "2"), "one 2 two");

    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // In the second case "aab" first turns into "ab"; searching from the front again finds another
    // match and leaves "b". A single forward pass would stop at "ab". Restarting that way with "a"
    // to "aa" would never end, hence the separate rule for a replacement that contains the
    // searched text.
    const Case cases[] = {
        {"a-b-c", "-", "", "abc"},
        {"aab", "ab", "b", "b"}, // restarts from the front: new occurrences are replaced too
        {"x.y.z", ".", "/", "x/y/z"},
        {"ab", "a", "aa", "aab"}, // a replacement holding the searched text is replaced once
        {"abc", "", "z", "abc"},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        ZyUtils::replaceAll(t, c.from, c.to);
        EXPECT_EQ(t, c.expected) << c.text;
    }
}

TEST(ZyUtilsText, Split) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> expected;
    };
    // The second argument is a set of single delimiter characters, not one separator string. Empty
    // pieces are treated unevenly: a leading delimiter yields an empty first piece, while doubled
    // and trailing delimiters add nothing.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "b"}}, {",a", ",", {"", "a"}},   {"a b;c", " ;", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},      {"a,b", ",", {"a", "b"}},
    };
    for (const Case& c : cases) {
        // split appends to the output, so the entry already there has to stay in front. Callers
        // that want a fresh result must pass an empty vector.
        std::vector<std::string> out{"kept"};
        ZyUtils::split(c.text, c.delimiters, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(ZyUtilsText, PrefixSuffixAndEquality) {
    // The explicit std::string arguments pick the string overload, while the bare literals further
    // down reach the one for C strings.
    EXPECT_TRUE(ZyUtils::startWith(std::string("page02"), std::string("page")));
    EXPECT_TRUE(ZyUtils::startWith(std::string("page02"), std::string("")));
    EXPECT_FALSE(ZyUtils::startWith(std::string("pa"), std::string("page")));
    EXPECT_TRUE(ZyUtils::startWith("btnGirl", "btn"));
    EXPECT_FALSE(ZyUtils::startWith("btnGirl", "Girl"));
    EXPECT_TRUE(ZyUtils::endWith(std::string("a.png"), std::string(".png")));
    EXPECT_TRUE(ZyUtils::endWith(std::string("a.png"), std::string("")));
    // The suffix is longer than the text, so subtracting the lengths to find a start position
    // would wrap around in unsigned arithmetic.
    EXPECT_FALSE(ZyUtils::endWith(std::string("png"), std::string(".png")));
    EXPECT_TRUE(ZyUtils::endWith("a.jpg", ".jpg"));
    EXPECT_FALSE(ZyUtils::endWith("a.jpg", ".png"));
    EXPECT_TRUE(ZyUtils::equals(std::string("x"), std::string("x")));
    EXPECT_FALSE(ZyUtils::equals("x", "y"));
    // A null C string compares equal to an empty one.
    EXPECT_TRUE(ZyUtils::equals(nullptr, ""));
}

TEST(ZyUtilsText, ParsePositionAndIntegers) {
    float x = 1, y = 2;
    ZyUtils::parsePositionString("{12.5,-3}", x, y);
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, -3.f);
    ZyUtils::parsePositionCString("{7, 8}", x, y);
    EXPECT_FLOAT_EQ(x, 7.f);
    EXPECT_FLOAT_EQ(y, 8.f);
    for (const char* bad : {"{12}", "", "x", "{}"}) {
        // Both outputs are reset on each pass, since malformed input must leave them as they were.
        // "{12}" shows that a lone number is not half applied: x stays 1 too.
        x = 1, y = 2;
        ZyUtils::parsePositionString(bad, x, y);
        EXPECT_FLOAT_EQ(x, 1.f) << bad;
        EXPECT_FLOAT_EQ(y, 2.f) << bad;
    }
    // x still holds 1 from the last pass of the loop, and a null string must not change it.
    ZyUtils::parsePositionCString(nullptr, x, y);
    EXPECT_FLOAT_EQ(x, 1.f);

    struct Case {
        const char* text;
        std::vector<int> appended;
    };
    // A trailing comma adds no zero and empty text adds nothing. In "-4, 5x" the blank before the
    // 5 is skipped and the x after it ignored.
    const Case cases[] = {{"1,2,30", {1, 2, 30}}, {"1,2,", {1, 2}}, {"", {}}, {"-4, 5x", {-4, 5}}};
    for (const Case& c : cases) {
        std::vector<int> out{9};
        ZyUtils::parseIntString(c.text, out);
        std::vector<int> expected{9};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(ZyUtilsFiles, FileNamesAndSuffixes) {
    EXPECT_EQ(ZyUtils::createFileName("num_", 7, 2), "num_07.png");
    EXPECT_EQ(ZyUtils::createFileName("item", 12, 3, ".jpg"), "item012.jpg");
    EXPECT_EQ(ZyUtils::createFileName("a", 5, 0, ""), "a5");
    // The dot counts towards the 15 characters.
    EXPECT_EQ(ZyUtils::createFileName("a", 1, 1, ".averyveryverylongextension"),
              "a1.averyveryveryl"); // 15 characters kept

    struct Case {
        const char* name;
        const char* suffix;
        const char* removed;
        const char* added; // with an empty extra
    };
    // The added column is the removed column with the suffix placed before its dot. For
    // "x_s_s.png" just the last "_s" is taken off, giving "x_s.png", and adding restores the
    // original. For "a.b_s" removal gives "a.b", so the suffix lands before that dot as "a_s.b".
    const Case cases[] = {
        {"game/btn.png", "_s", "game/btn.png", "game/btn_s.png"},
        {"game/btn_s.png", "_s", "game/btn.png", "game/btn_s.png"},     // never doubled
        {"game/btn", "_s", "game/btn", "game/btn"},                     // no ".": nothing added
        {"game_s/btn.png", "_s", "game_s/btn.png", "game_s/btn_s.png"}, // a "/" after it
        {"a.b_s", "_s", "a.b", "a_s.b"}, // the "." before the suffix: cut to the end
        {"x_s_s.png", "_s", "x_s.png", "x_s_s.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZyUtils::removeFileSuffix(c.name, c.suffix), c.removed) << c.name;
        EXPECT_EQ(ZyUtils::addFileSuffix(c.name, c.suffix, ""), c.added) << c.name;
    }
    // The old suffix goes together with the number behind it: "_c1" is cut up to the dot before
    // "_c3" is put in.
    EXPECT_EQ(ZyUtils::addFileSuffix("hair_c1.png", "_c", 3), "hair_c3.png");
    EXPECT_EQ(ZyUtils::addFileSuffix("hair.png", "_c", "12"), "hair_c12.png");

    // The path keeps its final slash, so path and file name joined give back the input. Without a
    // slash the path is empty.
    EXPECT_EQ(ZyUtils::getFilePath("game/a/b.png"), "game/a/");
    EXPECT_EQ(ZyUtils::getFilePath("b.png"), "");
    EXPECT_EQ(ZyUtils::getFileName("game/a/b.png"), "b.png");
    EXPECT_EQ(ZyUtils::getFileName("b.png"), "b.png");
}

TEST(ZyUtilsFiles, CopyFileReplacesTheTarget) {
    sdtest::TempFolder folder;
    // The explicit length of 5 keeps the zero byte, which would otherwise end the literal. The
    // target starts out longer, so leftover old bytes would show in the comparison.
    const std::string from = folder.write("from.bin", std::string("\x01\x00\x02zz", 5));
    const std::string to = folder.write("to.bin", "old contents that are longer");
    ZyUtils::copyFile(from, to);
    EXPECT_EQ(sdtest::TempFolder::read(to), std::string("\x01\x00\x02zz", 5));
    // A missing source leaves no stale target behind.
    ZyUtils::copyFile(folder / "missing.bin", to);
    EXPECT_FALSE(std::filesystem::exists(to));
    // A failed copy must not create an empty target either.
    ZyUtils::copyFile(folder / "missing.bin", folder / "never.bin");
    EXPECT_FALSE(std::filesystem::exists(folder / "never.bin"));
}

TEST(ZyUtilsFiles, SystemTimeHasFourteenDigits) {
    eng::VirtualClock clock;
    eng::ScopedClock guard(clock);
    const std::string stamp = ZyUtils::getSystemYMDHMS();
    ASSERT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(stamp.substr(0, 4), "2026"); // the virtual clock's date
}

TEST(ZyUtilsAngles, TwoPointRadianAndItsNormalForm) {
    EXPECT_NEAR(ZyUtils::radianToDegree(3.1415927f), 180.f, 1e-4);
    EXPECT_FLOAT_EQ(ZyUtils::twoPointRadian({1, 1}, {0, 0}), std::atan(1.f));
    EXPECT_FLOAT_EQ(ZyUtils::twoPointRadian({0, 5}, {0, 0}), 1.5707964f);
    EXPECT_FLOAT_EQ(ZyUtils::twoPointRadian({0, -5}, {0, 0}), 1.5707964f); // the quirk: not −π/2
    // The plain form takes the arc tangent of the slope, so its results lie between −π/2 and π/2
    // and opposite directions coincide: (-3, 0) gives 0 just as (3, 0) would.
    EXPECT_FLOAT_EQ(ZyUtils::twoPointRadian({-3, 0}, {0, 0}), 0.f);
    EXPECT_FLOAT_EQ(ZyUtils::twoPointRadian({-1, 1}, {0, 0}), -std::atan(1.f));

    const float pi = 3.1415927f;
    struct Case {
        Vec2 a;
        float expected;
    };
    // The normal form covers the full turn from 0 up to, but not including, 2π. For (-1, 1) the
    // plain angle −π/4 gains π and becomes 3π/4; for (1, -1) the same −π/4 gains 2π and becomes
    // 7π/4. Coinciding points give π.
    const Case cases[] = {
        {{0, 1}, pi / 2}, {{-1, 0}, pi},    {{0, -1}, 3 * pi / 2}, {{1, -1}, 7 * pi / 4},  {{0, 0}, pi},
        {{1, 0}, 0.f},    {{1, 1}, pi / 4}, {{-1, 1}, 3 * pi / 4}, {{-1, -1}, 5 * pi / 4},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ZyUtils::twoPointRadianNormal(c.a, {0, 0}), c.expected, 1e-5) << c.a.x << "," << c.a.y;
        // Moving both points by the same offset must not change the angle, since it depends on
        // their difference.
        EXPECT_NEAR(ZyUtils::twoPointRadianNormal(c.a + Vec2{10, 20}, {10, 20}), c.expected, 1e-5);
    }
}

TEST(ZyUtilsAngles, SubDegree) {
    struct Case {
        float a, b, expected;
    };
    // The result is the shorter way round the circle, whatever the order of arguments. For 350 and
    // 10 the plain difference is 340, more than half a turn, so the answer is 360 - 340 = 20.
    const Case cases[] = {{350, 10, 20}, {10, 350, 20}, {90, 90, 0}, {0, 180, 180}, {180, 0, 180},
                          {30, 100, 70}, {100, 30, 70}, {359, 0, 1}, {0, 359, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ZyUtils::subDegree(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ZyUtilsNodes, TreeSearchesAndWorldValues) {
    sdtest::Harness harness;
    eng::Node* root = eng::Node::create();
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    eng::Node* deepA = eng::Node::create();
    eng::Node* deepB = eng::Node::create();
    // The third argument is the tag. Tags 7 and 1 are each used twice in the tree, so the searches
    // below also reveal which match wins.
    root->addChild(a, 0, 1);
    root->addChild(b, 0, 2);
    a->addChild(deepA, 0, 7);
    b->addChild(deepB, 0, 7);
    b->addChild(eng::Node::create(), 0, 1);
    a->setName("page01");
    b->setName("page02");
    deepA->setName("btnGirl");
    deepB->setName("btnBoy");

    EXPECT_EQ(ZyUtils::findChildByTag(root, 7), deepA); // below the first child first
    EXPECT_EQ(ZyUtils::findChildByTag(root, 1), a);     // direct children before anything deeper
    EXPECT_EQ(ZyUtils::findChildByTag(root, 99), nullptr);
    root->setTag(5);
    EXPECT_EQ(ZyUtils::findChildByTag(root, 5), nullptr); // never the node itself
    EXPECT_EQ(ZyUtils::findChildByNameStartWith(root, "page"), a);
    EXPECT_EQ(ZyUtils::findChildByNameStartWith(root, "btn"), deepA);
    // The first branch holds just "btnGirl", so the search has to leave it without a match and go
    // on into the second.
    EXPECT_EQ(ZyUtils::findChildByNameStartWith(root, "btnB"), deepB);
    EXPECT_EQ(ZyUtils::findChildByNameStartWith(root, "nope"), nullptr);
    EXPECT_EQ(ZyUtils::findChildByTag(nullptr, 1), nullptr);

    EXPECT_TRUE(ZyUtils::isVisibleInParent(deepB));
    // Hiding the root leaves deepB's own flag untouched, yet deepB now counts as hidden because
    // its ancestors are checked as well.
    root->setVisible(false);
    EXPECT_FALSE(ZyUtils::isVisibleInParent(deepB));
    EXPECT_FALSE(ZyUtils::isVisibleInParent(nullptr));

    root->setScale(2.f, 3.f);
    b->setScale(0.5f, 2.f);
    deepB->setScale(-1.f, 1.f);
    // Scales multiply along the parent chain, separately per axis and with their sign: x is 2 *
    // 0.5 * -1 = -1 and y is 3 * 2 * 1 = 6.
    EXPECT_EQ(ZyUtils::getNodeToWorldScale(deepB), (Vec2{-1.f, 6.f}));
    root->setRotation(10.f);
    b->setRotationSkewX(20.f);
    b->setRotationSkewY(30.f);
    // Rotations add up along the chain: x is 10 + 20 = 30 and y is 10 + 30 = 40. The single-value
    // form reports the x sum.
    EXPECT_FLOAT_EQ(ZyUtils::getNodeToWorldRotation(deepB), 30.f);
    EXPECT_EQ(ZyUtils::getNodeToWorldRotationXY(deepB), (Vec2{30.f, 40.f}));
}

TEST(ZyUtilsNodes, PointListsAreFreed) {
    // The list owns its points. clearCcpArray deletes them but keeps the vector usable, whereas
    // releaseCcpArray deletes the vector too, so list must not be touched after that call.
    auto* list = new std::vector<Vec2*>{new Vec2{1, 2}, new Vec2{3, 4}};
    ZyUtils::clearCcpArray(list);
    EXPECT_TRUE(list->empty());
    list->push_back(new Vec2{5, 6});
    ZyUtils::releaseCcpArray(list); // frees the point and the list (checked under the sanitizers)
    ZyUtils::clearCcpArray(nullptr);
    ZyUtils::releaseCcpArray(nullptr);
}

TEST(ZyUtilsNodes, PlayParticle) {
    sdtest::Harness harness;
    sdtest::TempFolder folder;
    // A minimal emitter: the reader fills everything it does not find with defaults.
    const std::string file = folder.write("sparkle.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer>
<key>duration</key><real>0.5</real>
<key>particleLifespan</key><real>0.3</real>
<key>emitterType</key><integer>0</integer>
</dict></plist>)");
    eng::Node* parent = eng::Node::create();
    parent->setContentSize({100, 60});
    // With the fifth argument true, the emitter goes to the middle of the parent: half of 100 by
    // 60 is (50, 30).
    eng::ParticleSystem* p = ZyUtils::playParticle(file, parent, 3, true, true, {}, 2.f, 45.f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), parent);
    EXPECT_EQ(p->getLocalZOrder(), 3);
    EXPECT_EQ(p->getName(), file);
    EXPECT_EQ(p->getPosition(), (Vec2{50, 30}));
    EXPECT_FLOAT_EQ(p->getScale(), 2.f);
    EXPECT_FLOAT_EQ(p->getRotation(), 45.f);
    EXPECT_TRUE(p->isAutoRemoveOnFinish());

    // An interactive parent is centred on its touch area.
    ZyLayer* layer = ZyLayer::create();
    ZyLayer* child = ZyLayer::create();
    // The child spans 200 to 220 across and 100 to 120 up, so its centre is (210, 110). The layer
    // gets no size here; its touch area follows from the child.
    child->setContentSize({20, 20});
    child->setPosition(200, 100);
    layer->addChild(child);
    eng::ParticleSystem* centred = ZyUtils::playParticle(file, layer, 0, false, true);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->getPosition(), (Vec2{210, 110}));

    // With the fifth argument false, the given position is used as it stands.
    eng::ParticleSystem* placed = ZyUtils::playParticle(file, parent, 0, false, false, {7, 8});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), (Vec2{7, 8}));

    // A file that cannot be loaded or a null parent yields nullptr, so callers have to check the
    // result before using it.
    EXPECT_EQ(ZyUtils::playParticle(folder / "missing.plist", parent, 0, true, true), nullptr);
    EXPECT_EQ(ZyUtils::playParticle(file, nullptr, 0, true, true), nullptr);
}

TEST(ZyUtilsUnits, DesignToScreen) {
    sdtest::Harness harness;
    eng::Stage& director = eng::Stage::getInstance();
    // The frame size has to be set before the scales and the viewport are read, because they are
    // derived from it.
    director.setFrameSize({1536.f, 2000.f}); // wider than the design: scale 2, cropped vertically
    const float sx = director.getScaleX();
    const float sy = director.getScaleY();
    const eng::Rect viewport = director.getViewportRect();
    // The second argument selects the alignment: 1 scales only, 0 (the default) adds the viewport
    // origin once, and 2 adds it twice. At scale 2 a coordinate of 10 gives 20, 20 + origin or 20
    // + 2 * origin.
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeX(10.f, 1), 10.f * sx);
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeX(10.f), 10.f * sx + viewport.origin.x);
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeX(10.f, 2), 10.f * sx + 2.f * viewport.origin.x);
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeY(10.f, 1), 10.f * sy);
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeY(10.f, 0), 10.f * sy + viewport.origin.y);
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeY(10.f, 2), 10.f * sy + 2.f * viewport.origin.y);
    EXPECT_NE(viewport.origin.y, 0.f); // the case where alignment matters
    // Widths and heights are lengths, so they are scaled without the viewport origin.
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeW(10.f), 10.f * sx);
    EXPECT_FLOAT_EQ(ZyUtils::design2RuntimeH(10.f), 10.f * sy);
    // Converting to screen units and back must return the input: at scale 2, 33 becomes 66 and
    // then 33 again.
    EXPECT_FLOAT_EQ(ZyUtils::runtime2DesignW(ZyUtils::design2RuntimeW(33.f)), 33.f);
    EXPECT_FLOAT_EQ(ZyUtils::runtime2DesignH(ZyUtils::design2RuntimeH(33.f)), 33.f);
}

} // namespace
