#pragma once

#include "engine/actions/TimedAction.h"
#include "engine/math/Color.h"

#include <cstdint>

namespace eng {

/// Fades the target's own opacity (0..255) to a value.
class FadeTo : public TimedAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    [[nodiscard]] FadeTo* clone() const override;
    [[nodiscard]] FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_to = 255;
    uint8_t m_from = 255;
};

/// Fades to fully opaque from the current opacity.
class FadeIn final : public FadeTo {
public:
    static FadeIn* create(float duration);
    [[nodiscard]] FadeIn* clone() const override;
    [[nodiscard]] FadeTo* reverse() const override;
};

/// Fades to fully transparent from the current opacity.
class FadeOut final : public FadeTo {
public:
    static FadeOut* create(float duration);
    [[nodiscard]] FadeOut* clone() const override;
    [[nodiscard]] FadeTo* reverse() const override;
};

/// Tints the target's own colour to a value.
class TintTo final : public TimedAction {
public:
    static TintTo* create(float duration, const RgbColor& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, RgbColor{r, g, b});
    }
    bool init(float duration, const RgbColor& color);
    [[nodiscard]] TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RgbColor m_to;
    RgbColor m_from;
};

/// Shifts the target's colour by signed amounts per channel (results clamp to 0..255).
class TintBy final : public TimedAction {
public:
    static TintBy* create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    bool init(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    [[nodiscard]] TintBy* clone() const override;
    [[nodiscard]] TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    RgbColor m_from;
};

} // namespace eng
