#pragma once
// A clip resolved against one animated node: each track's node, component, material target or field found
// once, so applying a pose each frame is a walk over plain pointers. Also delivers a clip's events to the
// node.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Node.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

class MaterialTarget;

class ClipBinding {
  public:
    // How tracks on the animated node's own position and rotation are applied.
    enum class RootMode {
        Absolute,  // set like any other track (props, the legacy Animation, timelines)
        Skip       // left to root motion (applyRootMotion), which moves the node by their change
    };

    // Resolves every track under root. A track whose node or component is missing is reported once, naming
    // owner, and then skipped.
    ClipBinding(std::shared_ptr<const AnimationClip> clip, Node& root, std::string_view owner);

    const AnimationClip& clip() const { return *clip_; }
    bool hasRootMotionTracks() const { return hasRootTracks_; }

    // Sets every bound property to its value at clip-local time t. Properties other than transforms are
    // written only when their value changes, so game code may own a flag the clip leaves alone;
    // forgetChanges() makes the next apply write everything (entering a state).
    void apply(float t, RootMode mode);
    void forgetChanges();
    // Moves the root by the change of its position and euler tracks between two times counted from the start
    // of the first pass (loops add a whole cycle's change per pass), in the root's own axes.
    void applyRootMotion(double from, double to);

  private:
    struct Bound {
        const ClipTrack* track = nullptr;
        Ref<Node> node;
        Ref<Component> component;            // enabled, field and material tracks
        MaterialTarget* material = nullptr;  // valid while component is alive
        const FieldInfo* field = nullptr;
        void* fieldObject = nullptr;  // the component as the field's type; valid while component is alive
        bool integral = false;        // the field holds an integer: written rounded
        bool root = false;            // position or euler track on the animated node itself
        bool written = false;         // last holds what was written
        std::array<float, 4> last{};
        std::string label;  // "Component.field", for messages
    };
    void writeField(Bound& b, const float* v);
    std::shared_ptr<const AnimationClip> clip_;
    Ref<Node> root_;
    std::string owner_;
    LoadContext writeContext_;  // reused by every field write, so writing allocates nothing
    std::vector<Bound> tracks_;
    bool hasRootTracks_ = false;
};

// Calls the event's operation on every component of node that has it (only on components of the event's type
// when it names one), with the event's argument. Returns false when nothing received it (a warning names it).
bool sendClipEvent(const ClipEvent& event, Node& node, std::string_view clipName);

}  // namespace gloam
