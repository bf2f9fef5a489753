/*
 * Implements the scene tree: ownership, activation, lookup and transforms. A parent owns its
 * children through children_, while parent_ is a plain back pointer. Only local position, rotation
 * and scale are stored; world values are derived by walking up, and the world matrix is cached
 * until moved() marks it stale, so whatever writes a local value must call moved() afterwards.
 * Active state flows the other way, from parent to children, and changes are reported to the
 * World.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/World.h"

namespace gloam {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// The order is spelled out because members are destroyed in reverse order of declaration, which
// would take components_ before children_.
Node::~Node() {
    // Children first, then components, so a component's destructor still sees its node.
    children_.clear();
    components_.clear();
}

void Node::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Without a parent only the world's root can be active; a detached node just records the flag
    // until setParent attaches it.
    updateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : this == &world_->root());
}

void Node::updateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroying_;
    // Children depend on this node only through this value, so if it is unchanged the whole
    // subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Every component's state first, so the first hook already sees its siblings as they now are.
    for (auto& c : components_) c->refreshActive();
    // Index loops: a hook may add components or children.
    if (!world_->activationPaused())
        for (size_t i = 0; i < components_.size(); ++i)
            world_->componentActivation(components_[i].get(), now);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(now);
}

// A null parent means the world's root. The call does nothing if the parent is unchanged or lies
// inside this node's own subtree.
void Node::setParent(Node* parent, bool worldPositionStays) {
    if (!parent) parent = &world_->root();
    if (parent == parent_) return;
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values are read before relinking, since they are computed through parent_.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        // Ownership is moved out before the erase; erasing the slot while it still held the
        // pointer would delete this node.
        self = std::move(*it);
        siblings.erase(it);
    } else {
        // A detached node is in no children_ list, so the new parent adopts the raw pointer. It
        // must be heap allocated, and no other owner may still hold it.
        self.reset(this);
    }
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    moved();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 ps = parent->lossyScale();
        // Divides the parent's scale out axis by axis: world scale 2 under a parent of scale 4
        // gives 0.5 locally. An axis where the parent's scale is 0 keeps the world value to avoid
        // the division.
        localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z);
        moved();
    }
    // Done last, so activation hooks see the new parent and the final transform.
    updateActiveInHierarchy(parent->activeInHierarchy_);
}

Node* Node::find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/Body//Eye" finds the same node as "Body/Eye", still
        // relative to this node.
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (auto& c : n->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        n = next;
    }
    return const_cast<Node*>(n);
}

// Searches a child's whole subtree before the next sibling, so a deep match under the first child
// wins over a direct second child.
Node* Node::findChildRecursive(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name && !c->destroying_) return c.get();
        if (Node* n = c->findChildRecursive(name)) return n;
    }
    return nullptr;
}

// The root's own name is left out. A detached node gives "/" just as the root does.
std::string Node::path() const {
    if (!parent_) return "/";
    std::string p;
    for (const Node* n = this; n && n->parent_; n = n->parent_) p = "/" + n->name_ + p;
    return p;
}

int Node::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A D.
void Node::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = siblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + index, std::move(self));
}

// Builds translation * rotation * scale directly: scaling the rotation's columns applies scale
// first, and the last column holds the position.
Mat4 Node::localMatrix() const {
    Mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.0f);
    return m;
}

void Node::moved() {
    worldStale_ = true;
    // Every node below, even one already stale: a stale node's children may have been refreshed since.
    for (auto& c : children_) c->moved();
}

const Mat4& Node::localToWorldMatrix() const {
    if (worldStale_) {
        // Multiplied up the chain as ever, so a cached matrix is bit for bit the one computed afresh.
        Mat4 m = localMatrix();
        // Uses the ancestors' local matrices and leaves their caches alone, so a node can be fresh
        // below a stale parent.
        for (const Node* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
        worldMatrix_ = m;
        worldStale_ = false;
    }
    return worldMatrix_;
}

Mat4 Node::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Goes through the parent's matrix because a node's own rotation and scale do not affect where it
// stands.
Vec3 Node::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f));
}

void Node::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
    moved();
}

Quat Node::rotation() const {
    Quat q = localRotation_;
    for (const Node* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Solves parent * local = q for local, so the parent's inverse goes on the left.
void Node::setRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    moved();
}

// A plain product per axis that ignores rotation, so it is only approximate when an unevenly
// scaled parent has rotated children.
Vec3 Node::lossyScale() const {
    Vec3 s = localScale_;
    for (const Node* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Node::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Node::transformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Node::inverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

// A Self offset is rotated but not scaled: one unit forward is one world unit whatever the node's
// scale.
void Node::translate(const Vec3& d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Node::rotate(const Vec3& e, Space space) {
    // Multiplying on the right turns about the node's own axes; the world case multiplies on the
    // left.
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * eulerToQuat(e));
        moved();
    } else
        setRotation(eulerToQuat(e) * rotation());
}

void Node::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 f = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    Vec3 r = glm::cross(worldUp, f);
    // worldUp parallel to the view direction gives a zero cross product. With the default up,
    // looking straight up falls back to z and yields r = (-1, 0, 0).
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    // The columns are where x, y and z end up, matching right(), up() and forward().
    glm::mat3 m(r, u, f);
    setRotation(glm::quat_cast(m));
}

// The component gets its node and its place in components_ before the world hears of it. The
// returned pointer stays valid when the vector grows, because the component itself does not move.
Component* Node::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->node_ = this;
    components_.push_back(std::move(component));
    world_->registerComponent(c);
    return c;
}

}  // namespace gloam
