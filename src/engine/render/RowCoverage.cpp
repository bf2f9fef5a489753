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
    // Runs that overlap or touch the new one merge into it; the rest keep their order around it.
    std::array<int32_t, kRuns + 1> lo, hi;
    int m = 0;
    bool placed = false;
    for (int k = 0; k < r.n; ++k) {
        if (r.hi[k] < x0) {
            lo[m] = r.lo[k];
            hi[m++] = r.hi[k];
        } else if (r.lo[k] > x1) {
            if (!placed) {
                lo[m] = x0;
                hi[m++] = x1;
                placed = true;
            }
            lo[m] = r.lo[k];
            hi[m++] = r.hi[k];
        } else {
            x0 = std::min<int32_t>(x0, r.lo[k]);
            x1 = std::max<int32_t>(x1, r.hi[k]);
        }
    }
    if (!placed) {
        lo[m] = x0;
        hi[m++] = x1;
    }
    if (m > kRuns) {
        int shortest = 0;
        for (int k = 1; k < m; ++k)
            if (hi[k] - lo[k] < hi[shortest] - lo[shortest]) shortest = k;
        for (int k = shortest; k + 1 < m; ++k) {
            lo[k] = lo[k + 1];
            hi[k] = hi[k + 1];
        }
        --m;
    }
    r.n = static_cast<uint8_t>(m);
    std::copy_n(lo.begin(), m, r.lo.begin());
    std::copy_n(hi.begin(), m, r.hi.begin());
}

}  // namespace gloam
