#pragma once
// Template parts of the registry that need complete types (included at the end of Reflect.h).
#include <array>
#include <optional>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/core/Gradient.h"
#include "engine/core/Node.h"

namespace gloam {

template <class T>
TypeInfo& typeInfoOf() {
    static TypeInfo* info = [] {
        auto* t = new TypeInfo();  // lives for the program; types never unregister
        t->isComponent = std::is_base_of_v<Component, T>;
        if constexpr (std::is_base_of_v<Object, T>) {
            t->cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            t->fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        }
        if constexpr (Reflectable<T>) {
            Reflector<T> r(*t);
            T::reflect(r);
        }
        return t;
    }();
    return *info;
}

template <class T>
template <class R>
void Reflector<T>::finish(T* self, R&& result) {
    if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) {
        if constexpr (std::is_base_of_v<Component, T>) self->startRoutine(std::move(result));
    } else {
        (void)self;
        (void)result;
    }
}

// Enumerations: specialise EnumNames<E> with `static constexpr std::array values = {std::pair{E::A, "A"},
// ...}`; data may give the name or the number.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<long long>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                for (auto& [value, name] : EnumNames<E>::values)
                    if (j.get<std::string>() == name) {
                        out = value;
                        return;
                    }
                ctx.fail("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        ctx.fail(std::string("expected an enumeration value, got ") + jsonKindName(j));
    }
    static nlohmann::json write(E v) {
        if constexpr (NamedEnum<E>) {
            for (auto& [value, name] : EnumNames<E>::values)
                if (value == v) return name;
        }
        return static_cast<long long>(v);
    }
};

template <class V>
struct Codec<std::vector<V>> {
    static void read(std::vector<V>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail(std::string("expected a list, got ") + jsonKindName(j));
        out.clear();
        out.resize(j.size());
        const std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            Codec<V>::read(out[i], j[i], ctx);
        }
        ctx.field = field;
    }
    static nlohmann::json write(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(Codec<V>::write(e));
        return a;
    }
};

// Plain records (settings, btnset, Names ...) read as objects of their reflected fields.
template <class R>
requires(Reflectable<R> && !std::is_base_of_v<Object, R>) struct Codec<R> {
    static void read(R& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail(std::string("expected a record, got ") + jsonKindName(j));
        const TypeInfo& info = typeInfoOf<R>();
        const std::string field = ctx.field;
        for (auto& [key, value] : j.items()) {
            const FieldInfo* f = info.field(key);
            if (!f || !f->isData) {
                ctx.field = field;
                ctx.fail("unknown field \"" + key + "\" of " + (info.name.empty() ? "record" : info.name));
            }
            ctx.field = field + "." + key;
            f->read(&out, value, ctx);
        }
        ctx.field = field;
    }
    static nlohmann::json write(const R& r) {
        nlohmann::json o = nlohmann::json::object();
        for (const FieldInfo& f : typeInfoOf<R>().fields)
            if (f.isData) o[f.name] = f.write(&r);
        return o;
    }
};

// Resolves "path" or "path:Type" to a component of type T (or the node when T is Node).
template <class T>
T* resolveReference(const std::string& path, const LoadContext& ctx) {
    const auto colon = path.find(':');
    Node* node = ctx.resolveNode(path.substr(0, colon));
    if constexpr (std::is_same_v<T, Node>) {
        if (colon != std::string::npos)
            ctx.fail("\"" + path + "\" names a component where a node is expected");
        return node;
    } else if constexpr (std::is_same_v<T, Object>) {
        if (colon == std::string::npos) return node;
        const std::string type = path.substr(colon + 1);
        for (auto& c : node->components())
            if (c->typeInfo() && c->typeInfo()->name == type) return c.get();
        ctx.fail("no component " + type + " on " + node->path());
    } else {
        if (colon != std::string::npos) {
            const std::string type = path.substr(colon + 1);
            for (auto& c : node->components())
                if (c->typeInfo() && c->typeInfo()->name == type) {
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
                    ctx.fail("component " + type + " on " + node->path() + " is not a " +
                             std::string(typeInfoOf<T>().name));
                }
            ctx.fail("no component " + type + " on " + node->path());
        }
        if (auto* t = node->getComponent<T>()) return t;
        ctx.fail("no " +
                 std::string(typeInfoOf<T>().name.empty() ? "component of the needed type"
                                                          : typeInfoOf<T>().name) +
                 " on " + node->path());
    }
}

std::string referencePath(const Object* o);

template <class T>
struct Codec<Ref<T>> {
    static void read(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.fail(std::string("expected a path, got ") + jsonKindName(j));
        ctx.defer([&out, path = j.get<std::string>()](const LoadContext& c) {
            out = resolveReference<T>(path, c);
        });
    }
    static nlohmann::json write(const Ref<T>& r) {
        if (!r) return nullptr;
        return referencePath(r.get());
    }
};

// Assets by name: "sounds/jump", "templates/zombie", "materials/burnt".
template <class T>
struct Codec<std::shared_ptr<T>> {
    static void read(std::shared_ptr<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) ctx.fail(std::string("expected an asset name, got ") + jsonKindName(j));
        if (!ctx.assets) ctx.fail("assets cannot be referenced here");
        try {
            out = ctx.assets->load<T>(j.get<std::string>());
        } catch (const LoadError& e) {
            ctx.fail(e.what());
        }
        if constexpr (requires { out->name; }) out->name = j.get<std::string>();
    }
    static nlohmann::json write(const std::shared_ptr<T>& a) {
        if constexpr (requires { a->name; }) {
            if (a) return a->name;
        }
        return nullptr;
    }
};

template <>
struct Codec<Gradient> {
    static void read(Gradient& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Gradient& g);
};

template <>
struct Codec<Curve> {
    static void read(Curve& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Curve& c);
};

}  // namespace gloam
