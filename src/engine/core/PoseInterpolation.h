#pragma once
// Smooth motion between fixed steps. Physics steps at 50 Hz under 60 Hz frames, so one frame in six runs no
// step: a body, or a node a fixed step moves (the character, the camera that follows it), would stand still
// on screen that frame. For drawing only, such nodes are shown at their pose interpolated between the last
// two steps by how far the frame has run into the next one; the pose is put back right after drawing, so the
// simulation, saves and replays never see it.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gloam {

class Node;

class PoseInterpolation {
  public:
    // Rigid bodies and cameras track their nodes while enabled; game code may add nodes it moves in
    // fixedUpdate. Calls nest: a node is tracked until every track has its untrack.
    void track(Node& node);
    void untrack(Node& node);
    size_t trackedCount() const { return entries_.size(); }

    // Around each fixed step.
    void beforeStep();
    void afterStep();
    // Around drawing: alpha is the part of a fixed step the frame has run past the last one (0..1).
    void apply(float alpha);
    void restore();

    // Where the node was last drawn (its world position), or its position when it is not tracked.
    Vec3 shownPosition(const Node& node) const;

  private:
    struct Entry {
        Ref<Node> node;
        int users = 0;
        Vec3 prevPos{0.0f}, curPos{0.0f};
        Quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
        bool stepped = false;  // prev and cur hold two step ends
        bool applied = false;
        Vec3 keptPos{0.0f};  // the simulated pose while the drawn one is in place
        Quat keptRot{1, 0, 0, 0};
        Vec3 shown{0.0f};
    };
    Entry* find(const Node& node);
    const Entry* find(const Node& node) const;
    void prune();

    std::vector<Entry> entries_;
};

}  // namespace gloam
