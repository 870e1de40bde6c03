#pragma once

#include <functional>
#include <string>
#include <vector>

/// The two entry points the platform side calls into the game, under the names a phone's
/// platform side looks for. Main thread only.
///
/// What they do belongs to the game framework, which installs its handlers with
/// `plat::setCallbackHandler` and `plat::setRetStringHandler`. Until it has, callbacks are kept
/// in arrival order for `plat::takeQueuedCallbacks` (a type 16 callback, the platform's "end the
/// application", also reaches the quit handler so the app can still be closed), and the
/// return-string entry point answers "".
void Java_zy_utils_ZyUtils_cppcallback(int value, const std::string& text, int type);
[[nodiscard]] std::string Java_zy_utils_ZyUtils_javaActionRetString(int code);

namespace plat {

/// One call of the callback entry point.
struct PlatformCallback {
    int value = 0;
    std::string text;
    int type = 0;

    bool operator==(const PlatformCallback&) const = default;
};

/// The callback type with which the platform side confirms that the app should end.
inline constexpr int kCallbackTypeQuit = 16;

using CallbackHandler = std::function<void(int value, const std::string& text, int type)>;
using RetStringHandler = std::function<std::string(int code)>;

/// Empty handlers restore the queueing behaviour.
void setCallbackHandler(CallbackHandler handler);
void setRetStringHandler(RetStringHandler handler);
/// Called for type 16 while no callback handler is installed.
void setQuitHandler(std::function<void()> handler);

/// The callbacks that arrived while no handler was installed, oldest first; the queue is emptied.
[[nodiscard]] std::vector<PlatformCallback> takeQueuedCallbacks();

} // namespace plat
