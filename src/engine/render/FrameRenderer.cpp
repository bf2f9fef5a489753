#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Math.h"
#include "engine/core/SmallSort.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace gloam {

namespace {

uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
float maxComponent(const Vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}
constexpr Vec3 kLuma{0.2126f, 0.7152f, 0.0722f};

float cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The order the hull walks its points in: along x, then along y.
bool hullBefore(const Vec2& a, const Vec2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Andrew's monotone chain over points already in hullBefore order; out gets the hull without repeating the
// first point.
void hullOfSorted(const std::vector<Vec2>& pts, std::vector<Vec2>& out) {
    out.clear();
    if (pts.size() < 3) return;
    out.resize(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross2(out[k - 2], out[k - 1], pts[i - 1]) <= 0) --k;
        out[k++] = pts[i - 1];
    }
    out.resize(k > 0 ? k - 1 : 0);
}

void convexHull(std::vector<Vec2>& pts, std::vector<Vec2>& out) {
    std::sort(pts.begin(), pts.end(), hullBefore);
    hullOfSorted(pts, out);
}

// The points in hullBefore order, sorted by insertion from the order given, which follows them: points
// that moved little since that order was found are then nearly in order already. The points must be finite:
// then the result is the one any sort gives, as points that neither goes before are equal.
void sortFrom(const std::vector<Vec2>& pts, std::vector<uint16_t>& order, std::vector<Vec2>& sorted) {
    insertionSort(order.begin(), order.end(),
                  [&](uint16_t a, uint16_t b) { return hullBefore(pts[a], pts[b]); });
    sorted.resize(pts.size());
    for (size_t k = 0; k < pts.size(); ++k) sorted[k] = pts[order[k]];
}

// Source of view numbers, shared by all frame renderers, so that no two views anywhere share one.
uint32_t nextViewNumber() {
    static uint32_t last = 0;
    if (++last == 0) ++last;
    return last;
}

// The key a light shades by (zeroed first, so keys compare byte for byte).
MeshCache::LightKey lightKey(const Light& l) {
    MeshCache::LightKey k;
    std::memset(&k, 0, sizeof k);
    k.light = &l;
    k.type = static_cast<int>(l.type);
    k.r = l.color.r;
    k.g = l.color.g;
    k.b = l.color.b;
    k.a = l.color.a;
    k.intensity = l.intensity;
    k.range = l.range;
    k.spotAngle = l.spotAngle;
    k.position = l.cachedPosition;
    k.forward = l.cachedForward;
    return k;
}

// Room for everything a mesh keeps, made on its first draw, in view or not, and for one light more than reach
// it then: coming into view or into a wisp's reach in the middle of play then allocates nothing.
void reserveMeshCache(MeshCache& c, const Mesh& m, const std::vector<const Light*>& lights,
                      const Vec3& centre, float radius) {
    if (c.world.capacity() >= m.positions.size() && c.faces.capacity() >= m.faceCount()) return;
    size_t reach = 1;
    for (const Light* l : lights)
        reach +=
            l->type == LightType::Directional || glm::length(l->cachedPosition - centre) < l->range + radius;
    c.world.reserve(m.positions.size());
    c.outline.reserve(m.outline.size());
    c.hull.reserve(2 * m.outline.size());  // the hull is worked out in room for twice the points
    c.hullOrder.reserve(m.outline.size());
    c.faces.reserve(m.faceCount());
    c.drawn.reserve(m.faceCount());
    c.lights.reserve(reach);
    c.lightStates.reserve(reach);
    c.shares.reserve(m.faceCount() * reach);
}

// model * (p, 1) without the fourth row nobody reads, summed in the order the full product sums, so the
// point is bit for bit the same.
Vec3 transformPoint(const Mat4& model, const Vec3& p) {
    return (Vec3(model[0]) * p.x + Vec3(model[1]) * p.y) + (Vec3(model[2]) * p.z + Vec3(model[3]));
}

// The mesh's outline in world space, kept with the vertices.
void prepareOutline(MeshCache& c, const Mesh& m) {
    if (c.outline.size() == m.outline.size()) return;
    c.outline.resize(m.outline.size());
    for (size_t i = 0; i < m.outline.size(); ++i) c.outline[i] = transformPoint(c.model, m.outline[i]);
}

// The colour work of everything the 3D pass draws, inline where it is used: called out of line for each
// particle, rim and corner, the calls and the returns through the stack cost as much as the arithmetic.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline Vec3
gradedColour(const Grading& g, const Vec3& c) {
    if (!g.active) return c;
    Vec3 v = c * g.exposure;
    v = (v - Vec3(0.5f)) * g.contrast + Vec3(0.5f);
    v *= rgb(g.filter);
    const float l = glm::dot(v, kLuma);
    v = Vec3(l) + (v - Vec3(l)) * g.saturation;
    return glm::max(v, Vec3(0));
}

#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline Vec4
finishedColour(const FrameEnv& env, const Vec3& colour, float alpha, float depth, BlendMode blend) {
    Vec3 c = colour;
    const RenderSettings& s = *env.settings;
    if (s.fog) {
        const float f = s.fogVisibility(depth);
        if (blend == BlendMode::Additive)
            c *= f;
        else
            c = rgb(s.fogColor) + (c - rgb(s.fogColor)) * f;
    }
    if (env.dof && blend != BlendMode::Additive) {
        const float a =
            std::clamp((depth - env.dofFocus) / (env.dofFocus * 1.5f + 1e-3f), 0.0f, 1.0f) * env.dofStrength;
        c += (env.dofColour - c) * a;
    }
    c = gradedColour(env.grading, c);
    return {c.x, c.y, c.z, alpha};
}

#if defined(__SSE2__)
// std::clamp(v, lo, hi) in four lanes, its comparisons in its order (so a NaN or a -0 comes out as it would).
inline __m128 clampLanes(__m128 v, __m128 lo, __m128 hi) {
    return _mm_min_ps(hi, _mm_max_ps(lo, v));
}

// a + (b - a) * t in four lanes, for one channel.
inline __m128 towards(__m128 a, __m128 b, __m128 t) {
    return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
}

// finishedColour for four corners of one colour at once, a corner in each lane and every operation in the
// same order on the same values, so each lane comes out to the bit as the one-corner version gives it.
void finishFourCorners(const FrameEnv& env, const Vec3& colour, float alpha, const float* depth, Vec4* out,
                       int count, BlendMode blend) {
    const __m128 d = _mm_loadu_ps(depth), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    __m128 r = _mm_set1_ps(colour.x), g = _mm_set1_ps(colour.y), b = _mm_set1_ps(colour.z);
    const RenderSettings& s = *env.settings;
    if (s.fog) {
        __m128 f;
        const float span = s.fogEndDistance - s.fogStartDistance;
        if (s.fogMode == FogMode::Linear && span <= 0) {
            f = _mm_andnot_ps(_mm_cmpge_ps(d, _mm_set1_ps(s.fogEndDistance)), one);
        } else if (s.fogMode == FogMode::Linear) {
            f = clampLanes(_mm_div_ps(_mm_sub_ps(_mm_set1_ps(s.fogEndDistance), d), _mm_set1_ps(span)), zero,
                           one);
        } else {
            alignas(16) float v[4];
            for (int k = 0; k < 4; ++k) v[k] = s.fogVisibility(depth[k]);
            f = _mm_load_ps(v);
        }
        // Nothing in front of the camera is fogged.
        const __m128 near = _mm_cmple_ps(d, zero);
        f = _mm_or_ps(_mm_and_ps(near, one), _mm_andnot_ps(near, f));
        if (blend == BlendMode::Additive) {
            r = _mm_mul_ps(r, f);
            g = _mm_mul_ps(g, f);
            b = _mm_mul_ps(b, f);
        } else {
            r = towards(_mm_set1_ps(s.fogColor.r), r, f);
            g = towards(_mm_set1_ps(s.fogColor.g), g, f);
            b = towards(_mm_set1_ps(s.fogColor.b), b, f);
        }
    }
    if (env.dof && blend != BlendMode::Additive) {
        const __m128 a = _mm_mul_ps(clampLanes(_mm_div_ps(_mm_sub_ps(d, _mm_set1_ps(env.dofFocus)),
                                                          _mm_set1_ps(env.dofFocus * 1.5f + 1e-3f)),
                                               zero, one),
                                    _mm_set1_ps(env.dofStrength));
        r = _mm_add_ps(r, _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(env.dofColour.x), r), a));
        g = _mm_add_ps(g, _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(env.dofColour.y), g), a));
        b = _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(env.dofColour.z), b), a));
    }
    const Grading& gr = env.grading;
    if (gr.active) {
        const __m128 e = _mm_set1_ps(gr.exposure), c = _mm_set1_ps(gr.contrast), half = _mm_set1_ps(0.5f);
        auto channel = [&](__m128 v, float filter) {
            v = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(v, e), half), c), half);
            return _mm_mul_ps(v, _mm_set1_ps(filter));
        };
        r = channel(r, gr.filter.r);
        g = channel(g, gr.filter.g);
        b = channel(b, gr.filter.b);
        const __m128 l =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(r, _mm_set1_ps(kLuma.x)), _mm_mul_ps(g, _mm_set1_ps(kLuma.y))),
                       _mm_mul_ps(b, _mm_set1_ps(kLuma.z)));
        const __m128 sat = _mm_set1_ps(gr.saturation);
        r = _mm_max_ps(zero, towards(l, r, sat));
        g = _mm_max_ps(zero, towards(l, g, sat));
        b = _mm_max_ps(zero, towards(l, b, sat));
    }
    alignas(16) float rs[4], gs[4], bs[4];
    _mm_store_ps(rs, r);
    _mm_store_ps(gs, g);
    _mm_store_ps(bs, b);
    for (int k = 0; k < count; ++k) out[k] = {rs[k], gs[k], bs[k], alpha};
}
#endif

}  // namespace

Vec3 Grading::apply(const Vec3& c) const {
    return gradedColour(*this, c);
}

const Material& FrameRenderer::defaultMaterial() {
    static const Material m = [] {
        Material d;
        d.name = "default";
        d.color = Color(0.55f, 0.55f, 0.6f, 1);
        return d;
    }();
    return m;
}

void FrameRenderer::begin(const FrameEnv& env, const SDL_Rect& clip) {
    const bool moved = !haveView_ || !env.view.sameAs(env_.view);
    env_ = env;
    if (moved) viewNumber_ = nextViewNumber();
    haveView_ = true;
    // Lights do not change while a frame is collected: their keys are made once, not once per mesh.
    lightKeys_.clear();
    for (const Light* l : env_.lights) lightKeys_.push_back(lightKey(*l));
    clip_ = clip;
    list_.begin(clip);
}

Vec4 FrameRenderer::finish(const Vec3& colour, float alpha, float depth, BlendMode blend) const {
    return finishedColour(env_, colour, alpha, depth, blend);
}

void FrameRenderer::finishCorners(const Vec3& colour, float alpha, const Vec3* pts, Vec4* out, int n,
                                  BlendMode blend) const {
#if defined(__SSE2__)
    // Four corners a step, the last step's spare lanes repeating its last corner.
    for (int k = 0; k < n; k += 4) {
        const int count = std::min(4, n - k);
        float depth[4];
        for (int j = 0; j < 4; ++j) depth[j] = pts[k + std::min(j, count - 1)].z;
        finishFourCorners(env_, colour, alpha, depth, out + k, count, blend);
    }
#else
    for (int k = 0; k < n; ++k) out[k] = finishedColour(env_, colour, alpha, pts[k].z, blend);
#endif
}

void FrameRenderer::emitPolygon(const Vec3* pts, const Vec4* cols, int n, float depth, BlendMode blend) {
    const View& view = env_.view;
    const float nearZ = view.nearClip();
    bool clipNear = false;
    for (int i = 0; i < n; ++i) clipNear = clipNear || pts[i].z < nearZ;
    const Vec3* p = pts;
    const Vec4* c = cols;
    if (clipNear) {
        clipPts_.clear();
        clipCols_.clear();
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const bool inI = pts[i].z >= nearZ, inJ = pts[j].z >= nearZ;
            if (inI) {
                clipPts_.push_back(pts[i]);
                clipCols_.push_back(cols[i]);
            }
            if (inI != inJ) {
                // From the nearer end, whichever way round the edge is walked, so two faces sharing the edge
                // get the very same point and no crack opens between them.
                const int a = pts[i].z < pts[j].z ? i : j, b = a == i ? j : i;
                const float t = (nearZ - pts[a].z) / (pts[b].z - pts[a].z);
                clipPts_.push_back(pts[a] + (pts[b] - pts[a]) * t);
                clipCols_.push_back(cols[a] + (cols[b] - cols[a]) * t);
            }
        }
        if (clipPts_.size() < 3) return;
        p = clipPts_.data();
        c = clipCols_.data();
        n = static_cast<int>(clipPts_.size());
    }
    screen_.resize(n);
    for (int i = 0; i < n; ++i) screen_[i] = {view.toPixels(p[i]), c[i]};
    list_.addPolygon(screen_.data(), n, depth, blend);
}

void FrameRenderer::emitSplit(const Vec3* pts, int fs, const Vec3& colour, float alpha, float depthBias,
                              BlendMode blend, float pieceSize) {
    Vec3 p[4];
    Vec4 c[4];
    auto emit = [&](int n) {
        float z = 0;
        for (int k = 0; k < n; ++k) z += p[k].z;
        finishCorners(colour, alpha, p, c, n, blend);
        emitPolygon(p, c, n, z / static_cast<float>(n) + depthBias, blend);
    };
    auto pieces = [pieceSize](float len) {
        return static_cast<int>(math::clampFinite(std::ceil(len / pieceSize), 1, 16));
    };
    if (fs == 4) {
        // Planar quads: a grid of smaller quads, corners by bilinear interpolation.
        const int nu = pieces(std::max(glm::length(pts[1] - pts[0]), glm::length(pts[2] - pts[3])));
        const int nv = pieces(std::max(glm::length(pts[3] - pts[0]), glm::length(pts[2] - pts[1])));
        auto at = [&](float u, float v) {
            return (pts[0] * (1 - u) + pts[1] * u) * (1 - v) + (pts[3] * (1 - u) + pts[2] * u) * v;
        };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const float u0 = float(i) / nu, u1 = float(i + 1) / nu, v0 = float(j) / nv,
                            v1 = float(j + 1) / nv;
                p[0] = at(u0, v0);
                p[1] = at(u1, v0);
                p[2] = at(u1, v1);
                p[3] = at(u0, v1);
                emit(4);
            }
        return;
    }
    // Triangles: a barycentric grid of n * n smaller triangles.
    const int n = pieces(
        std::max({glm::length(pts[1] - pts[0]), glm::length(pts[2] - pts[1]), glm::length(pts[0] - pts[2])}));
    auto at = [&](int i, int j) {
        const float u = float(i) / n, v = float(j) / n;
        return pts[0] + (pts[1] - pts[0]) * u + (pts[2] - pts[0]) * v;
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + j < n; ++i) {
            p[0] = at(i, j);
            p[1] = at(i + 1, j);
            p[2] = at(i, j + 1);
            emit(3);
            if (i + j + 1 < n) {
                p[0] = at(i + 1, j);
                p[1] = at(i + 1, j + 1);
                p[2] = at(i, j + 1);
                emit(3);
            }
        }
}

bool FrameRenderer::prepareWorld(MeshCache& c, const MeshDraw& d) {
    const Mesh& m = *d.mesh;
    // Compared bit for bit: the same matrix gives the very same vertices, so a kept mesh draws exactly as a
    // new one would. A mesh never finished has no revision and is never kept.
    if (m.revision != 0 && c.meshRevision == m.revision && c.world.size() == m.positions.size() &&
        std::memcmp(&c.model, &d.model, sizeof(Mat4)) == 0)
        return false;
    c.meshRevision = m.revision;
    c.model = d.model;
    const size_t nv = m.positions.size();
    c.world.resize(nv);
    Vec3 wmin(1e30f), wmax(-1e30f);
    for (size_t i = 0; i < nv; ++i) {
        c.world[i] = transformPoint(d.model, m.positions[i]);
        wmin = glm::min(wmin, c.world[i]);
        wmax = glm::max(wmax, c.world[i]);
    }
    c.worldMin = wmin;
    c.worldMax = wmax;
    c.outline.clear();  // worked out when a rim or a halo first needs it
    c.hullView = 0;
    c.mirrored = glm::determinant(glm::mat3(d.model)) < 0;

    const int fs = m.faceSize;
    c.faces.resize(m.faceCount());
    for (size_t f = 0; f < c.faces.size(); ++f) {
        MeshCache::Face& face = c.faces[f];
        const uint32_t* idx = &m.indices[f * fs];
        const Vec3& a = c.world[idx[0]];
        Vec3 n = glm::cross(c.world[idx[1]] - a, c.world[idx[2]] - a);
        const float len2 = glm::dot(n, n);
        face.litSide = 0;
        face.litStamp = 0;
        face.valid = !(len2 < 1e-20f);
        if (!face.valid) continue;
        n *= 1.0f / std::sqrt(len2);
        face.normal = c.mirrored ? -n : n;
    }
    c.shares.clear();  // what the lights gave the old faces
    c.facingKept = 0;  // and which of them turned to the camera
    return true;
}

void FrameRenderer::prepareLights(MeshCache& c, const Vec3& lightBase, bool keepShares) {
    // The key of the mesh's light j, as made at the start of the frame.
    auto keyOf = [&](size_t j) -> const MeshCache::LightKey& { return lightKeys_[meshLightIndex_[j]]; };
    const size_t count = meshLights_.size();
    bool changed = std::memcmp(&c.lightBase, &lightBase, sizeof(Vec3)) != 0;
    c.lightBase = lightBase;
    bool sameLights = c.lights.size() == count && c.shares.size() == c.faces.size() * count;
    for (size_t j = 0; sameLights && j < count; ++j) sameLights = c.lights[j].light == meshLights_[j];
    if (!sameLights) {
        // Other lights reach the mesh (or its faces changed): every share is worked out again.
        c.lights.clear();
        for (size_t j = 0; j < count; ++j) c.lights.push_back(keyOf(j));
        c.lightStates.resize(count);
        for (uint32_t& s : c.lightStates) s = ++c.counter;
        if (keepShares)
            c.shares.assign(c.faces.size() * count, MeshCache::Share{});
        else
            c.shares.clear();
        changed = true;
    } else {
        for (size_t j = 0; j < count; ++j)
            if (std::memcmp(&c.lights[j], &keyOf(j), sizeof(MeshCache::LightKey)) != 0) {
                c.lights[j] = keyOf(j);
                c.lightStates[j] = ++c.counter;
                changed = true;
            }
    }
    if (changed) c.lightStamp = ++c.counter;
}

void FrameRenderer::drawMesh(const MeshDraw& d) {
    if (!d.mesh || d.mesh->indices.empty()) return;
    const Mesh& m = *d.mesh;
    const Material& mat = d.material ? *d.material : defaultMaterial();
    // An unset "value" reads as 0: whole.
    static const std::string kDissolve = "value";
    const float dissolve = mat.getFloat(kDissolve);
    if (dissolve >= 1.0f) return;
    const View& view = env_.view;

    const Vec3 centre(d.model[3]);
    const float scale = std::max(
        {glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])), glm::length(Vec3(d.model[2]))});
    const float radius = m.radius * scale;
    const Vec3 centreView = view.toView(centre);
    MeshCache& cache = d.cache ? *d.cache : scratch_;
    reserveMeshCache(cache, m, env_.lights, centre, radius);
    if (!view.sphereVisible(centreView, radius)) return;

    // A mesh that moved this frame will most likely move again by the next: what each light gives each of
    // its faces is summed straight away instead of kept, which spares writing and reading a share per light
    // for every face, turned away or not.
    const bool moved = prepareWorld(cache, d);
    const std::vector<Vec3>& world = cache.world;
    // A vertex is taken to the view and to pixels the first time a drawn face uses it: a box seen side-on
    // turns five of its six faces away, and their corners cost nothing.
    viewVerts_.resize(world.size());
    if (++viewStamp_ == 0) {
        for (ViewVertex& v : viewVerts_) v.stamp = 0;
        viewStamp_ = 1;
    }
    const uint32_t stamp = viewStamp_;

    meshLights_.clear();
    meshLightIndex_.clear();
    for (size_t i = 0; i < env_.lights.size(); ++i) {
        const Light* l = env_.lights[i];
        if (l->type == LightType::Directional ||
            glm::length(l->cachedPosition - centre) < l->range + radius) {
            meshLights_.push_back(l);
            meshLightIndex_.push_back(static_cast<uint32_t>(i));
        }
    }
    const Vec3 lightBase = env_.ambient + env_.reflection * 0.2f;
    if (!mat.unlit) prepareLights(cache, lightBase, !moved);

    const BlendMode blend = mat.blend;
    const Vec3 base = rgb(mat.color);
    const float alpha = blend == BlendMode::Opaque ? 1.0f : mat.color.a;
    const Vec3 emission = rgb(mat.emission);
    const Vec3 extra = emission + env_.reflection * mat.reflectivity;
    Vec3 edge(1.0f, 0.45f, 0.12f);
    if (dissolve > 0) {
        static const std::string kEdge = "_EdgeColor";
        const auto edgeIt = mat.colors().find(kEdge);
        if (edgeIt != mat.colors().end()) edge = rgb(edgeIt->second);
    }
    const float heightSpan = std::max(1e-4f, m.boundsMax.y - m.boundsMin.y);
    const Vec3 eye = view.position(), fwd = view.forward();
    const bool ortho = view.orthographic();
    const float nearZ = view.nearClip(), farZ = view.farClip();
    const int fs = m.faceSize;
    const size_t faces = m.faceCount();
    Vec3 pts[4];
    Vec4 cols[4];
    const float clipX0 = static_cast<float>(clip_.x), clipX1 = static_cast<float>(clip_.x + clip_.w);
    const float clipY0 = static_cast<float>(clip_.y), clipY1 = static_cast<float>(clip_.y + clip_.h);

    // Which faces turn to the camera depends on the faces and the camera's direction (its eye, through a
    // perspective camera) alone: while neither changes, the faces to draw are walked from the kept list, and
    // the turned-away ones cost nothing, not even a look at their normals.
    const Vec3 facing = ortho ? fwd : eye;
    if (cache.facingKept != (ortho ? 1 : 2) || cache.facingTwoSided != d.twoSided ||
        std::memcmp(&cache.facing, &facing, sizeof(Vec3)) != 0) {
        cache.drawn.clear();
        for (size_t f = 0; f < faces; ++f) {
            const MeshCache::Face& face = cache.faces[f];
            if (!face.valid) continue;
            const Vec3& n = face.normal;
            const bool front =
                ortho ? glm::dot(n, fwd) < -1e-5f : glm::dot(n, world[m.indices[f * fs]] - eye) < 0;
            if (front || d.twoSided)
                cache.drawn.push_back(static_cast<uint32_t>(f) | (front ? 0u : MeshCache::kBackFace));
        }
        cache.facingKept = ortho ? 1 : 2;
        cache.facingTwoSided = d.twoSided;
        cache.facing = facing;
    }

    for (const uint32_t drawn : cache.drawn) {
        const size_t f = drawn & ~MeshCache::kBackFace;
        const bool front = (drawn & MeshCache::kBackFace) == 0;
        MeshCache::Face& face = cache.faces[f];
        const uint32_t* idx = &m.indices[f * fs];
        const Vec3 n = front ? face.normal : -face.normal;
        float zmin = 1e30f, zmax = -1e30f;
        Vec3 cv(0);
        const ViewVertex* corner[4];
        for (int k = 0; k < fs; ++k) {
            ViewVertex& vv = viewVerts_[idx[k]];
            if (vv.stamp != stamp) {
                vv.v = view.toView(world[idx[k]]);
                vv.px = view.toPixels(vv.v);
                vv.stamp = stamp;
            }
            corner[k] = &vv;
            const Vec3& v = vv.v;
            zmin = std::min(zmin, v.z);
            zmax = std::max(zmax, v.z);
            cv += v;
        }
        if (zmax < nearZ || zmin > farZ) continue;
        const float inv = 1.0f / fs;
        cv *= inv;

        float shrink = 1.0f, glow = 0.0f;
        if (dissolve > 0) {
            // Faces go in a scattered order that leans bottom-first, each burning down to a glowing ember
            // first.
            const float h =
                static_cast<float>(mix32(d.seed ^ mix32(static_cast<uint32_t>(f) + 1u)) >> 8) / 16777216.0f;
            float localY = 0;
            for (int k = 0; k < fs; ++k) localY += m.positions[idx[k]].y;
            const float heightNorm = std::clamp((localY * inv - m.boundsMin.y) / heightSpan, 0.0f, 0.999f);
            const float key = 0.65f * h + 0.35f * heightNorm;
            if (key < dissolve) continue;
            constexpr float kBand = 0.12f;
            if (key < dissolve + kBand) {
                const float s = (key - dissolve) / kBand;
                glow = 1.0f - s;
                shrink = 0.3f + 0.7f * s;
            }
        }

        for (int k = 0; k < fs; ++k) {
            Vec3 p = corner[k]->v;
            if (shrink < 1.0f) p = cv + (p - cv) * shrink;
            pts[k] = p;
        }
        // A large face that recedes from the camera is cut into pieces: each is sorted at its own depth (so a
        // floor does not paint over what stands on it) and fogged at its own distance. Through a perspective
        // camera far pieces may be larger: what matters is how large they look, not their size in the world.
        const float piece = ortho ? kMaxPieceSize : std::max(kMaxPieceSize, zmin * kMaxPieceAngle);
        bool split = false;
        // Most faces barely recede: their edges are measured only when one does.
        if (zmax - zmin > 1.0f) {
            float span = 0;
            for (int k = 0; k < fs; ++k) span = std::max(span, glm::length(pts[(k + 1) % fs] - pts[k]));
            split = span > piece;
        }
        // A face wholly in front of the near plane that the list would find off the screen is dropped before
        // its colour is worked out. Its own corners are tested as the list tests them; a face cut into pieces
        // only when it lies a pixel beyond, which no piece's rounding can make up.
        const bool whole = shrink >= 1.0f && zmin >= nearZ;
        if (whole) {
            float minX = corner[0]->px.x, maxX = minX, minY = corner[0]->px.y, maxY = minY;
            for (int k = 1; k < fs; ++k) {
                minX = std::min(minX, corner[k]->px.x);
                maxX = std::max(maxX, corner[k]->px.x);
                minY = std::min(minY, corner[k]->px.y);
                maxY = std::max(maxY, corner[k]->px.y);
            }
            const float margin = split ? 1.0f : 0.0f;
            if (maxX < clipX0 - margin || minX > clipX1 + margin || maxY < clipY0 - margin ||
                minY > clipY1 + margin)
                continue;
        }

        Vec3 colour;
        if (mat.unlit) {
            colour = base;
        } else {
            const uint8_t side = front ? 1 : 2;
            if (face.litSide != side || face.litStamp != cache.lightStamp) {
                // Summed in the lights' order, straight from the lights for a mesh that moved, else from the
                // kept shares: the total is exactly the one worked out afresh either way.
                Vec3 light = lightBase, centreWorld(0);
                if (moved && !meshLights_.empty()) {
                    for (int k = 0; k < fs; ++k) centreWorld += world[idx[k]];
                    centreWorld *= inv;
                    for (const Light* l : meshLights_) light += rgb(l->illuminate(centreWorld, n));
                }
                MeshCache::Share* shares = cache.shares.data() + f * meshLights_.size();
                bool haveCentre = false;
                for (size_t j = 0; !moved && j < meshLights_.size(); ++j) {
                    const uint32_t tag = cache.lightStates[j] * 2u + side;
                    if (shares[j].tag != tag) {
                        if (!haveCentre) {
                            for (int k = 0; k < fs; ++k) centreWorld += world[idx[k]];
                            centreWorld *= inv;
                            haveCentre = true;
                        }
                        shares[j].light = rgb(meshLights_[j]->illuminate(centreWorld, n));
                        shares[j].tag = tag;
                    }
                    light += shares[j].light;
                }
                face.light = light;
                face.litSide = side;
                face.litStamp = cache.lightStamp;
            }
            colour = base * face.light;
        }
        colour += extra;
        if (glow > 0) colour += (edge * 1.4f - colour) * glow;

        if (split) {
            emitSplit(pts, fs, colour, alpha, d.depthBias, blend, piece);
            continue;
        }
        finishCorners(colour, alpha, pts, cols, fs, blend);
        if (!whole) {
            emitPolygon(pts, cols, fs, cv.z + d.depthBias, blend);
            continue;
        }
        // Nothing to cut at the near plane: the corners' kept pixels are the ones emitPolygon would find.
        ScreenVertex sv[4];
        for (int k = 0; k < fs; ++k) sv[k] = {corner[k]->px, cols[k]};
        list_.addPolygon(sv, fs, cv.z + d.depthBias, blend);
    }

    const bool wantRim = blend == BlendMode::Opaque && dissolve <= 0 && !mat.unlit && env_.rim && d.rim;
    const bool wantHalo = env_.bloom && maxComponent(emission) > 0.02f &&
                          maxComponent(emission) * env_.bloomIntensity >= env_.bloomThreshold * 0.25f;
    if (wantRim || wantHalo) prepareOutline(cache, m);
    if ((wantRim || wantHalo) && projectOutline(cache)) {
        if (wantRim) drawRim(cache, d.depthBias);
        if (wantHalo) drawHalo(cache, emission * (env_.bloomIntensity * 0.45f) * env_.bloomTint, d.depthBias);
    }
    if (blend == BlendMode::Opaque && env_.shadows && d.castShadow)
        drawShadow(cache.worldMin, cache.worldMax);
}

bool FrameRenderer::projectOutline(MeshCache& c) {
    // The same outline under the very same view has the very same hull.
    if (c.hullView != 0 && c.hullView == viewNumber_) return c.hullInFront;
    c.hullView = viewNumber_;
    c.hullInFront = false;
    const View& view = env_.view;
    hullIn_.clear();
    float maxZ = -1e30f, minZ = 1e30f, zsum = 0;
    bool finite = true;
    for (const Vec3& p : c.outline) {
        const Vec3 v = view.toView(p);
        if (v.z < view.nearClip()) return false;
        maxZ = std::max(maxZ, v.z);
        minZ = std::min(minZ, v.z);
        zsum += v.z;
        const Vec2 px = view.toPixels(v);
        finite = finite && std::isfinite(px.x) && std::isfinite(px.y);
        hullIn_.push_back(px);
    }
    const size_t n = hullIn_.size();
    if (finite && n <= 0xFFFF) {
        if (c.hullOrder.size() != n) {
            c.hullOrder.resize(n);
            for (size_t k = 0; k < n; ++k) c.hullOrder[k] = static_cast<uint16_t>(k);
        }
        sortFrom(hullIn_, c.hullOrder, hullSorted_);
        hullOfSorted(hullSorted_, c.hull);
    } else {
        convexHull(hullIn_, c.hull);
    }
    c.outlineMaxZ = maxZ;
    c.outlineMinZ = minZ;
    c.outlineMidZ = zsum / static_cast<float>(std::max<size_t>(1, c.outline.size()));
    c.hullInFront = c.hull.size() >= 3;
    return c.hullInFront;
}

void FrameRenderer::drawRim(const MeshCache& cache, float depthBias) {
    const std::vector<Vec2>& hull = cache.hull;
    const Vec4 c = finish(env_.rimColour, 1.0f, cache.outlineMidZ, BlendMode::Opaque);
    screen_.resize(hull.size());
    for (size_t i = 0; i < hull.size(); ++i) screen_[i] = {hull[i] + env_.rimOffset, c};
    // Just behind the object's own faces: they cover the copy except a thin strip on the lit side.
    list_.addPolygon(screen_.data(), static_cast<int>(screen_.size()), cache.outlineMaxZ + depthBias + 1e-3f,
                     BlendMode::Opaque);
}

void FrameRenderer::drawHalo(const MeshCache& cache, const Vec3& colour, float depthBias) {
    const std::vector<Vec2>& hull = cache.hull;
    // Bloom spreads light a blur width beyond the bright shape: a ring fading outwards from the silhouette,
    // wider for more blur iterations.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& p : hull) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // A pinpoint (an eye) glows a little way out, a large bright shape up to the full blur width.
    const float size = 0.5f * std::min(hi.x - lo.x, hi.y - lo.y);
    const float width = std::min((3.0f + 2.5f * static_cast<float>(std::clamp(env_.bloomIterations, 0, 8))) *
                                     (env_.view.viewport().h / 720.0f),
                                 3.0f + 1.5f * size);
    const Vec4 inner = finish(colour, 1.0f, cache.outlineMidZ, BlendMode::Additive);
    const Vec4 outer(0, 0, 0, 1);
    const size_t n = hull.size();
    // The hull's winding on screen (y down) decides which side of an edge is outside.
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += cross2(Vec2(0), hull[i], hull[(i + 1) % n]);
    const float sign = area > 0 ? 1.0f : -1.0f;
    auto edgeNormal = [&](size_t i) {
        const Vec2 e = hull[(i + 1) % n] - hull[i];
        const float len = glm::length(e);
        return len > 1e-4f ? Vec2(e.y, -e.x) * (sign / len) : Vec2(0);
    };
    ringOut_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = edgeNormal((i + n - 1) % n), b = edgeNormal(i);
        Vec2 nrm = a + b;
        const float len = glm::length(nrm);
        nrm = len > 1e-4f ? nrm / len : b;
        const float k = std::max(0.5f, glm::dot(nrm, b));
        ringOut_[i] = hull[i] + nrm * (width / k);
    }
    const float depth = cache.outlineMinZ + depthBias - 0.01f;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        ScreenVertex quad[4] = {
            {hull[i], inner}, {ringOut_[i], outer}, {ringOut_[j], outer}, {hull[j], inner}};
        list_.addPolygon(quad, 4, depth, BlendMode::Additive);
    }
}

void FrameRenderer::drawShadow(const Vec3& wmin, const Vec3& wmax) {
    const View& view = env_.view;
    // A soft dark ellipse on the plane under the object, pushed along the light's slant a little.
    const float y = wmin.y + 0.02f;
    const float height = wmax.y - wmin.y;
    const Vec3 slant =
        env_.shadowDir.y < -0.05f ? env_.shadowDir * (height * 0.35f / -env_.shadowDir.y) : Vec3(0);
    const Vec3 c((wmin.x + wmax.x) * 0.5f + slant.x, y, (wmin.z + wmax.z) * 0.5f + slant.z);
    const float rx = std::max(0.05f, (wmax.x - wmin.x) * 0.6f),
                rz = std::max(0.05f, (wmax.z - wmin.z) * 0.6f);
    const Vec3 cv = view.toView(c);
    if (cv.z < view.nearClip()) return;
    // Seen edge-on (the side view) it would have no area; skip the work.
    const bool ortho = view.orthographic();
    const float facing = ortho ? -view.forward().y : glm::normalize(view.position() - c).y;
    if (facing < 0.02f) return;
    constexpr int kSegs = 12;
    const Vec4 dark = finish(Vec3(0), 0.45f, cv.z, BlendMode::Alpha);
    const Vec4 clear(dark.x, dark.y, dark.z, 0.0f);
    Vec3 ring[kSegs];
    for (int i = 0; i < kSegs; ++i) {
        const float a = 2.0f * kPi * i / kSegs;
        ring[i] = view.toView(c + Vec3(std::cos(a) * rx, 0, std::sin(a) * rz));
        if (ring[i].z < view.nearClip()) return;
    }
    const Vec2 cp = view.toPixels(cv);
    for (int i = 0; i < kSegs; ++i) {
        ScreenVertex tri[3] = {
            {cp, dark}, {view.toPixels(ring[i]), clear}, {view.toPixels(ring[(i + 1) % kSegs]), clear}};
        list_.addPolygon(tri, 3, cv.z - 0.01f, BlendMode::Alpha);
    }
}

void FrameRenderer::drawParticle(const Vec3& centre, float size, const Color& colour,
                                 const Material* material) {
    const View& view = env_.view;
    const Vec3 v = view.toView(centre);
    if (v.z < view.nearClip() || v.z > view.farClip()) return;
    const float half = size * 0.5f * view.pixelsPerUnit(v.z);
    if (half < 0.35f) return;
    // One wholly outside the clip (with a pixel to spare, as the list would find it) is dropped before its
    // colour is worked out: sparks and embers drift well off screen.
    const Vec2 p = view.toPixels(v);
    // The rim of a soft glow lies a little outside the particle's size (see below).
    const float glowRadius = half * 1.31f, reach = glowRadius + 1.0f;
    if (p.x + reach < static_cast<float>(clip_.x) || p.x - reach > static_cast<float>(clip_.x + clip_.w) ||
        p.y + reach < static_cast<float>(clip_.y) || p.y - reach > static_cast<float>(clip_.y + clip_.h))
        return;
    const Material& mat = material ? *material : defaultMaterial();
    // Particles always blend: an opaque particle material still takes its colour's alpha.
    const BlendMode blend =
        material && mat.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha;
    const Vec3 tint = material ? rgb(mat.color) : Vec3(1);
    const float alpha = colour.a * (material ? mat.color.a : 1.0f);
    const Vec4 c =
        finish(rgb(colour) * tint + rgb(mat.emission) * (material ? 1.0f : 0.0f), alpha, v.z, blend);
    if (half < 3.0f) {
        list_.addRect(p.x - half, p.y - half, p.x + half, p.y + half, c, v.z, blend);
        return;
    }
    // Larger ones are soft round glows: full colour at the centre fading to nothing at the rim, so flames,
    // sparks and smoke read as glows and puffs instead of blocks, and overlapping additive ones brighten as
    // light does. The rim lies a little outside the particle's size, where the fade leaves it looking as big.
    list_.addGlow(p, glowRadius, c, v.z, blend);
}

void FrameRenderer::drawMist(const Vec3& base, float length, float height, float waveHeight, float waveLength,
                             float offset, const Color& colour) {
    const View& view = env_.view;
    const Vec3 a = view.toView(base - Vec3(0, 0, length * 0.5f)),
               b = view.toView(base + Vec3(0, 0, length * 0.5f));
    const Vec3 c = view.toView(base);
    if (c.z < view.nearClip() || c.z > view.farClip() || a.z < view.nearClip() || b.z < view.nearClip())
        return;
    const float ppu = view.pixelsPerUnit(c.z);
    const Vec2 pa = view.toPixels(a), pb = view.toPixels(b), pc = view.toPixels(c);
    Raster::MistShape band;
    band.x0 = std::min(pa.x, pb.x);
    band.x1 = std::max(pa.x, pb.x);
    band.y1 = pc.y;
    band.y0 = pc.y - (height - waveHeight) * ppu;
    band.waveHeight = waveHeight * ppu;
    band.waveLength = std::max(1e-3f, waveLength) * ppu;
    // Waves anchored to the band's own left end, so the camera moving along does not drag them with it.
    band.phase = -band.x0 - offset * ppu;
    list_.addMist(band, finish(rgb(colour), colour.a, c.z, BlendMode::Alpha), c.z, BlendMode::Alpha);
}

void FrameRenderer::drawWorldPolygon(const Vec3* points, int n, const Color& colour, BlendMode blend,
                                     float depthBias) {
    if (n < 3 || n > 16) return;
    Vec3 pts[16];
    Vec4 cols[16];
    float zsum = 0;
    for (int i = 0; i < n; ++i) {
        pts[i] = env_.view.toView(points[i]);
        zsum += pts[i].z;
    }
    for (int i = 0; i < n; ++i) cols[i] = finish(rgb(colour), colour.a, pts[i].z, blend);
    emitPolygon(pts, cols, n, zsum / n + depthBias, blend);
}

void FrameRenderer::drawSky(const Color& top, const Color& bottom) {
    const int h = std::max(0, clip_.h);
    // The same sky under the same grading as last frame (the usual case) keeps its graded rows.
    if (!(sky_.top == top && sky_.bottom == bottom && sky_.grading == env_.grading &&
          sky_.rows.size() == static_cast<size_t>(h))) {
        auto q = [](float v) { return static_cast<Uint8>(math::clamp01(v) * 255.0f + 0.5f); };
        sky_.top = top;
        sky_.bottom = bottom;
        sky_.grading = env_.grading;
        sky_.rows.resize(static_cast<size_t>(h));
        for (int k = 0; k < h; ++k) {
            const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(std::max(1, h));
            const Vec3 v = env_.grading.apply(rgb(top) + (rgb(bottom) - rgb(top)) * t);
            sky_.rows[static_cast<size_t>(k)] = SDL_Color{q(v.x), q(v.y), q(v.z), 255};
        }
    }
    list_.background().assign(sky_.rows.begin(), sky_.rows.end());
}

}  // namespace gloam
