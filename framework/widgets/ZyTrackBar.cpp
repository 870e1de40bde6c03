/*
 * Lays out a row of equally spaced dots and shows the selected position by hiding its dot and
 * putting a marker picture there. Pictures and count arrive through separate setters, and each
 * accepted change ends in the same full rebuild, so nothing is built until both a count above 0
 * and a dot picture are known. A rebuild discards the selection, so selecting comes last.
 */
#include "framework/widgets/ZyTrackBar.h"

#include "framework/nodes/ZySprite.h"

ZyTrackBar* ZyTrackBar::create() {
    return eng::createAutoreleased<ZyTrackBar>();
}

ZyTrackBar* ZyTrackBar::create(const std::string& dotFile, const std::string& markerFile, float scale,
                               float spacing) {
    ZyTrackBar* bar = create();
    if (bar) bar->setSpriteFile(dotFile, markerFile, scale, spacing);
    return bar;
}

bool ZyTrackBar::init() {
    if (!ZyLayer::init()) return false;
    setContentSize({0.f, 0.f});
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ZyTrackBar::setSpriteFile(const std::string& dotFile, const std::string& markerFile, float scale,
                               float spacing) {
    m_dotFile = dotFile;
    m_markerFile = markerFile;
    m_scale = scale;
    m_spacing = spacing;
    rebuild();
}

void ZyTrackBar::setCount(int count) {
    if (count <= 0) return;
    m_count = count;
    rebuild();
}

void ZyTrackBar::rebuild() {
    removeAllChildren();
    m_marker = nullptr;
    // The dots are new, so nothing is selected any more; the owner selects again.
    m_selectedIndex = -1;
    if (m_count <= 0 || m_dotFile.empty()) return;

    m_marker = ZySprite::create(m_markerFile);
    float w = 0.f, h = 0.f;
    if (m_marker) {
        m_marker->setScale(m_scale);
        m_marker->setAnchorPoint({0.f, 0.f});
        m_marker->setVisible(false);
        addChild(m_marker, 1);
        const eng::Rect box = m_marker->getBoundingBox();
        w = box.size.width;
        h = box.size.height;
    }
    // The marker's scaled width sets the pitch, and gaps lie only between dots: 3 dots with w 20
    // and spacing 5 give a width of 70, with dots at x 0, 25 and 50.
    setContentSize({w * static_cast<float>(m_count) + m_spacing * static_cast<float>(m_count - 1), h});
    for (int i = 0; i < m_count; ++i) {
        ZySprite* dot = ZySprite::create(m_dotFile);
        if (!dot) continue;
        dot->setScale(m_scale);
        dot->setAnchorPoint({0.f, 0.f});
        dot->setPosition(static_cast<float>(i) * (w + m_spacing), 0.f);
        // The tag is how setSelectIndex() finds the dot again. A dot that cannot be made leaves
        // its place empty and the others keep theirs.
        addChild(dot, 0, i);
    }
}

void ZyTrackBar::setSelectIndex(int index) {
    if (index < 0 || index >= m_count) return;
    if (m_selectedIndex >= 0) {
        if (eng::Node* previous = getChildByTag(m_selectedIndex)) previous->setVisible(true);
    }
    eng::Node* dot = getChildByTag(index);
    // Without a dot to copy from, the position comes from the same index times pitch as in
    // rebuild().
    if (m_marker) {
        m_marker->setVisible(true);
        if (dot)
            m_marker->setPosition(dot->getPosition());
        else
            m_marker->setPosition(
                static_cast<float>(index) * (m_marker->getBoundingBox().size.width + m_spacing), 0.f);
    }
    if (dot) dot->setVisible(false);
    m_selectedIndex = index;
}

ZyTrackBar* ZyTrackBar::clone(bool withCallbacks, bool /*cloneOtherChildren*/) {
    ZyTrackBar* copy = create();
    if (!copy) return nullptr;
    copyProperties(this, copy, withCallbacks);
    copy->setPosition(getPosition());
    copy->setAnchorPoint(getAnchorPoint());
    // Set directly, not through setCount(), so the row is built once, by setSpriteFile().
    copy->m_count = m_count;
    copy->setSpriteFile(m_dotFile, m_markerFile, m_scale, m_spacing);
    // Must follow the rebuild, which resets the selection; an index of -1 is ignored, leaving the
    // copy unselected too.
    copy->setSelectIndex(m_selectedIndex);
    return copy;
}
