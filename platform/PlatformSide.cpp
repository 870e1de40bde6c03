/*
 * Keeps both directions of the platform link for the process: a pointer to the installed platform
 * side, and the handlers behind the two entry points. The setters, the queue and the entry points
 * share one state guarded by a mutex. A callback goes to the handler if one is set; otherwise it
 * is queued until someone takes it.
 */
#include "platform/PlatformSide.h"

#include "platform/NativeEntry.h"

#include <mutex>
#include <utility>

namespace plat {

namespace {

PlatformSide* s_installed = nullptr;

// The entry points are main-thread only, but a lock keeps a stray call from a worker harmless.
struct EntryState {
    std::mutex mutex;
    CallbackHandler callbackHandler;
    RetStringHandler retStringHandler;
    std::function<void()> quitHandler;
    std::vector<PlatformCallback> queued;
};

// Allocated on first use and not deleted, so the state stays usable while other static objects are
// being destroyed.
EntryState& entry() {
    static EntryState* s = new EntryState();
    return *s;
}

} // namespace

PlatformSide* PlatformSide::get() {
    return s_installed;
}

void PlatformSide::install(PlatformSide* side) {
    s_installed = side;
}

// Installing a handler does not replay the queue: earlier callbacks stay there until
// takeQueuedCallbacks is called.
void setCallbackHandler(CallbackHandler handler) {
    std::lock_guard lock(entry().mutex);
    entry().callbackHandler = std::move(handler);
}

void setRetStringHandler(RetStringHandler handler) {
    std::lock_guard lock(entry().mutex);
    entry().retStringHandler = std::move(handler);
}

void setQuitHandler(std::function<void()> handler) {
    std::lock_guard lock(entry().mutex);
    entry().quitHandler = std::move(handler);
}

std::vector<PlatformCallback> takeQueuedCallbacks() {
    std::lock_guard lock(entry().mutex);
    return std::exchange(entry().queued, {});
}

} // namespace plat

void Java_zy_utils_ZyUtils_cppcallback(int value, const std::string& text, int type) {
    auto& e = plat::entry();
    plat::CallbackHandler handler;
    std::function<void()> quit;
    {
        std::lock_guard lock(e.mutex);
        // The copy stays callable after the lock is released, even if the handler replaces itself
        // during the call.
        handler = e.callbackHandler;
        if (!handler) {
            e.queued.push_back({value, text, type});
            if (type == plat::kCallbackTypeQuit) quit = e.quitHandler;
        }
    }
    // Handlers run outside the lock: they may well send the next request.
    if (handler) {
        handler(value, text, type);
    } else if (quit) {
        quit();
    }
}

std::string Java_zy_utils_ZyUtils_javaActionRetString(int code) {
    plat::RetStringHandler handler;
    {
        std::lock_guard lock(plat::entry().mutex);
        handler = plat::entry().retStringHandler;
    }
    return handler ? handler(code) : std::string();
}
