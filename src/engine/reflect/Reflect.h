#pragma once
// The one registry of types: fields and bindable operations of every component and record.
//
//   void ZombieControl::reflect(Reflector<ZombieControl>& r) {
//       r.field("handbone", &ZombieControl::handbone)
//        .field("bloodfx", &ZombieControl::bloodfx)
//        .method("killenemy", &ZombieControl::killenemy);
//   }
//   registry.add<ZombieControl>("ZombieControl");
//
// The same list drives the scene loader, event lists (buttons, animation events, timeline signals), the save
// store's records and debugging dumps. `state(...)` declares run-time state: shown in dumps, never read as
// data.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/Codec.h"

namespace gloam {

class Object;
class Component;

using Json = nlohmann::json;

// The argument of a bindable operation.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind k);
// Converts a data value to the argument kind; false when the kinds do not fit.
bool jsonToArg(const Json& j, ArgKind kind, MethodArg& out);

struct FieldInfo {
    std::string name;
    bool isData = true;  // false: run-time state, dumped but never read from data
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* object)> write;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // object must be an instance of the method's type (checked by the caller through TypeInfo::cast).
    std::function<void(void* object, const MethodArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::function<void*(Object*)> cast;                  // null when the object is not of this type
    std::function<void*(Component*)> fromComponent;      // static cast for components made by create

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

template <class T>
class Reflector;

template <class T>
concept Reflectable = requires(Reflector<T>& r) {
    T::reflect(r);
};

// The TypeInfo of T, built once from T::reflect.
template <class T>
TypeInfo& typeInfoOf();

namespace detail {
// The data name of a member: its name without the trailing underscore of a private member.
inline std::string fieldNameOf(std::string_view member) {
    if (!member.empty() && member.back() == '_') member.remove_suffix(1);
    return std::string(member);
}
}  // namespace detail

template <class T>
class Reflector {
  public:
    using Type = T;
    explicit Reflector(TypeInfo& info) : info_(info) {}

    template <class V>
    Reflector& field(std::string name, V T::*member) {
        info_.fields.push_back(makeField(std::move(name), member, true));
        return *this;
    }
    // A field whose every write goes through a setter, so the component hears each change whoever makes it
    // (the scene loader, animation and timeline tracks, saved records): the value is read into a copy of the
    // member and handed to the setter. Dumps read the member.
    template <class V, class S>
    Reflector& field(std::string name, V T::*member, void (T::*setter)(S)) {
        FieldInfo f = makeField(std::move(name), member, true);
        f.read = [member, setter](void* o, const Json& j, LoadContext& ctx) {
            T* self = static_cast<T*>(o);
            V v = self->*member;
            Codec<V>::read(v, j, ctx);
            (self->*setter)(std::move(v));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class V>
    Reflector& state(std::string name, V T::*member) {
        info_.fields.push_back(makeField(std::move(name), member, false));
        return *this;
    }

    // Operations with no argument or one bool, int, float or string argument. A returned Routine is started
    // on the component, so an event can launch a timed sequence.
    template <class R>
    Reflector& method(std::string name, R (T::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        m.arg = ArgKind::None;
        m.call = [fn](void* o, const MethodArg&) {
            T* self = static_cast<T*>(o);
            if constexpr (std::is_void_v<R>)
                (self->*fn)();
            else
                finish<R>(self, (self->*fn)());
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class R, class A>
    Reflector& method(std::string name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = std::move(name);
        m.arg = kindOf<Arg>();
        m.call = [fn](void* o, const MethodArg& a) {
            T* self = static_cast<T*>(o);
            Arg v = argAs<Arg>(a);
            if constexpr (std::is_void_v<R>)
                (self->*fn)(v);
            else
                finish<R>(self, (self->*fn)(v));
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    // Includes the fields and operations of a base type.
    template <class B>
    Reflector& base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& b = typeInfoOf<B>();
        for (const FieldInfo& f : b.fields) {
            FieldInfo g = f;
            g.read = [r = f.read](void* o, const Json& j, LoadContext& c) {
                r(static_cast<B*>(static_cast<T*>(o)), j, c);
            };
            g.write = [w = f.write](const void* o) {
                return w(static_cast<const B*>(static_cast<const T*>(o)));
            };
            info_.fields.push_back(std::move(g));
        }
        for (const MethodInfo& m : b.methods) {
            MethodInfo n = m;
            n.call = [c = m.call](void* o, const MethodArg& a) { c(static_cast<B*>(static_cast<T*>(o)), a); };
            info_.methods.push_back(std::move(n));
        }
        return *this;
    }

  private:
    template <class V>
    static FieldInfo makeField(std::string name, V T::*member, bool isData) {
        FieldInfo f;
        f.name = std::move(name);
        f.isData = isData;
        f.read = [member](void* o, const Json& j, LoadContext& ctx) {
            Codec<V>::read(static_cast<T*>(o)->*member, j, ctx);
        };
        f.write = [member](const void* o) { return Codec<V>::write(static_cast<const T*>(o)->*member); };
        return f;
    }
    template <class A>
    static constexpr ArgKind kindOf() {
        if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<A, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<A, std::string>)
            return ArgKind::String;
        else
            static_assert(sizeof(A) == 0, "bindable argument must be bool, int, float or std::string");
    }
    template <class A>
    static A argAs(const MethodArg& a) {
        if (auto* v = std::get_if<A>(&a)) return *v;
        return A{};
    }
    template <class R>
    static void finish(T* self, R&& result);

    TypeInfo& info_;
};

// Types by name: components the loader can create and records the save store can name.
class Registry {
  public:
    static Registry& instance();

    template <class T>
    TypeInfo& add(std::string name) {
        TypeInfo& info = typeInfoOf<T>();
        info.name = name;
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>) {
            info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        byName_[std::move(name)] = &info;
        byType_[std::type_index(typeid(T))] = &info;
        return info;
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

  private:
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

// Data fields named after their member, so the two cannot drift apart: inside T::reflect(Reflector<T>& r),
//   GLOAM_FIELD(r, size_);                      // "size"
//   GLOAM_FIELD_SET(r, size_, &BoxCollider::setSize);  // "size", written through the setter
#define GLOAM_FIELD(r, member) \
    (r).field(::gloam::detail::fieldNameOf(#member), &std::remove_reference_t<decltype(r)>::Type::member)
#define GLOAM_FIELD_SET(r, member, setter)                                                                \
    (r).field(::gloam::detail::fieldNameOf(#member), &std::remove_reference_t<decltype(r)>::Type::member, \
              setter)

template <class T>
std::string_view typeName() {
    return typeInfoOf<T>().name;
}

}  // namespace gloam

#include "engine/reflect/Reflect.inl"
