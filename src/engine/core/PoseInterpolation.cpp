#include "engine/core/PoseInterpolation.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace gloam {

namespace {
// A step that moves a node further than this is a teleport: it is shown where it landed, not swept there.
constexpr float kLongestStep = 1.0f;
}  // namespace

PoseInterpolation::Entry* PoseInterpolation::find(const Node& node) {
    for (Entry& e : entries_)
        if (e.node.get() == &node) return &e;
    return nullptr;
}

const PoseInterpolation::Entry* PoseInterpolation::find(const Node& node) const {
    for (const Entry& e : entries_)
        if (e.node.get() == &node) return &e;
    return nullptr;
}

void PoseInterpolation::track(Node& node) {
    if (Entry* e = find(node)) {
        ++e->users;
        return;
    }
    Entry e;
    e.node = &node;
    e.users = 1;
    e.curPos = e.prevPos = node.localPosition();
    e.curRot = e.prevRot = node.localRotation();
    entries_.push_back(e);
}

void PoseInterpolation::untrack(Node& node) {
    if (Entry* e = find(node); e && --e->users <= 0) e->node.reset();
    prune();
}

void PoseInterpolation::prune() {
    std::erase_if(entries_, [](const Entry& e) { return !e.node; });
}

void PoseInterpolation::beforeStep() {
    for (Entry& e : entries_) {
        Node* n = e.node.get();
        if (!n) continue;
        e.prevPos = n->localPosition();
        e.prevRot = n->localRotation();
    }
}

void PoseInterpolation::afterStep() {
    for (Entry& e : entries_) {
        Node* n = e.node.get();
        if (!n) continue;
        e.curPos = n->localPosition();
        e.curRot = n->localRotation();
        e.stepped = true;
    }
}

void PoseInterpolation::apply(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    bool lost = false;
    for (Entry& e : entries_) {
        Node* n = e.node.get();
        e.applied = false;
        if (!n) {
            lost = true;
            continue;
        }
        if (e.stepped && glm::length(e.curPos - e.prevPos) <= kLongestStep) {
            // As an offset from the pose now, so what moved the node since the step (a camera shake in
            // lateUpdate) is kept and only the step's own motion is spread over the frames.
            const Vec3 pos = n->localPosition() + (glm::mix(e.prevPos, e.curPos, alpha) - e.curPos);
            const Quat rot = glm::normalize(glm::slerp(e.prevRot, e.curRot, alpha) * glm::inverse(e.curRot) *
                                            n->localRotation());
            e.keptPos = n->localPosition_;  // put back bit for bit by restore
            e.keptRot = n->localRotation_;
            n->localPosition_ = pos;
            n->localRotation_ = rot;
            n->moved();
            e.applied = true;
        }
        e.shown = n->position();
    }
    if (lost) prune();
}

void PoseInterpolation::restore() {
    for (Entry& e : entries_) {
        if (!e.applied) continue;
        e.applied = false;
        if (Node* n = e.node.get()) {
            n->localPosition_ = e.keptPos;
            n->localRotation_ = e.keptRot;
            n->moved();
        }
    }
}

Vec3 PoseInterpolation::shownPosition(const Node& node) const {
    const Entry* e = find(node);
    return e ? e->shown : node.position();
}

}  // namespace gloam
