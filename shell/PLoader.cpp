#include "shell/PLoader.h"

#include "engine/base/Log.h"

namespace {

// Built on first use: entries register from static initialisers in other translation units,
// whose order is unknown.
std::map<int, const PLoader*>& registry() {
    static std::map<int, const PLoader*> s_registry;
    return s_registry;
}

} // namespace

PLoader::PLoader(GameNumber gameNumber, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad)
    : m_gameNumber(gameNumber), m_createScene(std::move(createScene)), m_asyncLoad(std::move(asyncLoad)) {
    auto [it, inserted] = registry().emplace(int(gameNumber), this);
    m_registered = inserted;
    if (!inserted) ENG_LOG_DEBUG("ZyUtils", "%s: %s %d", "PLoader", "phase already registered:", int(gameNumber));
}

PLoader::~PLoader() {
    if (!m_registered) return;
    auto it = registry().find(int(m_gameNumber));
    if (it != registry().end() && it->second == this) registry().erase(it);
}

const PLoader* PLoader::getLoader(int gameNumber) {
    auto it = registry().find(gameNumber);
    return it == registry().end() ? nullptr : it->second;
}

const std::map<int, const PLoader*>& PLoader::getLoaders() {
    return registry();
}
