#pragma once

#include "engine/base/RefCounted.h"
#include "engine/math/Vec2.h"

namespace eng {

/// One finger on the screen, in design points (origin bottom-left).
class Touch final : public RefCounted {
public:
    static Touch* create(int id, Vec2 location);

    [[nodiscard]] int getId() const { return m_id; }
    [[nodiscard]] Vec2 getLocation() const { return m_location; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return m_previous; }
    [[nodiscard]] Vec2 getStartLocation() const { return m_start; }
    [[nodiscard]] Vec2 getDelta() const { return m_location - m_previous; }

    /// Moves the finger; the old location becomes the previous one.
    void moveTo(Vec2 location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    Touch() = default;
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

} // namespace eng
