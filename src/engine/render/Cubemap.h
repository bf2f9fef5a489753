#pragma once
// An environment reflection source (a "cube map"): here the average colour the environment reflects, which is
// what a flat-shaded scene can show of it. Asset file: assets/materials/NAME.json
//   {"cubemap": {"color": [r, g, b], "intensity": 1}}
#include <string>

#include "engine/core/Math.h"

namespace gloam {

class Assets;

struct Cubemap {
    std::string name;                  // asset name, "materials/probe_stage2"
    Color color{0.5f, 0.5f, 0.6f, 1};  // reflected colour
    float intensity = 1;               // multiplies color

    // The loader registered for Cubemap assets; throws LoadError naming the file on bad data.
    static std::shared_ptr<Cubemap> load(Assets& assets, const std::string& name);
};

}  // namespace gloam
