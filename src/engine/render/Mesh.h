#pragma once
// Meshes the renderers draw: the built-in primitives (unit sized, centred on the origin) and small triangle
// meshes written in data. Front faces wind counter-clockwise seen from outside (the normal is
// cross(b - a, c - a)), so back faces can be culled. Boxes and quads keep their faces as quads, which stay
// rectangles on screen when seen square-on and are then filled as rectangles.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

// Box: 1 x 1 x 1. Sphere: diameter 1. Capsule and Cylinder: along y, height 2, radius 0.5. Quad: 1 x 1 in the
// xy plane facing -z (a quad turned like the camera, Euler (0, -90, 0), faces a camera looking along -x).
enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Quad, Custom };

template <>
struct EnumNames<PrimitiveShape> {
    static constexpr std::array values = {
        std::pair{PrimitiveShape::None, "None"},         std::pair{PrimitiveShape::Box, "Box"},
        std::pair{PrimitiveShape::Sphere, "Sphere"},     std::pair{PrimitiveShape::Capsule, "Capsule"},
        std::pair{PrimitiveShape::Cylinder, "Cylinder"}, std::pair{PrimitiveShape::Quad, "Quad"},
        std::pair{PrimitiveShape::Custom, "Custom"}};
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;  // faceSize per face: triangles, or planar quads (boxes, quads)
    int faceSize = 3;
    std::vector<Vec3> outline;  // few points whose projected convex hull is the silhouette (rim, shadow)
    Vec3 boundsMin{0}, boundsMax{0};
    float radius = 0;  // of the bounding sphere about the origin
    // Unique to each finish(): lets a renderer tell that what it kept from this mesh still fits it.
    uint64_t revision = 0;

    size_t faceCount() const { return indices.size() / static_cast<size_t>(faceSize); }
    void finish();  // computes bounds and, when empty, the outline from the positions
};

// The shared mesh of a primitive. fine: faces cut into smaller triangles, so a dissolve eats them gradually.
const Mesh& primitiveMesh(PrimitiveShape shape, bool fine = false);

// A small mesh in data: {"vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...]}. Checked when read:
// three indices per triangle, each naming a vertex.
struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // The mesh built from the data (cached; rebuilt when the data changed).
    const Mesh& mesh() const;

  private:
    mutable std::shared_ptr<Mesh> built_;
    mutable size_t builtVertices_ = 0, builtTriangles_ = 0;
};

template <>
struct Codec<MeshData> {
    static void read(MeshData& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const MeshData& m);
};

}  // namespace gloam
