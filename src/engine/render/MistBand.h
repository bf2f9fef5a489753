#pragma once
// A band of mist lying low along the level: its lower edge on the node's height, its upper edge rolling in
// slow waves that drift along the level on game time (a paused game holds them). Fogged like everything at
// its depth and sorted with the scene, so nearer shapes pass in front of it. One band costs one blended pass
// over the pixels it covers: far cheaper than the same mist as large smoke puffs.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class FrameRenderer;

class MistBand : public Component {
  public:
    static void reflect(Reflector<MistBand>& r);

    float length = 60;                       // world units along the level (z), centred on the node
    float height = 1.6f;                     // world units from the node up to the highest wave crest
    float waveLength = 7;                    // world units between crests of the upper edge
    float waveHeight = 0.5f;                 // world units the upper edge rises and falls
    float drift = 0.25f;                     // world units per second the waves travel along +z
    Color color{0.62f, 0.58f, 0.72f, 0.3f};  // alpha: the density where the band is thickest

    // World units the waves have travelled since the band started.
    float offset() const { return offset_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void collect(FrameRenderer& frame);

  private:
    float offset_ = 0;
};

}  // namespace gloam
