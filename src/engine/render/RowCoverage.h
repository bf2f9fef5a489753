#pragma once
// The pixels of each row that nearer opaque shapes will paint, gathered near to far while a painter's list is
// planned, so what lies wholly behind them is never filled: a side view stacks sky, hills, ground and walls
// across the whole width, and without this most of the frame's pixels would be written several times over.
//
// Each row keeps a few disjoint runs. When a row would need more, its shortest run is forgotten: the coverage
// only ever understates what is covered, so nothing that shows is skipped.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <SDL_rect.h>

namespace gloam {

class RowCoverage {
  public:
    // Nothing covered within area (pixels outside it never count as covered).
    void reset(const SDL_Rect& area);

    // Pixels [x0, x1) of row y will be painted by something nearer. Tells whether every one of them was
    // covered already (a planner asks that of each row it adds, and the answer costs nothing extra here).
    // Both are called for every row a shape is planned over, so they are kept inline even in the planner's
    // long loops.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    bool
    add(int y, int x0, int x1) {
        if (covers(y, x0, x1)) return true;
        addUncovered(y, x0, x1);
        return false;
    }
    // Every pixel of [x0, x1) in row y is covered.
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    bool
    covers(int y, int x0, int x1) const {
        if (x1 <= x0) return true;
        if (!inside(y)) return false;
        const Row& r = rows_[static_cast<size_t>(y - area_.y)];
        // Touching runs are merged, so a covered span lies within a single run.
        for (int k = 0; k < r.n && r.lo[k] <= x0; ++k)
            if (r.hi[k] >= x1) return true;
        return false;
    }
    // Calls f(a, b) for each uncovered run [a, b) of [x0, x1) in row y, left to right.
    template <class F>
    void forEachGap(int y, int x0, int x1, F&& f) const;
    // Plans the rectangle [x0, x1) x [y0, y1) top to bottom: for each row y calls gap(y, a, b) for its
    // uncovered runs, left to right, and then rowDone(y, sameAsAbove); with fill, the row then counts as
    // covered. A row covered just as the row above was is not walked: sameAsAbove says its gaps are the ones
    // of the row above (gap is not called for it) and, with fill, it takes the row above's new runs. The
    // walls and ground of a side view cover long stacks of rows alike, and such a row costs a comparison.
    template <class Gap, class RowDone>
    void planRect(int y0, int y1, int x0, int x1, bool fill, Gap&& gap, RowDone&& rowDone);
    // The rectangle [x0, x1) x [y0, y1) counts as covered.
    void addRect(int y0, int y1, int x0, int x1) {
        planRect(
            y0, y1, x0, x1, true, [](int, int, int) {}, [](int, bool) {});
    }
    // Whether anything within r may be covered: false when r lies clear of all that is.
    bool mayCover(const SDL_Rect& r) const {
        return r.x < bx1_ && r.x + r.w > bx0_ && r.y < by1_ && r.y + r.h > by0_;
    }
    // No pixel of row y is covered yet.
    bool rowEmpty(int y) const {
        return !inside(y) || rows_[static_cast<size_t>(y - area_.y)].n == 0;
    }

  private:
    static constexpr int kRuns = 6;
    struct Row {
        uint8_t n = 0;
        std::array<int32_t, kRuns> lo{}, hi{};  // sorted, disjoint and not touching
    };
    static bool sameRuns(const Row& a, const Row& b) {
        if (a.n != b.n) return false;
        for (int k = 0; k < a.n; ++k)
            if (a.lo[k] != b.lo[k] || a.hi[k] != b.hi[k]) return false;
        return true;
    }
    bool inside(int y) const {
        return y >= area_.y && y < area_.y + area_.h;
    }
    // add's work once it is known that some pixel of the span is not covered yet.
    void addUncovered(int y, int x0, int x1);

    SDL_Rect area_{0, 0, 0, 0};
    std::vector<Row> rows_;
    // The bounds of everything covered, [bx0_, bx1_) x [by0_, by1_).
    int bx0_ = 0, bx1_ = 0, by0_ = 0, by1_ = 0;
};

template <class F>
void RowCoverage::forEachGap(int y, int x0, int x1, F&& f) const {
    if (x1 <= x0) return;
    if (!inside(y)) {
        f(x0, x1);
        return;
    }
    const Row& r = rows_[static_cast<size_t>(y - area_.y)];
    int at = x0;
    for (int k = 0; k < r.n && at < x1; ++k) {
        if (r.hi[k] <= at) continue;
        if (r.lo[k] >= x1) break;
        if (r.lo[k] > at) f(at, static_cast<int>(r.lo[k]));
        at = r.hi[k];
    }
    if (at < x1) f(at, x1);
}

template <class Gap, class RowDone>
void RowCoverage::planRect(int y0, int y1, int x0, int x1, bool fill, Gap&& gap, RowDone&& rowDone) {
    // The row above as it was before this rectangle, and whether the rectangle added to it.
    Row above;
    bool haveAbove = false, aboveAdded = false;
    // Only the part within the area is ever covered.
    const bool reaches = std::max(x0, area_.x) < std::min(x1, area_.x + area_.w);
    for (int y = y0; y < y1; ++y) {
        if (!inside(y) || x1 <= x0) {
            forEachGap(y, x0, x1, [&](int a, int b) { gap(y, a, b); });
            rowDone(y, false);
            haveAbove = false;
            continue;
        }
        Row& r = rows_[static_cast<size_t>(y - area_.y)];
        if (haveAbove && sameRuns(r, above)) {
            rowDone(y, true);
            if (aboveAdded) {
                // The same runs with the same span added give the same runs; the bounds already reach the
                // row above.
                r = rows_[static_cast<size_t>(y - 1 - area_.y)];
                by1_ = std::max(by1_, y + 1);
            }
            continue;
        }
        above = r;
        haveAbove = true;
        bool open = false;
        forEachGap(y, x0, x1, [&](int a, int b) {
            open = true;
            gap(y, a, b);
        });
        rowDone(y, false);
        aboveAdded = fill && open && reaches;
        if (aboveAdded) addUncovered(y, x0, x1);
    }
}

}  // namespace gloam
