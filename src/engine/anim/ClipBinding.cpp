/*
 * Resolves the tracks of an animation clip against a node tree and writes their sampled values to
 * nodes, components, reflected fields and materials. The constructor turns each usable track into
 * a Bound record, and apply and applyRootMotion then walk those records without searching again.
 * Apply takes clip-local time and can leave the root's position and euler tracks alone;
 * applyRootMotion takes running time and moves the root by what those tracks changed. Clip events
 * go a separate way, through sendClipEvent, which looks up the method on a node's components and
 * calls it.
 */
#include "engine/anim/ClipBinding.h"

#include <cmath>

#include "engine/anim/MaterialTarget.h"
#include "engine/core/Log.h"
#include "engine/reflect/EventList.h"
#include "engine/render/Material.h"

namespace gloam {

namespace {

// The component on node that is (or derives from) the registered type, or null.
Component* componentOfType(Node& node, const TypeInfo& type) {
    // Components are tried in the node's order, so when two match, the first one gets the track.
    for (auto& c : node.components())
        if (type.cast && type.cast(c.get())) return c.get();
    return nullptr;
}

const char* propertyName(ClipProperty p) {
    switch (p) {
        case ClipProperty::Position:
            return "position";
        case ClipProperty::Euler:
            return "euler";
        case ClipProperty::Scale:
            return "scale";
        case ClipProperty::Active:
            return "active";
        case ClipProperty::MaterialFloat:
            return "materialFloat";
        case ClipProperty::MaterialColor:
            return "materialColor";
        case ClipProperty::Enabled:
            return "enabled";
        case ClipProperty::Field:
            return "field";
    }
    return "?";
}

// Decides whether an event's argument may go to a method. An event without an argument fits every
// kind, and a method that takes none accepts any argument. Bool and int stand in for each other
// and an int passes as a float, but a float such as 2.5 is refused for an int.
bool argFits(const MethodArg& a, ArgKind kind) {
    if (kind == ArgKind::None || std::holds_alternative<std::monostate>(a)) return true;
    switch (kind) {
        case ArgKind::Bool:
            return std::holds_alternative<bool>(a) || std::holds_alternative<int>(a);
        case ArgKind::Int:
            return std::holds_alternative<int>(a) || std::holds_alternative<bool>(a);
        case ArgKind::Float:
            return std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
        case ArgKind::String:
            return std::holds_alternative<std::string>(a);
        case ArgKind::None:
            return true;
    }
    return false;
}

}  // namespace

ClipBinding::ClipBinding(std::shared_ptr<const AnimationClip> clip, Node& root, std::string_view owner)
    : clip_(std::move(clip)), root_(&root), owner_(owner) {
    auto warn = [&](const ClipTrack& t, const std::string& what) {
        logWarning(owner_ + ": clip \"" + clip_->name + "\", " + propertyName(t.property) + " track on \"" +
                   t.path + "\": " + what + "; the track is skipped");
    };
    // Reads clip_ and not the parameter, which has been moved from. Each record keeps a pointer
    // into clip_->tracks, so the clip must stay held for as long as tracks_ is in use.
    for (const ClipTrack& t : clip_->tracks) {
        Bound b;
        b.track = &t;
        Node* n = root.find(t.path);
        if (!n) {
            warn(t, "no such child");
            continue;
        }
        b.node = n;
        // Only position and euler count as root motion: a scale track on the root is still set by
        // apply in Skip mode.
        b.root = n == &root && (t.property == ClipProperty::Position || t.property == ClipProperty::Euler);
        hasRootTracks_ = hasRootTracks_ || b.root;
        const TypeInfo* type = nullptr;
        if (!t.component.empty()) {
            type = Registry::instance().find(t.component);
            if (!type || !type->isComponent) {
                warn(t, "unknown component type \"" + t.component + "\"");
                continue;
            }
        }
        switch (t.property) {
            case ClipProperty::Enabled:
            case ClipProperty::Field: {
                Component* c = componentOfType(*n, *type);
                if (!c) {
                    warn(t, "no " + t.component + " on " + n->path());
                    continue;
                }
                b.component = c;
                if (t.property == ClipProperty::Field) {
                    b.field = type->field(t.name);
                    if (!b.field) {
                        warn(t, t.component + " has no field \"" + t.name + "\"");
                        continue;
                    }
                    // The cast gives the address as the field's own type, which may differ from
                    // the Component pointer, so the field is read and written through it.
                    b.fieldObject = type->cast(c);
                    b.label = t.component + "." + t.name;
                    // Written values must suit the field: an int field would refuse 7.5.
                    b.integral = b.field->write(b.fieldObject).is_number_integer();
                }
                break;
            }
            case ClipProperty::MaterialFloat:
            case ClipProperty::MaterialColor: {
                for (auto& c : n->components()) {
                    // A track that names no component type takes the first component that is a
                    // MaterialTarget; a named type narrows the search.
                    if (type && !type->cast(c.get())) continue;
                    if (auto* m = dynamic_cast<MaterialTarget*>(c.get())) {
                        b.component = c.get();
                        b.material = m;
                        break;
                    }
                }
                if (!b.material) {
                    warn(t, "no renderer with a material on " + n->path());
                    continue;
                }
                break;
            }
            default:
                break;
        }
        tracks_.push_back(std::move(b));
    }
}

// The old values stay in last, but apply ignores them while written is false.
void ClipBinding::forgetChanges() {
    for (Bound& b : tracks_) b.written = false;
}

void ClipBinding::writeField(Bound& b, const float* v) {
    const ClipTrack& t = *b.track;
    nlohmann::json j;
    if (t.boolean)
        j = v[0] > 0.5f;
    else if (t.width == 1 && b.integral)
        j = static_cast<int>(std::lround(v[0]));
    else if (t.width == 1)
        j = v[0];
    else
        for (int i = 0; i < t.width; ++i) j.push_back(v[i]);
    LoadContext& ctx = writeContext_;
    ctx.file.assign(owner_);
    ctx.field.assign(b.label);
    try {
        b.field->read(b.fieldObject, j, ctx);
    } catch (const LoadError& e) {
        logWarning(std::string(e.what()) + " (clip \"" + clip_->name + "\"); the track is skipped");
        // Clearing the component retires the track: apply passes over it from now on, so the
        // warning comes once and forgetChanges does not bring it back.
        b.component.reset();
    }
}

void ClipBinding::apply(float t, RootMode mode) {
    float v[4] = {0, 0, 0, 0};
    for (Bound& b : tracks_) {
        if (b.root && mode == RootMode::Skip) continue;
        Node* n = b.node.get();
        if (!n) continue;
        const ClipTrack& tr = *b.track;
        tr.sample(t, v);
        // Transforms are set on every call without a look at last, so a pose changed elsewhere is
        // overwritten. Their continue goes on to the next track, past the change check below.
        switch (tr.property) {
            case ClipProperty::Position:
                n->setLocalPosition(Vec3(v[0], v[1], v[2]));
                continue;
            case ClipProperty::Euler:
                n->setLocalRotation(eulerToQuat(Vec3(v[0], v[1], v[2])));
                continue;
            case ClipProperty::Scale:
                n->setLocalScale(Vec3(v[0], v[1], v[2]));
                continue;
            default:
                break;
        }
        // The comparison is exact and covers only this track's width, since v is shared by all
        // tracks. A flag sampled as 1, 1, 0 is written on the first and third call.
        if (b.written && std::equal(v, v + tr.width, b.last.begin())) continue;
        // Active tracks write to the node and have no component, so they are exempt. For the
        // others, material and fieldObject may be used only while the component is alive.
        if (tr.property != ClipProperty::Active && !b.component) continue;
        b.written = true;
        std::copy(v, v + tr.width, b.last.begin());
        switch (tr.property) {
            case ClipProperty::Active:
                n->setActive(v[0] > 0.5f);
                break;
            case ClipProperty::Enabled:
                b.component->setEnabled(v[0] > 0.5f);
                break;
            case ClipProperty::MaterialFloat:
                if (Material* m = b.material->targetMaterial()) m->setFloat(tr.name, v[0]);
                break;
            case ClipProperty::MaterialColor:
                if (Material* m = b.material->targetMaterial())
                    m->setColor(tr.name, Color(v[0], v[1], v[2], v[3]));
                break;
            case ClipProperty::Field:
                writeField(b, v);
                break;
            default:
                break;
        }
    }
}

void ClipBinding::applyRootMotion(double from, double to) {
    Node* root = root_.get();
    if (!root || !hasRootTracks_ || to == from) return;
    const AnimationClip& clip = *clip_;
    // The value a root track would have after time t of continuous playing: each finished loop adds the
    // change from the first key to the last, so a walk cycle keeps walking instead of snapping back.
    auto unwrapped = [&](const ClipTrack& tr, double t) {
        Vec3 out, a, b;
        if (clip.loop && clip.length > 0) {
            // With length 2, z going from 0 to 3 and t = 5, cycles is 2, so 6 is added to the z
            // sampled at the local time.
            const double cycles = std::floor(t / clip.length);
            tr.sample(clip.localTime(t), &out.x);
            tr.sample(0.0f, &a.x);
            tr.sample(clip.length, &b.x);
            return out + (b - a) * static_cast<float>(cycles);
        }
        tr.sample(clip.localTime(t), &out.x);
        return out;
    };
    // Tracks run in the clip's order, so an euler track listed before the position track turns the
    // root first and the step follows the turned axes.
    for (Bound& b : tracks_) {
        if (!b.root) continue;
        // Both ends are unwrapped, so a step across the loop point stays small. For euler, going
        // from yaw 30 to yaw 40 turns the root 10 degrees about its own y, whatever its rotation
        // was.
        const Vec3 a = unwrapped(*b.track, from), c = unwrapped(*b.track, to);
        if (b.track->property == ClipProperty::Position)
            root->translate(c - a, Space::Self);
        else
            root->setLocalRotation(root->localRotation() * eulerToQuat(c) * glm::inverse(eulerToQuat(a)));
    }
}

bool sendClipEvent(const ClipEvent& event, Node& node, std::string_view clipName) {
    struct Receiver {
        Ref<Component> component;
        const TypeInfo* type;
        const MethodInfo* method;
    };
    // Collected first: an operation may add or remove components of this node.
    std::vector<Receiver> receivers;
    for (auto& c : node.components()) {
        const TypeInfo* type = c->typeInfo();
        if (!type) continue;
        // The name must match the component's own type exactly, unlike tracks, which also accept a
        // derived type.
        if (!event.component.empty() && type->name != event.component) continue;
        if (const MethodInfo* m = type->method(event.method)) receivers.push_back({c.get(), type, m});
    }
    if (receivers.empty()) {
        logWarning("animation event \"" + event.method + "\" of clip \"" + std::string(clipName) + "\" on " +
                   node.path() + ": no component " + (event.component.empty() ? "" : event.component + " ") +
                   "there has this operation");
        return false;
    }
    // The result is settled by now: it is true once some component has the method, even if every
    // receiver is passed over for its argument kind.
    for (Receiver& r : receivers) {
        if (!argFits(event.arg, r.method->arg)) {
            logWarning("animation event \"" + event.method + "\" of clip \"" + std::string(clipName) +
                       "\": " + r.type->name + "." + event.method + " takes " + argKindName(r.method->arg) +
                       ", the event gives another kind; not called");
            continue;
        }
        EventCall call;
        call.target = Ref<Object>(r.component.get());
        call.type = r.type;
        call.method = r.method;
        call.arg = event.arg;
        call.description = node.path() + ":" + r.type->name + "." + event.method;
        invokeCall(call);
    }
    return true;
}

}  // namespace gloam
