#pragma once
// A uniform grid of every collision object's bounds, for ray casts. Levels are long and flat, game rays are
// short: walking a few cells beats descending Bullet's bounding-volume trees (about three times faster here).
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class btCollisionObject;

namespace gloam::physics_detail {

class RayGrid {
  public:
    // An object's place in the grid; lives in the object's record.
    struct Item {
        btCollisionObject* object = nullptr;
        btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
        int lo[3] = {0, 0, 0}, hi[3] = {-1, -1, -1};  // cell range; empty while not in the grid
        bool inGrid = false;
        bool big = false;  // too large for cells: tested by every ray
        uint32_t stamp = 0;
    };

    explicit RayGrid(float cellSize = 2.0f) : cell_(cellSize) {}

    // Puts the item in (or moves it to) the cells its bounds cover.
    void place(Item& item, btCollisionObject* object, const btVector3& aabbMin, const btVector3& aabbMax);
    void remove(Item& item);
    size_t cellCount() const { return cells_.size(); }

    // Calls visit(item) once for each item whose bounds the ray (unit dir) may cross within length, roughly
    // nearest cells first. visit returns the distance of the nearest hit so far (or length): cells beyond it
    // are skipped.
    template <class Visit>
    void traverse(const btVector3& from, const btVector3& dir, float length, Visit&& visit);

  private:
    static uint64_t key(int x, int y, int z) {
        return (uint64_t(uint32_t(x) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(y) & 0x1FFFFF) << 21) |
               uint64_t(uint32_t(z) & 0x1FFFFF);
    }
    int cellOf(float v) const;
    void unlink(Item& item);
    bool rayHitsBounds(const Item& item, const btVector3& from, const btVector3& inv, float length) const;

    float cell_;
    std::unordered_map<uint64_t, std::vector<Item*>> cells_;
    std::vector<Item*> big_;
    uint32_t stamp_ = 0;
};

template <class Visit>
void RayGrid::traverse(const btVector3& from, const btVector3& dir, float length, Visit&& visit) {
    if (++stamp_ == 0) {  // wrapped: old stamps could match again
        for (auto& [k, list] : cells_)
            for (Item* i : list) i->stamp = 0;
        for (Item* i : big_) i->stamp = 0;
        stamp_ = 1;
    }
    btVector3 inv;
    for (int a = 0; a < 3; ++a) inv[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
    float best = length;
    for (Item* i : big_) {
        i->stamp = stamp_;
        if (rayHitsBounds(*i, from, inv, best)) best = visit(*i);
    }
    int c[3], step[3];
    float tMax[3], tDelta[3];
    for (int a = 0; a < 3; ++a) {
        c[a] = cellOf(from[a]);
        if (dir[a] > 0) {
            step[a] = 1;
            tMax[a] = ((c[a] + 1) * cell_ - from[a]) * inv[a];
            tDelta[a] = cell_ * inv[a];
        } else if (dir[a] < 0) {
            step[a] = -1;
            tMax[a] = (c[a] * cell_ - from[a]) * inv[a];
            tDelta[a] = -cell_ * inv[a];
        } else {
            step[a] = 0;
            tMax[a] = tDelta[a] = BT_LARGE_FLOAT;
        }
    }
    // Bounded by the cells a ray of this length can cross, should rounding ever keep it from its end.
    const int cells = 3 * (static_cast<int>(length / cell_) + 3);
    for (int guard = 0; guard < cells; ++guard) {
        if (auto it = cells_.find(key(c[0], c[1], c[2])); it != cells_.end()) {
            for (Item* i : it->second) {
                if (i->stamp == stamp_) continue;
                i->stamp = stamp_;
                if (rayHitsBounds(*i, from, inv, best)) best = visit(*i);
            }
        }
        const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        if (tMax[a] > best) break;  // every later cell lies beyond the nearest hit or the ray's end
        c[a] += step[a];
        tMax[a] += tDelta[a];
    }
}

}  // namespace gloam::physics_detail
