#pragma once

#include "engine/base/Retained.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace eng {

class Image;
class Texture;

/// Textures by key, shared: a texture loaded from a file is keyed by its full path.
///
/// Synchronous loads decode and upload at once. Asynchronous loads decode on one worker thread and
/// upload on the main thread at the start of the next frame (through the scheduler's main-thread
/// queue); callbacks come in the order the requests were made, one per request, the texture valid
/// during the call (the cache holds it). The premultiply switch (`Image::setPremultiplyOnLoad`) is
/// read when a request is made. Main thread only, except the worker inside.
class TextureCache final {
public:
    using Callback = std::function<void(Texture*)>;
    using FailCallback = std::function<void(const std::string& path)>;

    static TextureCache& getInstance();

    /// The cached texture for `path`, loaded now when missing. Null (and one log line) when the
    /// file is missing or not a picture.
    [[nodiscard]] Texture* addImage(const std::string& path);
    /// As above with an explicit premultiply choice for this one load (a cached texture is
    /// returned as it is).
    [[nodiscard]] Texture* addImage(const std::string& path, bool premultiply);
    /// Uploads `image` and stores the texture under `key` (replacing an earlier one).
    Texture* addImage(const Image& image, const std::string& key);
    /// Loads in the background. `onLoaded(texture)` on success; `onFailed(path)` (when given) on
    /// failure, else `onLoaded(nullptr)`.
    void addImageAsync(const std::string& path, Callback onLoaded, FailCallback onFailed = nullptr);
    /// Cancels the callbacks of pending requests for `path` (the texture still lands in the cache).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    /// Requests not yet called back.
    [[nodiscard]] size_t getPendingAsyncCount() const;
    /// Background requests the worker has not decoded yet; those counted by
    /// `getPendingAsyncCount` but not here wait only for the next frame. Any thread.
    [[nodiscard]] size_t getDecodingCount() const;

    [[nodiscard]] Texture* getTextureForKey(const std::string& keyOrPath) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& keyOrPath);
    /// Drops textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    [[nodiscard]] size_t getTextureCount() const { return m_textures.size(); }
    /// A line per texture with its size, for the log.
    [[nodiscard]] std::string getCachedTextureInfo() const;

    /// Stops the worker (pending requests are dropped) and empties the cache.
    void shutdown();

private:
    TextureCache();
    ~TextureCache();
    struct Request {
        uint64_t id = 0;
        std::string path;     // as asked
        std::string fullPath; // resolved, "" when missing
        bool premultiply = true;
    };
    struct Pending {
        std::string path;
        Callback onLoaded;
        FailCallback onFailed;
        bool cancelled = false;
    };
    [[nodiscard]] std::string keyFor(const std::string& path) const;
    void workerLoop();
    void finishAsync(uint64_t id, const std::string& fullPath, Retained<Image> image);

    std::unordered_map<std::string, Retained<Texture>> m_textures;

    std::unordered_map<uint64_t, Pending> m_pending; // main thread only
    uint64_t m_nextRequestId = 1;
    std::thread m_worker;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_workerDecoding = false; // under m_mutex
    std::deque<Request> m_requests;
    bool m_stopWorker = false;
    uint64_t m_generation = 0; // bumped by shutdown so late results are ignored
};

} // namespace eng
