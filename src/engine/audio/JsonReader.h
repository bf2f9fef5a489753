#pragma once
// Strict reading of small hand-written JSON assets (sound recipes, generated video clips): every value is
// range-checked and every unknown key is an error, so a typo in data names its file and key instead of
// silently playing the wrong sound. Keys named "//" are comments and always allowed.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace gloam {

class JsonReader {
  public:
    // j must outlive the reader. path is the location inside the file, "layers[2].envelope".
    JsonReader(const nlohmann::json& j, std::string file, std::string path = "");

    const nlohmann::json& json() const { return j_; }
    const std::string& path() const { return path_; }
    // "assets/sounds/jump.json: layers[2].envelope.attack"
    std::string where(std::string_view key = {}) const;
    [[noreturn]] void fail(std::string_view key, const std::string& message) const;

    // Throws when the value is not an object or holds a key outside keys.
    void allowOnly(std::initializer_list<std::string_view> keys) const;
    bool has(std::string_view key) const;

    double number(std::string_view key, double fallback, double min, double max) const;
    double requiredNumber(std::string_view key, double min, double max) const;
    int integer(std::string_view key, int fallback, int min, int max) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::string string(std::string_view key, const std::string& fallback) const;
    // One of choices; fallback when absent.
    std::string choice(std::string_view key, std::string_view fallback,
                       std::initializer_list<std::string_view> choices) const;
    // A number or a [from, to] pair, both in min..max.
    std::pair<double, double> range(std::string_view key, double fallback, double min, double max) const;
    // A list of numbers of exactly n entries, each in min..max.
    std::vector<double> numbers(std::string_view key, size_t n, double min, double max) const;
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1; components in 0..1.
    std::vector<float> color(std::string_view key) const;
    // A list of at least min colours.
    std::vector<std::vector<float>> colors(std::string_view key, size_t min) const;

    JsonReader object(std::string_view key) const;
    // The objects of a list; min entries at least.
    std::vector<JsonReader> objects(std::string_view key, size_t min) const;

  private:
    const nlohmann::json& value(std::string_view key) const;
    double toNumber(const nlohmann::json& v, std::string_view key, double min, double max) const;
    std::vector<float> toColor(const nlohmann::json& v, std::string_view key) const;

    const nlohmann::json& j_;
    std::string file_;
    std::string path_;
};

}  // namespace gloam
