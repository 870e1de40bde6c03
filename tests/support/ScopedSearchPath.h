#pragma once

#include "engine/io/Files.h"

#include <string>
#include <vector>

namespace sdtest {

/// Puts `folder` in front of the file search paths while it lives, then restores the earlier
/// paths; cached lookups are dropped both times so no answer from the other set survives.
class ScopedSearchPath final {
public:
    explicit ScopedSearchPath(const std::string& folder) {
        eng::Files& files = eng::Files::getInstance();
        m_saved = files.getSearchPaths();
        files.addSearchPath(folder, true);
        files.purgeCachedEntries();
    }
    ~ScopedSearchPath() {
        eng::Files& files = eng::Files::getInstance();
        files.setSearchPaths(m_saved);
        files.purgeCachedEntries();
    }
    ScopedSearchPath(const ScopedSearchPath&) = delete;
    ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

private:
    std::vector<std::string> m_saved;
};

} // namespace sdtest
