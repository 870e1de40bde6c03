/*
 * Plays effects and music through SDL_mixer and keeps one record per live sound, keyed by id. A
 * play resolves the file, gets a cached chunk or a new music stream, starts it and stores the
 * record; stopping or finishing removes the record, after which the id is unknown. The mixer's
 * callbacks leave finished channels, a music flag and the output peak in shared variables, and
 * drainFinished turns the first two into removed records on the main thread. Calls that look up
 * ids drain first, so they do not answer from a record whose end was already reported.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/io/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

constexpr const char* kTag = "AudioEngine";
constexpr int kInitialChannels = 16;

// One live sound. There is no finished state here: a record that has ended is erased from the map.
struct Sound {
    std::string file;
    std::string fullPath;
    bool music = false;
    bool loop = false;
    int channel = -1;            // effects only
    Mix_Music* stream = nullptr; // music only
    AudioState state = AudioState::Playing;
    float volume = 1.0f;
    // Kept apart from volume so that a change of the global factor leaves the sound's own volume
    // intact; mixerVolume multiplies the two.
    float factor = 1.0f;
};

// Id 0 stands for "none" in channelOwner and musicId, which is why nextId starts at 1. Each effect
// has its id in two places, as a key in sounds and as the owner of its channel, and the two must
// change together.
struct AudioData {
    bool initTried = false;
    bool ready = false;
    int nextId = 1;
    float effectFactor = 1.0f;
    std::map<int, Sound> sounds;                        // ordered by id, which is start order
    std::vector<int> channelOwner;                      // sound id per mixer channel, 0 when free
    std::unordered_map<std::string, Mix_Chunk*> chunks; // by full path
    int musicId = 0;
    Uint16 format = AUDIO_S16SYS;
};

// Allocated once and never deleted, so no static destructor can take it away while the audio
// thread or late shutdown code still uses it.
AudioData& state() {
    static AudioData* s = new AudioData();
    return *s;
}

// Written on SDL's audio thread (and synchronously inside Mix_Halt* on the main thread): only
// the finished channel is recorded here, under a lock that is never held around a mixer call.
std::mutex s_finishedMutex;
// A channel can be listed here although its sound was already forgotten or replaced, because
// halting also triggers the callback. The reader therefore checks each entry against the current
// owner.
std::vector<int> s_finishedChannels;
std::atomic<bool> s_musicFinished{false};
std::atomic<float> s_outputPeak{0.0f};

void onChannelFinished(int channel) {
    std::lock_guard lock(s_finishedMutex);
    s_finishedChannels.push_back(channel);
}

void onMusicFinished() {
    s_musicFinished = true;
}

// Runs on the audio thread after mixing. The length is in bytes, so 4096 bytes of 16-bit output
// are 2048 samples, counted over both channels. The format it reads is set in lazyInit before this
// hook is installed.
void onPostMix(void*, Uint8* stream, int length) {
    float peak = 0.0f;
    if (state().format == AUDIO_F32SYS) {
        const auto* samples = reinterpret_cast<const float*>(stream);
        for (int i = 0, n = length / int(sizeof(float)); i < n; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
    } else {
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        for (int i = 0, n = length / int(sizeof(Sint16)); i < n; ++i) {
            // The sample is widened to int before abs, since -32768 has no positive 16-bit
            // counterpart; it yields exactly 1.0.
            peak = std::max(peak, std::abs(int(samples[i])) / 32768.0f);
        }
    }
    float seen = s_outputPeak.load();
    // Raises the shared peak without a lock. When the exchange fails, seen is reloaded with the
    // current value, so the loop ends once the new peak is stored or a value at least as high is
    // there.
    while (peak > seen && !s_outputPeak.compare_exchange_weak(seen, peak)) {
    }
}

// Maps volume times factor to the mixer's range of 0 to 128: volume 0.5 with factor 0.5 gives
// 0.25, which becomes 32.
int mixerVolume(const Sound& s) {
    float level = std::clamp(s.volume * s.factor, 0.0f, 1.0f);
    return int(std::lround(level * MIX_MAX_VOLUME));
}

void applyLevel(const Sound& s) {
    if (s.music) {
        Mix_VolumeMusic(mixerVolume(s));
    } else if (s.channel >= 0) {
        Mix_Volume(s.channel, mixerVolume(s));
    }
}

// Removes the record and releases what it holds: the stream for music, the channel for an effect.
// The chunk stays, as it belongs to the cache. The id comparisons keep an old record from clearing
// a slot that a newer sound has taken. The iterator is invalid afterwards.
void forget(std::map<int, Sound>::iterator it) {
    auto& st = state();
    Sound& s = it->second;
    if (s.music) {
        if (s.stream) Mix_FreeMusic(s.stream);
        if (st.musicId == it->first) st.musicId = 0;
    } else if (s.channel >= 0 && s.channel < int(st.channelOwner.size()) &&
               st.channelOwner[s.channel] == it->first) {
        st.channelOwner[s.channel] = 0;
    }
    st.sounds.erase(it);
}

// Halting comes first, so that the stream is no longer playing when forget frees it. The halt also
// reports the end through the callbacks, and the next drain ignores that report because the owner
// is then 0 or a newer sound that is still playing.
void stopSound(std::map<int, Sound>::iterator it) {
    Sound& s = it->second;
    if (s.music) {
        Mix_HaltMusic();
    } else if (s.channel >= 0) {
        Mix_HaltChannel(s.channel);
    }
    forget(it);
}

/// Turns what the audio thread recorded into state changes.
void drainFinished() {
    auto& st = state();
    if (!st.ready) return;
    std::vector<int> finished;
    {
        std::lock_guard lock(s_finishedMutex);
        // The swap takes the whole list and leaves the shared one empty, so the lock is held for a
        // moment and the mixer calls below run without it.
        finished.swap(s_finishedChannels);
    }
    for (int channel : finished) {
        if (channel < 0 || channel >= int(st.channelOwner.size())) continue;
        int id = st.channelOwner[channel];
        // The channel may already carry a newer sound: only a silent channel ends its owner.
        if (id == 0 || Mix_Playing(channel)) continue;
        if (auto it = st.sounds.find(id); it != st.sounds.end()) forget(it);
        st.channelOwner[channel] = 0;
    }
    // The flag may stem from a track that was halted to make room for a new one. Asking the mixer
    // whether music is playing keeps such a late report from ending the new track.
    if (s_musicFinished.exchange(false) && st.musicId != 0 && !Mix_PlayingMusic()) {
        if (auto it = st.sounds.find(st.musicId); it != st.sounds.end()) forget(it);
        st.musicId = 0;
    }
}

std::string resolve(const std::string& file) {
    if (file.empty()) return {};
    return Files::getInstance().fullPathForFilename(file);
}

// Returns the decoded samples for a path, loading them on first use. The cache owns the chunk, and
// several sounds may share it. A failure is not cached, so a later call tries the file again,
// while the log line appears once per path.
Mix_Chunk* chunkFor(const std::string& fullPath) {
    auto& st = state();
    if (auto it = st.chunks.find(fullPath); it != st.chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        Log::writeOncef(LogLevel::Error, kTag, "effect " + fullPath, "load: cannot decode \"%s\": %s",
                        fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    st.chunks.emplace(fullPath, chunk);
    return chunk;
}

// Returns a channel with no owner that is also silent, or -1. Callers drain first, since a
// finished channel keeps its owner until then.
int freeChannel() {
    auto& st = state();
    for (int ch = 0; ch < int(st.channelOwner.size()); ++ch) {
        if (st.channelOwner[ch] == 0 && !Mix_Playing(ch)) return ch;
    }
    // Every channel is busy: grow rather than drop the sound.
    int count = int(st.channelOwner.size());
    // Doubles the pool, for example from 16 to 32. The old channels keep their numbers, so the
    // first new one has the index count, here 16.
    int grown = Mix_AllocateChannels(std::max(kInitialChannels, count * 2));
    if (grown <= count) {
        ENG_LOG_ERROR(kTag, "play: all %d mixer channels are busy and no more can be allocated", count);
        return -1;
    }
    ENG_LOG_DEBUG(kTag, "play: %d channels busy, now %d", count, grown);
    st.channelOwner.resize(size_t(grown), 0);
    return count;
}

bool inList(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// Opens SDL audio and the mixer on the current driver choice; false leaves both closed.
bool openDevice(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        problem = Mix_GetError();
        // Undoes the successful SDL start, so that a second attempt with another driver begins
        // from a closed state.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

// The first call decides the outcome and later calls return it, so a failed start is not repeated
// with every play. Only end clears that memory and allows another attempt.
bool AudioEngine::lazyInit() {
    auto& st = state();
    if (st.initTried) return st.ready;
    st.initTried = true;

    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = Mix_Init(wanted);
    // A missing decoder is not fatal: files in the other formats can still play, and an
    // unsupported one fails when it is loaded.
    if ((got & wanted) != wanted) {
        ENG_LOG_WARN(kTag, "init: some decoders are missing (%s%s): %s", (got & MIX_INIT_MP3) ? "" : "mp3 ",
                     (got & MIX_INIT_OGG) ? "" : "ogg", Mix_GetError());
    }
    std::string problem;
    if (!openDevice(problem)) {
        // Without a sound device the mixer still runs on SDL's dummy output, so sounds keep their
        // ids, states and lengths and the game behaves the same, only silent.
        ENG_LOG_WARN(kTag, "init: no audio device (%s); mixing without output", problem.c_str());
        // The override priority lets the hint win over a driver chosen in the environment. It is
        // reset right after the attempt, so that a later start considers the real drivers again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bool opened = openDevice(problem);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            ENG_LOG_ERROR(kTag, "init: cannot open audio (%s); the game runs silent", problem.c_str());
            Mix_Quit();
            return false;
        }
    }
    int frequency = 0, channels = 0;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&frequency, &format, &channels);
    // The opened device may use another sample format than the one requested. It must be stored
    // before the post-mix hook is installed, because the hook reads it from the audio thread.
    st.format = format;
    int allocated = Mix_AllocateChannels(kInitialChannels);
    st.channelOwner.assign(size_t(allocated), 0);
    {
        std::lock_guard lock(s_finishedMutex);
        // Reports left from before an earlier shutdown would refer to channels of the old device,
        // so they are dropped before the callbacks are registered.
        s_finishedChannels.clear();
    }
    s_musicFinished = false;
    Mix_ChannelFinished(onChannelFinished);
    Mix_HookMusicFinished(onMusicFinished);
    Mix_SetPostMix(onPostMix, nullptr);
    st.ready = true;
    ENG_LOG_INFO(kTag, "init: %d Hz, %d output channels, driver \"%s\"", frequency, channels,
                 SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

// The order matters: sounds stop before their chunks are freed, and the callbacks are removed
// before the device closes. The id counter is not reset, so ids from before a restart stay unknown
// instead of naming new sounds. The effect factor does return to 1.
void AudioEngine::end() {
    auto& st = state();
    if (st.ready) {
        stopAll();
        for (auto& [path, chunk] : st.chunks)
            Mix_FreeChunk(chunk);
        st.chunks.clear();
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    st.ready = false;
    st.initTried = false;
    st.sounds.clear();
    st.channelOwner.clear();
    st.musicId = 0;
    st.effectFactor = 1.0f;
}

// Draining first frees the channels of finished effects before one is picked. An id is drawn only
// after the mixer has accepted the sound, so failed plays use up no ids.
int AudioEngine::play(const std::string& file, bool loop, float volume, bool isMusic) {
    if (!lazyInit()) return kInvalidId;
    auto& st = state();
    drainFinished();
    std::string fullPath = resolve(file);
    if (fullPath.empty()) {
        ENG_LOG_WARN_ONCE(kTag, file, "play: no sound file \"%s\"", file.c_str());
        return kInvalidId;
    }
    Sound s;
    s.file = file;
    s.fullPath = fullPath;
    s.music = isMusic;
    s.loop = loop;
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    s.factor = isMusic ? 1.0f : st.effectFactor;

    if (isMusic) {
        // The new file is loaded before the old track is stopped, so music that is missing or
        // cannot be decoded leaves the current track playing.
        Mix_Music* stream = Mix_LoadMUS(fullPath.c_str());
        if (!stream) {
            Log::writeOncef(LogLevel::Error, kTag, "music " + fullPath,
                            "play: cannot decode music \"%s\": %s", fullPath.c_str(), Mix_GetError());
            return kInvalidId;
        }
        if (st.musicId != 0) {
            if (auto it = st.sounds.find(st.musicId); it != st.sounds.end()) stopSound(it);
        }
        Mix_VolumeMusic(mixerVolume(s));
        // The two mixer calls count differently: music takes the number of plays, so 1 means once,
        // while the effect call below takes the number of extra repeats, so 0 means once. In both,
        // -1 loops without end.
        if (Mix_PlayMusic(stream, loop ? -1 : 1) != 0) {
            ENG_LOG_ERROR(kTag, "play: cannot start music \"%s\": %s", fullPath.c_str(), Mix_GetError());
            // The stream has no record yet, so it must be freed here; from the next line on, the
            // record owns it and forget frees it.
            Mix_FreeMusic(stream);
            return kInvalidId;
        }
        s.stream = stream;
        int id = st.nextId++;
        st.musicId = id;
        st.sounds.emplace(id, std::move(s));
        return id;
    }

    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return kInvalidId;
    int channel = freeChannel();
    if (channel < 0) return kInvalidId;
    // The level is set before the start so a muted effect is silent from its first sample.
    Mix_Volume(channel, mixerVolume(s));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        ENG_LOG_ERROR(kTag, "play: cannot start \"%s\": %s", fullPath.c_str(), Mix_GetError());
        return kInvalidId;
    }
    int id = st.nextId++;
    s.channel = channel;
    st.channelOwner[size_t(channel)] = id;
    st.sounds.emplace(id, std::move(s));
    return id;
}

void AudioEngine::stop(int id) {
    drainFinished();
    auto& st = state();
    if (auto it = st.sounds.find(id); it != st.sounds.end()) stopSound(it);
}

void AudioEngine::pause(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    // Pausing a sound that is already paused, or an unknown id, does nothing. The state is kept
    // here and not asked from the mixer, which counts a paused channel as playing.
    if (it == st.sounds.end() || it->second.state != AudioState::Playing) return;
    if (it->second.music) {
        Mix_PauseMusic();
    } else {
        Mix_Pause(it->second.channel);
    }
    it->second.state = AudioState::Paused;
}

void AudioEngine::resume(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    if (it == st.sounds.end() || it->second.state != AudioState::Paused) return;
    if (it->second.music) {
        Mix_ResumeMusic();
    } else {
        Mix_Resume(it->second.channel);
    }
    it->second.state = AudioState::Playing;
}

AudioState AudioEngine::getState(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    return it == st.sounds.end() ? AudioState::Unknown : it->second.state;
}

bool AudioEngine::isMusic(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    return it != st.sounds.end() && it->second.music;
}

bool AudioEngine::isLoop(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    return it != st.sounds.end() && it->second.loop;
}

std::string AudioEngine::getFile(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    return it == st.sounds.end() ? std::string() : it->second.file;
}

// Works on paused sounds too, as the level belongs to the channel or the music and not to the
// playback state.
void AudioEngine::setVolume(int id, float volume) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    if (it == st.sounds.end()) return;
    Sound& s = it->second;
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    if (s.music) s.factor = 1.0f;
    applyLevel(s);
}

float AudioEngine::getVolume(int id) {
    drainFinished();
    auto& st = state();
    auto it = st.sounds.find(id);
    return it == st.sounds.end() ? 0.0f : it->second.volume;
}

void AudioEngine::pauseAll() {
    pauseAllExcept({});
}

void AudioEngine::resumeAll() {
    resumeAllExcept({});
}

void AudioEngine::stopAll() {
    stopAllExcept({});
}

void AudioEngine::pauseAllExcept(const std::vector<int>& ids) {
    // The loop walks a copy of the ids. This matters most for stopAllExcept, where each stop
    // erases from the map. An id that ends in the meantime is simply not found.
    for (int id : getActiveIds()) {
        if (!inList(ids, id)) pause(id);
    }
}

void AudioEngine::resumeAllExcept(const std::vector<int>& ids) {
    for (int id : getActiveIds()) {
        if (!inList(ids, id)) resume(id);
    }
}

void AudioEngine::stopAllExcept(const std::vector<int>& ids) {
    for (int id : getActiveIds()) {
        if (!inList(ids, id)) stop(id);
    }
}

void AudioEngine::setEffectVolumeFactor(float factor) {
    // Needs no open device. A factor set before the first play is kept, as lazyInit does not touch
    // it.
    state().effectFactor = std::clamp(factor, 0.0f, 1.0f);
}

void AudioEngine::applyEffectVolumeFactor(float factor, int exceptId) {
    drainFinished();
    auto& st = state();
    st.effectFactor = std::clamp(factor, 0.0f, 1.0f);
    // Paused sounds are included, since they are in the map as well. Music gets the factor too
    // unless its id is passed as exceptId, and its own volume stays unchanged either way.
    for (auto& [id, s] : st.sounds) {
        if (id == exceptId) continue;
        s.factor = st.effectFactor;
        applyLevel(s);
    }
}

float AudioEngine::getEffectVolumeFactor() {
    return state().effectFactor;
}

// Caches the file as an effect chunk. Music does not use this cache, since play opens a stream of
// its own for it.
bool AudioEngine::preload(const std::string& file) {
    if (!lazyInit()) return false;
    std::string fullPath = resolve(file);
    if (fullPath.empty()) {
        ENG_LOG_WARN_ONCE(kTag, file, "preload: no sound file \"%s\"", file.c_str());
        return false;
    }
    return chunkFor(fullPath) != nullptr;
}

void AudioEngine::uncache(const std::string& file) {
    auto& st = state();
    if (!st.ready) return;
    drainFinished();
    // An absolute path is used as the cache key directly; other names go through the same lookup
    // as in play, so both arrive at the same key.
    std::string fullPath = file.empty()                                ? std::string()
                           : Files::getInstance().isAbsolutePath(file) ? file
                                                                       : resolve(file);
    auto cached = st.chunks.find(fullPath);
    if (cached == st.chunks.end()) return;
    for (auto it = st.sounds.begin(); it != st.sounds.end();) {
        auto next = std::next(it);
        // Effects using the chunk are stopped before it is freed, because their channels read its
        // samples. Music from the same path has its own stream and plays on. The next iterator is
        // taken beforehand because stopSound erases the current entry; other map iterators stay
        // valid.
        if (!it->second.music && it->second.fullPath == fullPath) stopSound(it);
        it = next;
    }
    Mix_FreeChunk(cached->second);
    st.chunks.erase(cached);
}

void AudioEngine::uncacheAll() {
    auto& st = state();
    if (!st.ready) return;
    drainFinished();
    for (auto it = st.sounds.begin(); it != st.sounds.end();) {
        auto next = std::next(it);
        // Every effect plays from a cached chunk, so all of them, paused ones included, have to
        // stop before the cache is emptied.
        if (!it->second.music) stopSound(it);
        it = next;
    }
    for (auto& [path, chunk] : st.chunks)
        Mix_FreeChunk(chunk);
    st.chunks.clear();
}

bool AudioEngine::isCached(const std::string& file) {
    auto& st = state();
    std::string fullPath = Files::getInstance().isAbsolutePath(file) ? file : resolve(file);
    return !fullPath.empty() && st.chunks.count(fullPath) > 0;
}

void AudioEngine::update() {
    drainFinished();
}

// The ids come out in start order, because the map sorts by id and ids only grow. The result is a
// copy, so callers may stop sounds while going through it.
std::vector<int> AudioEngine::getActiveIds() {
    drainFinished();
    std::vector<int> ids;
    for (const auto& [id, s] : state().sounds)
        ids.push_back(id);
    return ids;
}

int AudioEngine::getChannelCount() {
    // Gives 0 before the device is opened and again after end, when the owner table is empty.
    return int(state().channelOwner.size());
}

float AudioEngine::takeOutputPeak() {
    // Reading and resetting are one atomic step, so a peak the audio thread stores at that moment
    // lands either in this result or in the next one.
    return s_outputPeak.exchange(0.0f);
}

} // namespace eng
