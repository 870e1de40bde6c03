#include "engine/base/AutoreleasePool.h"

#include "engine/base/RefCounted.h"

#include <algorithm>

namespace eng {

namespace {
// Both live for the whole process: objects released during static destruction still find a pool.
AutoreleasePool* s_processPool = nullptr;

std::vector<AutoreleasePool*>& poolStack() {
    static auto* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}
} // namespace

AutoreleasePool::AutoreleasePool() { poolStack().push_back(this); }

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::addObject(RefCounted* object) { m_objects.push_back(object); }

void AutoreleasePool::drain() {
    if (m_draining) return;
    m_draining = true;
    // Releasing may autorelease more objects into this pool; keep going until it stays empty.
    while (!m_objects.empty()) {
        std::vector<RefCounted*> batch;
        batch.swap(m_objects);
        for (RefCounted* object : batch) object->release();
    }
    m_draining = false;
}

bool AutoreleasePool::contains(const RefCounted* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) s_processPool = new AutoreleasePool();
    return *stack.back();
}

} // namespace eng
