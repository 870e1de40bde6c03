#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

/// The cost of every frame of a run: its wall time and the main thread's CPU time, in
/// milliseconds, summed up as medians and 95th percentiles so a run is its own measurement.
class FrameStats final {
public:
    void add(double frameMs, double cpuMs);
    void clear();
    [[nodiscard]] size_t getCount() const { return m_frameMs.size(); }

    struct Summary {
        size_t frames = 0;
        double frameMedianMs = 0.0, frameP95Ms = 0.0;
        double cpuMedianMs = 0.0, cpuP95Ms = 0.0;
    };
    /// All zero without frames. The median of an even count is the mean of the middle two; the
    /// 95th percentile is the nearest rank (the smallest value at least 95 % of frames reach).
    [[nodiscard]] Summary summarize() const;
    /// One line: "frames N, frame time median X ms, p95 Y ms, main-thread CPU median A ms, p95 B ms".
    [[nodiscard]] std::string summaryLine() const;

private:
    std::vector<double> m_frameMs;
    std::vector<double> m_cpuMs;
};

} // namespace eng
