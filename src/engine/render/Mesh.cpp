/*
 * Builds the meshes that get drawn: fixed primitives generated once in a coarse and a fine
 * version, and meshes made on demand from vertex and triangle lists in data. Generators add
 * positions and faces without minding the winding, and orientOutwards then settles it for the
 * solids. Every mesh built here ends with finish, which needs the final positions to work out
 * bounds, radius and a fallback outline. The codec checks lists as they load, while MeshData::mesh
 * checks indices again because code can change them later.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace gloam {

namespace {

// One faceSize holds for the whole index list, so a mesh takes triangles or quads, never a mix.
void addTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

void addQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, d});
}

uint32_t addVertex(Mesh& m, const Vec3& p) {
    m.positions.push_back(p);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// Convex primitives are centred on the origin: any face whose normal points inwards is turned around, and
// slivers left at the poles are dropped, so generation cannot get a winding wrong.
void orientOutwards(Mesh& m) {
    std::vector<uint32_t> kept;
    kept.reserve(m.indices.size());
    const size_t fs = static_cast<size_t>(m.faceSize);
    for (size_t i = 0; i + fs <= m.indices.size(); i += fs) {
        std::vector<uint32_t> f(m.indices.begin() + i, m.indices.begin() + i + fs);
        const Vec3 &pa = m.positions[f[0]], &pb = m.positions[f[1]], &pc = m.positions[f[2]];
        // Only the first three corners give the normal, which is enough for a flat quad. Its
        // length is twice the triangle's area, so the test below drops faces with two corners at
        // one pole; their vertices stay in positions.
        const Vec3 n = glm::cross(pb - pa, pc - pa);
        if (glm::dot(n, n) < 1e-12f) continue;
        Vec3 centre(0);
        for (uint32_t k : f) centre += m.positions[k];
        // The corner sum is not divided, since only its sign against the normal counts. The first
        // corner stays put: 0 1 2 3 becomes 0 3 2 1.
        if (glm::dot(n, centre) < 0) std::reverse(f.begin() + 1, f.end());
        kept.insert(kept.end(), f.begin(), f.end());
    }
    m.indices = std::move(kept);
}

// A face of the box: origin corner o, edge vectors u and v, cut into n x n cells.
void boxFace(Mesh& m, const Vec3& o, const Vec3& u, const Vec3& v, int n) {
    // Each side adds its own (n + 1) x (n + 1) vertices and shares none with its neighbours, so
    // indices count from base.
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) addVertex(m, o + u * (float(i) / n) + v * (float(j) / n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Rows are n + 1 vertices long. With n = 8, the cell i = 2, j = 1 has a = base + 11
            // and corners 11, 12, 21, 20 from base.
            const uint32_t a = base + j * (n + 1) + i;
            addQuad(m, a, a + 1, a + n + 2, a + n + 1);
        }
}

Mesh makeBox(int n) {
    Mesh m;
    m.faceSize = 4;
    const float h = 0.5f;
    boxFace(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, n);   // +z
    boxFace(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, n);  // -z
    boxFace(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, n);   // +x
    boxFace(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, n);  // -x
    boxFace(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, n);   // +y
    boxFace(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, n);  // -y
    orientOutwards(m);
    // The eight corners span the whole box however finely its sides are cut.
    for (float x : {-h, h})
        for (float y : {-h, h})
            for (float z : {-h, h}) m.outline.push_back({x, y, z});
    return m;
}

// Rings of latitude from top to bottom, each given by its height and radius, with segs points around.
Mesh makeLathe(const std::vector<std::pair<float, float>>& rings, int segs, bool capTop, bool capBottom) {
    Mesh m;
    std::vector<uint32_t> start;
    for (auto& [y, r] : rings) {
        start.push_back(static_cast<uint32_t>(m.positions.size()));
        for (int s = 0; s < segs; ++s) {
            const float a = 2.0f * kPi * s / segs;
            addVertex(m, {r * std::cos(a), y, r * std::sin(a)});
        }
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (int s = 0; s < segs; ++s) {
            // The modulo closes the ring: with 14 segments, the last one joins point 13 to point
            // 0. The rings themselves hold no duplicate seam vertex.
            const uint32_t a = start[k] + s, b = start[k] + (s + 1) % segs;
            const uint32_t c = start[k + 1] + s, d = start[k + 1] + (s + 1) % segs;
            addTri(m, a, b, d);
            addTri(m, a, d, c);
        }
    if (capTop) {
        const uint32_t centre = addVertex(m, {0, rings.front().first, 0});
        for (int s = 0; s < segs; ++s) addTri(m, centre, start.front() + s, start.front() + (s + 1) % segs);
    }
    if (capBottom) {
        const uint32_t centre = addVertex(m, {0, rings.back().first, 0});
        for (int s = 0; s < segs; ++s) addTri(m, centre, start.back() + s, start.back() + (s + 1) % segs);
    }
    orientOutwards(m);
    return m;
}

// From the pole down to the equator (top) or from the equator down to the pole (bottom).
std::vector<std::pair<float, float>> hemisphereRings(float yCentre, float r, int rings, bool top) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i <= rings; ++i) {
        // The angle is measured up from the equator. For the top cap with yCentre 0.5, r 0.5 and 3
        // rings, the heights run 1, 0.933, 0.75, 0.5 and the radii 0, 0.25, 0.433, 0.5.
        const float a = (kPi * 0.5f) * (top ? 1.0f - float(i) / rings : float(i) / rings);
        out.push_back({yCentre + (top ? 1.0f : -1.0f) * r * std::sin(a), r * std::cos(a)});
    }
    return out;
}

Mesh makeSphere(int segs, int rings) {
    std::vector<std::pair<float, float>> rs;
    for (int i = 0; i <= rings; ++i) {
        const float a = kPi * float(i) / rings;  // 0 at the top pole
        rs.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    return makeLathe(rs, segs, false, false);
}

Mesh makeCapsule(int segs, int ringsPerCap) {
    // Both equator rings are kept, at y 0.5 and -0.5, and the lathe joins them into the straight
    // side. The whole is 2 high and 1 wide.
    auto rs = hemisphereRings(0.5f, 0.5f, ringsPerCap, true);
    const auto bottom = hemisphereRings(-0.5f, 0.5f, ringsPerCap, false);
    rs.insert(rs.end(), bottom.begin(), bottom.end());
    return makeLathe(rs, segs, false, false);
}

// The winding is set by hand: the quad's plane passes through the origin, so orientOutwards could
// not tell its front from its back.
Mesh makeQuad() {
    Mesh m;
    m.faceSize = 4;
    // Facing -z: seen from -z, counter-clockwise.
    addVertex(m, {0.5f, -0.5f, 0});
    addVertex(m, {-0.5f, -0.5f, 0});
    addVertex(m, {-0.5f, 0.5f, 0});
    addVertex(m, {0.5f, 0.5f, 0});
    addQuad(m, 0, 1, 2, 3);
    return m;
}

struct Primitives {
    Mesh coarse[7], fine[7];
    Primitives() {
        // The outline must be in place before finish, which would otherwise copy all the positions
        // into it. Round shapes take theirs from a rougher version to keep the hull cheap: 70
        // points for the sphere instead of 126.
        auto set = [&](PrimitiveShape s, Mesh c, Mesh f, const std::vector<Vec3>& outline) {
            c.outline = outline;
            f.outline = outline;
            c.finish();
            f.finish();
            coarse[int(s)] = std::move(c);
            fine[int(s)] = std::move(f);
        };
        Mesh box = makeBox(1);
        // Copied first, because moving box into the call empties its outline.
        const auto boxOutline = box.outline;
        set(PrimitiveShape::Box, std::move(box), makeBox(8), boxOutline);
        set(PrimitiveShape::Sphere, makeSphere(14, 8), makeSphere(14, 8), makeSphere(10, 6).positions);
        set(PrimitiveShape::Capsule, makeCapsule(14, 3), makeCapsule(14, 3), makeCapsule(10, 2).positions);
        set(PrimitiveShape::Cylinder, makeLathe({{1, 0.5f}, {-1, 0.5f}}, 14, true, true),
            makeLathe({{1, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-0.5f, 0.5f}, {-1, 0.5f}}, 14, true, true),
            makeLathe({{1, 0.5f}, {-1, 0.5f}}, 10, false, false).positions);
        Mesh q = makeQuad();
        const auto quadOutline = q.positions;
        set(PrimitiveShape::Quad, q, makeQuad(), quadOutline);
    }
};

}  // namespace

void Mesh::finish() {
    // Numbers start at 1 and are never shared between meshes, so a fresh MeshCache, holding 0,
    // matches none. The atomic counter lets several threads finish meshes at once.
    static std::atomic<uint64_t> revisions{0};
    revision = ++revisions;
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        radius = 0;
        return;
    }
    boundsMin = boundsMax = positions[0];
    // The radius is measured from the mesh's own origin, not from the middle of its bounds.
    radius = 0;
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
        radius = std::max(radius, glm::length(p));
    }
    if (outline.empty()) outline = positions;
}

const Mesh& primitiveMesh(PrimitiveShape shape, bool fine) {
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid.
    static const Primitives prims;
    static const Mesh empty;
    const int i = static_cast<int>(shape);
    if (i <= 0 || i >= 6) return empty;
    return fine ? prims.fine[i] : prims.coarse[i];
}

const Mesh& MeshData::mesh() const {
    // The built mesh is kept while both list lengths stay the same. A rebuild replaces it and
    // gives it a new revision, so callers should not hold the reference across a change to the
    // lists.
    if (!built_ || builtVertices_ != vertices.size() || builtTriangles_ != triangles.size()) {
        auto m = std::make_shared<Mesh>();
        m->positions = vertices;
        // One or two indices left over at the end are ignored.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const int n = static_cast<int>(vertices.size());
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // code may edit the lists
            m->indices.insert(m->indices.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
        }
        // A concave mesh's outline is its convex hull: close enough for a rim or a soft shadow.
        m->finish();
        built_ = std::move(m);
        builtVertices_ = vertices.size();
        builtTriangles_ = triangles.size();
    }
    return *built_;
}

void Codec<MeshData>::read(MeshData& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object())
        ctx.fail(std::string("expected a mesh {\"vertices\": [...], \"triangles\": [...]}, got ") +
                 jsonKindName(j));
    // Each key extends the path, as in "mesh.vertices"; the saved one is put back so that errors
    // about the whole mesh name the mesh.
    const std::string field = ctx.field;
    MeshData m;
    for (auto& [key, value] : j.items()) {
        ctx.field = field + "." + key;
        if (key == "vertices")
            Codec<std::vector<Vec3>>::read(m.vertices, value, ctx);
        else if (key == "triangles")
            Codec<std::vector<int>>::read(m.triangles, value, ctx);
        else {
            ctx.field = field;
            ctx.fail("unknown field \"" + key + "\" of a mesh");
        }
    }
    ctx.field = field;
    if (m.triangles.size() % 3 != 0)
        ctx.fail("mesh has " + std::to_string(m.triangles.size()) + " triangle indices, not a multiple of 3");
    // Checked only after the loop, because "triangles" sorts before "vertices" and is read while
    // the vertex list is still empty.
    for (size_t i = 0; i < m.triangles.size(); ++i)
        if (m.triangles[i] < 0 || m.triangles[i] >= static_cast<int>(m.vertices.size()))
            ctx.fail("mesh triangle index " + std::to_string(m.triangles[i]) + " (entry " +
                     std::to_string(i) + ") names no vertex; there are " + std::to_string(m.vertices.size()));
    // Filled in last, so a failed read leaves out as it was.
    out = std::move(m);
}

// Only the two lists are written; the built mesh can be made from them again.
nlohmann::json Codec<MeshData>::write(const MeshData& m) {
    return {{"vertices", Codec<std::vector<Vec3>>::write(m.vertices)},
            {"triangles", Codec<std::vector<int>>::write(m.triangles)}};
}

}  // namespace gloam
