/*
 * Maps keys to textures and holds a reference to each, so a returned raw pointer lives at least as
 * long as its entry. A synchronous load looks up, reads, decodes and uploads in one call. An
 * asynchronous one notes its callbacks in m_pending and queues a request; the worker decodes it
 * and posts the picture to the main thread, where finishAsync uploads it and calls back. The mutex
 * guards the queue and worker flags, and the worker touches neither map. Call shutdown while the
 * GL context exists, since the destructor leaves the textures undeleted.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"
#include "engine/events/Scheduler.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"

#include <vector>

namespace eng {

namespace {
constexpr const char* kTag = "TextureCache";
} // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    [[maybe_unused]] static const bool counted =
        (BackgroundWork::addCounter([] { return cache.getDecodingCount(); }), true);
    return cache;
}

TextureCache::TextureCache() = default; // here, where a texture is a complete type

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the worker cannot check the condition, miss the notify and sleep
        // on while join waits.
        m_stopWorker = true;
        m_requests.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    // The GL context is normally gone by now: drop the bookkeeping only, never the textures.
    for (auto& [key, texture] : m_textures)
        (void)texture.takeReference();
    m_textures.clear();
}

std::string TextureCache::keyFor(const std::string& path) const {
    if (path.empty()) return path;
    std::string full = Files::getInstance().fullPathForFilename(path);
    // An unresolved name is its own key, so textures stored under a made-up key can still be
    // found.
    return full.empty() ? path : full;
}

Texture* TextureCache::addImage(const std::string& path) {
    return addImage(path, Image::isPremultiplyOnLoad());
}

Texture* TextureCache::addImage(const std::string& path, bool premultiply) {
    if (path.empty()) {
        ENG_LOG_DEBUG(kTag, "%s: %s", "addImage", "empty file name");
        return nullptr;
    }
    // The name as given is tried first, which finds full paths and custom keys without a file
    // lookup. A short name can miss here and hit below once resolved.
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second;
    std::string full = Files::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        ENG_LOG_WARN_ONCE(kTag, path, "%s: %s", path.c_str(), "picture not found");
        return nullptr;
    }
    if (auto it = m_textures.find(full); it != m_textures.end()) return it->second;
    auto data = Files::getInstance().getDataFromFile(full);
    if (!data) {
        ENG_LOG_WARN_ONCE(kTag, full, "%s: %s", full.c_str(), "cannot read picture");
        return nullptr;
    }
    const auto image = Retained<Image>::adopt(Image::createUnmanaged());
    if (!image->initWithImageData(*data, full, premultiply)) return nullptr;
    const auto texture = Retained<Texture>::adopt(Texture::createUnmanaged());
    texture->setPath(full);
    if (!texture->initWithImage(*image)) return nullptr;
    // The map takes its own reference; the local one ends at return, leaving a count of 1.
    m_textures[full] = texture;
    return texture;
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
    const auto texture = Retained<Texture>::adopt(Texture::createUnmanaged());
    texture->setPath(key);
    // The map is written only after a good upload, so a failure leaves an earlier texture under
    // this key.
    if (!texture->initWithImage(image)) return nullptr;
    m_textures[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, Callback onLoaded, FailCallback onFailed) {
    uint64_t id = m_nextRequestId++;
    Request request;
    request.id = id;
    request.path = path;
    request.fullPath = path.empty() ? std::string() : Files::getInstance().fullPathForFilename(path);
    request.premultiply = Image::isPremultiplyOnLoad();
    m_pending[id] = Pending{path, std::move(onLoaded), std::move(onFailed), false};
    {
        std::lock_guard lock(m_mutex);
        // After a shutdown the joined thread is no longer joinable, so clearing the flag lets the
        // test below start a new worker.
        m_stopWorker = false;
        m_requests.push_back(std::move(request));
        if (!m_worker.joinable()) m_worker = std::thread([this] { workerLoop(); });
    }
    m_wake.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Request request;
        uint64_t generation = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopWorker || !m_requests.empty(); });
            if (m_stopWorker) return;
            request = std::move(m_requests.front());
            m_requests.pop_front();
            // Read under the same lock as the pop, so a shutdown either clears the request or
            // makes this number stale. Raising the decoding flag here too keeps getDecodingCount
            // from missing a request between queue and worker.
            generation = m_generation;
            m_workerDecoding = true;
        }
        Retained<Image> image;
        if (!request.fullPath.empty()) {
            // Every request goes through here, even for pictures already cached, so that
            // callbacks keep the order of the requests; the upload step skips those.
            auto data = Files::getInstance().getDataFromFile(request.fullPath);
            if (data) {
                image = Retained<Image>::adopt(Image::createUnmanaged());
                // A failed decode is still posted, with a null picture, so that the failure gets
                // reported.
                if (!image->initWithImageData(*data, request.fullPath, request.premultiply)) image = nullptr;
            } else {
                ENG_LOG_WARN_ONCE(kTag, request.fullPath, "%s: %s", request.fullPath.c_str(),
                                  "cannot read picture");
            }
        }
        uint64_t id = request.id;
        std::string full = request.fullPath;
        // The decoded picture's only reference crosses to the main thread, which takes it over.
        Image* decoded = image.takeReference();
        Stage::getInstance().getScheduler().performFunctionInMainThread([this, id, full, decoded, generation] {
            // Adopted before the check so that a dropped result is still released. A request taken
            // at generation 0 is ignored once shutdown has made it 1.
            auto held = Retained<Image>::adopt(decoded);
            if (generation != m_generation) return;
            finishAsync(id, full, std::move(held));
        });
        // Lowered only after posting, so once the request stops being counted its result is
        // already queued for the main thread.
        std::lock_guard lock(m_mutex);
        m_workerDecoding = false;
    }
}

void TextureCache::finishAsync(uint64_t id, const std::string& fullPath, Retained<Image> image) {
    // Taking the entry out first lets a callback add or cancel requests without disturbing the one
    // being reported.
    auto node = m_pending.extract(id);
    Texture* texture = nullptr;
    if (!fullPath.empty()) {
        // An earlier request or a synchronous load may have cached this path meanwhile; that
        // texture is used and the decoded picture dropped.
        if (auto it = m_textures.find(fullPath); it != m_textures.end()) {
            texture = it->second;
        } else if (image) {
            const auto uploaded = Retained<Texture>::adopt(Texture::createUnmanaged());
            uploaded->setPath(fullPath);
            if (uploaded->initWithImage(*image)) {
                m_textures[fullPath] = uploaded;
                texture = uploaded;
            }
        }
    }
    image = nullptr; // the pixels are on the GPU now
    if (node.empty()) return;
    Pending& pending = node.mapped();
    if (!texture)
        ENG_LOG_DEBUG(kTag, "%s: %s", pending.path.c_str(), "picture could not be loaded in the background");
    if (pending.cancelled) return;
    if (texture) {
        if (pending.onLoaded) pending.onLoaded(texture);
    } else if (pending.onFailed) {
        pending.onFailed(pending.path);
    } else if (pending.onLoaded) {
        pending.onLoaded(nullptr);
    }
}

void TextureCache::unbindImageAsync(const std::string& path) {
    // The match is on the path as asked, so a request for a.png is not cancelled by its full path.
    // Entries are only marked here; finishAsync still removes them.
    for (auto& [id, pending] : m_pending)
        if (pending.path == path) pending.cancelled = true;
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [id, pending] : m_pending)
        pending.cancelled = true;
}

size_t TextureCache::getDecodingCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size() + (m_workerDecoding ? 1 : 0);
}

size_t TextureCache::getPendingAsyncCount() const {
    size_t n = 0;
    for (const auto& [id, pending] : m_pending)
        if (!pending.cancelled) ++n;
    return n;
}

Texture* TextureCache::getTextureForKey(const std::string& keyOrPath) const {
    if (auto it = m_textures.find(keyOrPath); it != m_textures.end()) return it->second;
    std::string full = keyFor(keyOrPath);
    if (auto it = m_textures.find(full); it != m_textures.end()) return it->second;
    return nullptr;
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& keyOrPath) {
    auto it = m_textures.find(keyOrPath);
    if (it == m_textures.end()) it = m_textures.find(keyFor(keyOrPath));
    if (it == m_textures.end()) return;
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Taken out first: a texture going away must find the cache consistent.
    const auto textures = std::move(m_textures);
    // A moved-from map has no promised content, so it is emptied explicitly. The local map drops
    // its references at return.
    m_textures.clear();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    size_t bytes = 0;
    for (const auto& [key, texture] : m_textures) {
        // Four bytes per pixel. Each line rounds down but the total sums bytes: two 20x20 textures
        // show 1 KB each and 3 KB together.
        size_t size = size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4;
        bytes += size;
        info += "\"" + key + "\" rc=" + std::to_string(texture->getReferenceCount()) + " " +
                std::to_string(texture->getPixelsWide()) + "x" + std::to_string(texture->getPixelsHigh()) +
                " " + std::to_string(size / 1024) + " KB\n";
    }
    info += "TextureCache: " + std::to_string(m_textures.size()) + " textures, " +
            std::to_string(bytes / 1024) + " KB\n";
    return info;
}

void TextureCache::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_stopWorker = true;
        m_requests.clear();
        ++m_generation;
    }
    m_wake.notify_all();
    // The worker finishes a decode in hand before it stops. Callbacks still pending are then
    // dropped without being called.
    if (m_worker.joinable()) m_worker.join();
    m_pending.clear();
    removeAllTextures();
}

} // namespace eng
