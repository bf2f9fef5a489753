#pragma once
// The post-processing effects of a volume. Each effect is present or absent (code may remove one), and a
// present effect is active or not:
//   "profile": {"bloom": {"active": true, "intensity": 1, "skipIterations": 1},
//               "depthOfField": {"mode": "Gaussian"}, "colorAdjustments": {"saturation": -20}}
#include <array>
#include <optional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

// Optional values in data: null or absent leaves them empty.
template <class V>
struct Codec<std::optional<V>> {
    static void read(std::optional<V>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        out.emplace();
        Codec<V>::read(*out, j, ctx);
    }
    static nlohmann::json write(const std::optional<V>& v) {
        return v ? Codec<V>::write(*v) : nlohmann::json();
    }
};

struct Bloom {
    static void reflect(Reflector<Bloom>& r);
    bool active = true;
    float intensity = 1;     // halo strength around emissive surfaces; 0 none
    float threshold = 0.9f;  // emission below about a quarter of this shows no halo
    int skipIterations = 1;  // blur iterations skipped: more skipped, tighter halo (effects detail off)
    Color tint = Color::white();
};

enum class DepthOfFieldMode { Off = 0, Gaussian = 1, Bokeh = 2 };

template <>
struct EnumNames<DepthOfFieldMode> {
    static constexpr std::array values = {std::pair{DepthOfFieldMode::Off, "Off"},
                                          std::pair{DepthOfFieldMode::Gaussian, "Gaussian"},
                                          std::pair{DepthOfFieldMode::Bokeh, "Bokeh"}};
};

struct DepthOfField {
    static void reflect(Reflector<DepthOfField>& r);
    bool active = true;
    DepthOfFieldMode mode = DepthOfFieldMode::Gaussian;  // Bokeh softens the far field more
    float focusDistance = 10;  // world units from the camera that stay sharp; beyond softens into the sky
};

struct ColorAdjustments {
    static void reflect(Reflector<ColorAdjustments>& r);
    bool active = true;
    float postExposure = 0;              // stops: +1 doubles the brightness
    float contrast = 0;                  // -100..100
    Color colorFilter = Color::white();  // multiplies the frame
    float hueShift = 0;                  // -180..180 degrees; kept as state (not drawn)
    float saturation = 0;                // -100 (grey) .. 100
};

struct VolumeProfile {
    static void reflect(Reflector<VolumeProfile>& r);
    std::optional<Bloom> bloom;
    std::optional<DepthOfField> depthOfField;
    std::optional<ColorAdjustments> colorAdjustments;

    // The effect when the profile has it, else null.
    template <class T>
    T* tryGet() {
        auto& slot = slotOf<T>();
        return slot ? &*slot : nullptr;
    }
    template <class T>
    bool has() const {
        return const_cast<VolumeProfile*>(this)->slotOf<T>().has_value();
    }
    // Adds the effect with its defaults (or returns the one there).
    template <class T>
    T& add() {
        auto& slot = slotOf<T>();
        if (!slot) slot.emplace();
        return *slot;
    }
    template <class T>
    void remove() {
        slotOf<T>().reset();
    }

  private:
    template <class T>
    std::optional<T>& slotOf() {
        if constexpr (std::is_same_v<T, Bloom>)
            return bloom;
        else if constexpr (std::is_same_v<T, DepthOfField>)
            return depthOfField;
        else if constexpr (std::is_same_v<T, ColorAdjustments>)
            return colorAdjustments;
        else
            static_assert(sizeof(T) == 0, "not a post-processing effect");
    }
};

}  // namespace gloam
