#pragma once

#include "framework/nodes/ZyLayer.h"

#include <string>

class ZySprite;

/// The page indicator of a scroll bar: a row of equal dots with a marker picture over the
/// current one.
///
/// The indicator is anchored at its middle and honours its anchor for positioning; its content
/// size is the row of dots. Rebuilding (new pictures or count) drops every child. Main thread only.
class ZyTrackBar final : public ZyLayer {
public:
    [[nodiscard]] static ZyTrackBar* create();
    [[nodiscard]] static ZyTrackBar* create(const std::string& dotFile, const std::string& markerFile,
                                            float scale = 1.f, float spacing = 0.f);
    bool init() override;

    /// Stores the pictures, their scale and the gap between dots, then rebuilds.
    void setSpriteFile(const std::string& dotFile, const std::string& markerFile, float scale, float spacing);
    /// For `count` above 0: that many dots, rebuilt. Otherwise nothing.
    void setCount(int count);
    /// Ignored unless 0 <= index < count.
    void setSelectIndex(int index);
    [[nodiscard]] int getSelectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] int getCount() const { return m_count; }
    [[nodiscard]] const std::string& getDotFile() const { return m_dotFile; }
    [[nodiscard]] const std::string& getMarkerFile() const { return m_markerFile; }
    [[nodiscard]] ZySprite* getMarker() const { return m_marker; }

    [[nodiscard]] ZyTrackBar* clone(bool withCallbacks, bool cloneOtherChildren) override;

private:
    void rebuild();

    std::string m_dotFile;
    std::string m_markerFile;
    float m_scale = 1.f;
    float m_spacing = 0.f;
    int m_count = 0;
    int m_selectedIndex = -1;
    ZySprite* m_marker = nullptr; // a child while set
};
