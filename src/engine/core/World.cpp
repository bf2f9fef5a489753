#include "engine/core/World.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/LifecycleAssert.h"
#include "engine/core/Log.h"
#include "engine/core/SmallSort.h"

namespace gloam {

namespace {
World* g_current = nullptr;

// Makes a world current for the duration of its frame, so nested worlds in tests stay separate.
struct CurrentScope {
    World* previous;
    explicit CurrentScope(World* w) : previous(g_current) { g_current = w; }
    ~CurrentScope() { g_current = previous; }
};
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

World* World::current() {
    return g_current;
}

World::World(std::filesystem::path assetRoot)
    : root_(std::make_unique<Node>(*this, "")), assets_(std::move(assetRoot)), scheduler_(time_) {
    root_->activeInHierarchy_ = true;
    scenes_ = std::make_unique<SceneManager>(*this);
    previousCurrent_ = g_current;
    g_current = this;
}

World::~World() {
    CurrentScope scope(this);
    unloadAll();
    // Nodes made outside any scene (tests, tools) hang under the root too: they get their hooks here, not
    // from their destructors.
    while (!root_->children_.empty()) destroyNow(root_->children_.back().get());
    GLOAM_LIFECYCLE_ASSERT(awakeCount_ == destroyCount_, "every awake is paired with one onDestroy");
    scheduler_.stopAll();
    systems_.clear();
    hookDepthGuard_ = true;  // from here on only destructors run
    root_.reset();
    g_current = previousCurrent_ == this ? nullptr : previousCurrent_;
}

Node* World::createNode(std::string name, Node* parent) {
    if (!parent) parent = root_.get();
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* n = node.get();
    n->parent_ = parent;
    parent->children_.push_back(std::move(node));
    n->updateActiveInHierarchy(parent->activeInHierarchy_);
    return n;
}

Node* World::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Node* parent) {
    CurrentScope scope(this);
    return SceneLoader::instantiate(*this, tmpl, parent, &position, &rotation);
}

Node* World::instantiate(const Template& tmpl, Node* parent) {
    CurrentScope scope(this);
    return SceneLoader::instantiate(*this, tmpl, parent, nullptr, nullptr);
}

void World::destroy(Node* node, float delay) {
    if (!node || node == root_.get()) return;
    if (delay > 0.0f) {
        timedDestroy_.push_back({node, time_.time() + delay});
        return;
    }
    pendingDestroy_.push_back(Ref<Object>(node));
}

void World::destroy(Component* component) {
    if (component) pendingDestroy_.push_back(Ref<Object>(component));
}

Node* World::find(std::string_view path) const {
    return root_->find(path);
}

static void collectTagged(const Node& n, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
    for (auto& c : n.children()) {
        if (!c->activeInHierarchy() || c->isDestroying()) continue;
        if (c->compareTag(tag)) {
            out.push_back(c.get());
            if (firstOnly) return;
        }
        collectTagged(*c, tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

Node* World::findWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    collectTagged(*root_, tag, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Node*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    collectTagged(*root_, tag, out, false);
    return out;
}

void World::registerComponent(Component* c) {
    c->serial_ = ++componentSerial_;
    components_.push_back(c);
    updaters_.push_back(c);
    fixedUpdaters_.push_back(c);
    lateUpdaters_.push_back(c);
    if (c->node_->activeInHierarchy_ && !activationPaused()) componentActivation(c, true);
}

void World::componentActivation(Component* c, bool active) {
    if (c->destroying_) return;
    GLOAM_LIFECYCLE_ASSERT(!hookDepthGuard_, "no hook runs inside a destructor");
    if (active) {
        if (!c->awoken_) {
            c->awoken_ = true;
            c->refreshActive();
            ++awakeCount_;
            pendingStart_.push_back(c);
            c->awake();
        }
        // awake may have switched things off again.
        if (c->enabled_ && !c->enabledCalled_ && c->node_->activeInHierarchy_) {
            c->enabledCalled_ = true;
            c->onEnable();
        }
    } else {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        if (c->routineCount_ > 0) scheduler_.stopOwnedBy(c);
    }
}

void World::wake(Node& node) {
    if (!node.activeInHierarchy_ || node.destroying_) return;
    for (size_t i = 0; i < node.components_.size(); ++i) componentActivation(node.components_[i].get(), true);
    for (size_t i = 0; i < node.children_.size(); ++i) wake(*node.children_[i]);
}

void World::destroyComponentNow(Component* c) {
    if (c->destroying_) return;
    GLOAM_LIFECYCLE_ASSERT(!hookDepthGuard_, "no hook runs inside a destructor");
    // Marked first, so a hook that destroys it again (or looks it up) sees it going.
    c->destroying_ = true;
    c->refreshActive();
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    if (c->awoken_) {
        ++destroyCount_;
        c->onDestroy();
    }
    if (c->routineCount_ > 0) scheduler_.stopOwnedBy(c);
    componentsDirty_ = true;
}

static void collectSubtree(Node& n, std::vector<Node*>& order) {
    order.push_back(&n);
    for (auto& c : n.children()) collectSubtree(*c, order);
}

void World::destroyNow(Node* node) {
    if (!node || node == root_.get() || node->destroying_) return;
    // onDisable and onDestroy may create children or components under the dying node: they are woken like
    // any newcomer, so they get their own hooks in the next pass. Repeat until a pass finds nothing new.
    std::vector<Node*> subtree;
    for (bool found = true; found;) {
        found = false;
        subtree.clear();
        collectSubtree(*node, subtree);
        for (Node* n : subtree) n->destroying_ = true;
        for (Node* n : subtree)
            for (size_t i = 0; i < n->components_.size(); ++i) {
                Component* c = n->components_[i].get();
                if (c->destroying_) continue;
                destroyComponentNow(c);
                found = true;
            }
    }
    eraseDestroyed();
    Node* parent = node->parent_;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [node](auto& c) { return c.get() == node; });
    if (it == siblings.end()) return;
    std::unique_ptr<Node> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
}

void World::flushDestroys() {
    for (auto it = timedDestroy_.begin(); it != timedDestroy_.end();) {
        if (!it->node) {
            it = timedDestroy_.erase(it);
        } else if (time_.time() >= it->at) {
            pendingDestroy_.push_back(Ref<Object>(it->node.get()));
            it = timedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    // Destroying may run onDestroy hooks that destroy more: loop until nothing is pending.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* n = dynamic_cast<Node*>(o)) {
                destroyNow(n);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                destroyComponentNow(c);
                eraseDestroyed();
                auto& list = c->node_->components_;
                std::erase_if(list, [c](auto& p) { return p.get() == c; });
            }
        }
    }
    if (componentsDirty_) eraseDestroyed();
    if (hookListsStale_) {
        std::erase_if(updaters_, [](Component* c) { return !(c->hooks_ & Component::kUpdateHook); });
        std::erase_if(fixedUpdaters_,
                      [](Component* c) { return !(c->hooks_ & Component::kFixedUpdateHook); });
        std::erase_if(lateUpdaters_, [](Component* c) { return !(c->hooks_ & Component::kLateUpdateHook); });
        hookListsStale_ = false;
    }
}

void World::eraseDestroyed() {
    const auto gone = [](Component* c) { return c->destroying_; };
    std::erase_if(components_, gone);
    std::erase_if(pendingStart_, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(lateUpdaters_, gone);
    componentsDirty_ = false;
}

template <uint8_t Hook, void (Component::*Fn)()>
void World::runHook(std::vector<Component*>& list) {
    // Index loop: a hook may add components, which join the end and are met in this same pass.
    // The components lie scattered in memory and most hooks are short: ask for a few ahead, so their
    // fetches overlap instead of each one waiting in turn.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < std::min(kAhead, list.size()); ++i) __builtin_prefetch(list[i]);
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead]);
        if (c->started_ && c->isActiveAndEnabled() && (c->hooks_ & Hook)) (c->*Fn)();
    }
}

void World::startPending() {
    if (pendingStart_.empty()) return;
    // In creation order, as the components were made; a start may create components, which join the end
    // of the list and start in this same pass (index loop).
    insertionSort(pendingStart_.begin(), pendingStart_.end(),
                  [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    size_t kept = 0;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->destroying_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_[kept++] = c;  // starts once it is enabled and active
            continue;
        }
        c->started_ = true;
        c->start();
    }
    pendingStart_.resize(kept);
}

void World::unloadAll() {
    for (auto& [t, s] : systems_) s->sceneUnloading(*this);
    while (!root_->children_.empty()) destroyNow(root_->children_.back().get());
    timedDestroy_.clear();
    pendingDestroy_.clear();
}

void World::runFixedStep() {
    time_.inFixedStep_ = true;
    // Whatever the previous step's callbacks spawned starts before it sees its first step.
    startPending();
    interpolation_.beforeStep();
    runHook<Component::kFixedUpdateHook, &Component::fixedUpdate>(fixedUpdaters_);
    for (auto& [t, s] : systems_) s->fixedStep(*this, time_.fixedDeltaTime_);
    interpolation_.afterStep();
    time_.inFixedStep_ = false;
    time_.fixedTime_ += time_.fixedDeltaTime_;
}

void World::frame(double realDelta) {
    CurrentScope scope(this);
    struct InFrame {
        Time& t;
        explicit InFrame(Time& time) : t(time) { t.inFrame_ = true; }
        ~InFrame() { t.inFrame_ = false; }
    } inFrame(time_);
    EventLog::instance().setFrame(time_.frameCount_);
    scenes_->processPending();

    const float unscaled = static_cast<float>(std::clamp(realDelta, 0.0, double(time_.maximumDeltaTime_)));
    time_.unscaledDeltaTime_ = unscaled;
    time_.deltaTime_ = unscaled * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    time_.realTime_ += std::max(0.0, realDelta);

    // A component never meets a fixed step or a contact before its start, even in the frame it was loaded.
    startPending();
    time_.fixedAccumulator_ += time_.deltaTime_;
    int steps = 0;
    while (time_.fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime_ && time_.timeScale_ > 0.0f) {
        if (steps == kMaxFixedStepsPerFrame) {
            // Slow down rather than spiral: drop the time we cannot catch up on.
            time_.fixedAccumulator_ = 0;
            break;
        }
        runFixedStep();
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        ++steps;
    }

    input_.sample(*this, time_.frameCount_);

    startPending();
    runHook<Component::kUpdateHook, &Component::update>(updaters_);
    scheduler_.resumeFrame();
    for (auto& [t, s] : systems_) s->frameUpdate(*this, time_.deltaTime_);
    runHook<Component::kLateUpdateHook, &Component::lateUpdate>(lateUpdaters_);
    // Drawn between the last two steps, put back at once: nothing after this sees the drawn pose.
    interpolation_.apply(static_cast<float>(time_.fixedAccumulator_ / time_.fixedDeltaTime_));
    for (auto& [t, s] : systems_) s->render(*this);
    interpolation_.restore();
    scheduler_.resumeEndOfFrame();
    flushDestroys();
    ++time_.frameCount_;
}

}  // namespace gloam
