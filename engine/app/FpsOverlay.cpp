/*
 * Averages the main thread's cost over a run of frames and shows it in a corner label. addFrame
 * just sums; refresh turns the sums into a line of text for the label and the debug log, then
 * starts the next run. The label exists while the overlay is shown: refresh makes it and hands it
 * to the Stage, and hide undoes both.
 */
#include "engine/app/FpsOverlay.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Stage.h"

#include <cstdio>

namespace eng {

namespace {
constexpr const char* kTag = "Application";
}

FpsOverlay::FpsOverlay() = default; // here, where a node is a complete type

FpsOverlay::~FpsOverlay() {
    hide();
}

void FpsOverlay::addFrame(double wallSeconds, double cpuSeconds) {
    m_wallAccumulated += wallSeconds;
    m_cpuAccumulated += cpuSeconds;
    ++m_frames;
}

void FpsOverlay::refresh() {
    const double now = SystemClock().monotonicSeconds();
    if (m_windowStart <= 0.0) m_windowStart = now;
    const double span = now - m_windowStart;
    // The first text needs three frames, later ones thirty; a zero span must stop here because the
    // rate divides by it.
    if (m_frames < (m_label ? 30 : 3) || span <= 0.0) return;
    // N frames bound N - 1 gaps: 30 frames over 0.5 s give 29 / 0.5 = 58 fps.
    const double fps = (m_frames - 1) / span;
    const double workMs = m_wallAccumulated * 1000.0 / m_frames;
    const double cpuMs = m_cpuAccumulated * 1000.0 / m_frames;
    const uint32_t drawCalls = Renderer::getInstance().getLastFrameStats().drawCalls;
    char text[160];
    std::snprintf(text, sizeof text, "%.1f fps  %.1f ms  work %.1f ms  cpu %.1f ms  %u draws", fps,
                  1000.0 / fps, workMs, cpuMs, drawCalls);
    Stage& stage = Stage::getInstance();
    if (!m_label) {
        if (Label* label = Label::createWithSystemFont("", "", 22.f)) {
            label->setTextColor(RgbaColor{255, 255, 255, 255});
            label->enableOutline(RgbaColor{0, 0, 0, 200}, 2);
            label->setAnchorPoint(Vec2{0.f, 1.f});
            m_label = static_cast<Node*>(label);
            stage.setOverlayNode(label);
        }
    }
    if (auto* label = static_cast<Label*>(m_label.get())) {
        const Vec2 origin = stage.getVisibleOrigin();
        const Size visible = stage.getVisibleSize();
        label->setPosition(origin.x + 8.f, origin.y + visible.height - 8.f);
        label->setString(text);
    }
    ENG_LOG_DEBUG(kTag, "%s", text);
    m_wallAccumulated = 0.0;
    m_cpuAccumulated = 0.0;
    // The frame that closes this window also opens the next one, hence 1 and not 0.
    m_frames = 1;
    m_windowStart = now;
}

void FpsOverlay::hide() {
    if (!m_label) return;
    Stage::getInstance().setOverlayNode(nullptr);
    m_label = nullptr;
}

} // namespace eng
