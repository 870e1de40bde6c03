/*
 * Exercises effects, music, mute switches and fades in ZyUtils, and the keyed sound controller
 * Common::sound on top of them, with real audio on a dummy driver. Two clocks are at work: fades,
 * delays and timed stops follow the virtual clock that the harness steps, while the mixer runs in
 * real time. A test usually registers or plays something, advances the harness and then asks
 * AudioEngine for volume, file or state. Engine, registry, controller and settings are shared
 * statics, so SetUp points them at a temporary folder and TearDown undoes that in a fixed order.
 */
#include "framework/utils/Common.h"
#include "framework/utils/ZyUtils.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestHarness.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using eng::AudioEngine;
using eng::AudioState;
using sdtest::LogCapture;
using sdtest::TempFolder;

/// The tests' tones: 8 kHz keeps the files small.
std::string sineWav(double seconds, double amplitude = 0.8, int rate = 8000, double hz = 440.0) {
    return sdtest::sineWav(seconds, amplitude, rate, hz);
}

/// An MPEG-1 layer III stream of silent frames (44.1 kHz, 128 kbit/s, mono): each 417-byte frame
/// is a header followed by zero side information and no main data, which decodes to silence.
std::string silentMp3(double seconds) {
    // A frame carries 1152 samples, and the count is rounded up so that the stream is never
    // shorter than asked. For 2 s that is 88200 / 1152 = 76.6, so 77 frames.
    const int frames = int(std::ceil(seconds * 44100.0 / 1152.0));
    // The frame length follows from 144 × 128000 / 44100, rounded down to 417 for a frame without
    // padding. A wrong length would make a decoder lose the next frame's header.
    std::string frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC4);
    std::string out;
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

/// The loudest sample mixed over roughly `seconds` of real output (SDL mixes at real pace even
/// on the dummy driver).
float peakOver(double seconds) {
    (void)AudioEngine::takeOutputPeak();
    // The peak taken before this line is thrown away on purpose: it belongs to sound mixed before
    // the window began.
    float peak = 0.f;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Each call yields the peak since the previous one, so the largest of them is the peak of
        // the whole window.
        peak = std::max(peak, AudioEngine::takeOutputPeak());
    }
    return peak;
}

/// Whether the mixer produces a sample at least `level` loud within a generous limit (a loaded
/// machine may run the audio thread late).
bool heard(float level, double limitSeconds = 3.0) {
    (void)AudioEngine::takeOutputPeak();
    // Tests for sound use this function because it returns at the first loud sample. Tests for
    // silence need peakOver, which has to wait out its full window.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (AudioEngine::takeOutputPeak() >= level) return true;
    }
    return false;
}

// Files the tests play through the sound-key table, as the table names them.
const char* const kCommonFiles[] = {
    "sound/button.mp3",       "sound/button03.mp3",     "sound/button04.mp3",   "sound/camera.mp3",
    "sound/close.mp3",        "sound/popup.mp3",        "sound/choose_001.mp3", "sound/choose_002_1.mp3",
    "sound/choose_002_2.mp3", "sound/choose_002_3.mp3", "sound/choose_003.mp3", "sound/choose_004.mp3",
    "sound/choose_005.mp3",   "sound/choose_006.mp3",   "sound/love.mp3",       "sound/delete.mp3",
    "sound/revert.mp3",
};
// Files behind keys outside the Common group, such as the three for "Show:011". They are kept
// apart from the 17 common files, whose number the preload test checks.
const char* const kOtherFiles[] = {
    "sound/Mira005.mp3",    "sound/Mira006.mp3",    "sound/Mira007.mp3",   "sound/Show_011_1.mp3",
    "sound/Show_011_2.mp3", "sound/Show_011_3.mp3", "sound/Kevin001.mp3",  "sound/Show_002.mp3",
    "sound/choose010.mp3",  "sound/choose011.mp3",  "sound/choose012.mp3", "sound/choose013.mp3",
    "sound/choose014.mp3",  "sound/choose015.mp3",  "sound/choose016.mp3", "sound/choose017.mp3",
    "sound/Ellie001.mp3",   "sound/Ellie002.mp3",
};

/// Real audio on the dummy driver, the real scheduler stepped by the virtual clock, sound files
/// and the settings file in a temporary folder.
class SoundTest : public testing::Test {
protected:
    // Puts the shared state in order before each test: audio first, then the file search, then the
    // settings, and finally the sound files themselves.
    void SetUp() override {
        ASSERT_TRUE(AudioEngine::lazyInit()) << "the dummy audio driver should always open";
        auto& files = eng::Files::getInstance();
        m_oldSearchPaths = files.getSearchPaths();
        // The temporary folder becomes the sole search path, so a name like "sound/close.mp3"
        // resolves there and a file the test did not write counts as missing.
        files.setSearchPaths({m_dir.path()});

        auto& settings = eng::SettingsStore::getInstance();
        m_oldSettings = settings.getFilePath();
        // The path has to change before the switches are reloaded; otherwise they would be read
        // from the previous settings file. The new file does not exist yet, which leaves both
        // switches off.
        settings.setFilePath(m_dir / "settings.xml");
        ZyUtils::reloadMuteSwitches();

        // Long enough to outlast any test that expects it to be still playing.
        const std::string tone = sineWav(4.0);
        // The bytes are WAV data under names ending in .mp3, so these tests rely on the engine
        // judging a sound by its content and not by its name.
        for (const char* name : kCommonFiles)
            m_dir.write(name, tone);
        for (const char* name : kOtherFiles)
            m_dir.write(name, tone);
        m_dir.write("sound/BGM01.mp3", silentMp3(2.0));
        m_dir.write("sound/BGM03.mp3", silentMp3(2.0));
        // Loud enough to stand out clearly in the output peak. The music gets a file of its own,
        // so tests can tell a change of track from a continued one.
        m_loud = m_dir.write("loud.wav", sineWav(4.0, 0.9));
        m_music = m_dir.write("music.wav", sineWav(4.0, 0.9, 8000, 330.0));
    }

    // Works from the top layer down: the controller's sounds, then the effect registry and the
    // music, and then the engine. Sounds are stopped before their cached data is dropped.
    void TearDown() override {
        // The explicit empty vector selects the list overload and names nothing to keep.
        Common::sound.clearAllExcept(std::vector<std::string>{});
        ZyUtils::clearAllEffect();
        ZyUtils::stopBackgroundMusic();
        // The setters write to the settings file, so they have to run while that is still the
        // temporary one.
        ZyUtils::setIsEffectMute(false);
        ZyUtils::setIsBGMusicMute(false);
        AudioEngine::stopAll();
        AudioEngine::uncacheAll();
        AudioEngine::setEffectVolumeFactor(1.f);
        eng::SettingsStore::getInstance().setFilePath(m_oldSettings);
        // Reloads after the old path is back, so that the switches in memory match the file again.
        ZyUtils::reloadMuteSwitches();
        eng::Files::getInstance().setSearchPaths(m_oldSearchPaths);
    }

    using Controller = NxAudioControllerT<SoundTemplate>;
    // Gives access to the controller's record for a key, or null when it has none, so tests can
    // look at states that the public calls do not reveal.
    static const Controller::Playback* playback(const std::string& key) {
        return Common::sound.getPlayback(key);
    }

    TempFolder m_dir;
    sdtest::Harness m_harness;
    std::vector<std::string> m_oldSearchPaths;
    std::string m_oldSettings;
    std::string m_loud, m_music;
};

// ZyUtils effects -----------------------------------------------------------------------------

TEST(ZyUtilsSound, EffectKeyOfAFileName) {
    // The key is the text after the last slash up to the last dot after it. A dot in a folder name
    // does not count, as "dir.x/file" shows, and a name that is nothing but an extension gives an
    // empty key.
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"sound/button.mp3", "button"}, {"a/b/c.d.wav", "c.d"}, {"noext", "noext"},
        {"dir.x/file", "file"},         {"sound/.mp3", ""},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZyUtils::getEffectKeyByFileName(c.path), c.key) << c.path;
}

// The registry is an ordered list that may hold the same key twice, and lookups answer with the
// first match.
TEST_F(SoundTest, RegistryKeepsOrderFindsTheFirstKeyAndLogsMissingFiles) {
    LogCapture log;
    ZyUtils::addEffect("sound/button.mp3");
    ZyUtils::addEffect("tap", "sound/close.mp3");
    ZyUtils::addEffect("tap", "sound/popup.mp3");
    ZyUtils::addEffect("sound/missing.mp3");
    ZyUtils::addEffectOnce("sound/button.mp3");
    ZyUtils::addEffectOnce("sound/camera.mp3");

    EXPECT_TRUE(log.contains({"WARNING addEffect: Not found sound file: sound/missing.mp3"}));
    // The entries are button, tap, tap and camera. The missing file is not registered, and the
    // second button is skipped because addEffectOnce finds its file already there.
    EXPECT_EQ(ZyUtils::getEffectCount(), 4);
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("button"), 0);
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("tap"), 1);
    EXPECT_EQ(ZyUtils::getEffectFileNameByKey("tap"), "sound/close.mp3");
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("camera"), 3);
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("missing"), -1);
    EXPECT_EQ(ZyUtils::getEffectFileNameByKey("missing"), "");
    EXPECT_TRUE(AudioEngine::isCached("sound/button.mp3")) << "registration preloads";

    EXPECT_EQ(ZyUtils::playEffect("missing"), -1);
    // Valid indexes run from 0 to 3, so 4 is the first one past the end.
    for (int index : {-1, 4, 99})
        EXPECT_EQ(ZyUtils::playEffectForceByIndex(index), -1) << index;
    const int id = ZyUtils::playEffect("tap", true, 0.5f);
    ASSERT_GT(id, 0);
    EXPECT_EQ(AudioEngine::getFile(id), "sound/close.mp3");
    EXPECT_TRUE(AudioEngine::isLoop(id));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);

    // Clearing keeps only the listed files, with their keys and order.
    ZyUtils::clearAllEffectExcept("sound/camera.mp3", "sound/close.mp3", nullptr, "sound/button.mp3");
    // The list ends at the null pointer, so button.mp3, named after it, is dropped. The order is
    // that of the registry and not of the arguments: camera was listed first, but tap still comes
    // before it.
    EXPECT_EQ(ZyUtils::getEffectCount(), 2);
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("tap"), 0);
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("camera"), 1);
    EXPECT_EQ(ZyUtils::getEffectIndexByKey("button"), -1);
    EXPECT_FALSE(AudioEngine::isCached("sound/button.mp3"));
    // The leading null ends the list at once, so camera is not kept. The cast gives the pointer
    // the type that the variadic call expects.
    ZyUtils::clearAllEffectExcept(static_cast<const char*>(nullptr), "sound/camera.mp3");
    EXPECT_EQ(ZyUtils::getEffectCount(), 0);
}

// The group calls for effects must pass over the music, although it is an engine sound with an id
// like the others.
TEST_F(SoundTest, EffectGroupsLeaveTheMusicAlone) {
    ZyUtils::addEffect("sound/button.mp3");
    ZyUtils::addEffect("sound/close.mp3");
    const int music = ZyUtils::playBackgroundMusic(m_music, 0.7f);
    const int a = ZyUtils::playEffect("button");
    const int b = ZyUtils::playEffect("close");
    // The same key is started twice and gives two ids, which can then be stopped separately.
    const int c = ZyUtils::playEffect("close");
    ASSERT_GT(music, 0);
    ASSERT_GT(c, 0);

    ZyUtils::pauseAllEffect();
    EXPECT_TRUE(ZyUtils::isEffectPaused(a));
    EXPECT_TRUE(ZyUtils::isEffectPlayingOrPaused(a));
    EXPECT_FALSE(ZyUtils::isEffectPlaying(a));
    // isEffectPlaying accepts any sound id, so it can be asked about the music too.
    EXPECT_TRUE(ZyUtils::isEffectPlaying(music));
    ZyUtils::resumeAllEffect();
    EXPECT_TRUE(ZyUtils::isEffectPlaying(a));

    // Ids listed one by one end at the first 0.
    ZyUtils::stopAllEffectExcept(b, 0, c);
    // The 0 cuts the list short after b, so c is stopped even though it was passed in.
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(a));
    EXPECT_TRUE(ZyUtils::isEffectPlaying(b));
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(c));
    EXPECT_TRUE(ZyUtils::isEffectPlaying(music));
    ZyUtils::stopAllEffect();
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(b));
    EXPECT_TRUE(ZyUtils::isEffectPlaying(music));

    // Going to the background pauses everything, music included.
    const int d = ZyUtils::playEffect("button");
    // Unlike pauseAllEffect, this pair covers the music as well, and resuming brings both back.
    ZyUtils::pauseSound3x();
    EXPECT_TRUE(ZyUtils::isEffectPaused(d));
    EXPECT_TRUE(ZyUtils::isEffectPaused(music));
    ZyUtils::resumeSound();
    EXPECT_TRUE(ZyUtils::isEffectPlaying(d));
    EXPECT_TRUE(ZyUtils::isEffectPlaying(music));

    // A finished or stopped id is unknown: stopping it again does nothing.
    ZyUtils::stopEffect(d);
    ZyUtils::stopEffect(d);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(d));
}

// Music and mute switches ---------------------------------------------------------------------

TEST_F(SoundTest, BackgroundMusicKeepsPlayingTheSameFile) {
    const int first = ZyUtils::playBackgroundMusic(m_music, 0.6f);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(AudioEngine::isMusic(first));
    EXPECT_TRUE(AudioEngine::isLoop(first));
    EXPECT_EQ(ZyUtils::playBackgroundMusic(m_music, 0.6f), first);
    ZyUtils::pauseBackgroundMusic();
    EXPECT_EQ(ZyUtils::playBackgroundMusic(m_music, 0.6f), first) << "a paused track is still the music";
    ZyUtils::resumeBackgroundMusic();

    ZyUtils::stopBackgroundMusic();
    // After a stop the id is -1 and the file name is empty, so the next request for the same file
    // does start a new sound.
    EXPECT_EQ(ZyUtils::getBackgroundMusicId(), -1);
    EXPECT_EQ(ZyUtils::getBackgroundMusicFile(), "");
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(first));
    const int second = ZyUtils::playBackgroundMusic(m_music, 0.6f);
    // Ids keep rising and are not handed out again, so an old id cannot come to mean a newer
    // sound.
    EXPECT_GT(second, first);

    // Another file replaces the track.
    const int third = ZyUtils::playBackgroundMusic(m_loud, 0.4f);
    EXPECT_NE(third, second);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(second));
    EXPECT_EQ(ZyUtils::getBackgroundMusicId(), third);
    EXPECT_FLOAT_EQ(ZyUtils::getBackgroundMusicVolume(), 0.4f);
}

// Two keys may name the same file. The comparison is made by file, so moving between such keys
// does not interrupt the music.
TEST_F(SoundTest, MusicByKeySharesTheTrackOfTheSameFile) {
    const int home = Common::sound.playBackgroundMusic("BGM:homePage");
    ASSERT_GT(home, 0);
    EXPECT_EQ(AudioEngine::getFile(home), "sound/BGM01.mp3");
    EXPECT_EQ(Common::sound.playBackgroundMusic("BGM:map"), home) << "same file, no restart";
    const int story = Common::sound.playBackgroundMusic("BGM:story");
    EXPECT_NE(story, home);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(home));
    // An unknown key is refused before anything is stopped, so the story track stays the current
    // one.
    EXPECT_EQ(Common::sound.playBackgroundMusic("BGM:nothing"), -1);
    EXPECT_EQ(ZyUtils::getBackgroundMusicId(), story);
}

// Effects are muted through one common factor and not through their own volumes. That is why
// sounds started before the switch fall silent too, and why unmuting needs no stored volumes.
TEST_F(SoundTest, EffectMuteSilencesNewAndPlayingEffectsButNotTheMusic) {
    ZyUtils::addEffect("loud", m_loud);
    EXPECT_FALSE(ZyUtils::getIsEffectMute()) << "absent setting means not muted";
    const int music = ZyUtils::playBackgroundMusic(m_music, 0.8f);
    const int before = ZyUtils::playEffect("loud", true);
    ASSERT_GT(before, 0);

    ZyUtils::setIsEffectMute(true);
    // The effect keeps running silently with a valid id, so callers need no special case for a
    // muted game.
    const int muted = ZyUtils::playEffect("loud", true);
    EXPECT_GT(muted, 0) << "a muted effect still gets an id";
    EXPECT_TRUE(ZyUtils::isEffectPlaying(muted));
    EXPECT_EQ(AudioEngine::getEffectVolumeFactor(), 0.f);

    // Only the music is heard now; then nothing at all.
    EXPECT_TRUE(heard(0.3f));
    // With the music gone, just the two looping muted effects remain, and the output must fall
    // close to zero while they still count as playing.
    ZyUtils::stopBackgroundMusic();
    EXPECT_LT(peakOver(0.25), 0.01f) << "muted effects must be silent";
    EXPECT_TRUE(ZyUtils::isEffectPlaying(before));

    // Persisted as the integer 1, and read back by a fresh start.
    eng::SettingsStore saved(m_dir / "settings.xml");
    // A separate store object reads the file itself, which proves that the switch was written and
    // not merely remembered. The default of -1 would reveal a missing entry.
    EXPECT_EQ(saved.getIntegerForKey("isEffectMute", -1), 1);
    // The switch that was never set is not written along with the other.
    EXPECT_FALSE(saved.hasKey("isBGMusicMute"));
    ZyUtils::reloadMuteSwitches();
    EXPECT_TRUE(ZyUtils::getIsEffectMute());
    // As after a restart: the factor is back at 1 until the first effect finds the saved switch.
    AudioEngine::setEffectVolumeFactor(1.f);
    // Starting an effect applies the saved switch to the engine, so the factor is 0 again
    // afterwards.
    EXPECT_GT(ZyUtils::playEffect("loud"), 0);
    EXPECT_EQ(AudioEngine::getEffectVolumeFactor(), 0.f);

    ZyUtils::setIsEffectMute(false);
    EXPECT_TRUE(heard(0.3f)) << "unmuting gives the playing effects their volume back";
    (void)music;
}

// The wanted volume and the volume given to the engine are separate values. While muted, changes
// reach the stored one and the engine stays at 0.
TEST_F(SoundTest, MusicMuteKeepsTheStoredVolume) {
    // Muted before the music starts, so the track has to begin silent and still remember its 0.7.
    ZyUtils::setIsBGMusicMute(true);
    const int music = ZyUtils::playBackgroundMusic(m_music, 0.7f);
    ASSERT_GT(music, 0);
    EXPECT_EQ(AudioEngine::getVolume(music), 0.f);
    ZyUtils::setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(AudioEngine::getVolume(music), 0.f) << "a volume change waits for the unmute";
    EXPECT_FLOAT_EQ(ZyUtils::getBackgroundMusicVolume(), 0.5f);
    EXPECT_LT(peakOver(0.25), 0.01f);

    ZyUtils::addEffect("loud", m_loud);
    const int effect = ZyUtils::playEffect("loud", false, 0.9f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(effect), 0.9f) << "effects are not affected";
    // The effect is stopped so that the sound heard after unmuting can come from the music alone.
    ZyUtils::stopEffect(effect);

    ZyUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.5f);
    EXPECT_TRUE(heard(0.2f));

    eng::SettingsStore saved(m_dir / "settings.xml");
    // Unmuting writes an explicit 0; a removed entry would give the default of -1.
    EXPECT_EQ(saved.getIntegerForKey("isBGMusicMute", -1), 0);
}

// Fades -----------------------------------------------------------------------------------------

TEST_F(SoundTest, FadeMovesTheVolumeFrameByFrame) {
    ZyUtils::addEffect("loud", m_loud);
    const int id = ZyUtils::playEffect("loud", true, 1.f);
    ASSERT_GT(id, 0);
    const std::string first = ZyUtils::setEffectVolumeFadeTo(id, 1.f, 0.2f);
    // Started just to see the next name; id -1 stands for no sound. The prefix has 12 characters,
    // so the number begins at position 12 and must be one higher than before.
    const std::string second = ZyUtils::setEffectVolumeFadeTo(-1, 1.f, 0.f);
    ASSERT_EQ(first.rfind("_effectTimer", 0), 0u) << first;
    EXPECT_EQ(std::stoi(second.substr(12)), std::stoi(first.substr(12)) + 1);
    ZyUtils::breakEffectVolumeFade(second);

    m_harness.stepFrames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.f) << "the first frame only reads the start";
    // Half of the one-second fade from 1 to 0.2 gives 1 - 0.8 × 0.5 = 0.6. The tolerance covers
    // the step of a single frame.
    m_harness.advance(0.5f);
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.6f, 0.02f);
    m_harness.advance(0.5f);
    // The first frame was spent on reading the start volume, so one more is stepped to be sure of
    // reaching the end.
    m_harness.stepFrames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.2f);
    EXPECT_TRUE(ZyUtils::isEffectPlaying(id)) << "no stop asked";
    m_harness.advance(0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.2f) << "the fade ended";

    // Broken half way, the volume stays where it was.
    const std::string up = ZyUtils::setEffectVolumeFadeTo(id, 1.f, 1.f);
    // This fade goes back up from 0.2, so half way it stands near 0.2 + 0.8 × 0.5 = 0.6, inside
    // the range checked below.
    m_harness.stepFrames(1);
    m_harness.advance(0.5f);
    ZyUtils::breakEffectVolumeFade(up);
    const float middle = AudioEngine::getVolume(id);
    EXPECT_GT(middle, 0.5f);
    EXPECT_LT(middle, 0.7f);
    m_harness.advance(1.f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), middle);
}

// Runs two fades side by side, one delayed and ending in a stop, the other immediate and without a
// stop, and checks when each callback fires.
TEST_F(SoundTest, FadeOutWaitsForItsDelayThenStopsAndCallsBack) {
    ZyUtils::addEffect("loud", m_loud);
    const int effect = ZyUtils::playEffect("loud", true, 0.8f);
    const int music = ZyUtils::playBackgroundMusic(m_music, 0.9f);
    int effectDone = 0;
    int musicDone = 0;
    // The effect waits until 0.5 s and fades until 1.0 s. The music's fade starts at once and ends
    // at 0.5 s. The checks at 0.45, 0.75 and 1.25 s fall before, during and after the effect's
    // fade.
    ZyUtils::stopEffectFadeOut(effect, 0.5f, 0.5f, [&] { ++effectDone; });
    ZyUtils::setEffectVolumeFadeTo(music, 0.5f, 0.3f, 0.f, false, [&] { ++musicDone; });

    m_harness.advance(0.45f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(effect), 0.8f) << "still in its delay";
    m_harness.advance(0.3f);
    EXPECT_LT(AudioEngine::getVolume(effect), 0.8f);
    EXPECT_EQ(musicDone, 1);
    EXPECT_FLOAT_EQ(ZyUtils::getBackgroundMusicVolume(), 0.3f) << "a music fade stores its volume";
    // Half way through its fade the effect must still play, since the stop belongs to the end.
    EXPECT_TRUE(ZyUtils::isEffectPlaying(effect));
    m_harness.advance(0.5f);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(effect));
    EXPECT_EQ(effectDone, 1);

    // Fading the music out stops it the way the music is stopped.
    ZyUtils::stopEffectFadeOut(music, 0.2f);
    // Stopping the engine's sound alone would leave a stale music id, so the check below expects
    // -1.
    m_harness.advance(0.4f);
    EXPECT_EQ(ZyUtils::getBackgroundMusicId(), -1);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(music));
    // More time passes to show that finished fades do not fire their callbacks again.
    m_harness.advance(0.5f);
    EXPECT_EQ(effectDone, 1) << "callbacks run once";
}

// The fade works on the stored volume even when muted, so unmuting afterwards brings in the fade's
// target and not the volume from before it.
TEST_F(SoundTest, FadingMutedMusicKeepsItSilent) {
    const int music = ZyUtils::playBackgroundMusic(m_music, 0.4f);
    ZyUtils::setIsBGMusicMute(true);
    ZyUtils::setEffectVolumeFadeTo(music, 0.3f, 1.f);
    // Twice the length of the fade, so it has certainly finished.
    m_harness.advance(0.6f);
    EXPECT_EQ(AudioEngine::getVolume(music), 0.f);
    EXPECT_FLOAT_EQ(ZyUtils::getBackgroundMusicVolume(), 1.f);
    ZyUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 1.f);
}

// The sound controller --------------------------------------------------------------------------

TEST(NxAudioController, SplitKeepsEmptyPieces) {
    const struct {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a:b", ":", {"a", "b"}},   {"", ",", {""}},        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},     {",a", ",", {"", "a"}}, {"one", ":", {"one"}},
        {"a::b", "::", {"a", "b"}},
    };
    for (const auto& c : cases) {
        // The output starts with an old entry, which must be gone afterwards: split replaces the
        // contents and does not append.
        std::vector<std::string> out{"left over"};
        NxAudioControllerT<SoundTemplate>::split(c.text, c.separator, out);
        EXPECT_EQ(out, c.pieces) << '"' << c.text << '"';
    }
}

// Some keys share an exclusion: a new start is refused with -1 while another of them, or the key
// itself, still has a sound playing or paused.
TEST_F(SoundTest, ExclusiveKeysRefuseWhileTheirSoundPlays) {
    const int id41 = Common::sound.play("Show:041");
    ASSERT_GT(id41, 0);
    EXPECT_TRUE(Common::sound.isPlaying("Show:041"));
    EXPECT_EQ(Common::sound.play("Show:040"), -1);
    EXPECT_EQ(Common::sound.play("Show:027"), -1);
    EXPECT_EQ(Common::sound.play("Show:041"), -1) << "blocks itself too";

    // Paused still blocks; stopped does not.
    ZyUtils::pauseEffect(id41);
    // The pause leaves the sound alive, so it keeps its claim.
    EXPECT_EQ(Common::sound.play("Show:040"), -1);
    Common::sound.stop("Show:041");
    EXPECT_FALSE(Common::sound.isPlaying("Show:041"));
    const int id40 = Common::sound.play("Show:040");
    ASSERT_GT(id40, 0);
    EXPECT_EQ(AudioEngine::getFile(id40), "sound/Mira005.mp3");
    EXPECT_EQ(Common::sound.play("Show:027"), -1);
    Common::sound.stop("Show:040");
    EXPECT_GT(Common::sound.play("Show:027"), 0);

    // "Show:025" cannot start again while it plays; other keys are not held back by it.
    const int id25 = Common::sound.play("Show:025");
    ASSERT_GT(id25, 0);
    // Show:027 is most likely still sounding and did not hinder this key, whose exclusion covers
    // just itself.
    EXPECT_EQ(Common::sound.play("Show:025"), -1);
    EXPECT_GT(Common::sound.play("Show:002"), 0);
    // A refused start must not overwrite the record; otherwise a later stop would lose the sound
    // that is really playing.
    EXPECT_EQ(playback("Show:025")->soundId, id25);

    // A sound that has ended stops blocking.
    ZyUtils::stopEffect(id25);
    // The sound was stopped behind the controller's back through ZyUtils, so the controller has to
    // ask whether the id is still alive.
    EXPECT_GT(Common::sound.play("Show:025"), 0);
}

// The second argument of play is the time after which to stop, the third the delay before
// starting. The record moves from delayed to timed stop and then to playing as the virtual clock
// advances.
TEST_F(SoundTest, DelayAndStopAfterRunOnTheTick) {
    // No previous sound: a delayed start answers -1 and starts on a later tick.
    EXPECT_EQ(Common::sound.play("Common:popup", 0.5f, 0.3f, false, nullptr, 0.6f), -1);
    ASSERT_NE(playback("Common:popup"), nullptr);
    EXPECT_EQ(playback("Common:popup")->state, Controller::kStateDelayed);
    EXPECT_FALSE(Common::sound.isPlaying("Common:popup"));
    // 0.25 s is short of the 0.3 s delay, so no sound id exists yet.
    m_harness.advance(0.25f);
    EXPECT_EQ(playback("Common:popup")->soundId, -1);

    m_harness.advance(0.15f);
    const int id = playback("Common:popup")->soundId;
    ASSERT_GT(id, 0) << "started once its delay ran out";
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.6f);
    EXPECT_EQ(playback("Common:popup")->state, Controller::kStateTimedStop);
    EXPECT_TRUE(Common::sound.isPlaying("Common:popup"));

    // In total 0.8 s have passed since the request. The 0.5 s count from the real start, after the
    // delay; counted from the request, the sound would already be gone.
    m_harness.advance(0.4f);
    EXPECT_TRUE(ZyUtils::isEffectPlaying(id));
    m_harness.advance(0.25f);
    EXPECT_FALSE(ZyUtils::isEffectPlayingOrPaused(id)) << "stopped after 0.5 s";
    // The state says playing although the sound has ended, so the state alone does not answer the
    // question. isPlaying must also check the sound itself.
    EXPECT_EQ(playback("Common:popup")->state, Controller::kStatePlaying);
    EXPECT_FALSE(Common::sound.isPlaying("Common:popup"));

    // A second delayed request answers the previous id until its own sound starts.
    EXPECT_EQ(Common::sound.play("Common:popup", 0.f, 0.2f, false, nullptr, 1.f), id);
    // With a stop time of 0 no timed stop follows, so the state goes straight from delayed to
    // playing.
    m_harness.advance(0.35f);
    const int next = playback("Common:popup")->soundId;
    EXPECT_GT(next, id);
    EXPECT_EQ(playback("Common:popup")->state, Controller::kStatePlaying);
    EXPECT_TRUE(Common::sound.isPlaying("Common:popup"));

    // A timed stop blocks exclusive keys from the start, and stop() cancels it.
    EXPECT_GT(Common::sound.play("DressUp:005", 1.f, 0.f, false, nullptr, 1.f), 0);
    EXPECT_EQ(Common::sound.play("DressUp:006"), -1);
    // Stopping has to clear the timed stop along with the sound, or the exclusive partner would
    // stay blocked.
    Common::sound.stop("DressUp:005");
    EXPECT_GT(Common::sound.play("DressUp:006"), 0);
}

// Draws at random but leaves out the file played last, so two plays in a row always differ.
TEST_F(SoundTest, NoRepetitionRandomNeverRepeatsTheLastFile) {
    std::string last;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        const int id = Common::sound.play("Show:011");
        ASSERT_GT(id, 0);
        const std::string file = AudioEngine::getFile(id);
        EXPECT_NE(file, last) << "play " << i;
        last = file;
        seen.insert(file);
        // Stopped after each round, so the 4 s tones do not pile up during the loop.
        Common::sound.stop("Show:011");
    }
    EXPECT_EQ(seen.size(), 3u);

    // One file: always that file.
    for (int i = 0; i < 5; ++i) {
        // With a single file the rule has to give way, since leaving out the last one would leave
        // nothing to play.
        const int id = Common::sound.play("Show:002");
        EXPECT_EQ(AudioEngine::getFile(id), "sound/Show_002.mp3");
    }
}

// Tests the choice of file alone, without playing anything, so the names need no real files behind
// them.
TEST_F(SoundTest, OrderCyclesAndOtherModesDrawFreely) {
    // The entry is built by hand to be independent of the sound table. Its file list is a single
    // text separated by colons.
    SoundTemplate ordered;
    ordered.key = "Test:order";
    ordered.files = "a.mp3:b.mp3:c.mp3";
    ordered.playMode = "Order";
    std::vector<std::string> got;
    // Seven picks from three files pass the end of the list twice, which shows the return to the
    // first file.
    for (int i = 0; i < 7; ++i)
        got.push_back(Common::sound.getSoundFilePath(ordered.key, &ordered));
    EXPECT_EQ(got, (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "a.mp3", "b.mp3", "c.mp3", "a.mp3"}));

    SoundTemplate plain = ordered;
    // A key of its own keeps this part apart from the position reached under the ordered key.
    plain.key = "Test:plain";
    plain.playMode = "Shuffle";
    std::set<std::string> seen;
    bool repeated = false;
    std::string last;
    for (int i = 0; i < 60; ++i) {
        const std::string file = Common::sound.getSoundFilePath(plain.key, &plain);
        // Remembers whether the same file came up twice in a row, which the no-repetition mode
        // forbids and this one permits.
        repeated = repeated || file == last;
        last = file;
        seen.insert(file);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_TRUE(repeated) << "plain random may repeat a file";

    EXPECT_EQ(Common::sound.getSoundFilePath("Test:unknown", nullptr), "");
}

// Preloading registers files without playing them, and several keys can share one registered file,
// so the controller counts the users of each file.
TEST_F(SoundTest, PreloadCountsUsersAndClearingRegistersAgain) {
    Common::loadCommonEffect();
    EXPECT_EQ(Common::sound.getFileUserCount("sound/button.mp3"), 2) << "Common:button and Common:button02";
    EXPECT_EQ(Common::sound.getFileUserCount("sound/choose_001.mp3"), 2)
        << "Common:choose_001 and Common:share";
    EXPECT_EQ(ZyUtils::getEffectCount(), 17) << "every Common file once";
    EXPECT_TRUE(AudioEngine::isCached("sound/love.mp3"));
    const auto* fresh = playback("Common:love");
    ASSERT_NE(fresh, nullptr);
    // This is the record of a key that was preloaded but not yet played: no sound id, and the
    // placeholder "none" until the first play fills in the effect key.
    EXPECT_EQ(fresh->soundId, -1);
    EXPECT_EQ(fresh->effectKey, "none");
    EXPECT_TRUE(fresh->loop);

    EXPECT_GT(Common::sound.play("Common:close"), 0);
    // Keys to keep end at the null pointer, and a key missing from the table is ignored. Clearing
    // removes the other records, their registered effects and their cached data together.
    Common::sound.clearAllExcept("Common:close", "Not:inTable", nullptr);
    EXPECT_EQ(ZyUtils::getEffectCount(), 1);
    EXPECT_EQ(ZyUtils::getEffectFileNameByKey("close"), "sound/close.mp3");
    EXPECT_NE(playback("Common:close"), nullptr);
    EXPECT_EQ(playback("Common:button"), nullptr);
    EXPECT_FALSE(AudioEngine::isCached("sound/button.mp3"));

    // A null pointer alone names nothing to keep, so the user counts fall to 0 as well.
    Common::sound.clearAllExcept(nullptr);
    EXPECT_EQ(ZyUtils::getEffectCount(), 0);
    EXPECT_EQ(Common::sound.getFileUserCount("sound/button.mp3"), 0);
    // Playing a cleared key must rebuild both the registration and the record, so clearing never
    // makes a key unusable.
    const int id = Common::sound.play("Common:button");
    ASSERT_GT(id, 0);
    EXPECT_EQ(ZyUtils::getEffectFileNameByKey("button"), "sound/button.mp3") << "registered again";
    EXPECT_EQ(playback("Common:button")->effectKey, "button");
}

// Separates two cases: a key in the table whose sound cannot be played, and a key that is not in
// the table at all.
TEST_F(SoundTest, KeysWithoutFilesPlayNothingAndWarnOnce) {
    LogCapture log;
    EXPECT_EQ(Common::sound.play("Homepage:002"), -1);
    EXPECT_EQ(Common::sound.play("Homepage:002"), -1);
    EXPECT_EQ(Common::sound.play("DressUp:003"), -1);
    EXPECT_FALSE(Common::sound.isPlaying("Homepage:002"));
    size_t warnings = 0;
    for (const auto& r : log.records())
        warnings += r.message.find("WARNING addEffect: Not found sound file:") != std::string::npos ? 1 : 0;
    // Three plays with two keys yield a single warning, so a sound requested again and again does
    // not fill the log.
    EXPECT_EQ(warnings, 1u);

    // Emptied so that the messages from the first half do not enter the count at the end.
    log.clear();
    EXPECT_EQ(Common::sound.play("No:suchKey"), -1);
    EXPECT_EQ(Common::sound.play("No:suchKey", 0.f, 0.f, false, nullptr, 1.f), -1);
    // Not even a delayed request may create a record for an unknown key.
    EXPECT_EQ(playback("No:suchKey"), nullptr);
    Common::sound.stop("No:suchKey");
    EXPECT_FALSE(Common::sound.isPlaying("No:suchKey"));
    EXPECT_EQ(log.count(eng::LogLevel::Debug), 0u) << "unknown keys are silent";
}

TEST_F(SoundTest, CorruptFilesAreReportedAndPlayNothing) {
    // Overwrites the good tone from SetUp before anything has loaded it. The file exists, so the
    // fault shows up on decoding and not on lookup.
    m_dir.write("sound/button.mp3", "not a sound at all");
    m_dir.write("sound/close.mp3", sineWav(1.0).substr(0, 30)); // cut inside the header
    LogCapture log;
    EXPECT_EQ(Common::sound.play("Common:button"), -1);
    EXPECT_EQ(Common::sound.play("Common:close"), -1);
    EXPECT_TRUE(log.contains({"addEffect", "sound/button.mp3"}));
    EXPECT_TRUE(log.contains({"addEffect", "sound/close.mp3"}));
    EXPECT_FALSE(Common::sound.isPlaying("Common:button"));
    // Music reaches the file by another route than effects and has to refuse it too.
    EXPECT_EQ(ZyUtils::playBackgroundMusic("sound/button.mp3"), -1);
    EXPECT_GT(Common::sound.play("Common:popup"), 0) << "the good files still play";
}

} // namespace
