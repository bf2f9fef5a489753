#pragma once
// The engine's quality table: named levels, each with its anti-aliasing and render scale, and the current
// level. Built in: Low, Medium, High, Ultra (current High); assets/settings.json may replace it:
//   "quality": {"levels": [{"name": "Low", "antiAliasing": 0, "renderScale": 0.75, "shadows": false}, ...],
//               "current": 2}
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/Reflect.h"

namespace gloam {

class World;

struct QualityLevel {
    static void reflect(Reflector<QualityLevel>& r);
    std::string name;
    int antiAliasing = 0;   // samples: 0, 2, 4 or 8. State: the software path draws without it
    float renderScale = 1;  // 0.1..2: the 3D pass draws at this fraction of the output size, then scales up
    bool shadows = true;    // whether drop shadows are drawn at this level
};

class QualitySettings {
  public:
    QualitySettings();

    // The table of the world's render system (a private default when the world has none).
    static QualitySettings& of(World& world);

    const std::vector<QualityLevel>& levels() const { return levels_; }
    std::vector<std::string> names() const;
    int qualityLevel() const { return current_; }
    // Out of range is clamped with a warning naming the value.
    void setQualityLevel(int index);
    const QualityLevel& current() const { return levels_[static_cast<size_t>(current_)]; }

    // Of the current level.
    int antiAliasing() const { return current().antiAliasing; }
    // Rounds to a supported sample count (0, 2, 4, 8) with a warning when it had to.
    void setAntiAliasing(int samples);
    float renderScale() const { return current().renderScale; }
    // Clamped to 0.1..2 with a warning when it had to.
    void setRenderScale(float scale);

    // Reads the "quality" object of the settings; returns an error message on bad data (the table unchanged).
    std::optional<std::string> configure(const nlohmann::json& quality);

  private:
    std::vector<QualityLevel> levels_;
    int current_ = 2;
};

}  // namespace gloam
