/*
 * Carries the ray into the shape's local frame, solves boxes, spheres and capsules there in closed
 * form, and turns the local normal back to world space. The helpers know nothing of the ray's
 * length: rayTestShape compares their distance with maxDistance once, after the switch. Other
 * shapes go to Bullet's single-object ray test, whose result is already in world space and returns
 * straight from its case.
 */
#include "engine/physics/RayShapes.h"

#include <algorithm>
#include <cmath>

namespace gloam::physics_detail {

namespace {

// Entry distance of a ray (origin o, unit direction d) into a sphere at c; false when it misses or starts
// inside.
bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
    // With d of unit length, the points on the sphere satisfy t*t + 2*b*t + k = 0, and the smaller
    // root is the entry. From (0,0,-5) along +z to a unit sphere at the origin: b = -5, k = 24,
    // disc = 1, so t = 4.
    const btVector3 m = o - c;
    const float b = m.dot(d);
    const float k = m.length2() - r * r;
    if (k <= 0) return false;  // inside
    if (b > 0) return false;   // pointing away
    const float disc = b * b - k;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

// Cuts the ray by the three pairs of parallel faces: it is in the box where all three intervals
// overlap, and the axis entered last gives the face hit. With half (1,1,1), from (-3,0.5,0) along
// +x, x gives 2..4 and the other axes only pass their range check, so t = 2, axis = 0, side = -1.
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& half, float& t, int& axis, float& side) {
    float tNear = -BT_LARGE_FLOAT, tFar = BT_LARGE_FLOAT;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Along this axis the ray hardly moves, so it is between the two faces for its whole
        // length or never; dividing by d[i] could give infinities or NaN.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        float s = -1;  // the face entered: -half when moving up the axis
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            side = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // Unlike in raySphere, a start exactly on the face being entered gives tNear = 0 and counts as
    // a hit.
    if (axis < 0 || tNear < 0) return false;  // starts inside, or the box is behind
    t = tNear;
    return true;
}

// Capsule along local axis a with cylinder half-length h and radius r.
bool rayCapsule(const btVector3& o, const btVector3& d, int a, float h, float r, float& t,
                btVector3& normal) {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    // Inside the capsule: no hit.
    const float along = std::clamp(o[a], -h, h);
    // The point of the capsule's core segment nearest to the origin; within r of it means inside.
    btVector3 axisPoint(0, 0, 0);
    axisPoint[a] = along;
    if ((o - axisPoint).length2() <= r * r) return false;
    bool found = false;
    float best = BT_LARGE_FLOAT;
    // The cylinder's side.
    const float qa = d[u] * d[u] + d[v] * d[v];
    // qa is the squared part of the direction across the axis. Near zero the ray runs along the
    // axis and can only enter through a cap.
    if (qa > 1e-12f) {
        const float qb = o[u] * d[u] + o[v] * d[v];
        const float qc = o[u] * o[u] + o[v] * o[v] - r * r;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const float tc = (-qb - std::sqrt(disc)) / qa;
            // The quadratic is for an endless cylinder, so an entry beyond -h..h is dropped and
            // left to the cap spheres.
            const float y = o[a] + tc * d[a];
            if (tc >= 0 && y >= -h && y <= h) {
                best = tc;
                found = true;
                normal.setValue(0, 0, 0);
                normal[u] = (o[u] + tc * d[u]) / r;
                normal[v] = (o[v] + tc * d[v]) / r;
            }
        }
    }
    // The two caps: the first entry into any part is the entry into the whole.
    for (const float end : {-h, h}) {
        // The origin is outside both cap spheres by now, so raySphere's inside test cannot discard
        // a real entry here.
        btVector3 c(0, 0, 0);
        c[a] = end;
        float ts = 0;
        if (raySphere(o, d, c, r, ts) && ts < best) {
            best = ts;
            found = true;
            normal = (o + d * ts - c) / r;
        }
    }
    t = best;
    return found;
}

}  // namespace

bool rayTestShape(const btCollisionShape& shape, const btTransform& shapeToWorld, const btVector3& from,
                  const btVector3& dir, float maxDistance, btCollisionObject* object, ShapeHit& hit) {
    const btMatrix3x3& basis = shapeToWorld.getBasis();
    // The transform is only a rotation and a move, so distances found in local space are world
    // distances too. The direction is rotated but not moved; a rotation's transpose is its
    // inverse.
    const btVector3 o = shapeToWorld.invXform(from);
    const btVector3 d = basis.transpose() * dir;
    float t = 0;
    btVector3 localNormal;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            int axis = 0;
            float side = 0;
            if (!rayBox(o, d, box.getHalfExtentsWithMargin(), t, axis, side)) return false;
            localNormal.setValue(0, 0, 0);
            localNormal[axis] = side;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            if (!raySphere(o, d, btVector3(0, 0, 0), r, t)) return false;
            localNormal = (o + d * t) / r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            if (!rayCapsule(o, d, cap.getUpAxis(), cap.getHalfHeight(), cap.getRadius(), t, localNormal))
                return false;
            break;
        }
        default: {
            const btVector3 to = from + dir * maxDistance;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btTransform a, b;
            a.setIdentity();
            b.setIdentity();
            a.setOrigin(from);
            b.setOrigin(to);
            btCollisionWorld::rayTestSingle(a, b, object, &shape, shapeToWorld, cb);
            if (!cb.hasHit()) return false;
            // The fraction is measured along from..to: 0.25 with maxDistance 20 gives 5.
            hit.distance = cb.m_closestHitFraction * maxDistance;
            hit.normal = cb.m_hitNormalWorld.safeNormalize();
            return true;
        }
    }
    // On a miss hit keeps its old contents, so callers must look at the return value first.
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.normal = basis * localNormal;
    return true;
}

}  // namespace gloam::physics_detail
