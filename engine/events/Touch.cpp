/*
 * Creates touches whose three locations start out equal, already autoreleased, so holders must
 * retain them.
 */
#include "engine/events/Touch.h"

namespace eng {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch();
    touch->m_id = id;
    touch->m_location = touch->m_previous = touch->m_start = location;
    touch->autorelease();
    return touch;
}

} // namespace eng
