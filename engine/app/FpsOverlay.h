#pragma once

#include "engine/base/Retained.h"

namespace eng {

class Node;

/// The frame-rate corner: the frame rate, the time between frames, the main thread's wall time
/// and CPU time per frame (update and draw) and the last frame's draw calls, refreshed every
/// 30 frames (and soon after it appears). It lives on the Stage's overlay while shown.
/// Main thread only.
class FpsOverlay final {
public:
    FpsOverlay();
    ~FpsOverlay();
    FpsOverlay(const FpsOverlay&) = delete;
    FpsOverlay& operator=(const FpsOverlay&) = delete;

    /// One frame's main-thread work: `wallSeconds` between its start and end, `cpuSeconds` of
    /// thread CPU time.
    void addFrame(double wallSeconds, double cpuSeconds);
    /// Shows the overlay (made on first use) and, when due, its new text.
    void refresh();
    /// Takes the overlay off the Stage.
    void hide();
    [[nodiscard]] bool isShown() const { return m_label != nullptr; }

private:
    Retained<Node> m_label; // while shown
    double m_wallAccumulated = 0.0;
    double m_cpuAccumulated = 0.0;
    int m_frames = 0;
    double m_windowStart = 0.0;
};

} // namespace eng
