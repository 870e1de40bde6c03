#include "shell/PLoader.h"

#include "engine/base/Log.h"

namespace {

// Built on first use, as entries register from static initialisers in other translation units
// whose order is unknown; never destroyed, so entries that die at exit still find it.
std::map<int, const PLoader*>& registry() {
    static auto* s_registry = new std::map<int, const PLoader*>();
    return *s_registry;
}

} // namespace

PLoader::PLoader(GameNumber gameNumber, CreateSceneSelector createScene, AsyncLoadSceneSelector asyncLoad)
    : m_gameNumber(gameNumber), m_createScene(std::move(createScene)), m_asyncLoad(std::move(asyncLoad)) {
    auto [it, inserted] = registry().emplace(int(gameNumber), this);
    m_registered = inserted;
    if (!inserted)
        ENG_LOG_DEBUG("ZyUtils", "%s: %s %d", "PLoader", "phase already registered:", int(gameNumber));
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
