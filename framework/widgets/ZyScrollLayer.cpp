/*
 * Lays content nodes out in a row or column and scrolls them by moving the whole layer between
 * getMinPosition and getMaxPosition, both counted from m_firstPagePosition. A build through
 * initWithItems or initWithSubNodes comes first, since it sets the rectangle, content length and
 * page count that the rest reads. While a finger drags, ZyScrollModel supplies the position; the
 * release goes to updateScrollPosition, which turns a page through showPage or runs a single
 * tagged move that ends in doEventScrollStoped. Insertions and removals change the item list at
 * once, while the content length follows when their time has run out.
 */
#include "framework/widgets/ZyScrollLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "framework/nodes/ZySprite.h"
#include "framework/widgets/ZyScrollModel.h"
#include "framework/widgets/ZyTrackBar.h"

#include <algorithm>
#include <cmath>

// Shared by all bars. It numbers the schedule keys of removals and insertions, so that edits which
// overlap in time each keep their own pending step.
unsigned ZyScrollLayer::s_scheduleCounter = 0;

namespace {
constexpr float kFlickMoveSeconds = 0.3f;
constexpr float kOvershootSeconds = 0.1f;
constexpr float kBounceSeconds = 0.2f;
constexpr float kPageMoveSeconds = 0.3f;
constexpr float kResumeDelaySeconds = 0.1f;
// resumeScroll schedules under this key and pauseScroll cancels under it, so both must use the
// same one.
constexpr const char* kResumeKey = "scrollResumeKey";
constexpr const char* kLockBackgroundKey = "scrollLockBackgroundKey";
} // namespace

// Items ---------------------------------------------------------------------------------------------

ZyScrollItem* ZyScrollItem::create(ZyBase* content, float width, float height) {
    return eng::createAutoreleased<ZyScrollItem>(content, width, height);
}

// Makes one item per picture that loads. The tag is the index in `files`, so a failed picture
// leaves a gap: of three files with the second missing, the items carry tags 0 and 2 until
// initWithItems numbers them anew.
std::vector<ZyScrollItem*> ZyScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                float scale) {
    std::vector<ZyScrollItem*> items;
    for (size_t i = 0; i < files.size(); ++i) {
        ZySprite* sprite = ZySprite::create(files[i]);
        if (!sprite) continue;
        sprite->setTag(static_cast<int>(i));
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        const eng::Size size = sprite->getContentSize();
        // The cell is the size the picture takes up on the bar: 100 wide at scale 0.5 gives a cell
        // of 50.
        if (ZyScrollItem* item = create(sprite, size.width * scale, size.height * scale))
            items.push_back(item);
    }
    return items;
}

bool ZyScrollItem::init(ZyBase* content, float width, float height) {
    // Content without a node is refused, because layout, tags and lookups work on that node.
    if (!content || !content->nodeInstance()) return false;
    m_content = content;
    m_contentNode = content->nodeInstance();
    m_cellWidth = width;
    m_cellHeight = height;
    return true;
}

eng::Node* ZyScrollItem::getContentNode() const {
    return m_content ? m_content->nodeInstance() : nullptr;
}

// Building -------------------------------------------------------------------------------------------

ZyScrollLayer::~ZyScrollLayer() = default;

bool ZyScrollLayer::init() {
    if (!ZyLayer::init()) return false;
    // Cascading lets a fade or tint of the bar reach its items.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Opens one axis for dragging and shuts the other. resumeScroll relies on it to undo the shutting
// of both axes in pauseScroll.
void ZyScrollLayer::applyAxis() {
    setHorizontalMove(isHScrollbox());
    setVerticalMove(!isHScrollbox());
}

// Builds the bar anew from `items`. A null `touchRect` means the scroll rectangle, a negative
// `space` counts as 0, and entries without a content node are dropped, so indices count the kept
// ones. An empty list succeeds with no pages. The bar's position at this call becomes the start of
// the scroll range, so place the bar before calling.
bool ZyScrollLayer::initWithItems(const std::vector<ZyScrollItem*>& items, const eng::Rect& scrollRect,
                                  const eng::Rect* touchRect, bool lazyLoad, uint8_t effectOpacity,
                                  const eng::RgbColor& effectColor, bool clickable, bool cellTouchRects,
                                  bool clip, float space, float firstSpace) {
    m_scrollRect = scrollRect;
    m_touchRect = touchRect ? *touchRect : scrollRect;
    m_lazyLoad = lazyLoad;
    // -1 stands for no selection; -2 keeps the previous index different from it until
    // setSelectedItem is first called.
    m_preSelectedItem = -2;
    m_selectedItem = -1;
    m_itemSpace = std::max(0.f, space);
    m_firstSpace = firstSpace;
    m_builtFromSubNodes = false;

    // Hold the new items before dropping the old ones: a caller may pass items it got from us.
    std::vector<eng::Retained<ZyScrollItem>> kept;
    for (ZyScrollItem* item : items) {
        if (item && item->getContentNode()) kept.emplace_back(item);
    }
    m_items = std::move(kept);
    removeAllChildren();
    // removeAllChildren has taken the background off as well, so setBackground must not try to
    // remove it again.
    m_background = nullptr;
    m_firstPagePosition = getPosition();
    setMoveAble(true);
    applyAxis();
    if (m_items.empty()) {
        m_contentWidth = m_contentHeight = 0.f;
        m_pageCount = 0.f;
        return true;
    }
    if (clip) setClipArea(m_scrollRect, true);

    // Positions have to be final before the loop, because each cell's touch rectangle is converted
    // through its node's own transform.
    const std::vector<float> cellStarts = layoutItems(firstSpace);
    for (size_t index = 0; index < m_items.size(); ++index) {
        ZyScrollItem* item = m_items[index];
        ZyBase* base = item->getContentBase();
        item->getContentNode()->setTag(static_cast<int>(index));
        adoptItem(item, clickable, false);
        // Opacity 255 with white stands for no press effect.
        if (effectOpacity == 255 && effectColor == eng::RgbColor{255, 255, 255}) {
            base->noClickMoveEffect();
        } else {
            base->setEffectOpacity(effectOpacity);
            base->setEffectColor(effectColor);
        }
        if (cellTouchRects && ZyBase::nodeZyInstanceType(item->getContentNode()) == ZyBase::kInstanceSprite) {
            // The whole cell, across the touch rectangle, picks the item. Kept in the item's own
            // space so it moves with the item as the bar scrolls.
            eng::Node* node = item->getContentNode();
            // Two conversions are needed: the touch rectangle goes from the parent's space into
            // the bar's here, and the finished cell goes from the bar's space into the item's
            // below. A vertical cell hangs down from its start, so a start of 400 and a height of
            // 100 cover 300 to 400.
            const eng::Rect across = getParentToNodeTransform().apply(m_touchRect);
            const float start = cellStarts[index];
            const eng::Rect cell =
                isHScrollbox() ? eng::Rect{start, across.getMinY(), item->getCellWidth(), across.size.height}
                               : eng::Rect{across.getMinX(), start - item->getCellHeight(), across.size.width,
                                           item->getCellHeight()};
            base->setCustomizeTouchRect(node->getParentToNodeTransform().apply(cell), true);
        }
        eng::Node* node = item->getContentNode();
        if (node->getParent() != this) {
            const eng::Retained<eng::Node> keep = node; // held across the move between parents
            node->removeFromParentAndCleanup(false);
            addChild(node);
        }
    }
    // Tools taken out of the bar go back to where the bar put them.
    for (ZyScrollItem* item : m_items)
        item->getContentBase()->saveCurrentProperties();
    computePageCount();
    return true;
}

// Places the nodes along the axis and returns the leading edge of each cell, left or top, in item
// order. The cursor grows to the right or falls downwards, as y points up. A vertical bar with its
// top at 500, a first space of 10, cells of 100 and a space of 5 has starts at 490 and 385.
std::vector<float> ZyScrollLayer::layoutItems(float firstSpace) {
    const bool horizontal = isHScrollbox();
    float cursor = horizontal ? m_scrollRect.getMinX() + firstSpace : m_scrollRect.getMaxY() - firstSpace;
    float length = 0.f;
    std::vector<float> starts;
    for (ZyScrollItem* item : m_items) {
        starts.push_back(cursor);
        eng::Node* node = item->getContentNode();
        const float cell = horizontal ? item->getCellWidth() : item->getCellHeight();
        eng::Vec2 anchor = node->getAnchorPoint();
        eng::Vec2 position = node->getPosition();
        // With a space set, the node's anchor moves to its leading edge, which is put on the
        // cursor. Without one the anchor is kept and allowed for: cursor 200, cell 100 and anchor
        // 0.5 give position 250.
        if (m_itemSpace > 0.f) {
            if (horizontal)
                anchor.x = 0.f;
            else
                anchor.y = 1.f;
            node->setAnchorPoint(anchor);
            (horizontal ? position.x : position.y) = cursor;
        } else if (horizontal) {
            position.x = cursor + cell * anchor.x;
        } else {
            position.y = cursor - cell * (1.f - anchor.y);
        }
        node->setPosition(position);
        cursor += horizontal ? cell + m_itemSpace : -(cell + m_itemSpace);
        // The space after the last item counts too, as in refreshScrollContent, so both reach the
        // same length. The first space is left out here because the position limits add it.
        length += cell + m_itemSpace;
    }
    if (horizontal) {
        m_contentWidth = length;
        m_contentHeight = m_scrollRect.size.height;
    } else {
        m_contentHeight = length;
        m_contentWidth = m_scrollRect.size.width;
    }
    // Cells are measured in the bar's own units, but the bar moves in its parent's space, so the
    // lengths are scaled: 600 at scale 0.5 scrolls as 300.
    m_contentWidth *= getScaleX();
    m_contentHeight *= getScaleY();
    return starts;
}

// Takes over an item's touch settings and click. With `keepOwnClick` the content's earlier
// callback is remembered and runs ahead of the bar's own in handleItemClick; initWithItems passes
// false and so drops it, while insertItem passes true.
void ZyScrollLayer::adoptItem(ZyScrollItem* item, bool clickable, bool keepOwnClick) {
    ZyBase* base = item->getContentBase();
    if (!item->m_adopted) {
        // Taken once: a later adoption (the item moved to another place) would otherwise take
        // the bar's own routing for the item's click and run it twice.
        item->m_ownClick = keepOwnClick ? base->getOnClick() : ZyTouchCallback{};
        item->m_adopted = true;
    }
    // A press on an item must still reach the bar to start a drag, so the item does not swallow
    // it. A bar priority of -10 gives its items -11; a bar at 0 leaves theirs alone.
    base->setTouchSwallowsTouches(false);
    if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
    if (!m_selectedSuffixFrom.empty())
        base->setSelectedSpriteSuffix(m_selectedSuffixFrom, m_selectedSuffixTo, false);
    if (clickable) {
        base->setOnClick([this, own = item->m_ownClick](eng::Node* node, ZyTouchEvent* event) {
            handleItemClick(own, node, event);
        });
    } else {
        base->setClickAble(false);
    }
}

// Makes items of the ZyBase children already placed in the bar, without moving them; other
// children are passed over. The scroll rectangle is the bar's own bounding box, so position, size
// and scale must be set beforehand. Click callbacks stay as they are: this method does not route
// them through handleItemClick.
bool ZyScrollLayer::initWithSubNodes(bool clip) {
    m_scrollRect = getBoundingBox();
    if (clip) setClipArea(m_scrollRect, true);
    m_touchRect = m_scrollRect;
    m_preSelectedItem = -2;
    m_selectedItem = -1;
    m_items.clear();
    m_builtFromSubNodes = true;
    setMoveAble(true);
    applyAxis();

    const bool horizontal = isHScrollbox();
    std::vector<eng::Node*> nodes;
    for (eng::Node* child : getChildren()) {
        if (ZyBase::convertToZyBase(child)) nodes.push_back(child);
    }
    // The items must run in scroll order, left to right or top to bottom, for the neighbour sums
    // below. The stable sort keeps children at the same coordinate in child order.
    std::stable_sort(nodes.begin(), nodes.end(), [horizontal](eng::Node* a, eng::Node* b) {
        return horizontal ? a->getPositionX() < b->getPositionX() : a->getPositionY() > b->getPositionY();
    });

    const eng::Size own = getContentSize();
    // Follows the far end of the content in the bar's own space. On a vertical bar it starts at
    // the top and sinks, going below 0 when children hang under the bar.
    float farEdge = horizontal ? 0.f : own.height;
    for (size_t i = 0; i < nodes.size(); ++i) {
        eng::Node* node = nodes[i];
        ZyBase* base = ZyBase::convertToZyBase(node);
        base->setTouchSwallowsTouches(false);
        if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
        const eng::Rect box = node->getBoundingBox();
        float start = 0.f, end = 0.f;
        if (horizontal) {
            // Neighbouring cells meet halfway across the gap between them. Boxes from 0 to 100 and
            // from 120 to 220 give cells from 0 to 110 and from 110 to 220, so the cells leave no
            // hole.
            start = i == 0 ? 0.f : (nodes[i - 1]->getBoundingBox().getMaxX() + box.getMinX()) * 0.5f;
            end = i + 1 == nodes.size() ? box.getMaxX()
                                        : (box.getMaxX() + nodes[i + 1]->getBoundingBox().getMinX()) * 0.5f;
            farEdge = std::max(farEdge, box.getMaxX());
        } else {
            start = i == 0 ? own.height : (nodes[i - 1]->getBoundingBox().getMinY() + box.getMaxY()) * 0.5f;
            end = i + 1 == nodes.size() ? box.getMinY()
                                        : (box.getMinY() + nodes[i + 1]->getBoundingBox().getMaxY()) * 0.5f;
            farEdge = std::min(farEdge, box.getMinY());
        }
        const float cell = horizontal ? end - start : start - end;
        ZyScrollItem* item = horizontal ? ZyScrollItem::create(base, cell, own.height)
                                        : ZyScrollItem::create(base, own.width, cell);
        if (!item) continue;
        // Numbered by the items kept so far and not by `i`, so a skipped child leaves no gap
        // between tags and indices.
        node->setTag(static_cast<int>(m_items.size()));
        m_items.emplace_back(item);
    }
    if (horizontal) {
        m_contentWidth = farEdge * getScaleX();
        m_contentHeight = own.height * getScaleY();
    } else {
        // The bounding box height is already scaled, while `farEdge` is not. A bar 400 high at
        // scale 0.5 with its lowest child at -200 gives 200 + 100 = 300.
        m_contentHeight = m_scrollRect.size.height - farEdge * getScaleY();
        m_contentWidth = own.width * getScaleX();
    }
    m_firstPagePosition = getPosition();
    computePageCount();
    return true;
}

// Runs after the content length is known. It also goes back to page 0 without moving the bar and
// clears m_firstPageLoaded, so that loadFirstPageOnce works again after a rebuild.
void ZyScrollLayer::computePageCount() {
    const float length = isHScrollbox() ? m_contentWidth : m_contentHeight;
    m_pageCount = ZyScrollModel::pageCount(length, viewLength(), !m_items.empty());
    m_currentPage = 0.f;
    m_previousPage = 0.f;
    m_firstPageLoaded = false;
}

// Geometry -------------------------------------------------------------------------------------------

float ZyScrollLayer::viewLength() const {
    return isHScrollbox() ? m_scrollRect.size.width : m_scrollRect.size.height;
}

// Pages are measured against viewLength, which is in the parent's space, so cells and spaces are
// scaled before they are compared with it.
float ZyScrollLayer::scaledCell(const ZyScrollItem* item) const {
    return isHScrollbox() ? item->getCellWidth() * getScaleX() : item->getCellHeight() * getScaleY();
}

float ZyScrollLayer::scaledSpace() const {
    return m_itemSpace * (isHScrollbox() ? getScaleX() : getScaleY());
}

// Replaces the coordinate along the scroll axis and keeps the other, which lets the code for both
// directions share the same steps.
eng::Vec2 ZyScrollLayer::withAxis(const eng::Vec2& v, float value) const {
    return isHScrollbox() ? eng::Vec2{value, v.y} : eng::Vec2{v.x, value};
}

// The far end of a horizontal bar, which moves left to show later items, and the start of a
// vertical one. Horizontally, a first position of 0, content of 900, a view of 300 and a last
// space of 20 give -620. Content shorter than the view adds no range of its own, as std::min then
// picks the first position.
float ZyScrollLayer::getMinPosition() const {
    if (isHScrollbox()) {
        const float first = m_firstPagePosition.x;
        return std::min(first, first - (m_contentWidth - m_scrollRect.size.width)) - m_lastSpace;
    }
    return m_firstPagePosition.y - m_firstSpace;
}

// The mirror of getMinPosition: a vertical bar moves up to show later items. A first position of
// 50, content of 900 and a view of 300 give 650 plus the last space.
float ZyScrollLayer::getMaxPosition() const {
    if (isHScrollbox()) return m_firstPagePosition.x + m_firstSpace;
    const float first = m_firstPagePosition.y;
    return std::max(first, first + (m_contentHeight - m_scrollRect.size.height)) + m_lastSpace;
}

eng::Vec2 ZyScrollLayer::getLastPagePosition() const {
    return isHScrollbox() ? eng::Vec2{getMinPosition(), getPositionY()}
                          : eng::Vec2{getPositionX(), getMaxPosition()};
}

// The sum takes in the item at `index` itself: for index 0, a cell of 100 and a space of 10 give
// -110 at scale 1. A negative index adds nothing, and one past the end counts the whole list.
float ZyHScrollLayer::getItemScrollPosition(int index) const {
    float sum = 0.f;
    const auto& items = getItems();
    for (int i = 0; i <= index && i < static_cast<int>(items.size()); ++i)
        sum += (items[static_cast<size_t>(i)]->getCellWidth() + getItemSpace()) * getScaleX();
    // Clamped to the far end of the range, like the vertical bar: no item scrolls the bar past it.
    return std::max(-sum, getMinPosition());
}

// Positive where the horizontal version is negative, because a vertical bar moves up to reach
// later items.
float ZyVScrollLayer::getItemScrollPosition(int index) const {
    float sum = 0.f;
    const auto& items = getItems();
    for (int i = 0; i <= index && i < static_cast<int>(items.size()); ++i)
        sum += (items[static_cast<size_t>(i)]->getCellHeight() + getItemSpace()) * getScaleY();
    return std::min(sum, getMaxPosition());
}

// The touch rectangle is replaced as well, so a separate one given to initWithItems is lost. The
// clip flag is saved and put back because the area is set with clipping requested even on a bar
// that does not clip.
void ZyScrollLayer::setScrollRect(const eng::Rect& rect) {
    const bool clipping = isClipAreaEnabled();
    m_scrollRect = rect;
    setClipArea(rect, true);
    setClipEnabled(clipping);
    m_touchRect = rect;
    // A drag of zero length settles the bar inside the range that the new rectangle gives.
    updateScrollPosition(0.f, 0);
}

void ZyScrollLayer::resetScrollRectWithBoundingBox() {
    // Must come before setScrollRect, which settles the bar against a range counted from this
    // position.
    m_firstPagePosition = getPosition();
    setScrollRect(getBoundingBox());
}

// Expects a length in the parent's space, with the bar's scale already applied. The bar is not
// moved, even if the range has become shorter.
void ZyScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox())
        m_contentWidth = length;
    else
        m_contentHeight = length;
}

// Widens the scroll range and leaves the items where they are. A limit set earlier by
// setLimitScroll keeps its old rectangle until that method is called again.
void ZyScrollLayer::setScrollFirstLastSpace(float first, float last) {
    m_firstSpace = first;
    m_lastSpace = last;
}

// Adds the cells up again after an insertion or removal and brings the bar back if the range has
// shrunk. A paused bar gets its new length but is not moved.
void ZyScrollLayer::refreshScrollContent() {
    float length = 0.f;
    for (const ZyScrollItem* item : m_items)
        length += (isHScrollbox() ? item->getCellWidth() : item->getCellHeight()) + m_itemSpace;
    setScrollContentLength(length * (isHScrollbox() ? getScaleX() : getScaleY()));
    if (!m_paused) updateScrollPosition(0.f, 0);
}

// Turns the current range into a fixed rectangle for the bar's position, with `before` as slack at
// the start and `after` at the end. It is a snapshot: call it again after the content, the spaces
// or the first position change.
void ZyScrollLayer::setLimitScroll(bool limit, float before, float after) {
    m_limitScroll = limit;
    if (!limit) {
        setMoveAbleRect(eng::Rect{});
        return;
    }
    const float low = getMinPosition();
    const float high = getMaxPosition();
    // The start of a horizontal bar is its largest position (first item at the left edge); the
    // start of a vertical bar its smallest (first item at the top).
    if (isHScrollbox()) {
        // With a range of -600 to 0, `before` 20 and `after` 30, the rectangle starts at -630 and
        // is 650 wide. The 20000 across leaves the other axis practically free.
        setMoveAbleRect({low - after, -10000.f, (high + before) - (low - after), 20000.f});
    } else {
        setMoveAbleRect({-10000.f, low - before, 20000.f, (high + after) - (low - before)});
    }
}

// Replaces the earlier background; a null node just removes it. The background is a child of the
// bar, so it scrolls along, but it is not in m_items and so takes no part in layout or pages.
void ZyScrollLayer::setBackground(eng::Node* node, float x, float y) {
    if (m_background) {
        m_background->removeFromParent();
        m_background = nullptr;
    }
    if (!node) return;
    node->setPosition(x, y);
    addChild(node, kBackgroundZOrder);
    m_background = node;
}

void ZyScrollLayer::lockLayerJsonBackground() {
    schedule(
        [this](float) {
            // Converting the fixed centre of the view into the bar's moving space cancels the
            // scroll. With the centre at 300 and the bar's origin at -200, the local position is
            // 500 at scale 1, which appears at 300 again. It has to be repeated because the bar
            // keeps moving.
            const eng::Vec2 centre{m_scrollRect.getMidX(), m_scrollRect.getMidY()};
            const eng::Vec2 local = getParentToNodeTransform().apply(centre);
            for (eng::Node* child : getChildren()) {
                if (child->getTag() == kLayoutBackgroundTag) child->setPosition(local);
            }
        },
        kLockBackgroundKey);
}

// Touches --------------------------------------------------------------------------------------------

eng::Vec2 ZyScrollLayer::toParentSpace(eng::Touch* touch) const {
    // Touches are measured in the parent's space because the bar itself moves: in the bar's own
    // space a resting finger would seem to drift. Without a parent the world position is used as
    // it is.
    const eng::Vec2 world = touch->getLocation();
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

bool ZyScrollLayer::containsTouchLocation(eng::Touch* touch) {
    // The touch rectangle stays put while the bar scrolls, so the area that takes touches does not
    // travel with the content.
    return m_touchRect.containsPoint(toParentSpace(touch));
}

bool ZyScrollLayer::doEventTouchAble(eng::Node* node, ZyTouchEvent* event) {
    // A new press catches a bar that is still moving. The stop notice is the last step of that
    // action, so it is not sent for the move cut off here.
    stopActionByTag(kScrollActionTag);
    if (event && event->touch) m_lastTouchParent = toParentSpace(event->touch);
    return ZyLayer::doEventTouchAble(node, event);
}

// Rewrites the proposed point along the scroll axis before the base class handles it. The step is
// the finger's way since the previous event, not since the press. Under a limit the point is left
// alone, as the rectangle from setLimitScroll bounds the bar instead.
bool ZyScrollLayer::doEventWillMoveTo(eng::Node* node, ZyTouchEvent* event) {
    if (event && event->touch) {
        const eng::Vec2 touchPoint = toParentSpace(event->touch);
        if (!m_limitScroll) {
            const float step = axisOf(touchPoint) - axisOf(m_lastTouchParent);
            event->point = withAxis(
                event->point, ZyScrollModel::elasticPosition(axisOf(getPosition()), getMinPosition(),
                                                             getMaxPosition(), step, axisOf(event->point)));
        }
        m_lastTouchParent = touchPoint;
    }
    return ZyLayer::doEventWillMoveTo(node, event);
}

void ZyScrollLayer::doEventMoveEnded(eng::Node* node, ZyTouchEvent* event) {
    ZyLayer::doEventMoveEnded(node, event);
    // The settling uses the offset and time of the whole drag, not of its last step. A bar paused
    // in the middle of a drag stays where it is.
    if (isMoveAble() && !m_paused && event)
        updateScrollPosition(axisOf(event->offsetFromStart), event->elapsedMs);
}

void ZyScrollLayer::doEventScrollStoped(eng::Node* node) {
    if (m_onScrollStopped) m_onScrollStopped(node);
}

// The second gate for item clicks: an item may have scrolled out of the touch rectangle and still
// be hit, so the point is tested again. Clicks without a touch are ignored. The item's own
// callback runs before the bar's.
void ZyScrollLayer::handleItemClick(const ZyTouchCallback& ownClick, eng::Node* node, ZyTouchEvent* event) {
    if (!event || !event->touch) return;
    if (!m_touchRect.containsPoint(toParentSpace(event->touch))) return;
    if (ownClick) ownClick(node, event);
    if (m_onItemClick) m_onItemClick(node, event);
}

// Scrolling ------------------------------------------------------------------------------------------

void ZyScrollLayer::runScrollMove(eng::FiniteAction* move) {
    // Two moves at once would pull the bar towards different targets, so the earlier one is
    // stopped by its tag first. The notice sits at the end of the sequence and is therefore sent
    // when a move completes, not when it is interrupted.
    stopActionByTag(kScrollActionTag);
    auto* stopped = eng::Call::create([this]() { doEventScrollStoped(this); });
    eng::Action* sequence = move ? static_cast<eng::Action*>(eng::Sequence::create(move, stopped))
                                 : static_cast<eng::Action*>(eng::Sequence::create(stopped));
    sequence->setTag(kScrollActionTag);
    runAction(sequence);
}

// Settles the bar after a drag of `distance` along its axis; with 0 and 0 it simply returns to its
// range or its page. It does nothing while scroll animation is off.
void ZyScrollLayer::updateScrollPosition(float distance, int64_t durationMs) {
    if (!m_scrollAnimation) return;
    const bool horizontal = isHScrollbox();
    if (m_pageViewMode) {
        // A drag turns at most one page, however long it is. The directions are opposite: a
        // horizontal bar goes forward when dragged left (negative), a vertical one when dragged up
        // (positive). A drag that does not exceed kPageDragDistance slides back to the current
        // page.
        const int page = static_cast<int>(m_currentPage);
        if (distance < -ZyScrollModel::kPageDragDistance)
            showPage(horizontal ? page + 1 : page - 1, true, true);
        else if (distance > ZyScrollModel::kPageDragDistance)
            showPage(horizontal ? page - 1 : page + 1, true, true);
        else
            showCurrPage(true);
        return;
    }

    const ZyScrollModel::DragEnd end = ZyScrollModel::endDrag(
        axisOf(getPosition()), getMinPosition(), getMaxPosition(), viewLength(), distance, durationMs);
    const float finalPosition = end.end;
    auto moveTo = [this](float seconds, float target) {
        return eng::MoveTo::create(seconds, withAxis(getPosition(), target));
    };
    eng::FiniteAction* move = nullptr;
    switch (end.kind) {
    case ZyScrollModel::DragEnd::Kind::Stay:
        break;
    case ZyScrollModel::DragEnd::Kind::Glide:
        move = eng::EaseSineOut::create(moveTo(kFlickMoveSeconds, end.end));
        break;
    // Runs past the end for 0.1 s and then comes back in 0.3 s. A limited bar may not leave its
    // rectangle, so it goes straight to the resting place.
    case ZyScrollModel::DragEnd::Kind::GlidePastEnd: {
        auto* settle = eng::EaseSineOut::create(moveTo(kFlickMoveSeconds, end.end));
        move = m_limitScroll ? static_cast<eng::FiniteAction*>(settle)
                             : eng::Sequence::create(
                                   eng::EaseSineIn::create(moveTo(kOvershootSeconds, end.overshoot)), settle);
        break;
    }
    case ZyScrollModel::DragEnd::Kind::Bounce:
        move = eng::EaseSineOut::create(moveTo(kBounceSeconds, end.end));
        break;
    }

    // Loading is started for the page where the bar will come to rest, before the move begins, so
    // that the pictures have the length of the move to arrive.
    if (m_lazyLoad && m_pageCount > 0.f) {
        const float page = getPageFromPosition(withAxis(getPosition(), finalPosition));
        lazyLoadPage(static_cast<int>(std::max(0.f, page)), true);
    }
    if (move) {
        runScrollMove(move);
    } else {
        // A bar that is already in place still reports the stop, so a listener hears of the end of
        // this settling too.
        stopActionByTag(kScrollActionTag);
        doEventScrollStoped(this);
    }
}

// A pending resume is cancelled first; otherwise a resume asked for just before this call would
// soon undo the pause.
void ZyScrollLayer::pauseScroll() {
    unschedule(kResumeKey);
    m_paused = true;
    setHorizontalMove(false);
    setVerticalMove(false);
    setEnabled(false, false);
}

// The bar stays paused until the 0.1 s delay has passed, so a pauseScroll within that time still
// wins.
void ZyScrollLayer::resumeScroll() {
    scheduleOnce(
        [this](float) {
            m_paused = false;
            applyAxis();
            setEnabled(true, false);
        },
        kResumeDelaySeconds, kResumeKey);
}

// Pages ----------------------------------------------------------------------------------------------

float ZyScrollLayer::getPageFromPosition(const eng::Vec2& position) const {
    // The result may be a fraction: a first position of 0, a view of 300 and a position of -450
    // give page 1.5. The far end is capped at the last page, but a bar pulled back before its
    // start gives a negative value, which the callers raise to 0.
    const float view = viewLength();
    if (view <= 0.f) return 0.f;
    const float page = isHScrollbox() ? (m_firstPagePosition.x - position.x) / view
                                      : (position.y - m_firstPagePosition.y) / view;
    if (page >= m_pageCount) return std::max(0.f, m_pageCount - 1.f);
    return page;
}

// In page mode the stored page counts, since the bar may still be on its way there; otherwise the
// page follows from the position.
int ZyScrollLayer::getCurrentPage() const {
    if (m_pageViewMode) return static_cast<int>(m_currentPage);
    return static_cast<int>(std::max(0.f, getPageFromPosition(getPosition())));
}

int ZyScrollLayer::getCurrentPageFirstItem() const {
    int first = 0, last = 0;
    float offset = 0.f;
    return getPageItems(getCurrentPage(), first, last, offset) ? first : -1;
}

// Hands the scaled cells to ZyScrollModel for the first and last index on `page` and the offset of
// the page. False means that the bar has no items; the three results are written even then.
bool ZyScrollLayer::getPageItems(int page, int& first, int& last, float& offset) const {
    std::vector<float> cells;
    cells.reserve(m_items.size());
    for (const ZyScrollItem* item : m_items)
        cells.push_back(scaledCell(item));
    const ZyScrollModel::PageItems items = ZyScrollModel::pageItems(cells, scaledSpace(), viewLength(), page);
    first = items.first;
    last = items.last;
    offset = items.offset;
    return !m_items.empty();
}

// A later page lies at a smaller x but a greater y: an offset of 300 moves a horizontal bar to 300
// left of its first position and a vertical one to 300 above it.
eng::Vec2 ZyScrollLayer::pagePosition(int page) const {
    int first = 0, last = 0;
    float offset = 0.f;
    getPageItems(page, first, last, offset);
    return isHScrollbox() ? eng::Vec2{m_firstPagePosition.x - offset, getPositionY()}
                          : eng::Vec2{getPositionX(), m_firstPagePosition.y + offset};
}

// Shows and loads the items of `page` and of the pages on both sides, so a short drag finds them
// ready. The rest are hidden, but their pictures are not released here.
void ZyScrollLayer::lazyLoadPage(int page, bool async) {
    const int pages = static_cast<int>(m_pageCount);
    if (m_items.empty() || pages <= 0) return;
    page = std::clamp(page, 0, pages - 1);
    int first = 0, last = 0, ignored = 0;
    float offset = 0.f;
    // For page 2 of 5, the first index comes from page 1 and the last from page 3. At either end
    // the page itself stands in for the missing neighbour.
    getPageItems(page > 0 ? page - 1 : page, first, ignored, offset);
    getPageItems(page + 1 < pages ? page + 1 : page, ignored, last, offset);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        ZyBase* base = m_items[static_cast<size_t>(i)]->getContentBase();
        const bool near = i >= first && i <= last;
        base->nodeInstance()->setVisible(near);
        if (near) base->loadSpriteTexture(async);
    }
}

// Goes to `page` and tells the indicator and the page callback. Without pages it returns before
// anything changes, the first-page flag included.
void ZyScrollLayer::showPage(int page, bool loadAsync, bool animated) {
    const int pages = static_cast<int>(m_pageCount);
    if (pages <= 0) return;
    // With scroll animation on, a page out of range stops at the nearest end; with it off, it
    // wraps round. Of 5 pages, page 5 becomes 4 or 0, and page -1 becomes 0 or 4.
    if (page < 0) page = m_scrollAnimation ? 0 : pages - 1;
    if (page >= pages) page = m_scrollAnimation ? pages - 1 : 0;
    m_currentPage = static_cast<float>(page);
    if (m_lazyLoad) lazyLoadPage(page, loadAsync);

    const eng::Vec2 target = pagePosition(page);
    if (m_scrollAnimation && animated) {
        runScrollMove(eng::EaseSineOut::create(eng::MoveTo::create(kPageMoveSeconds, target)));
    } else {
        stopActionByTag(kScrollActionTag);
        setPosition(target);
        doEventScrollStoped(this);
    }
    const int previous = static_cast<int>(m_previousPage);
    // Showing the same page again, as after a drag too short to turn it, sends no notice. During
    // an animated turn the callback runs as the move starts, not when it ends.
    if (page != previous) {
        if (m_pageIndicator) m_pageIndicator->setSelectIndex(page);
        if (m_onPageChange) m_onPageChange(this, page, previous);
    }
    m_previousPage = static_cast<float>(page);
    m_firstPageLoaded = true;
}

void ZyScrollLayer::showCurrPage(bool animated) {
    showPage(getCurrentPage(), true, animated);
}

// What happens after the last page is decided by showPage, which stays there or wraps round.
void ZyScrollLayer::showNextPage() {
    showPage(getCurrentPage() + 1, true, true);
}

void ZyScrollLayer::showPrevPage() {
    showPage(getCurrentPage() - 1, true, true);
}

void ZyScrollLayer::showLast(bool loadAsync, bool animated) {
    if (m_pageViewMode) {
        showPage(getPageCount() - 1, loadAsync, animated);
        return;
    }
    // Outside page mode the bar goes to the end of its range and not to the start of the last
    // page, so the last space is shown as well.
    const float end = isHScrollbox() ? getMinPosition() : getMaxPosition();
    if (m_lazyLoad && m_pageCount > 0.f) lazyLoadPage(getPageCount() - 1, loadAsync);
    if (m_scrollAnimation && animated) {
        runScrollMove(
            eng::EaseSineOut::create(eng::MoveTo::create(kPageMoveSeconds, withAxis(getPosition(), end))));
    } else {
        stopActionByTag(kScrollActionTag);
        setPosition(withAxis(getPosition(), end));
        doEventScrollStoped(this);
    }
}

// showPage sets the flag, so a page chosen before the bar enters the stage is not overridden here.
// An empty bar leaves the flag clear and tries again on its next entry.
void ZyScrollLayer::loadFirstPageOnce(bool loadAsync, bool animated) {
    if (m_firstPageLoaded) return;
    showPage(getCurrentPage(), loadAsync, animated);
}

// Hides the items outside the page, including the neighbours that lazyLoadPage has just shown. The
// shown page is read from m_currentPage because showPage may have clamped or wrapped the number.
void ZyScrollLayer::showPageAndHideOther(int page) {
    showPage(page, false, false);
    int first = 0, last = 0;
    float offset = 0.f;
    if (!getPageItems(static_cast<int>(m_currentPage), first, last, offset)) return;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (i < first || i > last) m_items[static_cast<size_t>(i)]->getContentNode()->setVisible(false);
    }
}

// The page count is copied at this moment, so attach the indicator after the bar has been built. A
// bar with a single page hides it, and null detaches it.
void ZyScrollLayer::setPageChangedTrackbar(ZyTrackBar* indicator) {
    m_pageIndicator = indicator;
    if (!indicator) return;
    indicator->setCount(getPageCount());
    indicator->setSelectIndex(getCurrentPage());
    indicator->setVisible(getPageCount() > 1);
}

void ZyScrollLayer::onEnter() {
    ZyLayer::onEnter();
    // Placed without animation, so the bar does not slide in. Coming back to the stage keeps the
    // scroll position, because the first page is already marked as loaded.
    loadFirstPageOnce(true, false);
}

// Selection ------------------------------------------------------------------------------------------

void ZyScrollLayer::setSelectedItem(int index) {
    // The old item is deselected before the new one is selected, so choosing the same index again
    // leaves it selected. An index without an item clears the selection.
    m_preSelectedItem = m_selectedItem;
    if (ZyScrollItem* previous = getItem(m_selectedItem)) previous->getContentBase()->setIsSelected(false);
    if (ZyScrollItem* item = getItem(index)) {
        item->getContentBase()->setIsSelected(true);
        m_selectedItem = index;
    } else {
        m_selectedItem = -1;
    }
}

// Applied to the present items now and kept for later ones, which get it in adoptItem.
void ZyScrollLayer::setSpriteItemSelectedSuffix(const std::string& from, const std::string& to) {
    m_selectedSuffixFrom = from;
    m_selectedSuffixTo = to;
    for (ZyScrollItem* item : m_items)
        item->getContentBase()->setSelectedSpriteSuffix(from, to, false);
}

// Item list ------------------------------------------------------------------------------------------

ZyScrollItem* ZyScrollLayer::getItem(int index) const {
    // Any index out of range gives null, which lets the other methods pass on -1 for "not found"
    // or "none".
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

ZyScrollItem* ZyScrollLayer::getItem(eng::Node* node) const {
    return getItem(getItemIndex(node));
}

// Compares the nodes themselves, so the answer does not depend on their tags being up to date.
int ZyScrollLayer::getItemIndex(eng::Node* node) const {
    if (!node) return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->getContentNode() == node) return static_cast<int>(i);
    }
    return -1;
}

// An item that is not in the bar becomes index -1, for which nothing is removed and the callback
// is not run.
void ZyScrollLayer::removeItem(ZyScrollItem* item, float duration, bool removeNode, BarCallback callback) {
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    removeItem(found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin()), duration, removeNode,
               std::move(callback));
}

void ZyScrollLayer::removeItem(eng::Node* node, float duration, bool removeNode, BarCallback callback) {
    removeItem(getItemIndex(node), duration, removeNode, std::move(callback));
}

// Takes the item out of the list at once, with tags and selection adjusted, while the following
// nodes slide for `duration`. The content length and the callback wait until that time has passed.
void ZyScrollLayer::removeItem(int index, float duration, bool removeNode, BarCallback callback) {
    ZyScrollItem* item = getItem(index);
    if (!item) return;
    const bool horizontal = isHScrollbox();
    // The following items close the gap of the whole cell, its trailing space included, so the
    // layout stays even.
    const eng::Vec2 shift = horizontal ? eng::Vec2{-(item->getCellWidth() + m_itemSpace), 0.f}
                                       : eng::Vec2{0.f, item->getCellHeight() + m_itemSpace};
    for (size_t i = static_cast<size_t>(index) + 1; i < m_items.size(); ++i) {
        eng::Node* node = m_items[i]->getContentNode();
        // Tags mirror the list index, so those behind the removed item drop by one straight away,
        // even while their nodes are still sliding.
        node->setTag(node->getTag() - 1);
        ZyBase* base = m_items[i]->getContentBase();
        if (duration > 0.f) {
            node->runAction(
                eng::Sequence::create(eng::MoveBy::create(duration, shift),
                                      eng::Call::create([base]() { base->saveCurrentPosition(); })));
        } else {
            node->setPosition(node->getPosition() + shift);
            base->saveCurrentPosition();
        }
    }
    // Must come before the erase: the list may hold the last reference to `item`.
    if (removeNode) item->getContentNode()->removeFromParent();
    m_items.erase(m_items.begin() + index);
    // The selection stays with its item: removing index 2 turns a selected 5 into 4, and removing
    // the selected item itself clears it.
    if (m_selectedItem == index)
        m_selectedItem = -1;
    else if (m_selectedItem > index)
        --m_selectedItem;

    const std::string key = "scrollRemoveItemKey" + std::to_string(++s_scheduleCounter);
    // Scheduled even when the duration is 0, so both cases finish along the same path.
    scheduleOnce(
        [this, callback = std::move(callback)](float) {
            refreshScrollContent();
            if (callback) callback(this);
        },
        std::max(0.f, duration), key);
}

void ZyScrollLayer::addItem(ZyScrollItem* item, float duration, BarCallback callback, float delay) {
    insertItem(getItemCount(), item, duration, std::move(callback), delay);
}

// Puts the item into the list at once and opens a gap by shifting the later nodes; the new node is
// placed after `delay` plus `duration`, when the gap is there. An index out of range is clamped:
// 99 in a bar of three items appends.
void ZyScrollLayer::insertItem(int index, ZyScrollItem* item, float duration, BarCallback callback,
                               float delay) {
    if (!item || !item->getContentNode()) return;
    const bool horizontal = isHScrollbox();
    index = std::clamp(index, 0, getItemCount());
    m_items.insert(m_items.begin() + index, eng::Retained<ZyScrollItem>(item));
    // The selected item moves back by one when the new one goes in at or before it: with index 2
    // selected, an insertion at 2 makes it 3. No selection (-1) stays as it is.
    if (m_selectedItem >= index) ++m_selectedItem;
    // The item is clickable if its content already was or if the bar has an item callback at this
    // moment, so set that callback before inserting.
    adoptItem(item, item->getContentBase()->isClickAble() || m_onItemClick != nullptr, true);

    eng::Node* node = item->getContentNode();
    // Bars built from their own children count from the bar's edge, the others from the edge of
    // the scroll rectangle.
    const float start = m_builtFromSubNodes ? (horizontal ? 0.f : getContentSize().height)
                                            : (horizontal ? m_scrollRect.getMinX() : m_scrollRect.getMaxY());
    float before = 0.f;
    for (int i = 0; i < index; ++i) {
        const ZyScrollItem* other = m_items[static_cast<size_t>(i)];
        before += (horizontal ? other->getCellWidth() : other->getCellHeight()) + m_itemSpace;
    }
    const float cell = horizontal ? item->getCellWidth() : item->getCellHeight();
    // The count already includes the new item here, so the last place is the count minus one. At
    // either end half the picture's own size sets the position, in between half the cell: with 200
    // before it, a cell of 100 and a picture of 60, the target lies 230 or 250 from the start.
    const bool atEnd = index == 0 || index == getItemCount() - 1;
    // The absolute value keeps the size positive for a mirrored node, whose scale is negative.
    const float ownSize = horizontal ? node->getContentSize().width * std::fabs(node->getScaleX())
                                     : node->getContentSize().height * std::fabs(node->getScaleY());
    const float half = (atEnd ? ownSize : cell) * 0.5f;
    const float target = horizontal ? start + before + half : start - before - half;

    const eng::Vec2 shift =
        horizontal ? eng::Vec2{cell + m_itemSpace, 0.f} : eng::Vec2{0.f, -(cell + m_itemSpace)};
    for (size_t i = static_cast<size_t>(index) + 1; i < m_items.size(); ++i) {
        eng::Node* other = m_items[i]->getContentNode();
        other->setTag(other->getTag() + 1);
        ZyBase* base = m_items[i]->getContentBase();
        // The later nodes wait out the delay before they move. Saving the position comes last in
        // the sequence, so the saved place includes the shift.
        if (duration > 0.f || delay > 0.f) {
            other->runAction(eng::Sequence::create(
                eng::Delay::create(std::max(0.f, delay)), eng::MoveBy::create(std::max(0.f, duration), shift),
                eng::Call::create([base]() { base->saveCurrentPosition(); })));
        } else {
            other->setPosition(other->getPosition() + shift);
            base->saveCurrentPosition();
        }
    }

    const std::string key = "scrollInsertItemKey" + std::to_string(++s_scheduleCounter);
    scheduleOnce(
        // The node is held until it is placed, even if its item leaves the bar first.
        [this, node = eng::Retained<eng::Node>(node), index, target, horizontal,
         callback = std::move(callback)](float) {
            if (node->getParent() != this) {
                node->removeFromParentAndCleanup(false);
                addChild(node);
            }
            // Other edits may have moved the item during the wait, so its index is looked up
            // again. If it has left the bar, the index from the time of the insertion is used.
            node->setTag(getItemIndex(node) >= 0 ? getItemIndex(node) : index);
            node->setPosition(horizontal ? eng::Vec2{target, node->getPositionY()}
                                         : eng::Vec2{node->getPositionX(), target});
            if (ZyBase* base = ZyBase::convertToZyBase(node)) base->saveCurrentPosition();
            // The length grows once the node is in place, so the scroll range does not cover a gap
            // that is still opening.
            refreshScrollContent();
            if (callback) callback(this);
        },
        std::max(0.f, delay) + std::max(0.f, duration), key);
}

// Directions -----------------------------------------------------------------------------------------

ZyHScrollLayer* ZyHScrollLayer::create() {
    return eng::createAutoreleased<ZyHScrollLayer>();
}

// Builds a bar without lazy loading, press effect or first space, with the touch rectangle equal
// to the scroll rectangle. Use initWithItems directly for other settings.
ZyHScrollLayer* ZyHScrollLayer::create(const std::vector<ZyScrollItem*>& items, const eng::Rect& scrollRect,
                                       bool clickable, float space, bool clip) {
    ZyHScrollLayer* bar = create();
    if (bar && !bar->initWithItems(items, scrollRect, nullptr, false, 255, eng::RgbColor{255, 255, 255},
                                   clickable, false, clip, space, 0.f))
        return nullptr;
    return bar;
}

// The base class init leaves the axis open to the direction, so it is set here; a bar without
// items is thus already limited to horizontal dragging.
bool ZyHScrollLayer::init() {
    if (!ZyScrollLayer::init()) return false;
    applyAxis();
    return true;
}

ZyVScrollLayer* ZyVScrollLayer::create() {
    return eng::createAutoreleased<ZyVScrollLayer>();
}

// Uses the same fixed settings as the horizontal bar; the items run downwards from the top edge of
// `scrollRect`.
ZyVScrollLayer* ZyVScrollLayer::create(const std::vector<ZyScrollItem*>& items, const eng::Rect& scrollRect,
                                       bool clickable, float space, bool clip) {
    ZyVScrollLayer* bar = create();
    if (bar && !bar->initWithItems(items, scrollRect, nullptr, false, 255, eng::RgbColor{255, 255, 255},
                                   clickable, false, clip, space, 0.f))
        return nullptr;
    return bar;
}

// Sets the axis after the base init, as ZyHScrollLayer does, but for vertical dragging.
bool ZyVScrollLayer::init() {
    if (!ZyScrollLayer::init()) return false;
    applyAxis();
    return true;
}
