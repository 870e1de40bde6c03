/*
 * Loads a skeleton and its atlas from disk once and shares the result, keyed by the skeleton file
 * name. Each holder owns the data together with the atlas and attachment loader it was built from,
 * so they live and go as one. Loads may run on the caller's thread, on a supplied background
 * loader or on one lazily started worker, while callbacks go back through the stage's scheduler.
 * One mutex guards the entries and a second one the job queue, and neither is held while files are
 * read. Entries leave by name, all together, or when only the cache still holds them.
 */
#include "framework/layout/ZySkeletonDataCache.h"

#include "engine/base/Log.h"
#include "engine/events/Scheduler.h"
#include "engine/scene/Stage.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentFactory.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonReader.h"

#include <vector>

namespace {
constexpr const char* kTag = "ZyUtils";
} // namespace

// Holder ---------------------------------------------------------------------------------------------

ZySkeletonData* ZySkeletonData::create(std::unique_ptr<eng::skel::SkeletonData> data,
                                       std::unique_ptr<eng::skel::Atlas> atlas,
                                       std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader) {
    return eng::createAutoreleased<ZySkeletonData>(std::move(data), std::move(atlas), std::move(loader));
}

// Constructor and destructor are defined here, after the engine headers, because deleting through
// a unique_ptr needs the complete type.
ZySkeletonData::ZySkeletonData() = default;
ZySkeletonData::~ZySkeletonData() = default;

bool ZySkeletonData::init(std::unique_ptr<eng::skel::SkeletonData> data,
                          std::unique_ptr<eng::skel::Atlas> atlas,
                          std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader) {
    // All three parts or none: on failure the by-value parameters destroy whatever was passed in,
    // and the holder stays empty.
    if (!data || !atlas || !loader) return false;
    m_data = std::move(data);
    m_atlas = std::move(atlas);
    m_loader = std::move(loader);
    return true;
}

// Cache ----------------------------------------------------------------------------------------------

ZySkeletonDataCache* ZySkeletonDataCache::getInstance() {
    static ZySkeletonDataCache cache;
    return &cache;
}

// The hook's handle is kept because the destructor needs it to unregister.
ZySkeletonDataCache::ZySkeletonDataCache()
    : m_purgeHook(eng::Stage::getInstance().addPurgeCallback([this] { removeUnusedSkeletonData(); })) {}

ZySkeletonDataCache::~ZySkeletonDataCache() {
    // Shutdown order matters: first no purge can call in, then the worker is stopped and joined,
    // and only then are the entries dropped. A job already running finishes before the join
    // returns; queued ones are discarded and their callbacks do not run.
    eng::Stage::getInstance().removePurgeCallback(m_purgeHook);
    {
        std::lock_guard lock(m_jobsMutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_jobsReady.notify_all();
    if (m_worker.joinable()) m_worker.join();
    removeAllSkeletonData();
}

// Null when absent. The raw pointer adds no reference, so a caller that keeps it must retain it or
// a later purge may drop it.
ZySkeletonData* ZySkeletonDataCache::getSkeletonData(const std::string& skeletonFile) {
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(skeletonFile);
    return found == m_entries.end() ? nullptr : found->second;
}

ZySkeletonData* ZySkeletonDataCache::addSkeletonData(const std::string& skeletonFile,
                                                     const std::string& atlasFile) {
    // Only the skeleton file is the key: a second request with a different atlas file gets the
    // data loaded with the first one.
    if (ZySkeletonData* cached = getSkeletonData(skeletonFile)) return cached;

    // Reading happens outside the lock so one slow file does not hold up the other workers.
    std::unique_ptr<eng::skel::Atlas> atlas =
        eng::skel::Atlas::createFromFile(atlasFile, &eng::skel::Atlas::defaultTextureLoader());
    if (!atlas) {
        ENG_LOG_DEBUG(kTag, "%s: create spine atlas failed: %s, %s", "addSkeletonData", skeletonFile.c_str(),
                      atlasFile.c_str());
        return nullptr;
    }
    auto loader = std::make_unique<eng::skel::AtlasAttachmentFactory>(*atlas, atlasFile);
    auto reader = std::make_unique<eng::skel::SkeletonReader>(*loader);
    std::unique_ptr<eng::skel::SkeletonData> data = reader->readSkeletonDataFile(skeletonFile);
    // A reader error is only logged; the load fails only when no data came back.
    if (!reader->getError().empty()) {
        ENG_LOG_DEBUG(kTag, "%s: create spine read skeleton data file error: %s, %s, %s", "addSkeletonData",
                      reader->getError().c_str(), skeletonFile.c_str(), atlasFile.c_str());
    }
    // The reader was built on the loader, so it goes before the loader is moved into the holder.
    reader.reset();
    if (!data) {
        ENG_LOG_DEBUG(kTag, "%s: create spine data failed: %s, %s", "addSkeletonData", skeletonFile.c_str(),
                      atlasFile.c_str());
        return nullptr;
    }

    auto holder = eng::Retained<ZySkeletonData>::adopt(new ZySkeletonData());
    if (!holder->init(std::move(data), std::move(atlas), std::move(loader))) return nullptr;
    // Moved in, never copied: the count is touched by no other thread while others can see it.
    // When another thread finished the same file first, its copy stays and this one goes.
    std::lock_guard lock(m_mutex);
    // If threads A and B both miss and A inserts first, B's try_emplace leaves the map alone and
    // returns A's holder. B's own copy is released after the unlock, since the lock was declared
    // later and is destroyed first.
    return m_entries.try_emplace(skeletonFile, std::move(holder)).first->second;
}

void ZySkeletonDataCache::addSkeletonDataAsync(const std::string& skeletonFile, const std::string& atlasFile,
                                               void* userData, AsyncCallback callback) {
    // File names are captured by value because the job outlives this call. The callback also runs
    // after a failed load and is not told so; it can look the file up with getSkeletonData.
    auto job = [this, skeletonFile, atlasFile, userData, callback = std::move(callback)]() {
        (void)addSkeletonData(skeletonFile, atlasFile);
        if (!callback) return;
        eng::Stage::getInstance().getScheduler().performFunctionInMainThread(
            [skeletonFile, atlasFile, userData, callback]() { callback(skeletonFile, atlasFile, userData); });
    };
    if (m_backgroundLoader)
        m_backgroundLoader->runInBackground(std::move(job));
    else
        runOnOwnWorker(std::move(job));
}

void ZySkeletonDataCache::runOnOwnWorker(std::function<void()> job) {
    {
        std::lock_guard lock(m_jobsMutex);
        m_jobs.push_back(std::move(job));
        // The thread starts with the first job. It blocks on the mutex held here, so it sees the
        // job just pushed.
        if (!m_worker.joinable()) {
            m_worker = std::thread([this]() {
                for (;;) {
                    std::function<void()> next;
                    {
                        std::unique_lock wait(m_jobsMutex);
                        // The predicate covers spurious wakeups and a notify sent before the wait
                        // began.
                        m_jobsReady.wait(wait, [this]() { return m_stopping || !m_jobs.empty(); });
                        if (m_stopping) return;
                        next = std::move(m_jobs.front());
                        m_jobs.pop_front();
                    }
                    // Run unlocked so that others can queue meanwhile; jobs run one at a time, in
                    // the order they were added.
                    next();
                }
            });
        }
    }
    m_jobsReady.notify_one();
}

void ZySkeletonDataCache::setBackgroundLoader(ZySkeletonBackgroundLoader* loader) {
    m_backgroundLoader = loader;
}

void ZySkeletonDataCache::removeSkeletonData(const std::string& skeletonFile) {
    eng::Retained<ZySkeletonData> gone; // let go outside the lock
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(skeletonFile);
        if (found == m_entries.end()) return;
        gone = std::move(found->second);
        m_entries.erase(found);
    }
}

void ZySkeletonDataCache::removeUnusedSkeletonData() {
    std::vector<eng::Retained<ZySkeletonData>> gone; // let go outside the lock
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            // A count of 1 is the map's own reference; an entry a node also retains has at least 2
            // and stays.
            if (it->second->getReferenceCount() == 1) {
                gone.push_back(std::move(it->second));
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ZySkeletonDataCache::removeAllSkeletonData() {
    std::map<std::string, eng::Retained<ZySkeletonData>> gone; // let go outside the lock
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the map in one step; holders still retained elsewhere live on outside
        // the cache.
        gone.swap(m_entries);
    }
}

size_t ZySkeletonDataCache::size() {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}
