#pragma once

#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace eng::skel {
class Atlas;
class AtlasAttachmentFactory;
class SkeletonData;
} // namespace eng::skel

/// Loaded skeleton data with the atlas and attachment loader it was read with; all three go when
/// the holder does. Nodes hold it while they live, the cache holds it with one reference.
class ZySkeletonData final : public eng::RefCounted {
public:
    /// Takes ownership of the three parts (none may be null).
    [[nodiscard]] static ZySkeletonData* create(std::unique_ptr<eng::skel::SkeletonData> data,
                                                std::unique_ptr<eng::skel::Atlas> atlas,
                                                std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader);
    ZySkeletonData();
    ~ZySkeletonData() override;
    bool init(std::unique_ptr<eng::skel::SkeletonData> data, std::unique_ptr<eng::skel::Atlas> atlas,
              std::unique_ptr<eng::skel::AtlasAttachmentFactory> loader);

    [[nodiscard]] eng::skel::SkeletonData* getSkeletonData() const { return m_data.get(); }
    [[nodiscard]] eng::skel::Atlas* getAtlas() const { return m_atlas.get(); }
    [[nodiscard]] eng::skel::AtlasAttachmentFactory* getAttachmentLoader() const { return m_loader.get(); }

private:
    // Destroyed in reverse: the data's attachments point into the atlas through the loader.
    std::unique_ptr<eng::skel::Atlas> m_atlas;
    std::unique_ptr<eng::skel::AtlasAttachmentFactory> m_loader;
    std::unique_ptr<eng::skel::SkeletonData> m_data;
};

/// Runs skeleton loads away from the main thread. The layout preloader implements it so its
/// workers fill the cache; without one the cache uses a worker thread of its own.
class ZySkeletonBackgroundLoader {
public:
    virtual ~ZySkeletonBackgroundLoader() = default;
    /// Runs `job` on some worker thread, some time later. May be called from the main thread only.
    virtual void runInBackground(std::function<void()> job) = 0;
};

/// The process-wide cache of skeleton data by skeleton file path, shared by nodes and the
/// preloader's workers. Every operation takes the cache's mutex, so any thread may call it;
/// pictures of data loaded on a worker reach the GPU on the main thread when first drawn.
class ZySkeletonDataCache final {
public:
    using AsyncCallback =
        std::function<void(const std::string& skeletonFile, const std::string& atlasFile, void* userData)>;

    [[nodiscard]] static ZySkeletonDataCache* getInstance();
    ~ZySkeletonDataCache();
    ZySkeletonDataCache(const ZySkeletonDataCache&) = delete;
    ZySkeletonDataCache& operator=(const ZySkeletonDataCache&) = delete;

    /// Null when the file is not cached.
    [[nodiscard]] ZySkeletonData* getSkeletonData(const std::string& skeletonFile);
    /// The cached data, or loads and caches it; null (logged) when either file cannot be read.
    ZySkeletonData* addSkeletonData(const std::string& skeletonFile, const std::string& atlasFile);
    /// Loads on a worker; `callback` runs on the main thread afterwards (also when loading failed:
    /// `getSkeletonData` then gives null).
    void addSkeletonDataAsync(const std::string& skeletonFile, const std::string& atlasFile, void* userData,
                              AsyncCallback callback);
    void removeSkeletonData(const std::string& skeletonFile);
    /// Drops every entry only the cache still holds.
    void removeUnusedSkeletonData();
    void removeAllSkeletonData();
    [[nodiscard]] size_t size();

    /// Who runs `addSkeletonDataAsync` jobs; null: the cache's own worker. Not owned.
    void setBackgroundLoader(ZySkeletonBackgroundLoader* loader);

private:
    ZySkeletonDataCache();
    void runOnOwnWorker(std::function<void()> job);

    std::mutex m_mutex;
    std::map<std::string, eng::Retained<ZySkeletonData>> m_entries;
    int m_purgeHook = 0; // on the stage's cache purge: drops the unused entries

    ZySkeletonBackgroundLoader* m_backgroundLoader = nullptr;
    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};
