#pragma once
// Shades one camera's view into a DrawList: meshes lit flatly by the lights, dissolve, rim light, fog, depth
// of field and colour adjustments per vertex, drop shadows, bloom halos and particles.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/View.h"

namespace gloam {

class Light;
class RenderSettings;

// Colour adjustments of the frame, applied to every colour the 3D pass writes (the UI is not graded).
struct Grading {
    bool active = false;
    float exposure = 1;  // linear multiplier (2 ^ postExposure)
    float contrast = 1;  // 1 unchanged
    Color filter = Color::white();
    float saturation = 1;  // 0 grey, 1 unchanged
    Vec3 apply(const Vec3& rgb) const;
    bool operator==(const Grading&) const = default;
};

// Everything about the frame that does not change from one renderer to the next.
struct FrameEnv {
    View view;
    const RenderSettings* settings = nullptr;
    std::vector<const Light*> lights;
    Vec3 ambient{0.3f};
    Vec3 reflection{0};  // environment reflection colour (0 when there is none)
    Grading grading;
    bool dof = false;
    float dofFocus = 10, dofStrength = 0;
    Vec3 dofColour{0};  // what out-of-focus colours soften towards (the sky's middle)
    bool shadows = false;
    Vec3 shadowDir{0, -1, 0};  // direction the shadow-casting light travels
    bool rim = false;
    Vec3 rimColour{0};
    Vec2 rimOffset{0};  // pixels, towards the lit side
    bool bloom = false;
    float bloomIntensity = 0, bloomThreshold = 0.9f;
    int bloomIterations = 0;  // more iterations, wider halo
    Vec3 bloomTint{1};
};

// What one mesh draw keeps from frame to frame. Most of a level never moves: while the mesh and its world
// matrix stay the same, its world-space vertices and face normals are kept, what each light gives each
// face is kept while that light stays the same (a bobbing wisp relights only its own share), and so is which
// faces turn to the camera while the camera's facing stays. Only the camera's projection is then done per
// frame. A face's centre is summed only when a light needs it, so a moving mesh pays nothing for the faces
// it turns away.
struct MeshCache {
    struct Face {
        Vec3 normal{0};         // unit, outwards (already turned for a mirroring matrix)
        bool valid = false;     // false: no area, never drawn
        uint8_t litSide = 0;    // light holds the light on the normal (1) or on its back (2); 0 none yet
        uint32_t litStamp = 0;  // the cache's lightStamp when light was summed
        Vec3 light{0};
    };
    // One light as it shades: any change to these changes what the faces receive.
    struct LightKey {
        const void* light;
        int type;
        float r, g, b, a, intensity, range, spotAngle;
        Vec3 position, forward;
    };
    // What one light gives one face; tag names the light's state and the side it was worked out for.
    struct Share {
        Vec3 light{0};
        uint32_t tag = 0;  // 0: not worked out
    };

    uint64_t meshRevision = 0;
    Mat4 model{0.0f};
    std::vector<Vec3> world, outline;
    Vec3 worldMin{0}, worldMax{0};
    bool mirrored = false;
    std::vector<Face> faces;
    // The faces drawn, in order, kept while the faces and the camera's facing stay: a face's index, with
    // kBackFace set for a back face a two-sided mesh draws turned round.
    static constexpr uint32_t kBackFace = 0x80000000u;
    std::vector<uint32_t> drawn;
    Vec3 facing{0};          // the camera's forward (orthographic) or eye (perspective) drawn was made for
    uint8_t facingKept = 0;  // 1: made under an orthographic camera, 2: a perspective one; 0: not made
    bool facingTwoSided = false;
    Vec3 lightBase{0};  // ambient and reflection the face lights are summed from
    std::vector<LightKey> lights;
    std::vector<uint32_t> lightStates;  // per light: a new number whenever its key changes
    std::vector<Share> shares;          // face after face, one per light
    uint32_t lightStamp = 0;            // a new number whenever anything lighting the faces changes
    uint32_t counter = 0;               // source of the numbers above

    // The outline's convex hull on screen and its depths, kept while neither the mesh nor the camera moves.
    std::vector<Vec2> hull;
    // The outline's points in the order the last hull sorted them: the next sort starts from it, and as
    // things move a little a frame, it is then almost done.
    std::vector<uint16_t> hullOrder;
    float outlineMinZ = 0, outlineMaxZ = 0, outlineMidZ = 0;
    bool hullInFront = false;  // every outline point was in front of the camera
    uint32_t hullView = 0;     // the number of the view the hull was made under; 0: none
};

class FrameRenderer {
  public:
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        Mat4 model{1.0f};
        const Material* material = nullptr;  // null draws the default grey
        uint32_t seed = 0;                   // picks the dissolve order of the faces
        bool twoSided = false;
        bool rim = true;
        bool castShadow = true;
        float depthBias = 0;
        MeshCache* cache = nullptr;  // kept by the caller between frames; null: the renderer's own
    };

    void begin(const FrameEnv& env, const SDL_Rect& clip);
    void drawMesh(const MeshDraw& d);
    // A camera-facing particle of size world units: a square when only a few pixels across, else a soft glow.
    void drawParticle(const Vec3& centre, float size, const Color& colour, const Material* material);
    // A band of mist lying along z from base (its lower edge's middle) up to height world units, its upper
    // edge waving waveHeight deep, the waves shifted offset world units along +z.
    void drawMist(const Vec3& base, float length, float height, float waveHeight, float waveLength,
                  float offset, const Color& colour);
    // A flat convex polygon in world space with one colour (projector decals).
    void drawWorldPolygon(const Vec3* points, int n, const Color& colour, BlendMode blend, float depthBias);
    // The sky: a vertical gradient over the clip rectangle, graded like everything else, under all the rest.
    void drawSky(const Color& top, const Color& bottom);
    void submit(Raster& target) { list_.submit(target); }

    const FrameEnv& env() const { return env_; }
    const DrawList& list() const { return list_; }
    // Shared default for renderers without a material.
    static const Material& defaultMaterial();

    // A colour at a view depth as the frame shows it: fogged, softened out of focus, graded.
    Vec4 finish(const Vec3& rgb, float alpha, float depth, BlendMode blend) const;
    // finish() for each of n corners of one colour at their view depths, the same to the bit.
    void finishCorners(const Vec3& rgb, float alpha, const Vec3* viewPts, Vec4* out, int n,
                       BlendMode blend) const;

  private:
    void emitPolygon(const Vec3* viewPts, const Vec4* colours, int n, float depth, BlendMode blend);
    // World units: receding faces larger than this are drawn as pieces of about this size.
    static constexpr float kMaxPieceSize = 3.0f;
    // Through a perspective camera, pieces may also be this fraction of their distance (about 6 degrees).
    static constexpr float kMaxPieceAngle = 0.1f;
    void emitSplit(const Vec3* viewPts, int faceSize, const Vec3& colour, float alpha, float depthBias,
                   BlendMode blend, float pieceSize);
    // Brings the cache's world-space data and face lights up to date for this draw.
    // True when the world-space data had to be made again (the mesh or its matrix changed).
    bool prepareWorld(MeshCache& c, const MeshDraw& d);
    // keepShares false: the shares are left empty, the faces are lit straight from the lights.
    void prepareLights(MeshCache& c, const Vec3& lightBase, bool keepShares);
    // The convex hull of the mesh's outline on screen into the cache; false when it is not fully in front.
    bool projectOutline(MeshCache& c);
    void drawRim(const MeshCache& c, float depthBias);
    void drawHalo(const MeshCache& c, const Vec3& colour, float depthBias);
    void drawShadow(const Vec3& boundsMin, const Vec3& boundsMax);

    FrameEnv env_;
    SDL_Rect clip_{0, 0, 0, 0};
    // The last sky's colours and its graded rows.
    struct Sky {
        Color top, bottom;
        Grading grading;
        std::vector<SDL_Color> rows;
    } sky_;
    DrawList list_;
    MeshCache scratch_;  // for draws that bring no cache of their own
    // One mesh's vertices in view space and in pixels, each valid while its stamp is the draw's.
    struct ViewVertex {
        Vec3 v;
        Vec2 px;
        uint32_t stamp = 0;
    };
    std::vector<ViewVertex> viewVerts_;
    uint32_t viewStamp_ = 0;
    std::vector<const Light*> meshLights_;
    std::vector<uint32_t> meshLightIndex_;        // each of meshLights_ in env_.lights
    std::vector<MeshCache::LightKey> lightKeys_;  // one per light of the frame, as it shades
    std::vector<Vec2> hullIn_, hullSorted_, ringOut_;
    // Numbers the views of all frame renderers: a new one whenever the camera moves, so a cache knows
    // whether its hull was made under this very view.
    uint32_t viewNumber_ = 0;
    bool haveView_ = false;
    std::vector<ScreenVertex> screen_;
    std::vector<Vec3> clipPts_, clipPts2_;
    std::vector<Vec4> clipCols_, clipCols2_;
};

}  // namespace gloam
