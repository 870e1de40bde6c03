#pragma once

#include <string>
#include <vector>

namespace eng {

/// What the audio engine knows about a sound id.
enum class AudioState {
    Unknown,      ///< never given out, stopped, or finished playing
    Initialising, ///< accepted but not audible yet (files load synchronously here, so it is brief)
    Playing,
    Paused,
};

/// The game's sounds over SDL2_mixer: one music track and any number of effects, each play
/// given an id.
///
/// Ids start at 1 and are never reused in a run; -1 (`kInvalidId`) means "nothing is playing".
/// An id becomes `Unknown` when its sound is stopped or has finished: SDL_mixer reports the end
/// on its audio thread, where only the channel is recorded; the main thread turns that into the
/// state change on the next `update` (the frame loop calls it) or the next call that asks about
/// ids. Effects are cached decoded samples (Mix_Chunk) on mixer channels, and the channel count
/// grows when every channel is busy, so no play is dropped. Music streams from its file, one
/// track at a time: playing new music ends the previous music id.
///
/// Volumes are 0..1. Each sound has its own volume (`setVolume`/`getVolume`) and a factor taken
/// from the global effect-volume factor: new effects take the current factor, music always
/// starts at factor 1. `setEffectVolumeFactor` changes the factor for sounds started later;
/// `applyEffectVolumeFactor` also gives it at once to every playing sound except one id (the
/// music, typically). `setVolume` on the music resets its factor to 1. What is heard is
/// volume × factor.
///
/// Files are found through `Files` (search paths apply). Without an audio device (or with
/// a file that does not decode) plays return -1 with a log line and the game runs silent.
/// Main thread only.
class AudioEngine final {
public:
    static constexpr int kInvalidId = -1;

    /// Opens the audio device; called by the first play or preload. False (logged once) when no
    /// audio device is available.
    static bool lazyInit();
    /// Stops everything, frees every cached file and closes the device.
    static void end();

    /// Starts `file` and returns its id, or `kInvalidId` when it cannot be played.
    static int play(const std::string& file, bool loop = false, float volume = 1.0f, bool isMusic = false);
    static void stop(int id);
    static void pause(int id);
    static void resume(int id);
    [[nodiscard]] static AudioState getState(int id);
    [[nodiscard]] static bool isMusic(int id);
    [[nodiscard]] static bool isLoop(int id);
    /// The file name an id was started with ("" for unknown ids).
    [[nodiscard]] static std::string getFile(int id);

    static void setVolume(int id, float volume);
    /// The id's own volume (without the factor); 0 for unknown ids.
    [[nodiscard]] static float getVolume(int id);

    static void pauseAll();
    static void resumeAll();
    static void stopAll();
    static void pauseAllExcept(const std::vector<int>& ids);
    static void resumeAllExcept(const std::vector<int>& ids);
    static void stopAllExcept(const std::vector<int>& ids);

    /// The factor sounds started from now on get.
    static void setEffectVolumeFactor(float factor);
    /// Sets the factor and gives it to every playing sound except `exceptId` (-1: none).
    static void applyEffectVolumeFactor(float factor, int exceptId);
    [[nodiscard]] static float getEffectVolumeFactor();

    /// Decodes `file` into the cache so its first play does not stall.
    [[nodiscard]] static bool preload(const std::string& file);
    /// Drops `file` from the cache; effects still playing it are stopped first.
    static void uncache(const std::string& file);
    static void uncacheAll();
    [[nodiscard]] static bool isCached(const std::string& file);

    /// Applies what the audio thread reported (finished sounds). Called once per frame.
    static void update();

    /// The ids that are playing or paused, in the order they were started.
    [[nodiscard]] static std::vector<int> getActiveIds();
    /// Mixer channels allocated for effects (grows on demand).
    [[nodiscard]] static int getChannelCount();
    /// The loudest output sample (0..1) mixed since the last call, measured after mixing; lets
    /// diagnostics and tests check what is actually heard.
    [[nodiscard]] static float takeOutputPeak();
};

} // namespace eng
