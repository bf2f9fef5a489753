/*
 * Sorts objects by their bounds into cells of a uniform grid so that rays need to look at few of
 * them. Each Item remembers the cells it was filed under, which lets place skip unchanged ones and
 * unlink find them again.
 */
#include "engine/physics/RayGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace gloam::physics_detail {

namespace {
// 12 x 12 x 12 = 1728 cells are still filed singly; 13 x 13 x 13 = 2197 go to the big_ list.
constexpr long kMaxCellsPerItem = 2048;
}

int RayGrid::cellOf(float v) const {
    // Floor keeps cells even across zero: -3 in cells of 4 gives -1, not 0.
    const float c = std::floor(v / cell_);
    return static_cast<int>(math::clampFinite(c, -1.0e6f, 1.0e6f));
}

void RayGrid::place(Item& item, btCollisionObject* object, const btVector3& aabbMin,
                    const btVector3& aabbMax) {
    item.object = object;
    item.aabbMin = aabbMin;
    item.aabbMax = aabbMax;
    int lo[3], hi[3];
    long count = 1;
    for (int a = 0; a < 3; ++a) {
        lo[a] = cellOf(aabbMin[a]);
        hi[a] = cellOf(aabbMax[a]);
        count *= hi[a] - lo[a] + 1;
    }
    const bool big = count > kMaxCellsPerItem || count <= 0;
    if (item.inGrid && item.big == big &&
        (big || (std::equal(lo, lo + 3, item.lo) && std::equal(hi, hi + 3, item.hi))))
        return;
    // Must precede the copies below, since unlink reads the old lo and hi.
    unlink(item);
    item.inGrid = true;
    item.big = big;
    if (big) {
        big_.push_back(&item);
        return;
    }
    std::copy(lo, lo + 3, item.lo);
    std::copy(hi, hi + 3, item.hi);
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) cells_[key(x, y, z)].push_back(&item);
}

void RayGrid::remove(Item& item) {
    unlink(item);
    item.object = nullptr;
}

void RayGrid::unlink(Item& item) {
    if (!item.inGrid) return;
    item.inGrid = false;
    if (item.big) {
        std::erase(big_, &item);
        return;
    }
    for (int x = item.lo[0]; x <= item.hi[0]; ++x)
        for (int y = item.lo[1]; y <= item.hi[1]; ++y)
            for (int z = item.lo[2]; z <= item.hi[2]; ++z) {
                auto it = cells_.find(key(x, y, z));
                if (it == cells_.end()) continue;
                auto& list = it->second;
                if (auto p = std::find(list.begin(), list.end(), &item); p != list.end()) {
                    *p = list.back();
                    list.pop_back();
                }
                // An emptied cell is kept with its capacity: bodies move through the same cells again and
                // again, and placing them then allocates nothing.
            }
}

// Narrows the stretch of ray inside all three slabs. Entering x at 2 and y at 5 but leaving x at 4
// gives 5 > 4, a miss.
bool RayGrid::rayHitsBounds(const Item& item, const btVector3& from, const btVector3& inv,
                            float length) const {
    float t0 = 0, t1 = length;
    for (int a = 0; a < 3; ++a) {
        float n = (item.aabbMin[a] - from[a]) * inv[a], f = (item.aabbMax[a] - from[a]) * inv[a];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace gloam::physics_detail
