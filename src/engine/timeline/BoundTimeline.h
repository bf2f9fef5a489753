#pragma once
// A timeline asset resolved against one director's scene: track targets found, signal calls checked. The
// director's "playableAsset" field is one of these, so a wrong path or call in data stops the scene load with
// a message naming the file, node and field.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/reflect/EventList.h"
#include "engine/timeline/TimelineAsset.h"

namespace gloam {

class ClipBinding;

class BoundTimeline {
  public:
    std::shared_ptr<TimelineAsset>
        asset;  // the timeline; change it through PlayableDirector::setPlayableAsset

    bool isBound() const { return asset && bound_ == asset.get(); }
    // Resolves targets and calls; ctx.self is the director's node. Throws LoadError.
    void bind(const LoadContext& ctx);
    // The same from code: logs the error and returns false instead of throwing.
    bool tryBind(Node& directorNode, const std::string& owner);

    // At the start of playback: remembers the activation targets' flags for post-playback "Revert", and makes
    // clip tracks write every value again.
    void capture();
    // Applies activation and clip tracks at timeline time t.
    void evaluate(double t);
    // Fires signals whose time lies in (from, to] (times of one pass). keepGoing is asked after each signal.
    void fireSignals(double from, double to, const std::function<bool()>& keepGoing);
    void applyPostPlayback();

  private:
    struct Track {
        const TimelineTrack* track = nullptr;
        Ref<Node> node;
        std::shared_ptr<ClipBinding> clip;
        bool initialActive = true;
    };
    struct Signal {
        float time;
        EventList calls;
    };
    const TimelineAsset* bound_ = nullptr;
    std::vector<Track> tracks_;
    std::vector<Signal> signals_;  // every signal track's, sorted by time
};

template <>
struct Codec<BoundTimeline> {
    // A timeline asset name ("timelines/graveyard") or an inline timeline object; bound once the scene
    // exists.
    static void read(BoundTimeline& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const BoundTimeline& t);
};

}  // namespace gloam
