/*
 * Finds pictures for atlas pages and keeps the shared table of named textures. The loader tries
 * that table first, then the texture cache, and works only on the main thread; elsewhere it asks
 * to be called again later. One mutex guards the table, so names may be registered and looked up
 * from different threads.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <mutex>
#include <thread>
#include <unordered_map>

namespace eng::skel {

namespace {

// Static initialisation runs on the main thread, before any worker exists.
const std::thread::id kMainThread = std::this_thread::get_id();

struct NamedTextures {
    std::mutex mutex;
    std::unordered_map<std::string, Retained<Texture>> textures;
};

NamedTextures& namedTextures() {
    static NamedTextures* registry = new NamedTextures(); // outlives static destruction order
    return *registry;
}

class DefaultTextureLoader final : public AtlasTextureLoader {
public:
    bool load(AtlasPage& page, const std::string& path) override {
        if (std::this_thread::get_id() != kMainThread) return false;
        Texture* texture = Atlas::findNamedTexture(path);
        // The full path wins over the bare page name. With an empty directory both are equal, and
        // the second lookup is skipped.
        if (!texture && path != page.name) texture = Atlas::findNamedTexture(page.name);
        if (!texture) {
            // Pages marked premultiplied already hold premultiplied colours: load them as they are.
            texture = page.premultipliedAlpha ? TextureCache::getInstance().addImage(path, false)
                                              : TextureCache::getInstance().addImage(path);
            if (texture && page.premultipliedAlpha) texture->setPremultipliedAlpha(true);
        }
        if (!texture) {
            ENG_LOG_ERROR("Atlas", "%s: page picture could not be loaded", path.c_str());
            // True although nothing was loaded: the attempt is over, and false would make the page
            // wait for another.
            return true;
        }
        page.texture = texture;
        page.width = texture->getPixelsWide();
        page.height = texture->getPixelsHigh();
        return true;
    }

    void unload(AtlasPage& page) override {
        page.texture = nullptr;
    }
};

} // namespace

AtlasTextureLoader& Atlas::defaultTextureLoader() {
    // Never destroyed: atlases held by static caches unload their pages after static destruction.
    static auto* loader = new DefaultTextureLoader();
    return *loader;
}

void Atlas::registerNamedTexture(const std::string& name, Texture* texture) {
    if (!texture) {
        // Delegated before locking, because std::mutex is not recursive and unregistering takes it
        // too.
        unregisterNamedTexture(name);
        return;
    }
    NamedTextures& registry = namedTextures();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.textures[name] = texture;
}

void Atlas::unregisterNamedTexture(const std::string& name) {
    NamedTextures& registry = namedTextures();
    Retained<Texture> old; // let go outside the lock
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.textures.find(name);
        if (it == registry.textures.end()) return;
        // The entry's reference moves into `old`, which is destroyed after the inner scope has
        // released the mutex, so this reference is never dropped under the lock.
        old = std::move(it->second);
        registry.textures.erase(it);
    }
}

Texture* Atlas::findNamedTexture(const std::string& name) {
    NamedTextures& registry = namedTextures();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.textures.find(name);
    // The pointer is not retained for the caller: it stays valid only while the registry or
    // another owner holds the texture.
    return it == registry.textures.end() ? nullptr : it->second;
}

} // namespace eng::skel
