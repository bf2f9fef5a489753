/*
 * Holds the names of 32 layers and a bit matrix of which pairs collide. Settings first rename
 * layers and then switch off pairs by name, so the pairs can use names given in the same settings.
 * Lookups by name feed the masks, and lookups by number check their range.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

namespace gloam {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    // Every pair collides until configure or setCollision clears it.
    collides_.fill(0xFFFFFFFFu);
}

// Stops at the first bad entry; the entries applied before it stay in effect.
std::optional<std::string> Layers::configure(const nlohmann::json& settings) {
    if (auto it = settings.find("layers"); it != settings.end()) {
        if (!it->is_object()) return "\"layers\" must map layer numbers to names";
        for (auto& [key, value] : it->items()) {
            int index = -1;
            try {
                // A key that is not a number makes stoi throw, which leaves index at -1 for the
                // range check to reject.
                index = std::stoi(key);
            } catch (...) {
            }
            if (index < 0 || index > 31) return "layer number \"" + key + "\" is not in 0..31";
            if (!value.is_string()) return "layer " + key + " must be named by a string";
            names_[index] = value.get<std::string>();
        }
    }
    if (auto it = settings.find("collisionMatrix"); it != settings.end()) {
        if (!it->is_array())
            return "\"collisionMatrix\" must be a list of layer-name pairs that do not collide";
        for (auto& pair : *it) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return "each collisionMatrix entry must be a pair of layer names";
            const int a = nameToLayer(pair[0].get<std::string>()),
                      b = nameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) return "collisionMatrix names an unknown layer: " + pair.dump();
            setCollision(a, b, false);
        }
    }
    return std::nullopt;
}

int Layers::nameToLayer(std::string_view name) const {
    // Unused slots hold empty names, so an empty name would otherwise match the first of them.
    // When two layers share a name, the lowest number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    return layer >= 0 && layer < 32 ? names_[layer] : empty;
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) const {
    // Unknown names are skipped without an error, so a mask can come out empty.
    LayerMask m;
    for (auto n : names)
        if (int l = nameToLayer(n); l >= 0) m.bits |= 1u << l;
    return m;
}

LayerMask Layers::defaultRaycastMask() const {
    // Clears bit 2 by number, giving 0xFFFFFFFB, whatever name the settings give that layer.
    return ~LayerMask{1u << 2};
}

bool Layers::collides(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (collides_[a] >> b) & 1u;
}

void Layers::setCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows change together, so collides(a, b) and collides(b, a) agree.
    if (collide) {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    } else {
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    }
}

}  // namespace gloam
