#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class RefCounted;

/// Holds the references handed over by `RefCounted::autorelease` until `drain`.
///
/// Pools nest: constructing one makes it current until it is destroyed, so a test or a loader can
/// collect its own temporaries. The frame loop drains the outermost pool once per frame.
class AutoreleasePool final {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(RefCounted* object);
    /// Releases every object added so far. Objects released here may autorelease others, which are
    /// drained too before it returns.
    void drain();
    [[nodiscard]] bool contains(const RefCounted* object) const;
    [[nodiscard]] size_t size() const { return m_objects.size(); }

    /// The innermost pool; a process-wide pool exists when no other does.
    static AutoreleasePool& current();

private:
    std::vector<RefCounted*> m_objects;
    bool m_draining = false;
};

} // namespace eng
