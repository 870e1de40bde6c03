#pragma once

#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "framework/nodes/ZyLayer.h"
#include "framework/widgets/ZyScrollModel.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class FiniteAction;
}

class ZyTrackBar;

/// One cell of a scroll bar: an interactive node and the length it takes along the bar.
///
/// Cell sizes are in the bar's own (unscaled) units; the bar scales them by its own scale when it
/// measures its content. The item keeps its node alive.
class ZyScrollItem final : public eng::RefCounted {
public:
    [[nodiscard]] static ZyScrollItem* create(ZyBase* content, float width, float height);
    /// One sprite per picture file (tag = its index, at (x, y), scaled), each wrapped in an item
    /// whose cell is the sprite's scaled size. Files that cannot be loaded are skipped (logged).
    [[nodiscard]] static std::vector<ZyScrollItem*> create(const std::vector<std::string>& files, float x,
                                                           float y, float scale);

    ZyScrollItem() = default;
    bool init(ZyBase* content, float width, float height);

    [[nodiscard]] ZyBase* getContentBase() const { return m_content; }
    [[nodiscard]] eng::Node* getContentNode() const;
    [[nodiscard]] float getCellWidth() const { return m_cellWidth; }
    [[nodiscard]] float getCellHeight() const { return m_cellHeight; }
    void setCellWidth(float width) { m_cellWidth = width; }
    void setCellHeight(float height) { m_cellHeight = height; }

private:
    friend class ZyScrollLayer;
    ZyBase* m_content = nullptr;
    eng::Retained<eng::Node> m_contentNode; // keeps the content alive
    float m_cellWidth = 0.f;
    float m_cellHeight = 0.f;
    /// The content's own click, taken when a bar first adopts the item (inserted items keep it).
    ZyTouchCallback m_ownClick;
    bool m_adopted = false;
};

using ZyScrollItemClickCallback = std::function<void(eng::Node*, ZyTouchEvent*)>;
using ZyScrollPageChangeCallback = std::function<void(eng::Node*, int newPage, int oldPage)>;
using ZyScrollStoppedCallback = std::function<void(eng::Node*)>;

/// The item bar: a row or column of interactive items the player drags to scroll.
///
/// The bar itself moves inside its parent; the scroll rectangle (parent space) is the visible
/// window and, when clipping is on, the only area drawn. A drag beyond either end is damped
/// (elastic pull) and bounces back; a short fast drag (a flick) carries on; in page-view mode the
/// end of a drag snaps to a page. Items do not swallow touches and sit one priority below the bar,
/// so the same finger reaches an item and the bar: the item's will-move callback decides whether
/// the bar scrolls or the item leaves the bar.
///
/// Positions and lengths are design points; durations given to `updateScrollPosition` are
/// milliseconds, animation durations seconds. The bar's own moves carry action tag 3101. Main
/// thread only.
class ZyScrollLayer : public ZyLayer {
public:
    static constexpr int kScrollActionTag = 3101;
    static constexpr int kLayoutBackgroundTag = 32020;
    static constexpr int kBackgroundZOrder = -1000;
    /// How far a flick past an end overshoots before settling.
    static constexpr float kOvershoot = ZyScrollModel::kOvershoot;

    ~ZyScrollLayer() override;

    /// Builds from `items` (Algorithms of the bar: layout from the start of the scroll rectangle,
    /// cells plus `space`, `firstSpace` before the first). `touchRect` null: the scroll rectangle.
    /// An effect opacity of 255 with a white colour gives items no pressed look.
    bool initWithItems(const std::vector<ZyScrollItem*>& items, const eng::Rect& scrollRect,
                       const eng::Rect* touchRect, bool lazyLoad, uint8_t effectOpacity,
                       const eng::RgbColor& effectColor, bool clickable, bool cellTouchRects, bool clip,
                       float space, float firstSpace);
    /// Builds from the bar's interactive children (the layout loader's way).
    bool initWithSubNodes(bool clip);

    // Items -----------------------------------------------------------------------------------
    [[nodiscard]] const std::vector<eng::Retained<ZyScrollItem>>& getItems() const { return m_items; }
    [[nodiscard]] ZyScrollItem* getItem(int index) const;
    [[nodiscard]] ZyScrollItem* getItem(eng::Node* node) const;
    /// −1 when `node` is no item of this bar.
    [[nodiscard]] int getItemIndex(eng::Node* node) const;
    [[nodiscard]] int getItemCount() const { return static_cast<int>(m_items.size()); }
    using BarCallback = std::function<void(ZyScrollLayer*)>;
    void addItem(ZyScrollItem* item, float duration, BarCallback callback = {}, float delay = 0.f);
    void insertItem(int index, ZyScrollItem* item, float duration, BarCallback callback = {},
                    float delay = 0.f);
    void removeItem(int index, float duration, bool removeNode, BarCallback callback = {});
    void removeItem(ZyScrollItem* item, float duration, bool removeNode, BarCallback callback = {});
    void removeItem(eng::Node* node, float duration, bool removeNode, BarCallback callback = {});

    // Selection -------------------------------------------------------------------------------
    void setSelectedItem(int index);
    [[nodiscard]] int getSelectedItem() const { return m_selectedItem; }
    [[nodiscard]] int getPreSelectedItem() const { return m_preSelectedItem; }
    /// The selected-picture suffix pair given to every item (and to items added later).
    void setSpriteItemSelectedSuffix(const std::string& from, const std::string& to);

    // Pages -----------------------------------------------------------------------------------
    [[nodiscard]] int getPageCount() const { return static_cast<int>(m_pageCount); }
    /// The current page in page-view mode, else the page the bar's position shows.
    [[nodiscard]] int getCurrentPage() const;
    /// The page at `position` as a fraction, at most the last page.
    [[nodiscard]] float getPageFromPosition(const eng::Vec2& position) const;
    [[nodiscard]] int getCurrentPageFirstItem() const;
    /// First and last item of `page` and the first item's start from the first page position.
    virtual bool getPageItems(int page, int& first, int& last, float& offset) const;
    void showPage(int page, bool loadAsync, bool animated);
    void showCurrPage(bool animated);
    void showNextPage();
    void showPrevPage();
    void showLast(bool loadAsync, bool animated);
    void loadFirstPageOnce(bool loadAsync, bool animated);
    void showPageAndHideOther(int page);
    void setFirstPageLoaded(bool loaded) { m_firstPageLoaded = loaded; }
    [[nodiscard]] bool isFirstPageLoaded() const { return m_firstPageLoaded; }
    [[nodiscard]] bool getIsPageScrollAni() const { return m_pageViewMode; }
    /// Page-view mode: the end of a drag snaps to the previous, current or next page.
    void setIsPageScrollAni(bool on) { m_pageViewMode = on; }
    [[nodiscard]] bool getScrollAnimation() const { return m_scrollAnimation; }
    /// With it off, the end of a drag changes nothing and `showPage` wraps around.
    void setScrollAnimation(bool on) { m_scrollAnimation = on; }
    [[nodiscard]] bool isLazyLoad() const { return m_lazyLoad; }
    void setPageChangedTrackbar(ZyTrackBar* indicator);
    [[nodiscard]] ZyTrackBar* getPageChangedTrackbar() const { return m_pageIndicator; }

    // Geometry --------------------------------------------------------------------------------
    /// The bar's smallest and largest position along its axis.
    [[nodiscard]] float getMinPosition() const;
    [[nodiscard]] float getMaxPosition() const;
    [[nodiscard]] const eng::Vec2& getFirstPagePosition() const { return m_firstPagePosition; }
    [[nodiscard]] eng::Vec2 getLastPagePosition() const;
    [[nodiscard]] virtual float getItemScrollPosition(int index) const = 0;
    [[nodiscard]] const eng::Rect& getScrollRect() const { return m_scrollRect; }
    [[nodiscard]] const eng::Rect& getTouchRect() const { return m_touchRect; }
    void setScrollRect(const eng::Rect& rect);
    void resetScrollRectWithBoundingBox();
    void setScrollContentLength(float length);
    [[nodiscard]] float getScrollContentWidth() const { return m_contentWidth; }
    [[nodiscard]] float getScrollContentHeight() const { return m_contentHeight; }
    void setScrollFirstLastSpace(float first, float last);
    [[nodiscard]] float getItemSpace() const { return m_itemSpace; }
    /// Remeasures the content from the cells and, unless paused, settles the bar in its range.
    void refreshScrollContent();
    void setLimitScroll(bool limit, float before, float after);
    [[nodiscard]] bool isLimitScroll() const { return m_limitScroll; }
    void setBackground(eng::Node* node, float x, float y);
    [[nodiscard]] eng::Node* getBackground() const { return m_background; }
    /// Keeps every layout background child (tag 32020) at the centre of the scroll rectangle.
    void lockLayerJsonBackground();

    // Control ---------------------------------------------------------------------------------
    void pauseScroll();
    /// Takes effect 0.1 s later.
    void resumeScroll();
    [[nodiscard]] bool isScrollPaused() const { return m_paused; }
    /// Ends a drag of `distance` points along the axis that took `durationMs`: flick, bounce or
    /// page snap (Algorithms).
    void updateScrollPosition(float distance, int64_t durationMs);

    // Callbacks -------------------------------------------------------------------------------
    void setOnItemClick(ZyScrollItemClickCallback callback) { m_onItemClick = std::move(callback); }
    void setOnPageChange(ZyScrollPageChangeCallback callback) { m_onPageChange = std::move(callback); }
    void setOnScrollStoped(ZyScrollStoppedCallback callback) { m_onScrollStopped = std::move(callback); }

    // Touch model overrides -------------------------------------------------------------------
    bool doEventTouchAble(eng::Node* node, ZyTouchEvent* event) override;
    bool doEventWillMoveTo(eng::Node* node, ZyTouchEvent* event) override;
    void doEventMoveEnded(eng::Node* node, ZyTouchEvent* event) override;
    virtual void doEventScrollStoped(eng::Node* node);
    [[nodiscard]] virtual bool isHScrollbox() const = 0;
    /// Inside the touch rectangle (parent space).
    [[nodiscard]] bool containsTouchLocation(eng::Touch* touch) override;

    void onEnter() override;

protected:
    ZyScrollLayer() = default;
    bool init() override;
    /// Makes the bar draggable along its own axis only.
    void applyAxis();

private:
    [[nodiscard]] float axisOf(const eng::Vec2& v) const { return isHScrollbox() ? v.x : v.y; }
    [[nodiscard]] eng::Vec2 withAxis(const eng::Vec2& v, float value) const;
    [[nodiscard]] float viewLength() const;
    [[nodiscard]] float scaledCell(const ZyScrollItem* item) const;
    [[nodiscard]] float scaledSpace() const;
    [[nodiscard]] eng::Vec2 toParentSpace(eng::Touch* touch) const;
    void computePageCount();
    /// `keepOwnClick`: the item's own click (when it has one) still runs, before the bar's.
    void adoptItem(ZyScrollItem* item, bool clickable, bool keepOwnClick);
    void handleItemClick(const ZyTouchCallback& ownClick, eng::Node* node, ZyTouchEvent* event);
    void lazyLoadPage(int page, bool async);
    /// Runs `move` (may be null) then the scroll-stopped handling as the bar's tagged move.
    void runScrollMove(eng::FiniteAction* move);
    [[nodiscard]] eng::Vec2 pagePosition(int page) const;
    /// Places the items from the start; returns where each cell starts along the bar (bar space).
    std::vector<float> layoutItems(float firstSpace);

    std::vector<eng::Retained<ZyScrollItem>> m_items;
    eng::Rect m_scrollRect;
    eng::Rect m_touchRect;
    float m_contentWidth = 0.f;
    float m_contentHeight = 0.f;
    float m_itemSpace = 0.f;
    float m_firstSpace = 0.f;
    float m_lastSpace = 0.f;
    eng::Vec2 m_firstPagePosition;
    float m_pageCount = 0.f;
    float m_currentPage = 0.f;
    float m_previousPage = 0.f;
    int m_selectedItem = -1;
    int m_preSelectedItem = -2;
    bool m_scrollAnimation = true;
    bool m_pageViewMode = false;
    bool m_limitScroll = false;
    bool m_lazyLoad = false;
    bool m_paused = false;
    bool m_builtFromSubNodes = false;
    bool m_firstPageLoaded = false;
    std::string m_selectedSuffixFrom, m_selectedSuffixTo;
    eng::Node* m_background = nullptr; // a child while set
    eng::Retained<ZyTrackBar> m_pageIndicator;
    eng::Vec2 m_lastTouchParent;
    ZyScrollItemClickCallback m_onItemClick;
    ZyScrollPageChangeCallback m_onPageChange;
    ZyScrollStoppedCallback m_onScrollStopped;

    static unsigned s_scheduleCounter;
};

/// A bar that scrolls sideways; items run left to right.
class ZyHScrollLayer final : public ZyScrollLayer {
public:
    [[nodiscard]] static ZyHScrollLayer* create();
    [[nodiscard]] static ZyHScrollLayer* create(const std::vector<ZyScrollItem*>& items,
                                                const eng::Rect& scrollRect, bool clickable = true,
                                                float space = 0.f, bool clip = true);
    bool init() override;
    [[nodiscard]] bool isHScrollbox() const override { return true; }
    /// −S with S the scaled cells and spaces up to and including `index`, at least the minimum.
    [[nodiscard]] float getItemScrollPosition(int index) const override;
};

/// A bar that scrolls up and down; items run top to bottom.
class ZyVScrollLayer final : public ZyScrollLayer {
public:
    [[nodiscard]] static ZyVScrollLayer* create();
    [[nodiscard]] static ZyVScrollLayer* create(const std::vector<ZyScrollItem*>& items,
                                                const eng::Rect& scrollRect, bool clickable = true,
                                                float space = 0.f, bool clip = true);
    bool init() override;
    [[nodiscard]] bool isHScrollbox() const override { return false; }
    /// min(S, max) with S the scaled cells and spaces up to and including `index`.
    [[nodiscard]] float getItemScrollPosition(int index) const override;
};
