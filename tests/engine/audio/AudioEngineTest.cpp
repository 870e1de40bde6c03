/*
 * Plays small generated sine files through AudioEngine's static interface and checks the ids it
 * hands out, the states they report and the level that really comes out of the mixer. The engine
 * is shared by the whole process, so the fixture opens it before a test and afterwards stops
 * sounds, empties the cache and resets the effect factor. Mixing goes on in another thread in real
 * time, so tests either poll through waitFor, which also calls update(), or collect the output
 * peak over a stretch of time with peakOver. The last test stands outside the fixture because it
 * closes the engine and reopens it under a driver name that does not exist.
 */
#include "engine/audio/AudioEngine.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

using eng::AudioEngine;
using eng::AudioState;
using sdtest::LogCapture;
using sdtest::sineWav;
using sdtest::TempFolder;

/// SDL mixes on its own thread at the pace of real audio even on the dummy driver, so a test
/// that needs the mixer to have moved on waits for it, with a generous limit.
bool waitFor(const std::function<bool()>& condition, double limitSeconds = 5.0) {
    // Adding a duration in double seconds gives a time point with a fractional count, which still
    // compares with now(), so a limit such as 0.3 needs no cast.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // There is no frame loop in these tests, so each pass calls update() itself before it
        // looks at the condition.
        AudioEngine::update();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A condition that came true during the last sleep still counts. With a limit of 0 the loop is
    // skipped and this is the one check made.
    return condition();
}

/// Peak of what was mixed over roughly `seconds` of output.
float peakOver(double seconds) {
    (void)AudioEngine::takeOutputPeak();
    // Taking the peak also resets it, so the reading thrown away above clears what was mixed
    // before the call and only this window is measured.
    float peak = 0.0f;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Each reading covers the time since the previous one, so the largest of them is the peak
        // of the whole window.
        peak = std::max(peak, AudioEngine::takeOutputPeak());
    }
    return peak;
}

class AudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against an
        // engine that did not open. TearDown is still called.
        ASSERT_TRUE(AudioEngine::lazyInit()) << "the dummy audio driver should always open";
        // The short file serves tests that wait for a sound to end; the two longer ones are for
        // sounds that have to be still playing when they are checked.
        m_short = m_dir.write("short.wav", sineWav(0.05));
        m_long = m_dir.write("long.wav", sineWav(2.0));
        m_music = m_dir.write("music.wav", sineWav(2.0, 0.5, 22050, 330.0));
    }
    void TearDown() override {
        // The device stays open between tests, so anything left playing or cached here would show
        // up in the next test, for example in getActiveIds().
        AudioEngine::stopAll();
        AudioEngine::uncacheAll();
        // The volume test ends with the factor at 0, which would silence the effects of later
        // tests if it were not put back.
        AudioEngine::setEffectVolumeFactor(1.0f);
    }

    // GoogleTest builds a new fixture object for each test, so each one writes its files through
    // its own TempFolder.
    TempFolder m_dir;
    std::string m_short, m_long, m_music;
};

TEST_F(AudioEngineTest, IdsMoveThroughTheirStates) {
    const int a = AudioEngine::play(m_long, true, 0.5f);
    const int b = AudioEngine::play(m_long);
    ASSERT_GT(a, 0);
    // Ids are positive and rise with each play; other tests rely on the same order when they
    // compare a newer id with an older one.
    ASSERT_GT(b, a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::Playing);
    EXPECT_TRUE(AudioEngine::isLoop(a));
    EXPECT_FALSE(AudioEngine::isLoop(b));
    EXPECT_FALSE(AudioEngine::isMusic(a));
    EXPECT_EQ(AudioEngine::getFile(a), m_long);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 0.5f);

    AudioEngine::pause(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::Paused);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::Playing);
    AudioEngine::pause(a); // twice is harmless
    AudioEngine::resume(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::Playing);

    AudioEngine::stop(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioState::Unknown);
    // An id that is no longer known reports volume 0 rather than the 0.5 it was played with.
    EXPECT_EQ(AudioEngine::getVolume(a), 0.0f);
    EXPECT_EQ(AudioEngine::getActiveIds(), std::vector<int>{b});

    // Unknown ids are ignored everywhere.
    for (int id : {a, -1, 0, 99999}) {
        // The list holds a stopped id, a negative one, zero and one that was not handed out. None
        // of these calls may bring such an id to life, so the state is read after them.
        AudioEngine::stop(id);
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        AudioEngine::setVolume(id, 0.3f);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Unknown) << id;
    }
    // Ids are never handed out twice.
    const int c = AudioEngine::play(m_long);
    // Comparing with b, the highest id so far, also rules out that the number of the stopped a is
    // used again.
    EXPECT_GT(c, b);
}

TEST_F(AudioEngineTest, FinishedSoundsBecomeUnknown) {
    const int id = AudioEngine::play(m_short);
    // The same file played in a loop is the counterpart: it has to be still playing when the
    // single play has ended.
    const int looped = AudioEngine::play(m_short, true);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(waitFor([&] { return AudioEngine::getState(id) == AudioState::Unknown; }));
    EXPECT_EQ(AudioEngine::getState(looped), AudioState::Playing);
    // A paused sound waits however long it takes; resumed, it plays out and ends.
    const int paused = AudioEngine::play(m_short);
    AudioEngine::pause(paused);
    // Here the wait is expected to fail, so it takes its full 0.3 s, six times the 0.05 s the file
    // was made with. An unpaused sound would have ended well within that.
    EXPECT_FALSE(waitFor([&] { return AudioEngine::getState(paused) != AudioState::Paused; }, 0.3));
    AudioEngine::resume(paused);
    EXPECT_TRUE(waitFor([&] { return AudioEngine::getState(paused) == AudioState::Unknown; }));
    // Music that is not looped ends the same way.
    const int music = AudioEngine::play(m_short, false, 1.0f, true);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(waitFor([&] { return AudioEngine::getState(music) == AudioState::Unknown; }));
    // The freed channel serves the next sound without confusing it with the finished one.
    const int next = AudioEngine::play(m_long);
    // If the end of an earlier sound were reported late and matched by channel alone, this
    // update() would wrongly end the new sound.
    AudioEngine::update();
    EXPECT_EQ(AudioEngine::getState(next), AudioState::Playing);
}

TEST_F(AudioEngineTest, MoreSoundsThanChannelsAllPlay) {
    // The count is read at run time because earlier tests may already have made it grow. Starting
    // from 8 channels, for instance, the loop plays 8 * 2 + 5 = 21 sounds.
    const int startChannels = AudioEngine::getChannelCount();
    std::set<int> ids;
    for (int i = 0; i < startChannels * 2 + 5; ++i) {
        // The sounds loop so that none of them ends and frees a channel while the others are being
        // started.
        int id = AudioEngine::play(m_long, true, 0.05f);
        ASSERT_GT(id, 0) << "sound " << i;
        ids.insert(id);
    }
    // A set drops duplicates, so its size matches the number of plays only if all ids differ.
    EXPECT_EQ(ids.size(), size_t(startChannels * 2 + 5));
    EXPECT_GE(AudioEngine::getChannelCount(), startChannels * 2 + 5);
    for (int id : ids)
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
}

TEST_F(AudioEngineTest, OneMusicTrackBesideTheEffects) {
    const int music = AudioEngine::play(m_music, true, 0.7f, true);
    const int effect = AudioEngine::play(m_long, true);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(AudioEngine::isMusic(music));
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);

    AudioEngine::pause(music);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Paused);
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);
    AudioEngine::resume(music);

    // There is one music slot: starting a second track ends the first, whose id becomes Unknown,
    // while the effect plays on.
    const int next = AudioEngine::play(m_music, false, 1.0f, true);
    ASSERT_GT(next, music);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Unknown);
    EXPECT_EQ(AudioEngine::getState(next), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);
}

TEST_F(AudioEngineTest, GroupOperationsSpareTheGivenIds) {
    const int music = AudioEngine::play(m_music, true, 1.0f, true);
    const int kept = AudioEngine::play(m_long, true);
    const int other = AudioEngine::play(m_long, true);
    const int paused = AudioEngine::play(m_long, true);
    AudioEngine::pause(paused);

    AudioEngine::pauseAllExcept({music, kept});
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(kept), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(other), AudioState::Paused);

    // Some of the sounds are already paused at this point, and pausing them again must leave them
    // Paused.
    AudioEngine::pauseAll();
    for (int id : {music, kept, other, paused})
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused) << id;
    AudioEngine::resumeAllExcept({other});
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(other), AudioState::Paused);
    // The sound paused on its own by pause() gets no special treatment: after the group calls it
    // plays like the rest.
    AudioEngine::resumeAll();
    for (int id : {music, kept, other, paused})
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing) << id;

    AudioEngine::stopAllExcept({music, paused});
    // Vectors are compared element by element, so this also fixes the order: music and effects
    // together, by rising id.
    EXPECT_EQ(AudioEngine::getActiveIds(), (std::vector<int>{music, paused}));
    AudioEngine::stopAll();
    EXPECT_TRUE(AudioEngine::getActiveIds().empty());
}

TEST_F(AudioEngineTest, VolumeAndTheEffectFactorChangeWhatIsHeard) {
    const int music = AudioEngine::play(m_music, true, 1.0f, true);
    ASSERT_GT(music, 0);
    EXPECT_GT(peakOver(0.15), 0.2f);

    AudioEngine::setVolume(music, 0.0f);
    EXPECT_EQ(AudioEngine::getVolume(music), 0.0f);
    // Sound mixed before the change may still fall into the first window, so whole windows of 0.06
    // s are measured until one is exactly silent.
    EXPECT_TRUE(waitFor([] { return peakOver(0.06) == 0.0f; }));

    // A factor of 0 set alone silences effects started afterwards; they still get an id.
    AudioEngine::setEffectVolumeFactor(0.0f);
    const int silent = AudioEngine::play(m_long, true, 1.0f);
    ASSERT_GT(silent, 0);
    EXPECT_EQ(AudioEngine::getState(silent), AudioState::Playing);
    // getVolume gives the sound's own volume, not its product with the factor, which would be 1.0
    // * 0.0 = 0 here.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(silent), 1.0f);
    // The music is still at volume 0, so any peak could come only from the new effect.
    EXPECT_EQ(peakOver(0.15), 0.0f);

    // Applied, it reaches sounds already playing, except the one spared.
    AudioEngine::setVolume(music, 1.0f);
    AudioEngine::applyEffectVolumeFactor(1.0f, music);
    EXPECT_FLOAT_EQ(AudioEngine::getEffectVolumeFactor(), 1.0f);
    EXPECT_GT(peakOver(0.15), 0.2f);
    AudioEngine::applyEffectVolumeFactor(0.0f, music);
    // With the music muted by its own volume, the silence expected next shows that the factor
    // reached the looping effect, which was audible until then.
    AudioEngine::setVolume(music, 0.0f);
    EXPECT_TRUE(waitFor([] { return peakOver(0.06) == 0.0f; }));
    AudioEngine::setVolume(music, 1.0f); // the music was spared: its own volume brings it back
    EXPECT_GT(peakOver(0.15), 0.2f);

    // With nothing spared the music is silenced too; setting its volume restores it.
    AudioEngine::applyEffectVolumeFactor(0.0f, AudioEngine::kInvalidId);
    // No sound carries kInvalidId, so nothing is left out. The music had been at volume 1 until
    // then.
    EXPECT_TRUE(waitFor([] { return peakOver(0.06) == 0.0f; }));
    // The factor is still 0 at this point, so setVolume on music does not multiply by it.
    AudioEngine::setVolume(music, 1.0f);
    EXPECT_GT(peakOver(0.15), 0.2f);
}

TEST_F(AudioEngineTest, PreloadAndUncache) {
    EXPECT_FALSE(AudioEngine::isCached(m_long));
    // Preloading caches the file without starting a sound, so the id below comes from the first
    // play of it.
    ASSERT_TRUE(AudioEngine::preload(m_long));
    EXPECT_TRUE(AudioEngine::isCached(m_long));
    const int id = AudioEngine::play(m_long, true);
    // Dropping a file from the cache also ends the sounds that play from it, looped ones included.
    AudioEngine::uncache(m_long);
    EXPECT_FALSE(AudioEngine::isCached(m_long));
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Unknown);
    // It loads again when played again.
    EXPECT_GT(AudioEngine::play(m_long), id);
    EXPECT_TRUE(AudioEngine::isCached(m_long));
}

TEST_F(AudioEngineTest, BadFilesGiveNoIdAndALogLine) {
    // The content starts with the RIFF marker but holds no audio, so neither the file name nor the
    // first bytes are enough to accept it.
    const std::string junk = m_dir.write("junk.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
    const std::string empty = m_dir.write("empty.mp3", "");
    struct Case {
        std::string file;
        bool music;
    };
    const Case cases[] = {
        {m_dir / "missing.wav", false},
        {m_dir / "missing.mp3", true},
        {junk, false},
        {junk, true},
        {empty, false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Each case gets a new capture, so a line logged for an earlier case cannot satisfy it.
        // The junk file is tried as effect and as music, and each of the two has to log its own
        // warning.
        LogCapture log;
        EXPECT_EQ(AudioEngine::play(c.file, false, 1.0f, c.music), AudioEngine::kInvalidId) << c.file;
        // An empty path gives no file name to look for in the log, so only the returned id is
        // checked.
        if (!c.file.empty()) {
            EXPECT_TRUE(log.contains({c.file}, eng::LogLevel::Warning)) << c.file;
        }
    }
    EXPECT_FALSE(AudioEngine::preload(junk));
    EXPECT_FALSE(AudioEngine::isCached(junk));
    EXPECT_TRUE(AudioEngine::getActiveIds().empty());
    // A sound the game keeps asking for is reported once, not on every play.
    LogCapture again;
    for (const auto& c : cases)
        EXPECT_EQ(AudioEngine::play(c.file, false, 1.0f, c.music), AudioEngine::kInvalidId);
    EXPECT_EQ(again.count(eng::LogLevel::Warning), 0u);
}

TEST_F(AudioEngineTest, PlaysMp3AsMusicAndAsEffect) {
    const std::string mp3 = m_dir / "tone.mp3";
    const std::string command = "sox -q -n -r 22050 '" + mp3 + "' synth 0.5 sine 440 2>/dev/null";
    // A non-zero status, whether sox is missing or cannot write mp3, skips the test instead of
    // failing it.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "sox with mp3 support is not installed";
    const int music = AudioEngine::play(mp3, true, 1.0f, true);
    const int effect = AudioEngine::play(mp3);
    ASSERT_GT(music, 0);
    ASSERT_GT(effect, 0);
    EXPECT_GT(peakOver(0.15), 0.2f);
    // The effect is not looped and ends after about half a second, while the looped music from the
    // same file has to go on.
    EXPECT_TRUE(waitFor([&] { return AudioEngine::getState(effect) == AudioState::Unknown; }));
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Playing);
}

} // namespace

namespace {

TEST(AudioEngineDevice, WithoutAUsableDeviceSoundsStillRunSilently) {
    // Earlier tests leave the engine open, and SDL looks at the driver variable when audio is
    // opened, so it has to be closed first.
    AudioEngine::end();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    const bool opened = AudioEngine::lazyInit();
    TempFolder dir;
    const std::string file = dir.write("blip.wav", sineWav(0.05));
    // If opening failed, the invalid id stands in, so the code still reaches the cleanup and the
    // failure is reported by the checks at the end.
    const int id = opened ? AudioEngine::play(file) : AudioEngine::kInvalidId;
    const bool finishes = waitFor([&] { return AudioEngine::getState(id) == AudioState::Unknown; });
    // The engine is closed before the variable is restored, so the next lazyInit() opens it with
    // the usual driver again.
    AudioEngine::end();
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }

    // Results are gathered first and checked only after the environment is back as it was. That
    // the sound finishes shows that mixing moves on without an output.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(log.contains({"no audio device", "mixing without output"}, eng::LogLevel::Warning));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(finishes);
}

} // namespace
