#pragma once

namespace eng {

/// Something with a fill percentage that progress actions can drive (a progress bar node).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    /// 0..100.
    [[nodiscard]] virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;
};

} // namespace eng
