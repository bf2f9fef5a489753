/*
 * Keeps the table of quality levels and the index of the current one, which the setters change and
 * warn about when they must adjust a value. Settings data can replace the whole table through
 * configure, which checks everything on local copies before storing them. The table is never empty
 * and the index stays inside it, so the unchecked indexing by current_ holds.
 */
#include "engine/render/QualitySettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void QualityLevel::reflect(Reflector<QualityLevel>& r) {
    r.field("name", &QualityLevel::name)
        .field("antiAliasing", &QualityLevel::antiAliasing)
        .field("renderScale", &QualityLevel::renderScale)
        .field("shadows", &QualityLevel::shadows);
}

namespace {
// Rounds down to a supported count, except that 1 becomes 2: 3 gives 2, 6 gives 4, 16 gives 8, and
// negatives give 0.
int supportedSamples(int s) {
    if (s <= 0) return 0;
    if (s < 4) return 2;
    if (s < 8) return 4;
    return 8;
}
}  // namespace

QualitySettings::QualitySettings()
    : levels_{{"Low", 0, 0.75f, false},
              {"Medium", 0, 1.0f, false},
              {"High", 2, 1.0f, true},
              {"Ultra", 4, 1.0f, true}} {}

QualitySettings& QualitySettings::of(World& world) {
    if (auto* rs = world.system<RenderSystem>()) return rs->quality();
    // One table shared by every world without a render system, so a change made through one shows
    // in the others.
    static QualitySettings fallback;
    return fallback;
}

// In table order, so a name's position is the index setQualityLevel takes.
std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (auto& l : levels_) out.push_back(l.name);
    return out;
}

void QualitySettings::setQualityLevel(int index) {
    const int last = static_cast<int>(levels_.size()) - 1;
    if (index < 0 || index > last) {
        logWarning("quality level " + std::to_string(index) + " does not exist (0.." + std::to_string(last) +
                   "); using " + std::to_string(std::clamp(index, 0, last)));
        index = std::clamp(index, 0, last);
    }
    current_ = index;
}

void QualitySettings::setAntiAliasing(int samples) {
    const int s = supportedSamples(samples);
    if (s != samples)
        logWarning("anti-aliasing of " + std::to_string(samples) + " samples is not supported; using " +
                   std::to_string(s));
    // Written into the level's own entry, so the value is still there after switching to another
    // level and back.
    levels_[static_cast<size_t>(current_)].antiAliasing = s;
}

void QualitySettings::setRenderScale(float scale) {
    // Infinities and NaN become 1 instead of being clamped; NaN also differs from itself, so the
    // test below still warns.
    const float s = std::isfinite(scale) ? std::clamp(scale, 0.1f, 2.0f) : 1.0f;
    if (s != scale)
        logWarning("render scale " + std::to_string(scale) + " is outside 0.1..2; using " +
                   std::to_string(s));
    levels_[static_cast<size_t>(current_)].renderScale = s;
}

std::optional<std::string> QualitySettings::configure(const nlohmann::json& q) {
    try {
        LoadContext ctx;
        ctx.file = "settings";
        ctx.field = "quality";
        if (!q.is_object()) ctx.fail("expected an object with \"levels\"");
        std::vector<QualityLevel> levels;
        // Data without "current" selects the first level, not the built-in default.
        int current = 0;
        for (auto& [key, value] : q.items()) {
            ctx.field = "quality." + key;
            if (key == "levels")
                Codec<std::vector<QualityLevel>>::read(levels, value, ctx);
            else if (key == "current")
                Codec<int>::read(current, value, ctx);
            else
                ctx.fail("unknown field \"" + key + "\"");
        }
        ctx.field = "quality.levels";
        if (levels.empty()) ctx.fail("needs at least one level");
        for (auto& l : levels) {
            if (l.renderScale < 0.1f || l.renderScale > 2.0f)
                ctx.fail("level \"" + l.name + "\" has render scale " + std::to_string(l.renderScale) +
                         " outside 0.1..2");
            l.antiAliasing = supportedSamples(l.antiAliasing);
        }
        // Checked only after the loop, since "current" may be read before "levels" has filled the
        // table.
        if (current < 0 || current >= static_cast<int>(levels.size()))
            ctx.fail("current level " + std::to_string(current) + " is not one of the levels");
        levels_ = std::move(levels);
        current_ = current;
    } catch (const LoadError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

}  // namespace gloam
