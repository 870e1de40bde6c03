#pragma once

#include "engine/base/AutoreleasePool.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace eng {
class Node;
}

/// What the fuzz targets share: the engine set up once per process the way the game sets it up
/// (headless), and a scope per input that leaves nothing behind for the next one.
namespace fuzz {

/// The input as text (it may hold any bytes, zeros included).
inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Quiets the console to errors and selects SDL's headless drivers. Idempotent.
void startEngine();
/// A headless GL context, current, for readers that make textures. False when there is none.
[[nodiscard]] bool startGL();
/// A folder of this process for readers that work on real files; emptied at the end of each input.
[[nodiscard]] const std::filesystem::path& scratchFolder();
/// Puts `node` in a fresh running scene and steps the real frame loop (timers, actions, drawing)
/// for `frames` frames of `dt` seconds, then stops the stage. Needs `startGL`.
void playOnStage(eng::Node* node, int frames, float dt);

/// One input: objects autoreleased during it are released at its end, and the caches readers
/// fill (textures, atlas frames, fonts, file lookups) are emptied, as is the scratch folder.
class InputScope final {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    eng::AutoreleasePool m_pool;
};

} // namespace fuzz
