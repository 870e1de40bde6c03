/*
 * Works out scroll positions and page contents from plain numbers and keeps no state, so calls may
 * come in any order. elasticPosition handles a step during a drag and endDrag its release, both
 * against the same low and high ends. pageCount needs just the total length, while pageItems walks
 * the cells.
 */
#include "framework/widgets/ZyScrollModel.h"

#include <algorithm>
#include <cmath>

namespace ZyScrollModel {

float elasticPosition(float position, float low, float high, float step, float proposed) {
    const float excess = position < low ? low - position : (position > high ? position - high : 0.f);
    if (excess <= 0.f) return proposed;
    // The pull weakens as the excess grows: 50 points past an end, a step of 10 moves the bar 5.
    return position + step * kElasticSoftness / (excess + kElasticSoftness);
}

DragEnd endDrag(float position, float low, float high, float view, float distance, int64_t durationMs) {
    DragEnd result;
    // The lower bound of 1 prevents a division by zero below; a 0 ms drag can only bounce or stay.
    if (durationMs >= 1 && durationMs <= kFlickMaxMs && std::fabs(distance) > kFlickMinDistance) {
        // Whole-number division: 60 ms gives 3, while 201 ms and more give 0, leaving the target
        // at the current position.
        const int64_t factor = 200 / durationMs;
        float target = position + distance * static_cast<float>(factor);
        target = std::clamp(target, low - view, high + view);
        if (target < low || target > high) {
            result.kind = DragEnd::Kind::GlidePastEnd;
            result.end = target < low ? low : high;
            result.overshoot = target < low ? low - kOvershoot : high + kOvershoot;
        } else {
            result.kind = DragEnd::Kind::Glide;
            result.end = target;
        }
    } else if (position < low || position > high) {
        result.kind = DragEnd::Kind::Bounce;
        result.end = position < low ? low : high;
    } else {
        result.end = position;
    }
    return result;
}

float pageCount(float length, float view, bool hasItems) {
    if (view <= 0.f || !hasItems) return hasItems ? 1.f : 0.f;
    const float pages = length / view;
    float whole = std::floor(pages);
    // With a view of 300, a length of 910 makes 3 pages and 1000 makes 4.
    if (pages - whole > 0.05f) whole += 1.f;
    // A bar holding items always shows at least one page.
    return std::max(1.f, whole);
}

PageItems pageItems(std::span<const float> cells, float space, float view, int page) {
    PageItems result;
    if (cells.empty()) return result;
    float shown = 0.f, withSpaces = 0.f;
    const int count = static_cast<int>(cells.size());
    for (int i = 0; i < count; ++i) {
        const float cell = cells[static_cast<size_t>(i)];
        const float before = withSpaces;
        shown += cell;
        withSpaces += cell + space;
        // The gaps are left out of this test but counted in the offset. Cells of 100, space 10,
        // view 330, page 1: cell 3 gives 400 - 330 = 70 > 50, so the page starts there with offset
        // 330.
        if (result.first < 0 && shown - static_cast<float>(page) * view > cell * 0.5f) {
            result.first = i;
            result.offset = before;
        }
        // Tested in the same pass, so one long cell can be both first and last.
        if (result.first >= 0 && withSpaces >= view * static_cast<float>(page + 1) - 1.f) {
            result.last = i;
            break;
        }
    }
    if (result.first < 0) {
        // Past the content: the page starts with the last item.
        result.first = count - 1;
        // Taking off the last cell and its trailing gap leaves that cell's start.
        result.offset = withSpaces - cells.back() - space;
    }
    if (result.last < 0) result.last = count - 1;
    return result;
}

} // namespace ZyScrollModel
