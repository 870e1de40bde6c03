/*
 * Keeps a registry of sound effects and one background track, and sends playback to AudioEngine,
 * which names a running sound by an id. Effects are looked up by key to an index, and play calls
 * end in playEffectForceByIndex. State sits in one SoundState, whose music id is what separates
 * the track from effects in the "all effects" calls. Two mute switches are cached from the
 * settings store on first use. Fades are scheduler timers that change a volume step by step and
 * treat the current music id specially, so that mute and the remembered music volume stay
 * consistent.
 */
#include "framework/utils/ZyUtils.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/events/Scheduler.h"
#include "engine/io/Files.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <memory>

using eng::AudioEngine;
using eng::AudioState;

namespace {
constexpr const char* kTag = "ZyUtils";
constexpr const char* kMusicMuteKey = "isBGMusicMute";
constexpr const char* kEffectMuteKey = "isEffectMute";

struct SoundState {
    // Parallel lists in registration order: an effect's index is its position.
    std::vector<std::string> effectKeys;
    std::vector<std::string> effectFiles;

    std::string musicFile;
    int musicId = AudioEngine::kInvalidId;
    // Stays true while the track is paused; stopBackgroundMusic clears it.
    bool musicPlaying = false;
    // The volume asked for, kept even while muted so that unmuting can bring it back.
    float musicVolume = 1.f;

    int musicMute = -1; // -1 until read from the settings store
    int effectMute = -1;

    // Makes timer names distinct, so fades running side by side can be unscheduled separately.
    unsigned fadeCounter = 0;
};

SoundState& sound() {
    static SoundState s_state;
    return s_state;
}

/// The scheduler target that owns every fade timer; only its address matters.
char s_fadeTarget = 0;

// A stored 1 means muted; another number or a missing key means not muted. After the first read
// the store is not asked again until the cached value is set back to -1.
int readSwitch(int& cached, const char* key) {
    if (cached < 0) cached = eng::SettingsStore::getInstance().getIntegerForKey(key, 0) == 1 ? 1 : 0;
    return cached;
}

// The cached value changes first, so the running program follows the new setting even when the
// flush fails.
void writeSwitch(int& cached, const char* key, bool on) {
    cached = on ? 1 : 0;
    auto& store = eng::SettingsStore::getInstance();
    store.setIntegerForKey(key, cached);
    if (!store.flush()) ENG_LOG_DEBUG(kTag, "%s: could not save \"%s\"", "setMute", key);
}

} // namespace

// Effect registry -----------------------------------------------------------------------------

void ZyUtils::addEffect(const std::string& key, const std::string& path) {
    if (path.empty() || !eng::Files::getInstance().isFileExist(path)) {
        ENG_LOG_WARN_ONCE(kTag, path, "WARNING addEffect: Not found sound file: %s", path.c_str());
        return;
    }
    // Both lists grow together before the preload, so a failed preload still leaves the effect
    // registered and its index valid. Repeated keys are not rejected here; lookup by key then
    // finds the earliest entry.
    sound().effectKeys.push_back(key);
    sound().effectFiles.push_back(path);
    if (!AudioEngine::preload(path)) ENG_LOG_DEBUG(kTag, "%s: cannot preload %s", "addEffect", path.c_str());
}

void ZyUtils::addEffect(const std::string& path) {
    addEffect(getEffectKeyByFileName(path), path);
}

// Compares the derived key, not the path: once "click.mp3" is registered, "click.ogg" is skipped
// too.
void ZyUtils::addEffectOnce(const std::string& path) {
    if (getEffectIndexByKey(getEffectKeyByFileName(path)) < 0) addEffect(path);
}

// Returns the first match, or -1, which the play methods turn into kInvalidId.
int ZyUtils::getEffectIndexByKey(const std::string& key) {
    const auto& keys = sound().effectKeys;
    auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

std::string ZyUtils::getEffectFileNameByKey(const std::string& key) {
    const int index = getEffectIndexByKey(key);
    return index < 0 ? std::string() : sound().effectFiles[static_cast<size_t>(index)];
}

// Cuts at the last dot, so "door.open.mp3" gives "door.open"; a name without a dot is kept whole.
std::string ZyUtils::getEffectKeyByFileName(const std::string& path) {
    std::string name = getFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

int ZyUtils::getEffectCount() {
    return static_cast<int>(sound().effectKeys.size());
}

// Playing effects -----------------------------------------------------------------------------

int ZyUtils::playEffect(const std::string& key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZyUtils::playEffectForce(const std::string& key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZyUtils::playEffectByIndex(int index, bool loop, float volume) {
    // A muted effect still plays (callers keep its id for stopping and fades), only silently.
    if (getIsEffectMute()) AudioEngine::setEffectVolumeFactor(0.f);
    return playEffectForceByIndex(index, loop, volume);
}

namespace {
ZyUtils::EffectStartedListener& effectStartedListener() {
    static ZyUtils::EffectStartedListener s_listener;
    return s_listener;
}
} // namespace

void ZyUtils::setEffectStartedListener(EffectStartedListener listener) {
    effectStartedListener() = std::move(listener);
}

int ZyUtils::playEffectForceByIndex(int index, bool loop, float volume) {
    if (index < 0 || index >= getEffectCount()) return AudioEngine::kInvalidId;
    // A copy, because the listener below may clear the registry and would leave a reference
    // dangling.
    const std::string file = sound().effectFiles[static_cast<size_t>(index)];
    const int id = AudioEngine::play(file, loop, volume, false);
    if (id != AudioEngine::kInvalidId && effectStartedListener()) {
        // A copy: the listener may replace itself.
        EffectStartedListener listener = effectStartedListener();
        listener(file, id);
    }
    return id;
}

void ZyUtils::stopEffect(int id) {
    AudioEngine::stop(id);
}
void ZyUtils::pauseEffect(int id) {
    AudioEngine::pause(id);
}
void ZyUtils::resumeEffect(int id) {
    AudioEngine::resume(id);
}

// Whatever is not the current music id counts as an effect here.
void ZyUtils::stopAllEffect() {
    AudioEngine::stopAllExcept({sound().musicId});
}
void ZyUtils::pauseAllEffect() {
    AudioEngine::pauseAllExcept({sound().musicId});
}
void ZyUtils::resumeAllEffect() {
    AudioEngine::resumeAllExcept({sound().musicId});
}

void ZyUtils::stopAllEffectExcept(const std::vector<int>& ids) {
    std::vector<int> kept = ids;
    kept.push_back(sound().musicId);
    AudioEngine::stopAllExcept(kept);
}

// A sound still initialising counts as playing, so an id just returned by a play call is not taken
// for a finished one.
bool ZyUtils::isEffectPlaying(int id) {
    const AudioState state = AudioEngine::getState(id);
    return state == AudioState::Initialising || state == AudioState::Playing;
}

bool ZyUtils::isEffectPaused(int id) {
    return AudioEngine::getState(id) == AudioState::Paused;
}

bool ZyUtils::isEffectPlayingOrPaused(int id) {
    return AudioEngine::getState(id) != AudioState::Unknown;
}

// Cache ---------------------------------------------------------------------------------------

void ZyUtils::releaseEffect(const std::string& path) {
    // Drops the cached audio but keeps the registry entry, so the key still resolves to its path.
    AudioEngine::uncache(path);
}

void ZyUtils::releaseEffectByKey(const std::string& key) {
    const int index = getEffectIndexByKey(key);
    if (index >= 0) releaseEffect(sound().effectFiles[static_cast<size_t>(index)]);
}

// Matches by path, not by key. Survivors keep their order but their indexes close up: keeping the
// first and third of three effects moves the third from index 2 to 1, so indexes held by callers
// become stale.
void ZyUtils::clearAllEffectExcept(const std::vector<std::string>& paths) {
    auto& keys = sound().effectKeys;
    auto& files = sound().effectFiles;
    std::vector<std::string> keptKeys;
    std::vector<std::string> keptFiles;
    for (size_t i = 0; i < files.size(); ++i) {
        if (std::find(paths.begin(), paths.end(), files[i]) != paths.end()) {
            keptKeys.push_back(keys[i]);
            keptFiles.push_back(files[i]);
        } else {
            AudioEngine::uncache(files[i]);
        }
    }
    keys = std::move(keptKeys);
    files = std::move(keptFiles);
}

void ZyUtils::clearEffect() {
    clearAllEffectExcept(std::vector<std::string>{});
}
void ZyUtils::clearAllEffect() {
    clearAllEffectExcept(std::vector<std::string>{});
}

// Unlike pauseAllEffect, this takes the background music with it.
void ZyUtils::pauseSound3x() {
    AudioEngine::pauseAll();
}
void ZyUtils::resumeSound() {
    AudioEngine::resumeAll();
}

// Background music ----------------------------------------------------------------------------

int ZyUtils::playBackgroundMusic(const std::string& path, float volume) {
    SoundState& s = sound();
    // Asking for the track that is already live returns its id without restarting it; the new
    // volume is ignored and a paused track stays paused.
    if (path == s.musicFile && isEffectPlayingOrPaused(s.musicId)) return s.musicId;
    s.musicFile = path;
    s.musicPlaying = true;
    s.musicVolume = volume;
    // The old track must stop before its id is overwritten, since it loops and could no longer be
    // reached through this state.
    AudioEngine::stop(s.musicId);
    s.musicId = AudioEngine::play(path, true, getIsBGMusicMute() ? 0.f : volume, true);
    return s.musicId;
}

void ZyUtils::stopBackgroundMusic() {
    SoundState& s = sound();
    AudioEngine::stop(s.musicId);
    s.musicId = AudioEngine::kInvalidId;
    s.musicPlaying = false;
    // With the path cleared, the next request for the same file starts it afresh.
    s.musicFile.clear();
}

void ZyUtils::pauseBackgroundMusic() {
    AudioEngine::pause(sound().musicId);
}
void ZyUtils::resumeBackgroundMusic() {
    AudioEngine::resume(sound().musicId);
}

void ZyUtils::setBackgroundMusicVolume(float volume) {
    sound().musicVolume = volume;
    if (!getIsBGMusicMute()) AudioEngine::setVolume(sound().musicId, volume);
}

float ZyUtils::getBackgroundMusicVolume() {
    return sound().musicVolume;
}
int ZyUtils::getBackgroundMusicId() {
    return sound().musicId;
}
const std::string& ZyUtils::getBackgroundMusicFile() {
    return sound().musicFile;
}

// Mute switches -------------------------------------------------------------------------------

bool ZyUtils::getIsBGMusicMute() {
    return readSwitch(sound().musicMute, kMusicMuteKey) == 1;
}
bool ZyUtils::getIsEffectMute() {
    return readSwitch(sound().effectMute, kEffectMuteKey) == 1;
}

void ZyUtils::setIsBGMusicMute(bool mute) {
    SoundState& s = sound();
    // Writing just on a change spares a needless flush; the volume below is applied either way.
    if (getIsBGMusicMute() != mute) writeSwitch(s.musicMute, kMusicMuteKey, mute);
    // A paused track counts too: it must not resume at full volume after a mute.
    if (s.musicPlaying) AudioEngine::setVolume(s.musicId, mute ? 0.f : s.musicVolume);
}

void ZyUtils::setIsEffectMute(bool mute) {
    SoundState& s = sound();
    if (getIsEffectMute() != mute) writeSwitch(s.effectMute, kEffectMuteKey, mute);
    AudioEngine::applyEffectVolumeFactor(mute ? 0.f : 1.f, s.musicId);
}

// The next getter reads the store again. Volumes of sounds already running are not touched here.
void ZyUtils::reloadMuteSwitches() {
    sound().musicMute = -1;
    sound().effectMute = -1;
}

// Volume fades --------------------------------------------------------------------------------

std::string ZyUtils::setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                           std::function<void()> done) {
    std::string name = "_effectTimer" + std::to_string(++sound().fadeCounter);

    struct Fade {
        bool started = false;
        float start = 0.f;
        float elapsed = 0.f;
    };
    // Progress is shared through a pointer because the step lambda is const and may be copied; the
    // copies then see the same progress.
    auto fade = std::make_shared<Fade>();
    // A muted track stays silent while it fades; only its stored volume follows the fade.
    auto apply = [id](float volume) {
        if (id == sound().musicId && getIsBGMusicMute()) return;
        AudioEngine::setVolume(id, volume);
    };
    auto step = [=, done = std::move(done)](float dt) {
        // The first call samples the starting volume after the delay has passed, so changes made
        // while waiting are respected. Its dt is not counted.
        if (!fade->started) {
            fade->started = true;
            fade->start = (id == sound().musicId && getIsBGMusicMute()) ? sound().musicVolume
                                                                        : AudioEngine::getVolume(id);
            return;
        }
        fade->elapsed += dt;
        // With a zero duration this test fails at once, so the division below is not reached.
        // Fading from 1 to 0 over 2 s gives 1 + (0 - 1) * 0.5 / 2 = 0.75 after 0.5 s.
        if (fade->elapsed < duration) {
            apply(fade->start + (target - fade->start) * fade->elapsed / duration);
            return;
        }
        // Decided before stopping, which resets the music id. The kInvalidId test matters when no
        // music is set, as an invalid id would otherwise match it.
        const bool isMusic = id != AudioEngine::kInvalidId && id == sound().musicId;
        apply(target);
        if (isMusic) sound().musicVolume = target;
        if (stopAtEnd) {
            if (isMusic) {
                stopBackgroundMusic();
            } else {
                stopEffect(id);
            }
        }
        // Unschedule before `done`: the callback may start another fade, and removing this
        // timer frees the lambda (copied below so it survives).
        auto finished = done;
        eng::Node::getScheduler().unschedule(name, &s_fadeTarget);
        if (finished) finished();
    };
    // Repeats until the step unschedules itself or breakEffectVolumeFade does; a negative delay
    // counts as zero.
    eng::Node::getScheduler().schedule(std::move(step), &s_fadeTarget, 0.f, eng::Scheduler::kRepeatForever,
                                       std::max(0.f, delay), false, name);
    return name;
}

std::string ZyUtils::stopEffectFadeOut(int id, float duration, float delay, std::function<void()> done) {
    return setEffectVolumeFadeTo(id, duration, 0.f, delay, true, std::move(done));
}

// The sound keeps the volume of the last step; neither the stop at the end nor `done` happens.
void ZyUtils::breakEffectVolumeFade(const std::string& timerName) {
    eng::Node::getScheduler().unschedule(timerName, &s_fadeTarget);
}
