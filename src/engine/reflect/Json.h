#pragma once
// Plain records to and from JSON through their reflected fields (the save store's records use this).
#include "engine/reflect/Reflect.h"

namespace gloam {

template <class T>
nlohmann::json toJson(const T& value) {
    return Codec<T>::write(value);
}

// Throws LoadError when the JSON does not fit T.
template <class T>
void fromJson(const nlohmann::json& j, T& out, const std::string& source = "data") {
    LoadContext ctx;
    ctx.file = source;
    // A stored record reads back every value it was written with; the scene ranges are for authored data.
    ctx.checkRanges = false;
    Codec<T>::read(out, j, ctx);
    ctx.runDeferred();
}

}  // namespace gloam
