/*
 * Counts references inside each object and deletes it at zero, while a process-wide atomic tally
 * follows construction and destruction.
 */
#include "engine/base/RefCounted.h"

#include "engine/base/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace eng {

namespace {
std::atomic<int64_t> s_liveObjects{0};
}

RefCounted::RefCounted() { ++s_liveObjects; }

RefCounted::~RefCounted() { --s_liveObjects; }

void RefCounted::retain() {
    assert(m_referenceCount > 0 && "retain of a dead object");
    ++m_referenceCount;
}

void RefCounted::release() {
    assert(m_referenceCount > 0 && "release of a dead object");
    // The object may be gone after this line, so nothing here may touch a member afterwards.
    if (--m_referenceCount == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

int64_t RefCounted::liveObjectCount() { return s_liveObjects.load(); }

} // namespace eng
