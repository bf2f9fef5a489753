#pragma once
// How one C++ value type is read from data and written back. Specialise Codec<V> for new field kinds.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

template <class V, class Enable = void>
struct Codec;  // no codec: the type cannot be a field (a compile error names it)

const char* jsonKindName(const nlohmann::json& j);

template <>
struct Codec<bool> {
    static void read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail(std::string("expected true or false, got ") + jsonKindName(j));
        out = j.get<bool>();
    }
    static nlohmann::json write(bool v) { return v; }
};

template <>
struct Codec<int> {
    static void read(int& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(int v) { return v; }
};

template <>
struct Codec<float> {
    static void read(float& out, const nlohmann::json& j, LoadContext& ctx);
    // The shortest decimal that reads back as the same float, so data and dumps show 0.6, not 0.6000000238.
    static nlohmann::json write(float v);
};

template <>
struct Codec<double> {
    static void read(double& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(double v) { return v; }
};

template <>
struct Codec<std::string> {
    static void read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail(std::string("expected a string, got ") + jsonKindName(j));
        out = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

template <>
struct Codec<Vec2> {
    static void read(Vec2& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct Codec<Vec3> {
    static void read(Vec3& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct Codec<Vec4> {
    static void read(Vec4& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// Quaternions are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static void read(Quat& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Quat& q);
};

// [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static void read(Color& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

// A list of layer names, or the bit mask as an integer.
template <>
struct Codec<LayerMask> {
    static void read(LayerMask& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const LayerMask& m) { return m.bits; }
};

}  // namespace gloam
