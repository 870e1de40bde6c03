#include "engine/actions/ActionColor.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Eased progress may overshoot, so channel values are clamped rather than wrapped.
uint8_t lerpChannel(float from, float to, float t) {
    // Halves round away from zero: 0 to 255 at t = 0.5 is 127.5, giving 128. At t = 1.1 the result
    // is 281, which is clamped to 255; a plain cast would not keep it at the limit.
    const float v = std::round(from + (to - from) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

} // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}

void FadeTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (target) m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(lerpChannel(m_from, m_to, t));
}

FadeIn* FadeIn::create(float duration) {
    // The end value goes to the inherited init, so fading in and out differ from FadeTo just in
    // this constant and in having a reverse.
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}
FadeIn* FadeIn::clone() const {
    return create(m_duration);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}
FadeOut* FadeOut::clone() const {
    return create(m_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

TintTo* TintTo::create(float duration, const RgbColor& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const RgbColor& color) {
    m_to = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_to);
}

void TintTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (target) m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(RgbColor{lerpChannel(m_from.r, m_to.r, t), lerpChannel(m_from.g, m_to.g, t),
                                lerpChannel(m_from.b, m_to.b, t)});
}

TintBy* TintBy::create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    return createAutoreleased<TintBy>(duration, deltaR, deltaG, deltaB);
}

bool TintBy::init(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    m_deltaR = deltaR;
    m_deltaG = deltaG;
    m_deltaB = deltaB;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const {
    return create(m_duration, m_deltaR, m_deltaG, m_deltaB);
}

// Negating an int16_t yields an int, hence the casts back. The reverse shifts from the colour
// found when it starts, so a clamped channel doesn't return exactly: 200 shifted by 100 stops at
// 255, and the reverse ends at 155.
TintBy* TintBy::reverse() const {
    return create(m_duration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    if (target) m_from = target->getColor();
}

void TintBy::update(float t) {
    if (!m_target) return;
    m_target->setColor(RgbColor{lerpChannel(m_from.r, m_from.r + m_deltaR, t),
                                lerpChannel(m_from.g, m_from.g + m_deltaG, t),
                                lerpChannel(m_from.b, m_from.b + m_deltaB, t)});
}

} // namespace eng
