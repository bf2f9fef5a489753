/*
 * Ties a timeline asset's tracks to scene nodes and plays them at a given time. Reading from data
 * sets the asset and defers bind, which resolves targets into tracks_ and gathers the signals of
 * all signal tracks into signals_. For playback, capture notes the starting state, evaluate poses
 * the nodes for a time, fireSignals invokes the calls passed over in a step, and applyPostPlayback
 * settles activation tracks afterwards. The bound tracks point into the asset, so they are only
 * usable while it stays alive and unchanged.
 */
#include "engine/timeline/BoundTimeline.h"

#include <algorithm>

#include "engine/anim/ClipBinding.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

void BoundTimeline::bind(const LoadContext& ctx) {
    bound_ = nullptr;
    tracks_.clear();
    signals_.clear();
    // The old bindings are already cleared here, so binding without an asset simply unbinds.
    if (!asset) return;
    // Built aside and committed at the end, so a failure leaves nothing half bound.
    std::vector<Track> tracks;
    std::vector<Signal> signals;
    const std::string owner = ctx.where();
    for (const TimelineTrack& t : asset->tracks) {
        if (t.type == TimelineTrackType::Signal) {
            for (const TimelineSignal& s : t.signals) {
                Signal sig{s.time, {}};
                for (const auto& c : s.calls)
                    sig.calls.addCall(resolveEventCall(c["target"].get<std::string>(),
                                                       c["method"].get<std::string>(),
                                                       c.value("arg", nlohmann::json()), ctx));
                signals.push_back(std::move(sig));
            }
            continue;
        }
        Track b;
        b.track = &t;
        Node* n = ctx.resolveNode(t.target);
        b.node = n;
        if (t.type == TimelineTrackType::Clip) b.clip = std::make_shared<ClipBinding>(t.clip, *n, owner);
        tracks.push_back(std::move(b));
    }
    // Signals from several tracks share this list, and fireSignals goes through it by index. A
    // stable sort keeps signals with equal times in asset order.
    std::stable_sort(signals.begin(), signals.end(),
                     [](const Signal& a, const Signal& b) { return a.time < b.time; });
    tracks_ = std::move(tracks);
    signals_ = std::move(signals);
    bound_ = asset.get();
}

// Builds a load context from the director's world so that bind can run outside a load. A LoadError
// is logged and gives false, with the timeline left unbound; having no asset counts as success.
bool BoundTimeline::tryBind(Node& directorNode, const std::string& owner) {
    LoadContext ctx;
    ctx.file = owner;
    ctx.world = &directorNode.world();
    ctx.assets = &directorNode.world().assets();
    ctx.root = &directorNode.world().root();
    ctx.self = &directorNode;
    try {
        bind(ctx);
        return true;
    } catch (const LoadError& e) {
        logError(std::string(e.what()) + " (timeline \"" + (asset ? asset->name : std::string()) +
                 "\" is not played)");
        return false;
    }
}

// Has to run before the first evaluate, which overwrites the active flags; otherwise Revert would
// restore a state set by the timeline.
void BoundTimeline::capture() {
    for (Track& t : tracks_) {
        if (Node* n = t.node.get()) t.initialActive = n->activeSelf();
        if (t.clip) t.clip->forgetChanges();
    }
}

void BoundTimeline::evaluate(double t) {
    if (!isBound()) return;
    const double duration = asset->duration;
    for (Track& b : tracks_) {
        Node* n = b.node.get();
        if (!n) continue;
        if (b.track->type == TimelineTrackType::Activation) {
            // Ranges include their start but not their end: 2..5 is off at t = 5 in a timeline of
            // 8 seconds, yet on at t = 5 in one of 5 seconds. Overlapping ranges combine, and a
            // track without ranges keeps its node off.
            bool on = false;
            // A clip reaching the end of the timeline stays on at the end, so a held last frame keeps it.
            for (const Vec2& r : b.track->ranges)
                on = on || (t >= r.x && (t < r.y || (r.y >= duration && t >= duration)));
            n->setActive(on);
        } else if (b.clip && t >= b.track->start) {
            // Clip time counts from the track's start: start 2 and t 3.5 ask for local time 1.5.
            // Before the start the node is left untouched.
            b.clip->apply(b.track->clip->localTime(t - b.track->start), ClipBinding::RootMode::Absolute);
        }
    }
}

void BoundTimeline::fireSignals(double from, double to, const std::function<bool()>& keepGoing) {
    // By index and leaving at once after a change: a signal may rebind or destroy this timeline's director.
    for (size_t i = 0; i < signals_.size(); ++i) {
        const double t = signals_[i].time;
        // The step excludes from and includes to, so adjoining steps fire a signal once: one at
        // 1.0 fires in 0.9..1.0 and not again in 1.0..1.1. A signal at 0 therefore needs a
        // negative from.
        if (t <= from || t > to) continue;
        signals_[i].calls.invoke();
        if (!keepGoing()) return;
    }
}

void BoundTimeline::applyPostPlayback() {
    for (Track& b : tracks_) {
        Node* n = b.node.get();
        if (!n || b.track->type != TimelineTrackType::Activation) continue;
        switch (b.track->postPlayback) {
            case PostPlayback::Active:
                n->setActive(true);
                break;
            case PostPlayback::Inactive:
                n->setActive(false);
                break;
            case PostPlayback::Revert:
                n->setActive(b.initialActive);
                break;
            case PostPlayback::LeaveAsIs:
                break;
        }
    }
}

void Codec<BoundTimeline>::read(BoundTimeline& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out.asset.reset();
        out.bind(ctx);
        return;
    }
    if (j.is_object()) {
        out.asset = TimelineAsset::fromJson(j, ctx.where(), ctx.assets);
    } else if (j.is_string()) {
        if (!ctx.assets) ctx.fail("assets cannot be referenced here");
        try {
            out.asset = ctx.assets->load<TimelineAsset>(j.get<std::string>());
        } catch (const LoadError& e) {
            ctx.fail(e.what());
        }
    } else {
        ctx.fail(std::string("expected a timeline name or a timeline object, got ") + jsonKindName(j));
    }
    // Binding waits because it resolves nodes by name through the context. The callback holds a
    // reference to out, so out must stay at the same address until it has run.
    ctx.defer([&out](const LoadContext& c) { out.bind(c); });
}

// Only the name is written, even for a timeline that was read from an inline object.
nlohmann::json Codec<BoundTimeline>::write(const BoundTimeline& t) {
    if (!t.asset) return nullptr;
    return t.asset->name;
}

}  // namespace gloam
