#pragma once

#include "shell/GameNumber.h"

#include <functional>
#include <map>

namespace eng {
class Node;
}

/// One phase's entry in the process-wide phase registry: how to build the phase's scene node and,
/// optionally, how to start its background preloads.
///
/// Entries are static objects made during static initialisation, one per phase; constructing one
/// registers it, and the first entry for a number wins (later ones are ignored, with a log line).
/// The registry keeps pointers only: an entry must live for the whole process.
class PLoader final {
public:
    /// Builds the phase's root node from the opaque user data (autoreleased; may be null on failure).
    using CreateSceneSelector = std::function<eng::Node*(void* userData)>;
    /// Starts the phase's background preloads and returns at once.
    using AsyncLoadSceneSelector = std::function<void()>;

    PLoader(GameNumber gameNumber, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad = {});
    ~PLoader();
    PLoader(const PLoader&) = delete;
    PLoader& operator=(const PLoader&) = delete;

    [[nodiscard]] GameNumber getGameNumber() const { return m_gameNumber; }
    [[nodiscard]] const CreateSceneSelector& getCreateSceneSelector() const { return m_createScene; }
    /// Empty when the phase has nothing to preload.
    [[nodiscard]] const AsyncLoadSceneSelector& getAsyncLoadSceneSelector() const { return m_asyncLoad; }
    /// False when another entry for the same number was registered first.
    [[nodiscard]] bool isRegistered() const { return m_registered; }

    /// The registered entry for the number, or null.
    [[nodiscard]] static const PLoader* getLoader(int gameNumber);
    /// Every registered entry by number.
    [[nodiscard]] static const std::map<int, const PLoader*>& getLoaders();

private:
    GameNumber m_gameNumber;
    CreateSceneSelector m_createScene;
    AsyncLoadSceneSelector m_asyncLoad;
    bool m_registered = false;
};
