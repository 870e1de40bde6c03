/*
 * Checks how an argument list turns into options or an error text, and how the usage text is
 * built. Each test passes its arguments together with an AppIdentity, because the program name and
 * the accepted phase range are taken from there, and then reads ok(), options or error from the
 * result. The tests share no state and can run in any order.
 */
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

/// A program with nine phases, as the game is.
AppIdentity ninePhases() {
    AppIdentity identity;
    identity.programName = "sweetdays";
    identity.firstPhase = 1;
    identity.lastPhase = 9;
    return identity;
}

// Mixes "--name value" with "--name=value" in one call. The "-7" after --seed must be read as its
// value, although it starts with a dash as options do.
TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    auto result =
        parseCommandLine({"--headless", "--script", "a.txt", "--record=rec.txt", "--screenshot-dir", "shots",
                          "--seconds", "2.5", "--frames=90", "--seed", "-7", "--phase", "8", "--data-dir",
                          "/tmp/d", "--resources=res", "--window-scale", "0.5", "--fps", "--survey", "age-green",
                          "--captions"},
                         ninePhases());
    ASSERT_TRUE(result.ok()) << result.error;
    const AppOptions& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.showFps);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.scriptPath, "a.txt");
    EXPECT_EQ(o.recordPath, "rec.txt");
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.resourcesDir, "res");
    // Asserted rather than expected, since the lines below dereference these optionals and an
    // empty one must stop the test first.
    ASSERT_TRUE(o.seconds && o.frames && o.seed && o.phase && o.windowScale);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.frames, 90);
    EXPECT_EQ(*o.seed, -7);
    EXPECT_EQ(*o.phase, 8);
    EXPECT_FLOAT_EQ(*o.windowScale, 0.5f);
    EXPECT_EQ(o.survey, "age-green");
    EXPECT_TRUE(o.captions);
}

TEST(CommandLineTest, NothingGivenMeansDefaults) {
    auto result = parseCommandLine(std::vector<std::string>{}, ninePhases());
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.options.headless);
    // An empty optional, not zero, stands for "not given", so a caller can tell it from a seed
    // that was really passed.
    EXPECT_FALSE(result.options.seed.has_value());
    EXPECT_FALSE(result.options.windowScale.has_value());
    EXPECT_TRUE(result.options.scriptPath.empty());
    EXPECT_TRUE(result.options.survey.empty());
    EXPECT_FALSE(result.options.captions);
}

TEST(CommandLineTest, HelpInEitherSpelling) {
    EXPECT_TRUE(parseCommandLine({"--help"}, ninePhases()).options.help);
    EXPECT_TRUE(parseCommandLine({"-h"}, ninePhases()).options.help);
    std::string usage = commandLineUsage(ninePhases());
    for (const char* name : {"--headless", "--script FILE", "--record FILE", "--screenshot-dir DIR",
                             "--seconds S", "--frames N", "--seed N", "--data-dir DIR", "--resources DIR",
                             "--fps", "--help", "--window-scale F", "--phase N"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

struct BadCase {
    std::vector<std::string> args;
    // Text that the error must contain: mostly the option, but for "--seconds abc" the value
    // itself.
    const char* mentions;
};

TEST(CommandLineTest, RejectsBadInputNamingTheCulprit) {
    // Phases 0 and 10 lie just outside the range 1 to 9. The long seed has 23 digits, more than 64
    // bits can hold. In the pair "--headless --frames" the flag is valid, so the error must name
    // --frames, which lacks its value.
    const BadCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"game.txt"}, "game.txt"},
        {{"--script"}, "--script"},
        {{"--script="}, "--script"},
        {{"--seconds", "abc"}, "abc"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seed", "12x"}, "--seed"},
        {{"--seed", "99999999999999999999999"}, "--seed"},
        {{"--phase", "10"}, "--phase"},
        {{"--phase", "0"}, "--phase"},
        {{"--window-scale", "0"}, "--window-scale"},
        {{"--headless=yes"}, "--headless"},
        {{"--headless", "--frames"}, "--frames"},
        {{"--survey", "colour"}, "--survey"},
        {{"--captions=on"}, "--captions"},
    };
    for (const auto& c : cases) {
        auto result = parseCommandLine(c.args, ninePhases());
        EXPECT_FALSE(result.ok()) << c.args[0];
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
    }
}

TEST(CommandLineTest, ThePhaseRangeAndNameComeFromTheProgram) {
    AppIdentity three;
    three.programName = "tiny";
    three.firstPhase = 2;
    three.lastPhase = 4;
    EXPECT_TRUE(parseCommandLine({"--phase", "4"}, three).ok());
    // Phases 5 and 1 would both pass with nine phases; here they fall just outside 2 to 4.
    EXPECT_NE(parseCommandLine({"--phase", "5"}, three).error.find("from 2 to 4"), std::string::npos);
    EXPECT_FALSE(parseCommandLine({"--phase", "1"}, three).ok());
    const std::string usage = commandLineUsage(three);
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(usage.rfind("Usage: tiny ", 0), 0u) << usage;
    EXPECT_NE(usage.find("phase N (2-4)"), std::string::npos) << usage;
    // An engine program without phases takes no --phase at all.
    EXPECT_NE(parseCommandLine({"--phase", "1"}, AppIdentity{}).error.find("no phases"), std::string::npos);
}

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
    const char* argv[] = {"sweetdays", "--frames", "3"};
    // The count of 3 includes the program name. If it were not skipped, it would be refused as a
    // stray word, as "game.txt" is above.
    auto result = parseCommandLine(3, argv, ninePhases());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(*result.options.frames, 3);
}

} // namespace
} // namespace eng
