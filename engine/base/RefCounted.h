#pragma once

#include <cstdint>

namespace eng {

/// Intrusive reference count shared by every engine object.
///
/// A new object starts with one reference owned by whoever made it. `autorelease` hands that
/// reference to the current autorelease pool, which the frame loop drains at the end of each
/// frame: an object made by `create` and neither retained nor added to a parent dies then.
/// Objects are used from the main thread only.
class RefCounted {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    void retain();
    /// Drops one reference; deletes the object when it was the last.
    void release();
    /// Schedules one `release` for the next drain of the current pool. Returns this.
    RefCounted* autorelease();

    [[nodiscard]] uint32_t getReferenceCount() const { return m_referenceCount; }

    /// Number of engine objects alive, for leak checks in tests.
    [[nodiscard]] static int64_t liveObjectCount();

protected:
    RefCounted();

private:
    uint32_t m_referenceCount = 1;
};

/// Retains `object` (when not null) and releases the previous value of `slot`.
template <typename T, typename U> void assignRetained(T*& slot, U* object) {
    if (slot == object) return;
    if (object) object->retain();
    if (slot) slot->release();
    slot = object;
}

/// Releases `slot` when not null and clears it.
template <typename T> void releaseAndClear(T*& slot) {
    if (slot) {
        T* old = slot;
        slot = nullptr;
        old->release();
    }
}

/// The usual body of a static `create`: builds with `new`, runs `init(args...)`, deletes on failure
/// and autoreleases on success.
template <typename T, typename... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace eng
