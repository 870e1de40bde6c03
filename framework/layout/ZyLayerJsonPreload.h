#pragma once

#include "framework/layout/ZySkeletonDataCache.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

/// Called on the main thread when a preload has finished: the layout (or skeleton) path and the
/// user data given with the request.
using ZyPreloadCallback = std::function<void(const std::string& path, void* userData)>;

struct PreloadJsonResourceInfo;

/// One request: a layout (atlas path empty) or a skeleton, or the second stage of a job, or a
/// plain job for the skeleton data cache.
struct PreloadRequest {
    std::string path;
    std::string atlasPath;
    void* userData = nullptr;
    ZyPreloadCallback callback;
    std::unique_ptr<PreloadJsonResourceInfo> info; // second stage: the job's resources
    std::function<void()> job;                     // a background job of the skeleton data cache
};

/// What one job needs loaded.
struct PreloadJsonResourceInfo {
    std::unique_ptr<PreloadRequest> request;      // the job
    std::set<std::string> pictures;               // only files that exist
    std::map<std::string, std::string> skeletons; // skeleton file -> atlas file
    std::set<std::string> nestedLayouts;
    bool done = false; // the skeleton stage has finished
};

/// Preloads what a layout needs before it is built: two worker threads read and parse layout
/// files and load skeleton data into the skeleton data cache; the main thread loads the pictures
/// through the texture cache's background loader, one job's pictures at a time, and reports each
/// finished job with its callback and the custom event "AsyncPreloadCompleteNotification" (the
/// start of each is announced with "AsyncPreloadStartNotification"). Nested layouts are preloaded
/// as jobs of their own, without callback or user data.
///
/// The request and result queues each have a mutex; the workers wait on a condition variable
/// whose emptiness test runs under the request mutex, so no wake-up is lost. The instance is made
/// on first use and lives as long as the program. Requests and the per-frame check are main-thread
/// only; `getTaskCount` may be asked from anywhere.
class ZyLayerJsonPreload final : public ZySkeletonBackgroundLoader {
public:
    static constexpr const char* kStartNotification = "AsyncPreloadStartNotification";
    static constexpr const char* kCompleteNotification = "AsyncPreloadCompleteNotification";

    [[nodiscard]] static ZyLayerJsonPreload* getInstance();

    void asyncPreload(const std::string& layoutPath, void* userData, ZyPreloadCallback callback);
    void asyncPreloadSpine(const std::string& skeletonFile, const std::string& atlasFile, void* userData,
                           ZyPreloadCallback callback);
    /// Jobs queued or being processed and not yet reported.
    [[nodiscard]] int getTaskCount() const { return m_taskCount.load(); }
    /// Requests queued for or running on the worker threads. A job can be counted by
    /// `getTaskCount` while it waits for the main thread (its pictures, its report); this one
    /// counts only what the workers still have to do, so it falls to 0 without frames.
    [[nodiscard]] int getWorkerJobCount() const { return m_workerJobs.load(); }

    /// Runs a job of the skeleton data cache on one of the workers.
    void runInBackground(std::function<void()> job) override;

    // What a job needs (used by the workers; callable from any thread) ---------------------------
    /// The pictures and skeletons of a layout file of either shape; false when it cannot be read.
    static bool collectLayoutResources(const std::string& layoutPath, PreloadJsonResourceInfo& info);
    /// Page pictures of an atlas file (a non-empty line after an empty one names a page, beside
    /// the atlas), those that exist.
    static void collectAtlasPictures(const std::string& atlasFile, std::set<std::string>& pictures);

private:
    ZyLayerJsonPreload();
    ~ZyLayerJsonPreload() override = default;

    void queueRequest(std::unique_ptr<PreloadRequest> request, bool newJob);
    void workerLoop();
    void process(std::unique_ptr<PreloadRequest> request);
    void pushResult(std::unique_ptr<PreloadJsonResourceInfo> info);
    void ensureChecking();
    void checkFrame();
    void report(std::unique_ptr<PreloadJsonResourceInfo> info);

    std::mutex m_requestMutex;
    std::condition_variable m_requestReady;
    std::deque<std::unique_ptr<PreloadRequest>> m_requests;
    std::mutex m_resultMutex;
    std::deque<std::unique_ptr<PreloadJsonResourceInfo>> m_results;
    std::vector<std::thread> m_workers;

    std::atomic<int> m_taskCount{0};
    std::atomic<int> m_workerJobs{0};
    // Main thread only.
    bool m_loadingPictures = false;
    size_t m_loadedPictures = 0;
    std::unique_ptr<PreloadJsonResourceInfo> m_loadingInfo;
};
