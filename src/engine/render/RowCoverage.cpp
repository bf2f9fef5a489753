#include "engine/render/RowCoverage.h"

#include <algorithm>
#include <limits>

namespace gloam {

void RowCoverage::reset(const SDL_Rect& area) {
    area_ = area;
    rows_.assign(static_cast<size_t>(std::max(0, area.h)), Row{});
    bx0_ = by0_ = std::numeric_limits<int>::max();
    bx1_ = by1_ = std::numeric_limits<int>::min();
}

void RowCoverage::addUncovered(int y, int x0, int x1) {
    if (!inside(y)) return;
    x0 = std::max(x0, area_.x);
    x1 = std::min(x1, area_.x + area_.w);
    if (x1 <= x0) return;
    bx0_ = std::min(bx0_, x0);
    bx1_ = std::max(bx1_, x1);
    by0_ = std::min(by0_, y);
    by1_ = std::max(by1_, y + 1);
    Row& r = rows_[static_cast<size_t>(y - area_.y)];
    if (r.n == 0) {
        r.n = 1;
        r.lo[0] = x0;
        r.hi[0] = x1;
        return;
    }
    // The runs [k, j) overlap or touch the new one and merge into it, in place; the rest keep their order
    // around it.
    int k = 0;
    while (k < r.n && r.hi[k] < x0) ++k;
    int j = k;
    while (j < r.n && r.lo[j] <= x1) ++j;
    if (j > k) {
        r.lo[k] = std::min<int32_t>(r.lo[k], x0);
        r.hi[k] = std::max<int32_t>(r.hi[j - 1], x1);
        const int gone = j - k - 1;
        for (int m = k + 1; m + gone < r.n; ++m) {
            r.lo[m] = r.lo[m + gone];
            r.hi[m] = r.hi[m + gone];
        }
        r.n = static_cast<uint8_t>(r.n - gone);
        return;
    }
    // A run of its own, at k. With no room left, the shortest of the row's runs and the new one (the first
    // of equals, left to right) is forgotten.
    if (r.n == kRuns) {
        int shortest = 0, best = std::numeric_limits<int>::max();
        for (int m = 0; m <= r.n; ++m) {
            const int len = m < k ? r.hi[m] - r.lo[m] : m == k ? x1 - x0 : r.hi[m - 1] - r.lo[m - 1];
            if (len < best) {
                best = len;
                shortest = m;
            }
        }
        if (shortest == k) return;
        const int drop = shortest < k ? shortest : shortest - 1;
        for (int m = drop; m + 1 < r.n; ++m) {
            r.lo[m] = r.lo[m + 1];
            r.hi[m] = r.hi[m + 1];
        }
        --r.n;
        if (drop < k) --k;
    }
    for (int m = r.n; m > k; --m) {
        r.lo[m] = r.lo[m - 1];
        r.hi[m] = r.hi[m - 1];
    }
    r.lo[k] = x0;
    r.hi[k] = x1;
    ++r.n;
}

}  // namespace gloam
