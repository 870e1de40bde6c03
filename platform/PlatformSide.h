#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

/// The application's platform side: dialogs, browser, e-mail, sharing, the photo album, ads,
/// analytics and device facts, reached through numbered actions that each carry one text.
///
/// Three calls, after the methods of the same names on a phone:
/// - `cpp_actionvoid`: a request without an answer;
/// - `cpp_actionvoid_callback`: a request answered later, by a call of the callback entry point
///   (`Java_zy_utils_ZyUtils_cppcallback`, see NativeEntry.h) from `update`;
/// - `cpp_action_retstring`: a question answered at once with a text.
///
/// One implementation is installed for the process (`install`); with none installed the game
/// runs without a platform side: requests do nothing and questions answer "". Main thread only.
class PlatformSide {
public:
    virtual ~PlatformSide() = default;

    virtual void cpp_actionvoid(int action, const std::string& text) = 0;
    virtual void cpp_actionvoid_callback(int action, int requestId, const std::string& text) = 0;
    [[nodiscard]] virtual std::string cpp_action_retstring(int action, const std::string& text) = 0;

    /// Delivers answers that are due through the callback entry point. The frame loop calls it
    /// once per frame, so an answer never arrives inside the request that asked for it.
    virtual void update() {}

    /// The installed platform side, or null. Not owned.
    [[nodiscard]] static PlatformSide* get();
    static void install(PlatformSide* side);
};

/// A request as the platform side received it.
struct PlatformCall {
    enum class Kind { Void, Callback, RetString };
    Kind kind = Kind::Void;
    int action = 0;
    int requestId = -1; ///< callback requests only
    std::string text;

    bool operator==(const PlatformCall&) const = default;
};

} // namespace plat
