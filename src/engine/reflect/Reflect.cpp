/*
 * Turns JSON into typed values and back, keeps the list of registered types, and resolves and
 * fires the calls that data sets up. A codec checks the shape of its JSON and reports a misfit
 * through LoadContext::fail, which throws with the file, node and field. An event list cannot look
 * up its targets during that pass, so it defers each call, and runDeferred resolves them once the
 * nodes exist. A resolved call then runs through invokeCall, which casts the target, picks the
 * argument and converts it to the kind the method takes.
 */
#include "engine/reflect/Reflect.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/World.h"
#include "engine/reflect/EventList.h"

namespace gloam {

// The phrases carry their article so that they fit straight after "got" or "gives" in an error
// message.
const char* jsonKindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unexpected value";
    }
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "a bool";
        case ArgKind::Int:
            return "an int";
        case ArgKind::Float:
            return "a float";
        case ArgKind::String:
            return "a string";
    }
    return "?";
}

// Stricter than convertArg, since it checks authored data: 3 fits an int or a float, but 3.0 is
// refused for an int and true is refused for both.
bool jsonToArg(const Json& j, ArgKind kind, MethodArg& out) {
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            // Only null fits an operation without an argument, so a value given to one in data is
            // an error.
            return j.is_null();
        case ArgKind::Bool:
            if (!j.is_boolean()) return false;
            out = j.get<bool>();
            return true;
        case ArgKind::Int:
            if (!j.is_number_integer()) return false;
            out = j.get<int>();
            return true;
        case ArgKind::Float:
            if (!j.is_number()) return false;
            out = j.get<float>();
            return true;
        case ArgKind::String:
            if (!j.is_string()) return false;
            out = j.get<std::string>();
            return true;
    }
    return false;
}

// ---- basic codecs

void Codec<int>::read(int& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // Read in 64 bits first, so that 3000000000 is reported as out of range and not cut down
        // to some other int.
        const long long v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) ctx.fail("integer " + std::to_string(v) + " is out of range");
        out = static_cast<int>(v);
        return;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 falls through to
        // the error below. The size limit keeps the cast defined, and NaN fails the first
        // comparison.
        if (std::floor(d) == d && std::fabs(d) < 2147483647.0) {
            out = static_cast<int>(d);
            return;
        }
    }
    ctx.fail(std::string("expected an integer, got ") + jsonKindName(j));
}

namespace {
// The range a number of each kind in scene data must lie in. Beyond it lie only typos and hostile files, and
// conversions (to float, to pixels, to grid cells) whose result is undefined.
struct NumberRange {
    // Both ends are allowed values.
    double min, max;
    const char* kind;
};
// Positions, sizes, scales, angles, speeds and times: a world a million units across holds them all.
constexpr NumberRange kQuantities{-1e6, 1e6, "positions, sizes, scales, angles and times"};
// Colour components: 0..1, with headroom for over-bright light.
constexpr NumberRange kColourComponents{0, 16, "colour components"};
// Positions along a gradient.
constexpr NumberRange kGradientTimes{0, 1, "gradient times"};

// The value of a number field; `asFloat` when it is stored in a float, which a stored record's number must
// also fit (a float conversion of a larger one is undefined).
double checkedNumber(const nlohmann::json& j, LoadContext& ctx, const NumberRange& range,
                     bool asFloat = true) {
    if (!j.is_number()) ctx.fail(std::string("expected a number, got ") + jsonKindName(j));
    const double d = j.get<double>();
    // NaN needs the isfinite test, because it compares false against both limits and would pass
    // them.
    if (ctx.checkRanges && (!std::isfinite(d) || d < range.min || d > range.max)) {
        auto text = [](double v) {
            char buf[32];
            // Whole limits print without an exponent, so -1e6 appears in the message as -1000000.
            if (std::floor(v) == v && std::fabs(v) < 1e15)
                std::snprintf(buf, sizeof buf, "%.0f", v);
            else
                std::snprintf(buf, sizeof buf, "%.17g", v);
            return std::string(buf);
        };
        ctx.fail("the number " + j.dump() + " is outside " + text(range.min) + ".." + text(range.max) +
                 ", the range of " + range.kind);
    }
    // This holds even with checkRanges off: 1e300 is refused for a float field. Infinity passes
    // here because a float can hold it.
    if (asFloat && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        ctx.fail("the number " + j.dump() + " does not fit a float");
    return d;
}
}  // namespace

void Codec<float>::read(float& out, const nlohmann::json& j, LoadContext& ctx) {
    out = static_cast<float>(checkedNumber(j, ctx, kQuantities));
}

// Writes the shortest decimal that reads back as the same float, so 0.1f is stored as 0.1 and not
// as 0.10000000149011612, which a plain widening to double would give.
nlohmann::json Codec<float>::write(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc()) {
        double d = 0;
        auto [p, ec2] = std::from_chars(buf, end, d);
        // The short form is used only if the whole text was parsed and narrows to the same float.
        // The sign is compared separately because -0.0 == 0.0.
        if (ec2 == std::errc() && p == end && static_cast<float>(d) == v &&
            std::signbit(d) == std::signbit(v))
            return d;
    }
    // NaN ends up here, since it never equals itself.
    return static_cast<double>(v);
}

void Codec<double>::read(double& out, const nlohmann::json& j, LoadContext& ctx) {
    // A double is not narrowed, so the float limit is skipped; the quantity range still applies
    // when checkRanges is on.
    out = checkedNumber(j, ctx, kQuantities, false);
}

// Fills N consecutive floats starting at out. The vector codecs pass the address of x, so they
// rely on the components lying next to each other in list order. A bad element throws after the
// earlier ones have been stored.
template <int N>
static void readFloats(float* out, const nlohmann::json& j, LoadContext& ctx,
                       const NumberRange& range = kQuantities) {
    if (!j.is_array() || j.size() != N)
        ctx.fail("expected a list of " + std::to_string(N) + " numbers, got " + std::string(jsonKindName(j)));
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number())
            ctx.fail("expected numbers in the list, got " + std::string(jsonKindName(j[i])));
        out[i] = static_cast<float>(checkedNumber(j[i], ctx, range));
    }
}

void Codec<Vec2>::read(Vec2& out, const nlohmann::json& j, LoadContext& ctx) {
    readFloats<2>(&out.x, j, ctx);
}
void Codec<Vec3>::read(Vec3& out, const nlohmann::json& j, LoadContext& ctx) {
    readFloats<3>(&out.x, j, ctx);
}
void Codec<Vec4>::read(Vec4& out, const nlohmann::json& j, LoadContext& ctx) {
    readFloats<4>(&out.x, j, ctx);
}

void Codec<Quat>::read(Quat& out, const nlohmann::json& j, LoadContext& ctx) {
    Vec3 e;
    readFloats<3>(&e.x, j, ctx);
    // Rotations are three Euler angles in data and a quaternion in memory.
    out = eulerToQuat(e);
}

// Different angle triples can describe one rotation, so the angles written may differ from those
// that were read, though they stand for the same orientation.
nlohmann::json Codec<Quat>::write(const Quat& q) {
    const Vec3 e = quatToEuler(q);
    return {e.x, e.y, e.z};
}

void Codec<Color>::read(Color& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so the six-digit form is opaque.
            unsigned v[4] = {0, 0, 0, 255};
            bool ok = true;
            // One pass for each pair of digits: "#ff8000" has 7 characters, hence 3 pairs, giving
            // 255, 128, 0 and the preset 255, or about 1, 0.502, 0, 1 after the division.
            for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                try {
                    v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + 2 * i, 2), nullptr, 16));
                } catch (...) {
                    ok = false;
                }
            }
            if (ok) {
                out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
                return;
            }
        }
        ctx.fail("colour \"" + s + "\" is not #rrggbb or #rrggbbaa");
    }
    // Three components mean an opaque colour.
    if (j.is_array() && j.size() == 3) {
        float c[3];
        readFloats<3>(c, j, ctx, kColourComponents);
        out = {c[0], c[1], c[2], 1.0f};
        return;
    }
    // Anything else lands here, so a list of five or an object fails with the message that four
    // numbers are expected.
    float c[4];
    readFloats<4>(c, j, ctx, kColourComponents);
    out = {c[0], c[1], c[2], c[3]};
}

void Codec<LayerMask>::read(LayerMask& out, const nlohmann::json& j, LoadContext& ctx) {
    // An integer is taken as the raw mask, keeping its low 32 bits: 9 selects layers 0 and 3, and
    // -1 selects all 32.
    if (j.is_number_integer()) {
        out.bits = static_cast<uint32_t>(j.get<long long>());
        return;
    }
    if (!j.is_array()) ctx.fail(std::string("expected a list of layer names, got ") + jsonKindName(j));
    out.bits = 0;
    // Each name adds one bit, so the order and repeats do not matter and an empty list gives a
    // mask of 0.
    for (auto& n : j) {
        if (!n.is_string()) ctx.fail("layer names must be strings");
        // Layer names belong to the world, so in a plain record without one every name is reported
        // as unknown.
        const int l = ctx.world ? ctx.world->layers().nameToLayer(n.get<std::string>()) : -1;
        if (l < 0) ctx.fail("unknown layer \"" + n.get<std::string>() + "\"");
        out.bits |= 1u << l;
    }
}

void Codec<Gradient>::read(Gradient& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a gradient: a list of [time, colour] keys");
    // The data replaces the old keys. If a later key is bad, the gradient is left with the keys
    // read before it.
    out.keys.clear();
    for (auto& k : j) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) ctx.fail("gradient keys are [time, colour]");
        Gradient::Key key;
        key.time = static_cast<float>(checkedNumber(k[0], ctx, kGradientTimes));
        Codec<Color>::read(key.color, k[1], ctx);
        // Equal times are allowed, so two keys may share one time; only a step backwards fails.
        if (!out.keys.empty() && key.time < out.keys.back().time)
            ctx.fail("gradient keys must be in time order");
        out.keys.push_back(key);
    }
}

// Gives the same [time, colour] pairs that read accepts, in stored order.
nlohmann::json Codec<Gradient>::write(const Gradient& g) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& k : g.keys) a.push_back({k.time, Codec<Color>::write(k.color)});
    return a;
}

void Codec<Curve>::read(Curve& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a curve: a list of [time, value] points");
    out.points.clear();
    for (auto& p : j) {
        Vec2 v;
        // A point is a Vec2 with time in x and value in y, so both must lie in the general
        // quantity range, not in 0..1 as gradient times must.
        Codec<Vec2>::read(v, p, ctx);
        // As with gradients, two points may share a time.
        if (!out.points.empty() && v.x < out.points.back().x) ctx.fail("curve points must be in time order");
        out.points.push_back(v);
    }
}

nlohmann::json Codec<Curve>::write(const Curve& c) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& p : c.points) a.push_back({p.x, p.y});
    return a;
}

// ---- load context

std::string LoadContext::where() const {
    // Empty parts are left out. With no file set, node "/HUD" and field "A.b" give "data: /HUD:
    // field 'A.b'".
    std::string w = file.empty() ? "data" : file;
    if (!nodePath.empty()) w += ": " + nodePath;
    if (!field.empty()) w += ": field '" + field + "'";
    return w;
}

void LoadContext::fail(const std::string& message) const {
    throw LoadError(where() + ": " + message);
}

void LoadContext::claimField(const void* object, const std::string& name) {
    // The key is the object's address together with the name, so two objects may each have a
    // "size"; emplace reports false only when the same pair comes again.
    if (!given_.emplace(object, name).second) fail("\"" + name + "\" is given twice for this node");
}

void LoadContext::defer(std::function<void(const LoadContext&)> fn) {
    // Node, field, self and root are stored with the work because the context will have moved on
    // to other nodes by the time it runs.
    deferred_.push_back({nodePath, field, self, root, std::move(fn)});
}

void LoadContext::runDeferred() {
    // Deferred work may defer more (a resolved event list checks its arguments later): loop until done.
    while (!deferred_.empty()) {
        // The list is moved out first, so work that defers more on this context fills a new list
        // and does not grow the vector being walked. The new entries run in the next round.
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& d : batch) {
            // Each piece of work gets its own context with the location saved by defer, so its
            // errors name the place where the value was read.
            LoadContext c;
            c.file = file;
            c.nodePath = d.nodePath;
            c.field = d.field;
            c.world = world;
            c.assets = assets;
            c.root = d.root ? d.root : root;  // a template's root exists only once it is built
            c.self = d.self;
            d.fn(c);
        }
    }
}

// Walks the path one part at a time from root or self. For "../A" it starts at self, ".." moves to
// the parent, and "A" picks the child of that name. A lone "/" gives root and a lone "." gives
// self. It returns a node or throws, never null.
Node* LoadContext::resolveNode(const std::string& path) const {
    if (path.empty()) fail("empty reference path");
    Node* n = nullptr;
    std::string_view rest = path;
    if (rest.front() == '/') {
        n = root;
        rest.remove_prefix(1);
    } else if (rest.front() == '.') {
        // The dot stays in rest, because the loop must still tell "." from "..".
        n = self;
    } else {
        fail("reference \"" + path + "\" must start with / (from the scene root) or . (from this node)");
    }
    if (!n) fail("reference \"" + path + "\" has nothing to start from here");
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" and "/A/B/" both mean "/A/B".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            n = n->parent();
            if (!n) fail("reference \"" + path + "\" climbs above the scene root");
            continue;
        }
        Node* next = nullptr;
        int matches = 0;
        // Nodes being destroyed are passed over, so they are neither found nor counted as a second
        // match.
        for (auto& c : n->children())
            if (c->name() == part && !c->isDestroying()) {
                if (!next) next = c.get();
                ++matches;
            }
        if (!next)
            fail("reference \"" + path + "\": no node \"" + std::string(part) + "\" under " + n->path());
        // Which of two same-named siblings is meant would depend on their order in the file: a silent guess.
        if (matches > 1)
            fail("reference \"" + path + "\" is ambiguous: " + std::to_string(matches) + " nodes named \"" +
                 std::string(part) + "\" under " + n->path());
        n = next;
    }
    return n;
}

// ---- registry

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // The first match wins. If a type lists a name that its base also has, whichever was added
    // first in reflect is found; method lookup works the same way.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Built on the first call, so types can be registered during static initialisation.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

const TypeInfo* Registry::find(std::string_view name) const {
    // The map compares with std::less<>, so a string_view is looked up without building a string.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    // The map is ordered, so the types come out sorted by name.
    for (auto& [n, t] : byName_) out.push_back(t);
    return out;
}

// The reverse of a reference in data: a node gives "/Canvas/Lang", a component on it
// "/Canvas/Lang:langselect". A null object gives an empty string.
std::string referencePath(const Object* o) {
    if (auto* n = dynamic_cast<const Node*>(o)) return n->path();
    if (auto* c = dynamic_cast<const Component*>(o))
        return c->node().path() + ":" + (c->typeInfo() ? c->typeInfo()->name : std::string("?"));
    return {};
}

// ---- event lists

EventCall resolveEventCall(const std::string& target, const std::string& method, const nlohmann::json& arg,
                           const LoadContext& ctx) {
    EventCall call;
    Object* obj = resolveReference<Object>(target, ctx);
    const TypeInfo* type = nullptr;
    // A component is called through its own registered type; any other object is treated as a node
    // and uses the operations of "Node".
    if (auto* c = dynamic_cast<Component*>(obj))
        type = c->typeInfo();
    else
        type = Registry::instance().find("Node");
    if (!type) ctx.fail("\"" + target + "\" has no registered type to call \"" + method + "\" on");
    const MethodInfo* m = type->method(method);
    if (!m) ctx.fail(type->name + " has no operation \"" + method + "\" (target \"" + target + "\")");
    // A null arg leaves call.arg as monostate, so the call will take the value the event fires
    // with. A given argument must fit the method's kind now, at load, and not when the event
    // fires.
    if (!arg.is_null() && !jsonToArg(arg, m->arg, call.arg))
        ctx.fail(type->name + "." + method + " takes " + argKindName(m->arg) + ", the data gives " +
                 jsonKindName(arg));
    call.target = obj;
    call.type = type;
    call.method = m;
    call.description = target + "." + method;
    return call;
}

// Lenient, as events fire values of whatever kind they have: the exact kind is tried first, then
// the other numeric ones. 2.9 becomes the int 2, 3 becomes true, and a value with no conversion,
// such as a string for an int, becomes the kind's zero value. Numbers are not turned into text.
static MethodArg convertArg(const MethodArg& v, ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return std::monostate{};
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&v)) return *b;
            if (auto* i = std::get_if<int>(&v)) return *i != 0;
            if (auto* f = std::get_if<float>(&v)) return *f != 0.0f;
            return false;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&v)) return *i;
            if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
            if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
            return 0;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&v)) return *f;
            if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
            if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
            return 0.0f;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&v)) return *s;
            return std::string();
    }
    return std::monostate{};
}

bool invokeCall(const EventCall& call, const MethodArg& value) {
    Object* obj = call.target.get();
    // A target that is gone makes the call do nothing and return false, which is not an error.
    if (!obj || !call.method || !call.type) return false;
    // The method's wrapper casts its void pointer straight back to its own type, so it must get
    // exactly the pointer this cast yields; an Object pointer could differ from it under
    // inheritance.
    void* self = call.type->cast ? call.type->cast(obj) : nullptr;
    if (!self) return false;
    // A fixed argument wins over the fired value: with 3 set in data, an event firing 0.5 still
    // calls with 3.
    const MethodArg& source = std::holds_alternative<std::monostate>(call.arg) ? value : call.arg;
    call.method->call(self, convertArg(source, call.method->arg));
    return true;
}

void EventList::invoke(const MethodArg& value) const {
    // Copies, because a call may change this list (a button that rebinds itself) or destroy its owner.
    const auto calls = calls_;
    // A listener added during this invoke first runs at the next one, and one removed during it
    // still runs this time.
    const auto listeners = listeners_;
    // The result is ignored, so a call whose target is gone does not stop those after it.
    for (auto& c : calls) invokeCall(c, value);
    for (auto& l : listeners) l(value);
}

void Codec<EventList>::read(EventList& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail(std::string("expected a list of calls, got ") + jsonKindName(j));
    // The old calls go at once but the new ones arrive in runDeferred, so the list is empty in
    // between.
    out.clearCalls();
    for (auto& c : j) {
        if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["target"].is_string() ||
            !c["method"].is_string())
            ctx.fail("each call needs \"target\" and \"method\" strings");
        // Rejecting unknown keys catches a slip such as "args", which would otherwise silently
        // leave the call without its argument.
        for (auto& [k, v] : c.items())
            if (k != "target" && k != "method" && k != "arg") ctx.fail("unknown key \"" + k + "\" in a call");
        // The target may be a node not yet built, so only the text is copied here and looked up
        // later. The list itself is captured by reference, so it must stay at the same address
        // until runDeferred. Deferred work runs in the order it was added, which keeps the calls
        // in data order.
        ctx.defer([&out, target = c["target"].get<std::string>(), method = c["method"].get<std::string>(),
                   arg = c.value("arg", nlohmann::json())](const LoadContext& lc) {
            out.addCall(resolveEventCall(target, method, arg, lc));
        });
    }
}

nlohmann::json Codec<EventList>::write(const EventList& e) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& c : e.calls()) {
        nlohmann::json o{{"target", referencePath(c.target.get())},
                         {"method", c.method ? c.method->name : ""}};
        // The key "arg" is written only for a fixed argument. Leaving it out for monostate means
        // that a call read back still takes the fired value.
        std::visit(
            [&](auto&& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (!std::is_same_v<V, std::monostate>) o["arg"] = v;
            },
            c.arg);
        a.push_back(o);
    }
    return a;
}

}  // namespace gloam
