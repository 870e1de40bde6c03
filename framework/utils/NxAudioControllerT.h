#pragma once

#include <map>
#include <string>
#include <vector>

/// Plays sounds by key over a sound-key table `T` (records with `files`, `playMode`,
/// `stopAfter`, `delay`, `loop`, `exclusiveKeys` and `volume`, looked up through `T::Tem`).
///
/// A key names one or more files separated by ':'; each play picks one of them ("Order" cycles
/// through them, "NoRepetitionRandom" never repeats the last one, anything else is plain random),
/// registers it with the effect registry the first time any key needs it, and remembers the
/// sound it started. A key is refused while one of its exclusive keys plays or is paused. Delayed
/// starts and timed stops run on a 0.1 s scheduler tick, so they are accurate to one tick.
/// Randomness comes from `ZyUtils::randomInt`. Main thread only. The definitions live in the
/// .cpp, which instantiates the controller for `SoundTemplate`; another table needs its own line
/// there.
template <typename T> class NxAudioControllerT final {
public:
    /// What happens to a key's sound on the next tick.
    enum State : int {
        kStateStartNow = 0,  ///< play at once
        kStateDelayed = 1,   ///< waiting for its delay to run out
        kStateTimedStop = 2, ///< playing until its stop-after time runs out
        kStatePlaying = 3,   ///< playing or finished, no timers left
    };

    struct Playback {
        int soundId = -1;
        /// Effect key of the file it plays ("none" until it plays one).
        std::string effectKey = "none";
        float stopAfter = 0.f;
        float delay = 0.f;
        bool paused = false;
        bool loop = true;
        int state = kStateStartNow;
        float volume = 1.f;
    };

    /// Plays `key` with the timing, loop and volume of its record; -1 when the table lacks it.
    int play(const std::string& key);
    /// Plays `key` (its record is looked up when `record` is null). Returns the sound id, or -1
    /// when the key is unknown or blocked by an exclusive key. A delayed start returns the id of
    /// the key's previous sound (or -1); the new id comes with the tick that starts it.
    int play(const std::string& key, float stopAfter, float delay, bool loop, const T* record, float volume);
    void stop(const std::string& key);
    [[nodiscard]] bool isPlaying(const std::string& key) const;

    /// Creates the key's playback record and registers its files, once per key.
    void preloadOne(const std::string& key);
    /// Chooses the next file of `key` by its play mode and remembers the choice; "" for an
    /// unknown key.
    std::string getSoundFilePath(const std::string& key, const T* record);

    /// Forgets every key except `keys` and drops every file the kept keys do not use from the
    /// effect registry and the audio cache.
    void clearAllExcept(const std::vector<std::string>& keys);
    /// The list form for keys given one by one and ended by a null.
    template <typename... More> void clearAllExcept(const char* first, More... more) {
        std::vector<std::string> keys;
        bool ended = false;
        auto take = [&](const char* key) {
            ended = ended || key == nullptr;
            if (!ended) keys.emplace_back(key);
        };
        take(first);
        (take(more), ...);
        clearAllExcept(keys);
    }

    /// Plays the key's file as the background music at the key's volume; the file that is
    /// already the music keeps playing. -1 when the table lacks the key.
    int playBackgroundMusic(const std::string& key);

    /// Replaces `out` with the pieces of `text` between `separator`s, empty pieces kept; there
    /// is always at least one piece.
    static void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);

    /// The key's playback record, or null.
    [[nodiscard]] const Playback* getPlayback(const std::string& key) const;
    /// How many keys use a registered file (0 for files not registered by this controller).
    [[nodiscard]] int getFileUserCount(const std::string& path) const;

    /// Advances delays and timed stops by `dt` seconds (the scheduler calls it every 0.1 s).
    void tick(float dt);

private:
    void ensureStarted();

    std::map<std::string, Playback> m_playbacks;
    std::map<std::string, int> m_fileUsers;
    std::map<std::string, int> m_lastIndex;
    bool m_seeded = false;
};
