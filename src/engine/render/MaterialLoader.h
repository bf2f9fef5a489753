#pragma once
// Reads material assets (assets/materials/NAME.json, format in Material.h) for Assets::load<Material>.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"

namespace gloam {

class Assets;

class MaterialLoader {
  public:
    // Throws LoadError naming the file and the field on bad data.
    static std::shared_ptr<Material> load(Assets& assets, const std::string& name);
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, const std::string& file);
};

}  // namespace gloam
