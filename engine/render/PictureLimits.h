#pragma once

#include <cstdint>
#include <string>

namespace eng {

/// How large a picture the engine makes: no side longer than a texture can be (the GL maximum,
/// once a context has said it) and no more pixels than one picture may hold. Picture decoders,
/// text pictures and tile layers refuse anything larger before allocating it, so a small file that
/// declares a huge size costs nothing. Thread-safe: worker threads decode pictures.
class PictureLimits final {
public:
    /// The longest side until a GL context reports its own.
    static constexpr int kDefaultMaxSide = 8192;
    /// Pixels one picture may hold: 4096 × 4096, 64 MiB as RGBA. The game's largest atlas pages
    /// are a quarter of it.
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

    [[nodiscard]] static int getMaxSide();
    /// Records the current GL context's largest texture side (needs a current context).
    static void readFromCurrentContext();
    /// For tests: a side limit as if a context had reported it (0 restores the default).
    static void setMaxSide(int side);

    /// Whether a `width` × `height` picture may be made. When not, `why` (if given) says which
    /// limit it breaks, as "8000 x 8000 is more than the 16777216 pixels a picture may hold".
    [[nodiscard]] static bool allows(int64_t width, int64_t height, std::string* why = nullptr);
};

} // namespace eng
