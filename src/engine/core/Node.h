#pragma once
// A scene object: name, tag, layer, active flag, transform, children and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gloam {

class World;

enum class Space { Self, World };

class Node final : public Object {
  public:
    Node(World& world, std::string name);
    ~Node() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; values outside are clamped.
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Destroy requested; the node goes away at the end of the frame.
    bool isDestroying() const { return destroying_; }
    // The asset name of the template this node was spawned from ("templates/zombie"); empty for nodes built
    // by hand or straight from a scene file. Lets game code spawn another copy of itself.
    const std::string& templateName() const { return templateName_; }
    void setTemplateName(std::string name) { templateName_ = std::move(name); }

    // Hierarchy. The world's root node is the parent of every scene root node.
    Node* parent() const { return parent_; }
    void setParent(Node* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // A relative path of child names, "Body/Eye"; empty string is this node.
    Node* find(std::string_view relativePath) const;
    Node* findChildRecursive(std::string_view name) const;
    // Absolute path from the world root, "/HUD/Canvas".
    std::string path() const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    // Transform: local values relative to the parent, world values derived.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        moved();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        moved();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        moved();
    }
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = eulerToQuat(e);
        moved();
    }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(eulerToQuat(e)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Asks the cache for what a walk up the tree reads (parent and local transform), ahead of the visit.
    void prefetchTransform() const {
        __builtin_prefetch(&parent_);
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&localScale_);
    }

    Mat4 localMatrix() const;
    // Kept from one call to the next until this node or one above it moves: most of a level never does.
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    // Turns forward towards target, keeping worldUp as up where possible.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // Depth first, this node included; inactive nodes are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }

  private:
    friend class World;
    friend class PoseInterpolation;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    void updateActiveInHierarchy(bool parentActive);
    // The local transform or the parent changed: the world matrices of this node and all below are stale.
    void moved();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templateName_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once attached under an active parent
    bool destroying_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    mutable Mat4 worldMatrix_{1.0f};
    mutable bool worldStale_ = true;
};

}  // namespace gloam
