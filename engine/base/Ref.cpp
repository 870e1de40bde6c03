/*
 * Counts references with a plain integer per object and live objects with one shared atomic; the
 * release that brings a count to 0 deletes the object.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace eng {

namespace {
std::atomic<int64_t> s_liveObjects{0};
}

Ref::Ref() { ++s_liveObjects; }

Ref::~Ref() { --s_liveObjects; }

void Ref::retain() {
    assert(m_referenceCount > 0 && "retain of a dead object");
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0 && "release of a dead object");
    // Members must not be touched after this.
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

int64_t Ref::liveObjectCount() { return s_liveObjects.load(); }

} // namespace eng
