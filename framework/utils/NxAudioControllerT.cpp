/*
 * Plays sounds by table key, keeping one playback record per key. A play call looks up the row,
 * gives up if an excluding key is active, registers the files, picks one and then starts it or
 * leaves it waiting. A repeating timer counts down delays and timed stops, so those two states
 * depend on the tick being scheduled. The playing state also serves as the resting state: it means
 * that no countdown is pending, not that the sound can be heard.
 */
#include "framework/utils/NxAudioControllerT.h"

#include "config/SoundTemplate.h"
#include "engine/events/Scheduler.h"
#include "engine/scene/Node.h"
#include "framework/utils/ZyUtils.h"

namespace {
constexpr const char* kTickKey = "_audioControllerTick";
constexpr float kTickInterval = 0.1f;
} // namespace

template <typename T> void NxAudioControllerT<T>::ensureStarted() {
    if (!m_seeded) {
        m_seeded = true;
        ZyUtils::randomize();
    }
    // Checked every time rather than remembered: resetting the director drops every timer, and
    // the controller outlives it.
    eng::Scheduler& scheduler = eng::Node::getScheduler();
    if (!scheduler.isScheduled(kTickKey, this))
        scheduler.schedule([this](float dt) { tick(dt); }, this, kTickInterval, false, kTickKey);
}

template <typename T> int NxAudioControllerT<T>::play(const std::string& key) {
    const T* record = T::Tem(key);
    if (!record) return -1;
    return play(key, record->stopAfter, record->delay, record->loop, record, record->volume);
}

template <typename T>
int NxAudioControllerT<T>::play(const std::string& key, float stopAfter, float delay, bool loop,
                                const T* record, float volume) {
    ensureStarted();
    if (!record) {
        record = T::Tem(key);
        if (!record) return -1;
    }

    // Checked before anything is registered or changed, so a refused play leaves this key's record
    // and file rotation as they were.
    std::vector<std::string> blockers;
    split(record->exclusiveKeys, ",", blockers);
    for (const std::string& blocker : blockers) {
        auto it = m_playbacks.find(blocker);
        if (it == m_playbacks.end()) continue;
        if (it->second.state == kStateTimedStop || ZyUtils::isEffectPlayingOrPaused(it->second.soundId))
            return -1;
    }

    // Must come before the record is created below: preloading treats an existing record as
    // already registered and would skip the files.
    preloadOne(key);
    const std::string file = getSoundFilePath(key, record);

    Playback& p = m_playbacks[key];
    // A delay takes precedence and the stop time waits in the record. With delay 0.5 and stopAfter
    // 2, the sound starts after about five ticks and is stopped about two seconds later.
    p.state = delay > 0.f ? kStateDelayed : (stopAfter > 0.f ? kStateTimedStop : kStateStartNow);
    p.effectKey = ZyUtils::getEffectKeyByFileName(file);
    p.stopAfter = stopAfter;
    p.delay = delay;
    p.paused = false;
    p.loop = loop;
    p.volume = volume;

    if (p.state == kStateStartNow) {
        p.soundId = ZyUtils::playEffect(p.effectKey, p.loop, p.volume);
        p.state = kStatePlaying;
    } else if (p.state == kStateTimedStop) {
        p.soundId = ZyUtils::playEffect(p.effectKey, p.loop, p.volume);
    }
    // For a delayed start nothing has been played yet, so this is the id the record already held.
    return p.soundId;
}

// Moving to the playing state also cancels a pending delay or timed stop, because the tick ignores
// that state.
template <typename T> void NxAudioControllerT<T>::stop(const std::string& key) {
    auto it = m_playbacks.find(key);
    if (it == m_playbacks.end()) return;
    it->second.paused = false;
    it->second.state = kStatePlaying;
    ZyUtils::stopEffect(it->second.soundId);
}

template <typename T> bool NxAudioControllerT<T>::isPlaying(const std::string& key) const {
    auto it = m_playbacks.find(key);
    if (it == m_playbacks.end()) return false;
    // A timed playback counts as playing until its time runs out, even if the effect itself ended
    // sooner.
    if (it->second.state == kStateTimedStop) return !it->second.paused;
    return ZyUtils::isEffectPlaying(it->second.soundId);
}

// Files are counted per key: the first key to name a file loads it, and a second key sharing it
// only raises the count.
template <typename T> void NxAudioControllerT<T>::preloadOne(const std::string& key) {
    if (m_playbacks.count(key)) return;
    const T* record = T::Tem(key);
    if (!record) return;
    m_playbacks.emplace(key, Playback{});
    std::vector<std::string> files;
    split(record->files, ":", files);
    for (const std::string& file : files) {
        // Counting a missing file as registered too keeps its warning to one line.
        if (m_fileUsers[file]++ == 0) ZyUtils::addEffect(file);
    }
}

template <typename T>
std::string NxAudioControllerT<T>::getSoundFilePath(const std::string& key, const T* record) {
    if (!record) {
        record = T::Tem(key);
        if (!record) return {};
    }
    std::vector<std::string> files;
    split(record->files, ":", files);
    // Splitting gives at least one entry even for empty text, so the count is never zero in the
    // modulo below.
    const int count = static_cast<int>(files.size());
    int index = ZyUtils::randomInt(count);

    auto last = m_lastIndex.find(key);
    if (record->playMode == "Order") {
        // Three files play as 0, 1, 2, 0 and so on, starting from the first.
        index = last == m_lastIndex.end() ? 0 : (last->second + 1) % count;
        m_lastIndex[key] = index;
    } else if (record->playMode == "NoRepetitionRandom") {
        // Draws among the other indexes: with three files and 1 played last, the choice is between
        // 0 and 2. The first play keeps the plain random index.
        if (last != m_lastIndex.end() && count > 1) {
            std::vector<int> others;
            for (int i = 0; i < count; ++i)
                if (i != last->second) others.push_back(i);
            index = others[static_cast<size_t>(ZyUtils::randomInt(static_cast<int>(others.size())))];
        } else if (last != m_lastIndex.end()) {
            index = 0;
        }
        m_lastIndex[key] = index;
    }
    return files[static_cast<size_t>(index)];
}

// Kept keys hold on to their playback records; dropped keys lose theirs, along with any pending
// delay, and register their files again at the next play. File rotation restarts for every key.
template <typename T> void NxAudioControllerT<T>::clearAllExcept(const std::vector<std::string>& keys) {
    std::vector<std::string> keptFiles;
    for (const std::string& key : keys) {
        const T* record = T::Tem(key);
        if (!record) continue;
        std::vector<std::string> files;
        split(record->files, ":", files);
        keptFiles.insert(keptFiles.end(), files.begin(), files.end());
    }
    for (auto it = m_playbacks.begin(); it != m_playbacks.end();) {
        bool kept = false;
        for (const std::string& key : keys)
            kept = kept || key == it->first;
        it = kept ? std::next(it) : m_playbacks.erase(it);
    }
    ZyUtils::clearAllEffectExcept(keptFiles);
    m_fileUsers.clear();
    m_lastIndex.clear();
}

template <typename T> int NxAudioControllerT<T>::playBackgroundMusic(const std::string& key) {
    const T* record = T::Tem(key);
    if (!record) return -1;
    // Uses the same file choice as effects, so it advances the key's rotation, but creates no
    // playback record and cannot be stopped by key here.
    return ZyUtils::playBackgroundMusic(getSoundFilePath(key, nullptr), record->volume);
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and a trailing separator adds an empty last
// piece.
template <typename T>
void NxAudioControllerT<T>::split(const std::string& text, const std::string& separator,
                                  std::vector<std::string>& out) {
    out.clear();
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        if (at == std::string::npos) {
            out.push_back(text.substr(from));
            return;
        }
        out.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

template <typename T>
const typename NxAudioControllerT<T>::Playback*
NxAudioControllerT<T>::getPlayback(const std::string& key) const {
    // The pointer is valid until the key's record is erased by clearing.
    auto it = m_playbacks.find(key);
    return it == m_playbacks.end() ? nullptr : &it->second;
}

template <typename T> int NxAudioControllerT<T>::getFileUserCount(const std::string& path) const {
    auto it = m_fileUsers.find(path);
    return it == m_fileUsers.end() ? 0 : it->second;
}

// Paused records keep their remaining time. Countdowns move in whole ticks, so a start or stop can
// come slightly later than asked.
template <typename T> void NxAudioControllerT<T>::tick(float dt) {
    for (auto& [key, p] : m_playbacks) {
        if (p.paused) continue;
        if (p.state == kStateDelayed) {
            p.delay -= dt;
            if (p.delay <= 0.f) {
                p.soundId = ZyUtils::playEffect(p.effectKey, p.loop, p.volume);
                p.state = p.stopAfter <= 0.f ? kStatePlaying : kStateTimedStop;
            }
        } else if (p.state == kStateTimedStop) {
            p.stopAfter -= dt;
            if (p.stopAfter < 0.f) {
                ZyUtils::stopEffect(p.soundId);
                p.state = kStatePlaying;
            }
        }
    }
}

// The member bodies are defined in this source file, so another table type needs its own
// instantiation here to link.
template class NxAudioControllerT<SoundTemplate>;
