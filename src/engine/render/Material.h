#pragma once
// Surface look of a renderer: base colour, emission and the named properties game code and animation clips
// set
// ("value" drives the dissolve, "_EmissionColor", "_BaseColor"). Asset file: assets/materials/NAME.json
//   {"color": [r,g,b,a], "emission": [r,g,b], "floats": {"value": 0}, "colors": {"_EdgeColor": [..]},
//    "blend": "opaque" | "alpha" | "additive", "unlit": false, "reflectivity": 0}
// The float "value" dissolves whatever draws with the material, from 0 (whole) to 1 (gone); "_EdgeColor" is
// the glow of the dissolving edge.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace gloam {

class Texture;

// How a surface combines with what is behind it. Opaque ignores alpha; alpha blends by the colour's alpha;
// additive adds light (fire, glows, sparks) and never darkens.
enum class BlendMode { Opaque, Alpha, Additive };

class Material {
  public:
    std::string name;                     // asset name, "materials/burnt"
    Color color = Color::white();         // base colour ("_BaseColor" and "_Color" read and write it)
    Color emission = Color(0, 0, 0, 0);   // added light; "_EmissionColor" reads and writes it
    std::shared_ptr<Texture> texture;     // optional image (raw images, video targets)
    BlendMode blend = BlendMode::Opaque;  // opaque unless the asset says "alpha" or "additive"
    bool unlit = false;      // true: lights and ambient do not change the colour (sky cards, glows)
    float reflectivity = 0;  // 0..1, how much of the environment reflection shows (wet stone, metal)

    void setFloat(const std::string& property, float value) { floats_[property] = value; }
    // 0 when the property was never set.
    float getFloat(const std::string& property) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? 0.0f : it->second;
    }
    bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
    void setColor(const std::string& property, const Color& value);
    Color getColor(const std::string& property) const;
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

inline void Material::setColor(const std::string& property, const Color& value) {
    if (property == "_BaseColor" || property == "_Color")
        color = value;
    else if (property == "_EmissionColor")
        emission = value;
    else
        colors_[property] = value;
}

inline Color Material::getColor(const std::string& property) const {
    if (property == "_BaseColor" || property == "_Color") return color;
    if (property == "_EmissionColor") return emission;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::black() : it->second;
}

}  // namespace gloam
