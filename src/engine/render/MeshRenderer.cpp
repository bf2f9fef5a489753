#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void MeshPart::reflect(Reflector<MeshPart>& r) {
    r.field("shape", &MeshPart::shape)
        .field("position", &MeshPart::position)
        .field("rotation", &MeshPart::rotation)
        .field("scale", &MeshPart::scale)
        .field("material", &MeshPart::material);
}

void MeshRenderer::reflect(Reflector<MeshRenderer>& r) {
    r.base<Renderer>()
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("center", &MeshRenderer::center)
        .field("meshData", &MeshRenderer::meshData)
        .field("parts", &MeshRenderer::parts)
        .field("twoSided", &MeshRenderer::twoSided)
        .field("rim", &MeshRenderer::rim);
}

void MeshRenderer::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void MeshRenderer::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

const Mesh& MeshRenderer::shapeMesh(PrimitiveShape s, bool fine) const {
    if (s == PrimitiveShape::Custom) return meshData.mesh();
    return primitiveMesh(s, fine);
}

uint32_t MeshRenderer::seed() const {
    // From the node's name, so the dissolve pattern is the same every run whatever was created before.
    uint32_t h = 2166136261u;
    for (unsigned char c : node().name()) h = (h ^ c) * 16777619u;
    return h;
}

bool MeshRenderer::outsideView(const View& view, const Mat4& nodeMatrix) const {
    // Each shape's own test takes a sphere about its model's origin, as wide as its mesh times the longest
    // column of its model. Both lie within the node's linear part's Frobenius norm times their node-space
    // reach, which bounds how far that part stretches any vector; a sphere about the node's origin that
    // wide holds them all. The margin keeps rounding from ever culling a shape its own test would draw.
    auto reach = [&](PrimitiveShape s, const Vec3& position, const Vec3& scale) {
        const float r = s == PrimitiveShape::Custom
                            ? meshData.mesh().radius
                            : std::max(primitiveMesh(s, false).radius, primitiveMesh(s, true).radius);
        const Vec3 a = glm::abs(scale);
        return glm::length(position) + r * std::max({a.x, a.y, a.z});
    };
    float local = 0;
    if (mesh != PrimitiveShape::None) local = reach(mesh, center, size);
    for (const MeshPart& p : parts)
        if (p.shape != PrimitiveShape::None) local = std::max(local, reach(p.shape, p.position, p.scale));
    float norm2 = 0;
    for (int c = 0; c < 3; ++c) norm2 += glm::dot(Vec3(nodeMatrix[c]), Vec3(nodeMatrix[c]));
    const float radius = std::sqrt(norm2) * local * 1.001f + 0.01f;
    // NaN anywhere fails every comparison and so counts as visible: the shapes' own tests decide then.
    return !view.sphereVisible(view.toView(Vec3(nodeMatrix[3])), radius);
}

void MeshRenderer::collect(FrameRenderer& frame) {
    const Mat4& nodeMatrix = node().localToWorldMatrix();
    if (collected_ && outsideView(frame.env().view, nodeMatrix)) return;
    collected_ = true;
    MaterialSet& mats = normalised();
    const uint32_t s = seed();
    auto materialAt = [&](size_t i) -> const Material* {
        const Material* m = mats.drawn(i < mats.count() ? i : 0);
        return m;
    };
    caches_.resize(std::max<size_t>(mats.count(), 1) + parts.size());
    auto draw = [&](size_t cache, const Mesh& m, const Mat4& model, const Material* mat, uint32_t partSeed) {
        FrameRenderer::MeshDraw d;
        d.cache = &caches_[cache];
        d.mesh = &m;
        d.model = model;
        d.material = mat;
        d.seed = partSeed;
        d.twoSided = twoSided;
        d.rim = rim;
        d.castShadow = castShadows;
        d.depthBias = depthBias;
        frame.drawMesh(d);
    };
    // An unset "value" reads as 0, so one lookup tells.
    static const std::string kDissolve = "value";
    auto dissolving = [](const Material* m) { return m && m->getFloat(kDissolve) > 0; };

    // Kept between frames: drawing allocates nothing once warmed up.
    std::vector<bool>& used = usedSlots_;
    used.assign(std::max<size_t>(mats.count(), 1), false);
    used[0] = true;
    for (const MeshPart& p : parts)
        if (p.material >= 0 && static_cast<size_t>(p.material) < used.size()) used[p.material] = true;

    if (mesh != PrimitiveShape::None) {
        const Mat4 model = glm::scale(glm::translate(nodeMatrix, center), size);
        const Material* m0 = materialAt(0);
        draw(0, shapeMesh(mesh, dissolving(m0)), model, m0, s);
        for (size_t i = 1; i < mats.count(); ++i)
            if (!used[i])
                draw(i, shapeMesh(mesh, dissolving(mats.drawn(i))), model, mats.drawn(i), s + 977u * i);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const MeshPart& p = parts[i];
        if (p.shape == PrimitiveShape::None) continue;
        const Mat4 model =
            glm::scale(glm::translate(nodeMatrix, p.position) * glm::mat4_cast(p.rotation), p.scale);
        const size_t slot = p.material >= 0 ? static_cast<size_t>(p.material) : 0;
        const Material* m = materialAt(slot);
        draw(used.size() + i, shapeMesh(p.shape, dissolving(m)), model, m,
             s + 7919u * static_cast<uint32_t>(i + 1));
    }
}

}  // namespace gloam
