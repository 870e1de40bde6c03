/*
 * Collects a wall time and a CPU time per frame and reduces them to medians and 95th percentiles.
 * add keeps both lists the same length, and summarize sorts copies, so the recorded order stays
 * and more frames can follow.
 */
#include "engine/app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// Needs sorted, non-empty input: with an empty list n / 2 - 1 would wrap around.
double median(std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) * 0.5;
}

double percentile95(const std::vector<double>& sorted) {
    // Ranks count from 1: 10 values give ceil(9.5) = 10, so index 9, the largest.
    const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
    return sorted[std::max<size_t>(rank, 1) - 1];
}

} // namespace

void FrameStats::add(double frameMs, double cpuMs) {
    m_frameMs.push_back(frameMs);
    m_cpuMs.push_back(cpuMs);
}

void FrameStats::clear() {
    m_frameMs.clear();
    m_cpuMs.clear();
}

FrameStats::Summary FrameStats::summarize() const {
    Summary summary;
    summary.frames = m_frameMs.size();
    // The helpers index without checking, so an empty run leaves with its zeros here.
    if (m_frameMs.empty()) return summary;
    std::vector<double> frame = m_frameMs;
    std::vector<double> cpu = m_cpuMs;
    std::sort(frame.begin(), frame.end());
    std::sort(cpu.begin(), cpu.end());
    summary.frameMedianMs = median(frame);
    summary.frameP95Ms = percentile95(frame);
    summary.cpuMedianMs = median(cpu);
    summary.cpuP95Ms = percentile95(cpu);
    return summary;
}

std::string FrameStats::summaryLine() const {
    const Summary s = summarize();
    char line[192];
    std::snprintf(
        line, sizeof line,
        "frames %zu, frame time median %.2f ms, p95 %.2f ms, main-thread CPU median %.2f ms, p95 %.2f ms",
        s.frames, s.frameMedianMs, s.frameP95Ms, s.cpuMedianMs, s.cpuP95Ms);
    return line;
}

} // namespace eng
