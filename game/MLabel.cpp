/*
 * Shows a number as hundreds, tens and ones columns that roll to their new digits. Each column
 * moves a vertical strip of digit nodes, either text labels or pictures, behind a clip one cell
 * square, so the strip's height decides which digit is seen. The counter builds its columns during
 * init, then splits each accepted number and hands every column its digit. A column records its
 * target digit as soon as a roll starts, which lets the next call settle an unfinished roll before
 * starting another.
 */
#include "game/MLabel.h"

#include "engine/actions/ActionTransform.h"
#include "engine/actions/InstantAction.h"
#include "engine/actions/TimedAction.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "framework/nodes/ZySprite.h"
#include "framework/utils/ZyUtils.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kTag = "MLabel";
} // namespace

// MLabelSingle ------------------------------------------------------------------------------------

MLabelSingle* MLabelSingle::create(float cellSize) {
    return eng::createAutoreleased<MLabelSingle>(cellSize);
}

MLabelSingle* MLabelSingle::create(const std::string& prefix) {
    return eng::createAutoreleased<MLabelSingle>(prefix);
}

bool MLabelSingle::init(float cellSize) {
    m_mode = kModeText;
    m_cellSize = cellSize;
    return init();
}

bool MLabelSingle::init(const std::string& prefix) {
    m_mode = kModePicture;
    m_prefix = prefix;
    // Zero passes the size check in `init()`; the real cell size is measured there from the loaded
    // pictures.
    m_cellSize = 0.f;
    return init();
}

bool MLabelSingle::init() {
    if (!eng::Node::init()) return false;
    // Comparisons with NaN are false, so the negated test refuses NaN as well as negative sizes.
    // Zero must pass, because picture mode starts with it.
    if (!(m_cellSize >= 0.f) || !std::isfinite(m_cellSize)) {
        ENG_LOG_ERROR(kTag, "digit column: cell size %f is not a usable size",
                      static_cast<double>(m_cellSize));
        return false;
    }
    m_strip = eng::Node::create();
    if (!m_strip) return false;
    addChild(m_strip);
    m_digitNodes.clear();
    float largest = 0.f;
    for (int i = 0; i < kDigitNodeCount; ++i) {
        // Nodes from 10 on repeat the digits, so a roll can pass 9 without turning back. The
        // longest roll, 9 to 8, moves nine cells and ends on node 18.
        const int digit = i % 10;
        eng::Node* node = nullptr;
        if (m_mode == kModePicture) {
            const std::string file = ZyUtils::createFileName(m_prefix.c_str(), digit, 1);
            ZySprite* sprite = ZySprite::create(file);
            if (!sprite) {
                ENG_LOG_ERROR(kTag, "digit column: digit picture \"%s\" cannot be loaded", file.c_str());
                return false;
            }
            const eng::Size size = sprite->getContentSize();
            largest = std::max({largest, size.width, size.height});
            node = sprite;
        } else {
            node = eng::Label::createWithSystemFont(std::string(1, static_cast<char>('0' + digit)), "",
                                                    m_cellSize);
            if (!node) {
                ENG_LOG_ERROR(kTag, "digit column: the text label for digit %d cannot be made", digit);
                return false;
            }
        }
        node->setAnchorPoint({0.5f, 0.5f});
        m_strip->addChild(node);
        m_digitNodes.push_back(node);
    }
    // The larger side of the largest picture sets the cell, so a 40 by 58 picture gives at least
    // 58 and no digit is cut by the clip square.
    if (m_mode == kModePicture) m_cellSize = largest;
    // Positions the nodes, which have had no place on the strip until now, and drops any fraction
    // of the cell size: 58.5 becomes 58.
    setFontSize(std::trunc(m_cellSize));
    setFontColor(eng::RgbColor::white());
    m_currentIndex = 0;
    return true;
}

void MLabelSingle::setFontSize(float size) {
    // The cell follows the spacing: moves and the clip square use the same size as the strip, so
    // a changed size still lands each digit on the column's origin.
    m_cellSize = size;
    for (size_t i = 0; i < m_digitNodes.size(); ++i) {
        eng::Node* node = m_digitNodes[i];
        // The cast relies on `m_mode` being set before the nodes are built and not changed
        // afterwards. Pictures keep their own size and only their spacing changes.
        if (m_mode == kModeText) static_cast<eng::Label*>(node)->setSystemFontSize(size);
        node->setPosition({0.f, static_cast<float>(i) * size});
    }
    // Lowers the strip by as many cells as the current node is high. At size 40, digit 3 stands at
    // 120 and the strip at -120, which puts the digit on the origin.
    if (m_strip) m_strip->setPosition({m_strip->getPosition().x, -static_cast<float>(m_currentIndex) * size});
}

void MLabelSingle::setFontColor(const eng::RgbColor& color) {
    for (eng::Node* node : m_digitNodes)
        node->setColor(color);
}

// `i` is a place on the strip, not a digit: node 12 shows 2. Null when out of range.
eng::Node* MLabelSingle::getDigitNode(int i) const {
    if (i < 0 || i >= static_cast<int>(m_digitNodes.size())) return nullptr;
    return m_digitNodes[static_cast<size_t>(i)];
}

void MLabelSingle::setNumber(int index, bool animated) {
    if (index < 0 || index > 9) {
        ENG_LOG_WARN(kTag, "digit column: digit %d is outside 0…9; the column keeps showing %d", index,
                     m_currentIndex);
        return;
    }
    if (!m_strip) return;
    stopAllActions();
    // The roll runs on the strip: stopping only the column would leave an earlier roll running
    // beside the new one. An interrupted roll finishes at once where it was heading.
    m_strip->stopAllActions();
    const float x = m_strip->getPosition().x;
    m_strip->setPosition({x, -m_digitNodes[static_cast<size_t>(m_currentIndex)]->getPosition().y});

    // The strip only ever rolls downwards, so digits count forwards and wrap after 9. From 7 to 3
    // the difference is 4, less 10 gives -6 cells; from 9 to 0 it is -1.
    int c = m_currentIndex - index;
    if (index < m_currentIndex) c -= 10;
    const eng::Vec2 target{x, -m_digitNodes[static_cast<size_t>(index)]->getPosition().y};
    if (animated && c != 0) {
        // The move may end on a repeated digit, and the placement then swaps it for the same digit
        // among the first ten. With cells of 40, 7 to 3 goes from -280 to -520 (node 13), then
        // jumps unseen to -120 (node 3). Without that jump later rolls would run off the strip.
        m_strip->runAction(eng::Sequence::create(
            eng::MoveBy::create(kRollSeconds, {0.f, static_cast<float>(c) * m_cellSize}),
            eng::PlaceAt::create(target)));
    } else {
        m_strip->setPosition(target);
    }
    // Set while the roll may still be running, so it names the digit being headed for, not the one
    // in view.
    m_currentIndex = index;
}

void MLabelSingle::onBeforeVisitScissor(eng::Renderer& renderer, const eng::Rect& pointsBox) {
    // The outer clip state is kept in members for `onAfterVisitScissor`, so the two calls must
    // come in pairs.
    m_scissorWasEnabled = renderer.isScissorEnabled();
    m_previousScissorBox = renderer.getScissorBox();
    eng::Rect box = renderer.pointsToPixels(pointsBox);
    // Inside another clip only the overlap may be drawn (empty when they are apart).
    if (m_scissorWasEnabled) box = box.intersection(m_previousScissorBox);
    renderer.setScissorEnabled(true);
    renderer.setScissorBox(box);
}

// An outer clip gets its own box back and stays enabled; otherwise clipping is switched off, so
// nodes drawn later are not cut to this cell.
void MLabelSingle::onAfterVisitScissor(eng::Renderer& renderer) {
    if (m_scissorWasEnabled) {
        renderer.setScissorBox(m_previousScissorBox);
    } else {
        renderer.setScissorEnabled(false);
    }
}

void MLabelSingle::visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
                         uint32_t parentFlags) {
    if (!m_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    const eng::Vec2 origin = m_worldTransform.apply(eng::Vec2{0.f, 0.f});
    const float s = m_cellSize;
    // Centred on the origin because the digit nodes are anchored at their middle.
    const eng::Rect box{origin.x - s / 2.f, origin.y - s / 2.f, s, s};
    // One group so children with another global z stay inside the clip.
    renderer.pushGroup(m_globalZOrder);
    renderer.addCustom(m_globalZOrder, [this, box, &renderer]() { onBeforeVisitScissor(renderer, box); });
    sortAllChildren();
    size_t i = 0;
    // Children with negative local z are drawn before the node itself, the rest after it; this
    // needs the sorted order from the line above.
    for (; i < m_children.size() && m_children[i]->getLocalZOrder() < 0; ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
    draw(renderer, m_worldTransform, flags);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, m_worldTransform, flags);
    renderer.addCustom(m_globalZOrder, [this, &renderer]() { onAfterVisitScissor(renderer); });
    renderer.popGroup();
}

// MLabel ------------------------------------------------------------------------------------------

MLabel* MLabel::create(float fontSize) {
    auto* label = new MLabel();
    // Only a successfully initialised label goes to the autorelease pool; a failed one is deleted
    // here directly.
    if (label->initWithFontSize(fontSize)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

MLabel* MLabel::create(const std::string& prefix) {
    auto* label = new MLabel();
    if (label->initWithFile(prefix)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool MLabel::initWithFontSize(float size) {
    if (!eng::Node::init()) return false;
    m_columns.clear();
    for (int i = 0; i < kColumnCount; ++i) {
        MLabelSingle* column = MLabelSingle::create(size);
        if (!column) return false;
        // Columns stand 0.6 of the size apart, closer than a cell is wide: size 50 gives -45, -15
        // and 15 for the first three.
        column->setPosition({0.6f * size * (static_cast<float>(i) - 1.5f), 0.f});
        addChild(column);
        m_columns.push_back(column);
    }
    updateNumber(0, false);
    return true;
}

bool MLabel::initWithFile(const std::string& prefix) {
    if (!eng::Node::init()) return false;
    m_columns.clear();
    for (int i = 0; i < kColumnCount; ++i) {
        const float x = 63.f * static_cast<float>(i - 1);
        // The frame is optional: without its picture the counter is still built. Its z order of 1
        // keeps it behind the digits at 2.
        if (ZySprite* frame = ZySprite::create(prefix + "Frame01.png")) {
            frame->setPosition({x, 0.f});
            addChild(frame, 1);
        }
        MLabelSingle* column = MLabelSingle::create(prefix);
        if (!column) {
            ENG_LOG_ERROR(kTag, "counter \"%s\": its digit columns cannot be made", prefix.c_str());
            return false;
        }
        column->setPosition({x, -3.f});
        addChild(column, 2);
        m_columns.push_back(column);
    }
    updateNumber(0, false);
    return true;
}

MLabelSingle* MLabel::getColumn(int i) const {
    if (i < 0 || i >= static_cast<int>(m_columns.size())) return nullptr;
    return m_columns[static_cast<size_t>(i)];
}

// Leading zeros are shown, so 7 appears as 007. From 199 to 200 each column rolls one cell; from
// 10 to 9 the ones column rolls nine cells forwards.
void MLabel::updateNumber(int number, bool animated) {
    if (number < 0 || number > kMaxNumber) {
        ENG_LOG_WARN(kTag, "counter: %d is outside 0…%d; the display stays as it is", number, kMaxNumber);
        return;
    }
    // Guards the fixed indices below when the columns were not all built.
    if (m_columns.size() != kColumnCount) return;
    // Every column shows its own digit: checking the tens only after cutting off the hundreds
    // would leave 100-109, 200-209 … showing the tens of the number before. A column whose digit
    // does not change does not move, so a rising count rolls exactly the columns that change.
    m_columns[0]->setNumber(number / 100, animated);
    m_columns[1]->setNumber(number / 10 % 10, animated);
    m_columns[2]->setNumber(number % 10, animated);
}
