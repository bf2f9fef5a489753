#pragma once
// The 32 named layers and the layer-pair collision matrix, loaded from assets/settings.json.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace gloam {

struct LayerMask {
    uint32_t bits = 0;
    static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    LayerMask operator~() const { return {~bits}; }
    LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    bool operator==(const LayerMask&) const = default;
};

class Layers {
  public:
    Layers();  // the built-in layers only

    // Reads {"layers": {"8": "Ladders", ...}, "collisionMatrix": [["Ladders", "Player"], ...] } where each
    // listed pair does NOT collide. Returns an error message on bad data.
    std::optional<std::string> configure(const nlohmann::json& settings);

    // -1 when no layer has that name.
    int nameToLayer(std::string_view name) const;
    const std::string& layerToName(int layer) const;
    LayerMask mask(std::initializer_list<std::string_view> names) const;
    // The default mask of ray casts: every layer but "Ignore Raycast".
    LayerMask defaultRaycastMask() const;
    bool collides(int a, int b) const;
    void setCollision(int a, int b, bool collide);
    // Per layer, the bits of the layers it collides with (symmetric).
    const std::array<uint32_t, 32>& collisionRows() const { return collides_; }

  private:
    std::array<std::string, 32> names_;
    std::array<uint32_t, 32> collides_;
};

}  // namespace gloam
