#pragma once

#include <cstdint>
#include <span>

/// The arithmetic of a scroll bar along its one axis, apart from any node: the elastic pull past
/// either end, what the end of a drag does (a flick carries on, a bar past an end bounces back),
/// how many pages the content makes and which cells a page shows. `ZyScrollLayer` feeds it its
/// positions and scaled cell lengths and turns the answers into moves. Lengths are design points
/// along the bar's axis, durations milliseconds.
namespace ZyScrollModel {

/// A drag ended within this time (inclusive) and longer than `kFlickMinDistance` is a flick.
inline constexpr int64_t kFlickMaxMs = 299;
inline constexpr float kFlickMinDistance = 30.f;
/// How far a flick past an end overshoots before settling.
inline constexpr float kOvershoot = 50.f;
/// How soft the pull past an end is: a step `excess` points beyond it moves
/// `step × softness / (excess + softness)`.
inline constexpr float kElasticSoftness = 50.f;
/// A page-view drag longer than this turns the page.
inline constexpr float kPageDragDistance = 100.f;

/// The bar at `position` (between `low` and `high` when in range) followed by a finger step of
/// `step`: where the bar goes, damped while it is past either end. Only past an end does the
/// answer differ from `proposed`.
[[nodiscard]] float elasticPosition(float position, float low, float high, float step, float proposed);

/// What the end of a drag does.
struct DragEnd {
    enum class Kind {
        Stay,         ///< in range and no flick: nothing moves
        Glide,        ///< a flick that stays in range: glide to `end`
        GlidePastEnd, ///< a flick beyond an end: overshoot to `overshoot` (unless limited), settle at `end`
        Bounce,       ///< past an end without a flick: back to `end`
    };
    Kind kind = Kind::Stay;
    float end = 0.f;
    float overshoot = 0.f;
};

/// A drag of `distance` over `durationMs` ending with the bar at `position`, in the range
/// [`low`, `high`] with `view` points visible. A flick carries on by `distance × (200 / ms)`
/// (whole steps), at most one view past either end.
[[nodiscard]] DragEnd endDrag(float position, float low, float high, float view, float distance,
                              int64_t durationMs);

/// Pages for `length` points of content in a `view`: a page more once the rest passes 5 % of a
/// view; at least one page while there are items, none without.
[[nodiscard]] float pageCount(float length, float view, bool hasItems);

/// The first and last cell a page shows and where the first cell starts.
struct PageItems {
    int first = -1;
    int last = -1;
    float offset = 0.f;
};
/// `cells` are the scaled cell lengths in bar order, `space` the scaled gap after each. A page
/// starts with the first cell that shows more than half of itself on it; past the content it
/// starts with the last cell. Empty `cells`: first and last −1.
[[nodiscard]] PageItems pageItems(std::span<const float> cells, float space, float view, int page);

} // namespace ZyScrollModel
