#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace eng {

/// What the program's worker threads still have to do: picture decoding, layout and skeleton
/// reading. Each kind of worker reports its own count of requests it has not finished (not those
/// that only wait for the main thread, which need frames to go on).
///
/// A run on the virtual clock waits for it before each frame: the workers run on the real clock,
/// and without the wait a busy machine would let the virtual one outrun them (a loading scene
/// timing out, a picture coming a frame later), so that the same script played differently.
class BackgroundWork {
public:
    using Counter = std::function<size_t()>;

    /// Adds a kind of worker; the counter may be called from any thread and must stay callable for
    /// the rest of the process.
    static void addCounter(Counter counter);
    /// Requests the workers have not finished, over every kind.
    [[nodiscard]] static size_t pending();
    /// Waits on the real clock until nothing is pending or `limit` has passed; false on the latter.
    static bool waitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));
};

} // namespace eng
