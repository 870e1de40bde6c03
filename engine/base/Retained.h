#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace eng {

/// An owning handle to a reference-counted engine object: it holds one reference for as long as
/// it points at the object. Assigning retains the new object before releasing the old one (so
/// assigning an object to the handle that keeps it alive is safe); destruction and reset release;
/// moving hands the reference over without touching the count. It reads as the plain pointer it
/// holds (`get`, `->`, `*`, conversion to `T*` and to bool, comparisons), so members and
/// containers of engine objects hold through it while the API keeps passing plain pointers.
///
/// `create()` + autorelease stays the way to make objects; a handle is how a member keeps one.
/// Back-pointers (parent, scene, a followed target's owner) stay plain pointers. Main thread only,
/// like the objects.
template <typename T> class Retained final {
public:
    Retained() = default;
    Retained(std::nullptr_t) {}
    /// Retains `object` (may be null).
    Retained(T* object) : m_object(object) {
        if (m_object) m_object->retain();
    }
    Retained(const Retained& other) : Retained(other.m_object) {}
    Retained(Retained&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U> Retained(const Retained<U>& other) : Retained(other.get()) {}
    template <typename U> Retained(Retained<U>&& other) noexcept : m_object(other.takeReference()) {}
    ~Retained() { reset(); }

    Retained& operator=(T* object) {
        reset(object);
        return *this;
    }
    Retained& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    Retained& operator=(const Retained& other) {
        reset(other.m_object);
        return *this;
    }
    Retained& operator=(Retained&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old) old->release();
        }
        return *this;
    }

    /// Holds `object` instead (retained first), releasing what was held.
    void reset(T* object = nullptr) {
        if (object == m_object) return;
        if (object) object->retain();
        T* old = std::exchange(m_object, object);
        if (old) old->release();
    }

    [[nodiscard]] T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }

    /// Takes over the reference `new` handed to its caller (no retain): for objects made without
    /// `create`.
    [[nodiscard]] static Retained adopt(T* object) {
        Retained held;
        held.m_object = object;
        return held;
    }

    /// Gives the held reference to the caller, who must release it; the handle is empty after.
    [[nodiscard]] T* takeReference() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

template <typename T, typename U> bool operator==(const Retained<T>& a, const Retained<U>& b) {
    return a.get() == b.get();
}
template <typename T, typename U> bool operator==(const Retained<T>& a, U* b) {
    return a.get() == b;
}
template <typename T> bool operator==(const Retained<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}

/// A read-only view of a list of handles as the plain pointers they hold: what a class hands out
/// for a `std::vector<Retained<T>>` it keeps, so callers read `T*` (ready for `dynamic_cast` and
/// `auto*`) and cannot change what is held. Valid while the list lives and is not changed; to
/// walk a list that the walk itself may change, take `held()`.
template <typename T> class RetainedView final {
public:
    class Iterator final {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        Iterator() = default;
        explicit Iterator(const Retained<T>* at) : m_at(at) {}
        T* operator*() const { return m_at->get(); }
        T* operator[](difference_type n) const { return m_at[n].get(); }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        Iterator operator++(int) { return Iterator(m_at++); }
        Iterator& operator--() {
            --m_at;
            return *this;
        }
        Iterator operator--(int) { return Iterator(m_at--); }
        Iterator& operator+=(difference_type n) {
            m_at += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            m_at -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_at - b.m_at; }
        friend bool operator==(const Iterator& a, const Iterator& b) = default;
        friend auto operator<=>(const Iterator& a, const Iterator& b) = default;

    private:
        const Retained<T>* m_at = nullptr;
    };

    RetainedView(const std::vector<Retained<T>>& items) : m_items(&items) {}

    [[nodiscard]] Iterator begin() const { return Iterator(m_items->data()); }
    [[nodiscard]] Iterator end() const { return Iterator(m_items->data() + m_items->size()); }
    [[nodiscard]] std::reverse_iterator<Iterator> rbegin() const { return std::reverse_iterator(end()); }
    [[nodiscard]] std::reverse_iterator<Iterator> rend() const { return std::reverse_iterator(begin()); }
    [[nodiscard]] size_t size() const { return m_items->size(); }
    [[nodiscard]] bool empty() const { return m_items->empty(); }
    [[nodiscard]] T* operator[](size_t index) const { return (*m_items)[index].get(); }
    [[nodiscard]] T* front() const { return m_items->front().get(); }
    [[nodiscard]] T* back() const { return m_items->back().get(); }
    /// A copy that holds every object: safe to walk while callbacks change the list.
    [[nodiscard]] std::vector<Retained<T>> held() const { return *m_items; }

private:
    const std::vector<Retained<T>>* m_items;
};

} // namespace eng
