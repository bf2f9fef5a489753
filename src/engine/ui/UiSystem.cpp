/*
 * Turns queued pointer events, scripted gestures and key or pad input into calls on UI handlers,
 * and draws the canvases through the painter. frameUpdate handles the queued input, then moves the
 * focus and advances fades; render places the world pins and draws afterwards. Both halves rest on
 * collect, which flattens the canvases into a back-to-front list of graphics with screen
 * rectangles: drawing walks it forwards and hit testing backwards, so what is seen on top is what
 * takes the press. Handlers may destroy nodes or clear the pointer map, so code that runs after a
 * delivery looks its state up again instead of trusting earlier references.
 */
#include "engine/ui/UiSystem.h"

#include <cstdio>

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SmallSort.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/WorldPin.h"

namespace gloam {

namespace {

// Screen pixels a pressed pointer must move before a drag begins, so a tap with a shaky finger stays a click.
constexpr float kDragThreshold = 8.0f;
// The one pointer that hovers without a press and keeps its state after a release; handle() erases
// the others once they go up.
constexpr int64_t kMouse = -1;

bool hasHandler(const Node& n) {
    for (auto& c : n.components())
        if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Calls fn on every live handler of the node; the list is taken first because handlers may add or destroy.
template <class Fn>
void deliver(Node* target, Fn&& fn) {
    // Each reference is checked again just before its call, so a handler that an earlier one
    // destroyed or disabled is skipped.
    if (!target) return;
    std::vector<Ref<Component>> list;
    for (auto& c : target->components())
        if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) list.emplace_back(c.get());
    for (auto& r : list)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<PointerHandler*>(c));
}

// Appends the node's graphics before those of its children, and children in their order, so later
// items lie on top. Rectangles leave here in screen pixels: at scale 2 a canvas rectangle at (10,
// 5) sized 100 x 40 becomes (20, 10) sized 200 x 80. The pixel scale is made positive because a
// negative node scale only mirrors.
void visit(const Node& n, const UiFrame& f, float scale, bool isRoot, std::vector<UiDrawItem>& out) {
    // The tree's nodes and components lie all over the heap and have left the caches since the last frame:
    // asking for this node's components and its children up front lets those fetches overlap.
    for (auto& c : n.components()) __builtin_prefetch(c.get());
    for (auto& child : n.children()) child->prefetchTransform();
    // A disabled nested canvas hides its whole subtree. The root is exempt because collect() has
    // already checked it.
    if (!isRoot)
        if (const auto* nested = n.getComponent<Canvas>(); nested && !nested->enabled()) return;
    for (auto& c : n.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            out.push_back({g, f.canvasRect().scaled(scale), glm::abs(f.scale) * scale});
    for (auto& child : n.children())
        if (child->activeInHierarchy() && !child->isDestroying())
            visit(*child, ui::childFrame(f, *child), scale, false, out);
}

}  // namespace

// Canvases that were enabled before this system existed could not register themselves, so they are
// gathered here. The given size holds only until syncTarget finds a target or a render system to
// take one from.
UiSystem::UiSystem(World& world, int width, int height) : world_(world) {
    setScreenSize(width, height);
    syncTarget();
    for (Canvas* c : world.findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) addCanvas(c);
}

UiSystem::~UiSystem() = default;

// Null goes back to drawing into the display's frame.
void UiSystem::setTarget(Raster* target) {
    chosen_ = target;
    syncTarget();
}

// At least 1 x 1, so a window reported with no area still gives the layout a positive size.
void UiSystem::setScreenSize(int width, int height) {
    screen_ = Vec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
}

// Lets layout code ask for a size in a world without a UiSystem; it then gets 1280 x 720.
Vec2 UiSystem::screenSizeOf(const World& world) {
    if (const auto* ui = world.system<UiSystem>()) return ui->screenSize();
    return {1280.0f, 720.0f};
}

// A target chosen through setTarget wins over the display's frame. It runs in both frameUpdate and
// render, so a target that was resized or swapped in between is followed. Without a valid target
// the size comes from the render system, so layout and input go on with nothing drawn; with
// neither, the last size stays. The painter is made on the first valid target and then kept with
// its caches.
void UiSystem::syncTarget() {
    RenderSystem* rs = world_.system<RenderSystem>();
    target_ = chosen_ ? chosen_ : (rs && rs->display() ? &rs->display()->frame() : nullptr);
    if (target_ && target_->valid()) {
        if (!painter_) painter_ = std::make_unique<UiPainter>();
        setScreenSize(target_->width(), target_->height());
    } else if (rs) {
        setScreenSize(rs->screenWidth(), rs->screenHeight());
    }
}

void UiSystem::addCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::removeCanvas(Canvas* canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

void UiSystem::addSelectable(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end())
        selectables_.push_back(s);
}

void UiSystem::addPin(WorldPin* p) {
    if (std::find(pins_.begin(), pins_.end(), p) == pins_.end()) pins_.push_back(p);
}

void UiSystem::removePin(WorldPin* p) {
    pins_.erase(std::remove(pins_.begin(), pins_.end(), p), pins_.end());
}

void UiSystem::removeSelectable(Selectable* s) {
    selectables_.erase(std::remove(selectables_.begin(), selectables_.end(), s), selectables_.end());
    // Requests whose element has died are dropped in the same pass.
    std::erase_if(pendingFocus_, [s](const Ref<Selectable>& r) { return !r || r.get() == s; });
}

Selectable* UiSystem::focused() const {
    return focused_.get();
}

// Only queues the wish. followDefaultFocus grants it in a later navigate(), once the element can
// be reached, so it may be asked for before the element is laid out or while a panel covers it.
void UiSystem::requestFocus(Selectable* s) {
    for (const Ref<Selectable>& r : pendingFocus_)
        if (r.get() == s) return;
    pendingFocus_.emplace_back(s);
}

// One entry for each graphic: a second would advance its fade twice a frame.
void UiSystem::addFading(Graphic* g) {
    for (auto& r : fading_)
        if (r.get() == g) return;
    fading_.emplace_back(g);
}

void UiSystem::setOpenDropdown(Dropdown* d) {
    Dropdown* old = openDropdown_.get();
    if (old == d) return;
    // Set before the old list is hidden, so anything hide() triggers already sees the new one as
    // open. Passing null only forgets the old list and does not hide it.
    openDropdown_ = d;
    // One list open at a time: opening another closes the first.
    if (old && d && old->isShown()) old->hide();
}

Dropdown* UiSystem::openDropdown() const {
    return openDropdown_.get();
}

std::vector<UiDrawItem> UiSystem::collect() const {
    std::vector<UiDrawItem> out;
    collect(out);
    return out;
}

// Starts only from active canvases that are their own root; nested ones are reached by visit()
// through their parents and would otherwise be listed twice. The root list is a scratch member
// that keeps its capacity between calls, so two threads must not collect at once even though the
// method is const.
void UiSystem::collect(std::vector<UiDrawItem>& out) const {
    out.clear();
    std::vector<Canvas*>& roots = rootsScratch_;
    roots.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !c->node().isDestroying() && ui::rootCanvasOf(c->node()) == c)
            roots.push_back(c);
    // Lower sortOrder comes first, so higher canvases are drawn later and are hit first.
    insertionSort(roots.begin(), roots.end(),
                  [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : roots) {
        // The root rectangle is the screen in canvas units: 1920 x 1080 at scale 1.5 gives 1280 x
        // 720. visit() multiplies by the same scale to get back to pixels.
        const float scale = c->scaleFor(screen_);
        UiFrame f;
        f.rect = {Vec2(0.0f), screen_ / scale};
        visit(c->node(), f, scale, true, out);
    }
}

// The last item drawn that contains the point wins. Graphics with raycastTarget off let the
// pointer through to what lies behind them.
Graphic* UiSystem::raycast(const Vec2& position) const {
    const std::vector<UiDrawItem> items = collect();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->graphic->raycastTarget && it->screenRect.contains(position)) return it->graphic;
    return nullptr;
}

// Climbs from the hit graphic to the nearest node with a live handler, so a press on a button's
// caption reaches the button. Only the top-most graphic is tried: a plain panel without a handler
// on its way up blocks what is behind it, and the result is null.
Node* UiSystem::handlerNodeAt(const Vec2& position) const {
    Graphic* g = raycast(position);
    if (!g) return nullptr;
    for (Node* n = &g->node(); n && n != &world_.root(); n = n->parent()) {
        if (hasHandler(*n)) return n;
        // The root canvas ends the climb, after its own handlers were looked for. The second test
        // is needed because a node without a Canvas would otherwise match a null root.
        if (ui::rootCanvasOf(*n) == n->getComponent<Canvas>() && n->getComponent<Canvas>()) break;
    }
    return nullptr;
}

// Gives positions in screen pixels and in units of the target's root canvas: at canvas scale 2 a
// delta of 10 pixels is 5 units. Without a target on a canvas the event's default scale is used.
PointerEvent UiSystem::makeEvent(int64_t id, const PointerState& st, Node* target, const Vec2& delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.button = st.button;
    e.position = st.position;
    e.delta = delta;
    e.pressPosition = st.pressPosition;
    e.dragging = st.dragging;
    e.target = target;
    if (target)
        if (Canvas* c = ui::rootCanvasOf(*target)) e.canvasScale = c->scaleFor(screen_);
    e.canvasPosition = e.position / e.canvasScale;
    e.canvasDelta = e.delta / e.canvasScale;
    return e;
}

// The pointer calls only queue; handlers run later, from frameUpdate, in the order the events came
// in.
void UiSystem::pointerDown(int64_t id, const Vec2& position, int button) {
    queue_.push_back({PointerInput::Down, id, position, button});
}

void UiSystem::pointerMove(int64_t id, const Vec2& position) {
    queue_.push_back({PointerInput::Move, id, position, 0});
}

void UiSystem::pointerUp(int64_t id, const Vec2& position, int button) {
    queue_.push_back({PointerInput::Up, id, position, button});
}

// Exit is delivered before enter, and both get the same event, whose target is the new node, or
// the old one when the pointer leaves for nothing. The state is updated and the event built before
// the first delivery, because a handler may clear the pointer map and take st with it.
void UiSystem::setHover(int64_t id, PointerState& st, Node* target) {
    Node* old = st.hover.get();
    if (old == target) return;
    st.hover = target;
    const PointerEvent e = makeEvent(id, st, target ? target : old, Vec2(0.0f));
    deliver(old, [&](PointerHandler& h) { h.onPointerExit(e); });
    deliver(target, [&](PointerHandler& h) { h.onPointerEnter(e); });
}

void UiSystem::handle(const PointerInput& in) {
    setFocus(nullptr);  // a pointer in use takes over from keyboard navigation
    PointerState& st = pointers_[in.id];
    const Vec2 delta = in.position - st.position;
    switch (in.kind) {
        case PointerInput::Down: {
            // The made-up release uses the last known position and button. The new press then
            // starts over from the top, because the release erases the state of pointers other
            // than the mouse and st would dangle.
            if (st.down) {  // a press never released ends first
                handle({PointerInput::Up, in.id, st.position, st.button});
                handle(in);
                return;
            }
            st.down = true;
            st.button = in.button;
            st.position = st.pressPosition = in.position;
            st.dragging = st.noThreshold = st.swallowed = false;
            st.listItem = -1;
            // An open list is drawn over everything else, so it gets the press first. Only the row
            // is remembered here; it is chosen on release.
            if (Dropdown* d = openDropdown_.get()) {
                const std::vector<UiRect> items = d->itemRects();
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].contains(in.position)) {
                        st.listItem = static_cast<int>(i);
                        return;
                    }
                // A press beside an open list closes it and does nothing else, as players expect.
                d->hide();
                // Makes the moves and the release of this press do nothing, so the element below
                // the list gets no stray drag or click.
                st.swallowed = true;
                return;
            }
            Node* target = handlerNodeAt(in.position);
            setHover(in.id, st, target);
            // Handlers may change the pointer map (a scene change clears it): look the state up again.
            auto it = pointers_.find(in.id);
            // With no target the press stays empty while the pointer counts as down, so later
            // moves and the release deliver nothing.
            if (it == pointers_.end() || !target) return;
            PointerState& s = it->second;
            s.press = target;
            // One handler that opts out of the threshold is enough to lift it for the whole node.
            deliver(target,
                    [&](PointerHandler& h) { s.noThreshold = s.noThreshold || !h.useDragThreshold(); });
            const PointerEvent e = makeEvent(in.id, s, target, Vec2(0.0f));
            deliver(target, [&](PointerHandler& h) { h.onPointerDown(e); });
            return;
        }
        case PointerInput::Move: {
            st.position = in.position;
            if (!st.down) {
                if (in.id == kMouse) setHover(in.id, st, handlerNodeAt(in.position));
                return;
            }
            Node* target = st.press.get();
            // Presses that hit nothing, closed a list or landed on a list row never become drags.
            if (!target || st.swallowed || st.listItem >= 0) return;
            if (!st.dragging) {
                // Measured from the press, not from the last move. Pressed at x = 100, a move to
                // 106 is 6 pixels and does nothing; a move on to 109 is 9 and begins the drag. Its
                // delta is only the last 3 pixels, so a handler that wants the full way compares
                // position with pressPosition.
                const float moved = glm::length(in.position - st.pressPosition);
                if (st.noThreshold ? moved > 0.0f : moved >= kDragThreshold) {
                    st.dragging = true;
                    const PointerEvent e = makeEvent(in.id, st, target, delta);
                    deliver(target, [&](PointerHandler& h) { h.onBeginDrag(e); });
                }
            }
            // onBeginDrag may have cleared the map or ended this press, so onDrag goes out only if
            // the same press is still dragging. The move that begins a drag delivers both calls.
            auto it = pointers_.find(in.id);
            if (it != pointers_.end() && it->second.dragging && target == it->second.press.get()) {
                const PointerEvent e = makeEvent(in.id, it->second, target, delta);
                deliver(target, [&](PointerHandler& h) { h.onDrag(e); });
            }
            return;
        }
        case PointerInput::Up: {
            st.position = in.position;
            if (!st.down) return;
            // The press is copied to locals and cleared before handlers run, so cancelPointers
            // called from one of them does not release it a second time.
            st.down = false;
            const int item = st.listItem;
            const bool swallowed = st.swallowed;
            st.listItem = -1;
            st.swallowed = false;
            Node* target = st.press.get();
            st.press.reset();
            const bool wasDragging = st.dragging;
            if (item >= 0) {
                if (Dropdown* d = openDropdown_.get()) {
                    const std::vector<UiRect> items = d->itemRects();
                    // The release must be on the row that was pressed. Sliding off it picks
                    // nothing and leaves the list open.
                    if (item < static_cast<int>(items.size()) && items[item].contains(in.position)) {
                        // hide() may destroy the dropdown; the reference tells whether it is still
                        // there. The value is set after the list has closed.
                        Ref<Dropdown> keep(d);
                        d->hide();
                        if (keep) keep->setValue(item);
                    }
                }
            } else if (!swallowed && target) {
                const PointerEvent e = makeEvent(in.id, st, target, delta);
                deliver(target, [&](PointerHandler& h) { h.onPointerUp(e); });
                // A click needs the release to land on the node that was pressed, tested after
                // onPointerUp so that changes made there count. A drag that ends on its own node
                // gets a click too, with dragging set in the event so handlers can tell. The order
                // is up, click, end of drag.
                if (handlerNodeAt(in.position) == target)
                    deliver(target, [&](PointerHandler& h) { h.onPointerClick(e); });
                if (wasDragging) deliver(target, [&](PointerHandler& h) { h.onEndDrag(e); });
            }
            // handlers may have started a new press on this pointer (a scene change cleared the map, say)
            auto it = pointers_.find(in.id);
            if (it == pointers_.end()) return;
            it->second.dragging = false;
            if (in.id == kMouse) {
                setHover(in.id, it->second, handlerNodeAt(in.position));
            } else {
                // A lifted finger hovers over nothing. The erase goes by id because the exit
                // handlers may already have removed the entry.
                setHover(in.id, it->second, nullptr);
                pointers_.erase(in.id);
            }
            return;
        }
    }
}

// Ends the presses in progress without a click: their targets get onPointerUp and, if dragging,
// onEndDrag. A press on a list row is forgotten without choosing it.
void UiSystem::cancelPointers() {
    for (auto& [id, st] : pointers_) {
        if (!st.down) continue;
        st.down = false;
        Node* target = st.press.get();
        st.press.reset();
        if (target && !st.swallowed && st.listItem < 0) {
            const PointerEvent e = makeEvent(id, st, target, Vec2(0.0f));
            deliver(target, [&](PointerHandler& h) { h.onPointerUp(e); });
            if (st.dragging) deliver(target, [&](PointerHandler& h) { h.onEndDrag(e); });
        }
        st.dragging = false;
        st.listItem = -1;
        st.swallowed = false;
    }
}

// Finds the centre of the node in screen pixels and warns when a press there would not reach it.
// It fails only for a node off any canvas or inactive; a covered node still gives true, so the
// script presses whatever a player would have pressed there.
bool UiSystem::scriptPress(Node& node, const char* verb, Vec2& at) {
    if (!ui::rootCanvasOf(node)) {
        logWarning(std::string(verb) + " " + node.path() + ": not on a canvas, nothing pressed");
        return false;
    }
    if (!node.activeInHierarchy()) {
        logWarning(std::string(verb) + " " + node.path() + ": the element is inactive, nothing pressed");
        return false;
    }
    const ui::Placement p = ui::placementOf(node);
    at = p.frame.canvasRect().scaled(p.canvasScale).center();
    Node* hit = handlerNodeAt(at);
    bool related = false;
    // A hit inside the node or on one of its ancestors counts as reaching it: for a caption named
    // by a script, the button around it takes the press.
    for (Node* n = hit; n && !related; n = n->parent()) related = n == &node;
    for (Node* n = &node; n && !related; n = n->parent()) related = n == hit;
    if (!hit) {
        char where[64];
        std::snprintf(where, sizeof where, "(%.0f, %.0f)", at.x, at.y);
        logWarning(std::string(verb) + " " + node.path() + ": nothing under the pointer at " + where +
                   " takes a press, this element included");
    } else if (!related) {
        logWarning(std::string(verb) + " " + node.path() + ": the press lands on " + hit->path() +
                   ", which covers it");
    }
    return true;
}

// The press is stamped with this frame and the release with the next. frameUpdate takes due steps
// in list order, so the press comes first even if both have come due by then. Each gesture gets a
// pointer id of its own and so starts from fresh state.
bool UiSystem::scriptClick(Node& node) {
    Vec2 at;
    if (!scriptPress(node, "click", at)) return false;
    const int64_t id = nextScriptPointer_++;
    const uint64_t f = world_.time().frameCount();
    scripted_.push_back({f, {PointerInput::Down, id, at, 0}});
    scripted_.push_back({f + 1, {PointerInput::Up, id, at, 0}});
    return true;
}

// Takes raw screen pixels and checks nothing, so it can land on empty space.
void UiSystem::scriptTap(const Vec2& pixels) {
    const int64_t id = nextScriptPointer_++;
    const uint64_t f = world_.time().frameCount();
    scripted_.push_back({f, {PointerInput::Down, id, pixels, 0}});
    scripted_.push_back({f + 1, {PointerInput::Up, id, pixels, 0}});
}

bool UiSystem::scriptDrag(Node& node, const Vec2& canvasDelta, int steps) {
    Vec2 at;
    if (!scriptPress(node, "drag", at)) return false;
    // At least one step, which also keeps the division below from being by zero.
    steps = std::max(1, steps);
    const Canvas* c = ui::rootCanvasOf(node);
    // The delta is given in canvas units. For (100, 0) at scale 2 with 4 steps the pointer moves
    // 200 pixels: to 50, 100, 150 and 200 on the four frames after the press, with the release one
    // frame later.
    const Vec2 d = canvasDelta * c->scaleFor(screen_);
    const int64_t id = nextScriptPointer_++;
    const uint64_t f = world_.time().frameCount();
    scripted_.push_back({f, {PointerInput::Down, id, at, 0}});
    for (int i = 1; i <= steps; ++i)
        scripted_.push_back(
            {f + static_cast<uint64_t>(i), {PointerInput::Move, id, at + d * (float(i) / float(steps)), 0}});
    scripted_.push_back({f + static_cast<uint64_t>(steps) + 1, {PointerInput::Up, id, at + d, 0}});
    return true;
}

void UiSystem::scriptJoystick(const Vec2& value) {
    scriptedJoystick_ = value;
    applyScriptedJoystick();
}

// Runs each frame after the pointer events, so a scripted value overrides what they did to the
// stick. A value other than zero is held until replaced; zero is applied once and then gives the
// stick back. With no joystick in the world the value waits for one.
void UiSystem::applyScriptedJoystick() {
    if (!scriptedJoystick_) return;
    if (Joystick* j = world_.findObjectOfType<Joystick>()) {
        j->setInput(*scriptedJoystick_);
        j->moveHandleToInput();
        if (*scriptedJoystick_ == Vec2(0.0f)) scriptedJoystick_.reset();
    }
}

void UiSystem::frameUpdate(World& world, float) {
    syncTarget();
    const uint64_t frame = world.time().frameCount();
    // Scripted pointer steps that are due join the queue after the back ends' events of this frame.
    // In order, in place: std::stable_partition would ask for a buffer every frame.
    size_t kept = 0;
    // With steps due at frames 10, 11, 10 and the frame at 10, the first and third are queued in
    // that order and the second moves to slot 0.
    for (size_t i = 0; i < scripted_.size(); ++i) {
        if (scripted_[i].frame <= frame)
            queue_.push_back(scripted_[i].input);
        else if (kept++ != i)
            scripted_[kept - 1] = std::move(scripted_[i]);
    }
    scripted_.erase(scripted_.begin() + static_cast<std::ptrdiff_t>(kept), scripted_.end());

    // Handlers may queue more input; it waits for the next frame.
    std::vector<PointerInput>& inputs = handling_;
    inputs.clear();
    // Swapping lets both lists keep their capacity, and handlers that queue input push to queue_
    // without disturbing the loop below.
    inputs.swap(queue_);
    for (const PointerInput& in : inputs) handle(in);
    inputs.clear();
    applyScriptedJoystick();
    // After the pointers, whose use drops the focus, so a key pressed in the same frame can bring
    // it back.
    navigate(world);

    // A fade is given both times and picks its own; it stays listed while advanceFade returns
    // true.
    const float scaled = world.time().deltaTime(), unscaled = world.time().unscaledDeltaTime();
    // Compacted in place: a fade that goes on keeps its slot, and the list keeps its capacity.
    size_t still = 0;
    for (size_t i = 0; i < fading_.size(); ++i)
        if (Graphic* g = fading_[i].get(); g && g->advanceFade(scaled, unscaled)) {
            if (still != i) fading_[still] = fading_[i];
            ++still;
        }
    fading_.resize(still);
    for (Selectable* s : selectables_) s->refreshTint();
}

void UiSystem::render(World&) {
    syncTarget();
    if (!target_ || !target_->valid() || !painter_) return;
    // Here, not in the layout pass: only now do the camera and what it follows stand where they are drawn.
    for (WorldPin* p : pins_) p->place();
    // Tints again, as state may have changed since frameUpdate.
    for (Selectable* s : selectables_) s->refreshTint();
    painter_->begin(*target_);
    std::vector<UiDrawItem>& items = drawScratch_;
    // Collected after the pins were placed, or pinned elements would be drawn where they stood
    // before. The items hold plain pointers to graphics and serve only this frame.
    collect(items);
    for (const UiDrawItem& item : items) item.graphic->draw(*painter_, item);
    // Drawn after all items, so no neighbour covers the ring; an open list still goes over it.
    if (Selectable* f = focused_.get())
        for (const UiDrawItem& item : items)
            if (item.graphic == f->targetGraphic.get()) drawFocusRing(*painter_, item);
    if (Dropdown* d = openDropdown_.get()) {
        if (d->isShown() && d->isActiveAndEnabled())
            drawDropdownList(*painter_, *d);
        else
            openDropdown_.reset();
    }
    painter_->end();
}

void UiSystem::drawFocusRing(UiPainter& painter, const UiDrawItem& item) {
    // A ring just outside the element, following its corners, so a keyboard or gamepad player sees what
    // Return would press.
    constexpr float kGap = 4, kWidth = 3;
    UiShape ring;
    // Grows the element by 7 pixels on each side: (10, 10) sized 100 x 40 becomes (3, 3) sized 114
    // x 54. The band is 3 wide inside that edge, which leaves the gap of 4. A corner radius of 8
    // at pixel scale 1.5 becomes 12 + 7 = 19, keeping the curves parallel.
    ring.rect = {item.screenRect.min - Vec2(kGap + kWidth), item.screenRect.size + Vec2(2 * (kGap + kWidth))};
    ring.color = Color(1.0f, 0.93f, 0.75f, 0.95f);
    ring.outline = kWidth;
    if (const auto* image = dynamic_cast<const Image*>(item.graphic))
        ring.cornerRadius =
            image->cornerRadius * std::min(item.pixelScale.x, item.pixelScale.y) + kGap + kWidth;
    painter.drawShape(ring);
}

void UiSystem::drawDropdownList(UiPainter& painter, Dropdown& d) {
    const std::vector<UiRect> items = d.itemRects();
    const int px = std::max(1, d.itemFontPixels());
    for (size_t i = 0; i < items.size() && i < d.options.size(); ++i) {
        UiShape bg;
        bg.rect = items[i];
        bg.color =
            static_cast<int>(i) == d.value() ? Color::lerp(d.listColor, Color::white(), 0.2f) : d.listColor;
        painter.drawShape(bg);
        TextSpec request;
        request.text = d.options[i];
        request.pixelSize = px;
        request.align = TextAnchor::MiddleLeft;
        UiRect inset = items[i];
        // The text is inset by 0.6 of the font size on both sides: at 20 pixels it starts 12 in
        // and is 24 narrower than the row, never below zero.
        inset.min.x += px * 0.6f;
        inset.size.x = std::max(0.0f, inset.size.x - px * 1.2f);
        // Each row has its own slot, since the painter caches one text for each owner and slot;
        // rows sharing one would render again whenever it is drawn.
        painter.drawText(&d, static_cast<int>(i) + 1, request, inset, d.itemTextColor);
    }
}

// Lists, in draw order, the nodes a press at their centre would really reach, each with its screen
// rectangle and caption. Several graphics can lead to the same handler, so a node already listed
// is skipped.
std::vector<UiSystem::Pressable> UiSystem::pressableElements() const {
    std::vector<Pressable> out;
    auto firstText = [](Node& root) -> std::string {
        std::vector<Node*> todo{&root};
        // Breadth first: a button's own caption sits above the texts of anything nested inside it.
        for (size_t i = 0; i < todo.size(); ++i) {
            Node* n = todo[i];
            if (!n->activeInHierarchy()) continue;
            if (auto* t = n->getComponent<Text>(); t && t->isActiveAndEnabled() && !t->text.empty())
                return t->text;
            // The list grows while it is walked, so the loop goes by index and the node pointer is
            // copied out first.
            for (auto& c : n->children()) todo.push_back(c.get());
        }
        return {};
    };
    for (const UiDrawItem& item : collect()) {
        Node* handler = nullptr;
        for (Node* n = &item.graphic->node(); n && n != &world_.root(); n = n->parent()) {
            if (hasHandler(*n)) {
                handler = n;
                break;
            }
            if (n->getComponent<Canvas>() && ui::rootCanvasOf(*n) == n->getComponent<Canvas>()) break;
        }
        if (!handler ||
            std::any_of(out.begin(), out.end(), [&](const Pressable& p) { return p.node == handler; }))
            continue;
        // A disabled button (a locked level) still catches the pointer but nothing happens: not pressable.
        const auto selectables = handler->getComponents<Selectable>();
        // A handler node without any Selectable still counts; one that has some needs at least one
        // that is interactable.
        if (!selectables.empty() && std::none_of(selectables.begin(), selectables.end(),
                                                 [](Selectable* s) { return s->isInteractable(); }))
            continue;
        const ui::Placement p = ui::placementOf(*handler);
        const UiRect rect = p.frame.canvasRect().scaled(p.canvasScale);
        if (handlerNodeAt(rect.center()) != handler) continue;
        out.push_back({handler, rect, firstText(*handler)});
    }
    return out;
}

// Keeps draw order, back to front; followDefaultFocus and pressCancel read it in reverse to prefer
// what is on top. An element is found through its target graphic, so one whose graphic is not
// drawn is not reachable.
std::vector<UiSystem::Reachable> UiSystem::reachableSelectables() const {
    std::vector<Reachable> out;
    for (const UiDrawItem& item : collect()) {
        Selectable* owner = nullptr;
        for (Selectable* s : selectables_)
            if (s->targetGraphic.get() == item.graphic) owner = s;
        if (!owner || owner->navigation == Navigation::None || !owner->isInteractable()) continue;
        // Covered by a panel in front, it is out of reach, as it is for the mouse.
        if (handlerNodeAt(item.screenRect.center()) != &owner->node()) continue;
        out.push_back({owner, item.screenRect});
    }
    return out;
}

// The old element is told before the new one, so two are never marked focused at once.
void UiSystem::setFocus(Selectable* s) {
    if (Selectable* old = focused_.get()) old->setFocused(false);
    focused_ = s;
    if (s) s->setFocused(true);
}

void UiSystem::navigate(World& world) {
    const Input& in = world.input();
    auto held = [&](int key, int padButton) {
        return in.getKey(key) || in.getKey(KeyCode::joystickButton(padButton));
    };
    // The direction held: arrows, the game controller's pad (its buttons 11 to 14: up, down, left, right) or
    // the left stick pushed well over ("Vertical" is negative upwards).
    constexpr float kStick = 0.5f;
    Vec2 hold(0.0f);
    // Later lines win, so the result is one of four directions and never a diagonal: up and right
    // held together give right.
    if (held(KeyCode::UpArrow, 11) || in.getAxis("Vertical") < -kStick) hold = {0, 1};
    if (held(KeyCode::DownArrow, 12) || in.getAxis("Vertical") > kStick) hold = {0, -1};
    if (held(KeyCode::LeftArrow, 13) || in.getAxis("Horizontal") < -kStick) hold = {-1, 0};
    if (held(KeyCode::RightArrow, 14) || in.getAxis("Horizontal") > kStick) hold = {1, 0};
    // A new direction moves at once; held, it repeats after a pause, as menus do.
    constexpr double kRepeatDelay = 0.4, kRepeatEvery = 0.15;
    const double now = world.time().realtimeSinceStartup();
    Vec2 dir(0.0f);
    // Held from time 10.0, a direction moves at 10.0, 10.4, 10.55 and so on. Letting go also
    // counts as a change, but gives no movement.
    if (hold != navHeld_) {
        dir = hold;
        navRepeatAt_ = now + kRepeatDelay;
    } else if (hold != Vec2(0.0f) && now >= navRepeatAt_) {
        dir = hold;
        navRepeatAt_ = now + kRepeatEvery;
    }
    navHeld_ = hold;
    const bool submit = in.getKeyDown(KeyCode::Return) || in.getKeyDown(KeyCode::joystickButton(0));
    const bool back = in.getKeyDown(KeyCode::Escape) || in.getKeyDown(KeyCode::joystickButton(1));
    Selectable* current = focused_.get();
    bool lost = false;
    // An element that was disabled while focused gives the focus up; lost tells followDefaultFocus
    // to look for a replacement.
    if (current && (!current->isInteractable() || current->navigation == Navigation::None)) {
        setFocus(nullptr);
        current = nullptr;
        lost = true;
    }
    // Laying out the reachable set costs a walk of the canvases: only frames that may move the focus pay it.
    const bool mayRefocus = !pendingFocus_.empty() || current || lost;
    if (dir == Vec2(0.0f) && !submit && !back && !mayRefocus) return;
    const std::vector<Reachable> reach = reachableSelectables();
    // Runs before the keys are acted on, so Return goes to an element that can be reached now and
    // not to one just covered. That is why the focus is read again below.
    followDefaultFocus(reach, lost);
    if (back && pressCancel(reach)) return;
    if (dir == Vec2(0.0f) && !submit) return;
    current = focused_.get();
    const Reachable* from = nullptr;
    for (const Reachable& r : reach)
        if (r.selectable == current) from = &r;
    if (!from) {
        // The first press shows where the focus starts (the top, then the left-most) without pressing it.
        const Reachable* best = nullptr;
        // The y axis points up, so the greatest top edge is the highest. Tops within half a pixel,
        // such as 300.0 and 299.8, count as one row, and the left-most wins.
        for (const Reachable& r : reach)
            if (!best || r.rect.max().y > best->rect.max().y + 0.5f ||
                (std::abs(r.rect.max().y - best->rect.max().y) <= 0.5f && r.rect.min.x < best->rect.min.x))
                best = &r;
        setFocus(best ? best->selectable : nullptr);
        return;
    }
    if (submit) {
        // Sent straight to the element with a default event: there is no pointer, so its position
        // means nothing.
        from->selectable->onPointerClick(PointerEvent{});
        return;
    }
    // The nearest one that way, a sideways offset counting twice its distance.
    const Reachable* best = nullptr;
    float bestScore = INFINITY;
    for (const Reachable& r : reach) {
        // Moving right from (0, 0), an element at (100, 0) scores 100 and one at (60, 30) scores
        // 60 + 2 * 30 = 120, so the first wins although the second is nearer. Elements not more
        // than a pixel ahead are left out; if none remain, the focus stays where it is.
        const Vec2 d = r.rect.center() - from->rect.center();
        const float along = glm::dot(d, dir);
        if (r.selectable == current || along <= 1.0f) continue;
        const float score = along + 2.0f * std::abs(d.x * dir.y - d.y * dir.x);
        if (score < bestScore) bestScore = score, best = &r;
    }
    if (best) setFocus(best->selectable);
}

void UiSystem::followDefaultFocus(const std::vector<Reachable>& reach, bool lost) {
    auto reachable = [&](const Selectable* s) {
        return std::any_of(reach.begin(), reach.end(), [s](const Reachable& r) { return r.selectable == s; });
    };
    Selectable* target = nullptr;
    // Top-most first: a panel opened over a screen takes the focus from the screen below.
    for (auto it = reach.rbegin(); it != reach.rend() && !target; ++it)
        for (const Ref<Selectable>& p : pendingFocus_)
            if (p.get() == it->selectable) target = it->selectable;
    if (target) {
        // The other requests that could have been met now are dropped too, or they would steal the
        // focus on the next frame. Those still out of reach keep waiting.
        std::erase_if(pendingFocus_, [&](const Ref<Selectable>& p) { return !p || reachable(p.get()); });
        setFocus(target);
        return;
    }
    Selectable* current = focused_.get();
    // A reachable focus stays. With no focus, a default is chosen only if it was just lost, so
    // after mouse use cleared it no ring comes back by itself.
    if (current ? reachable(current) : !lost) return;
    // The focused element was covered or closed: the focus goes back to the default of what is on top now.
    for (auto it = reach.rbegin(); it != reach.rend(); ++it)
        if (it->selectable->defaultFocus) {
            setFocus(it->selectable);
            return;
        }
    setFocus(nullptr);
}

// An open list takes the cancel key first; otherwise the top-most reachable cancel button is
// clicked. True means the key was used, and navigate() does nothing more this frame.
bool UiSystem::pressCancel(const std::vector<Reachable>& reach) {
    if (Dropdown* d = openDropdown_.get()) {
        d->hide();
        return true;
    }
    for (auto it = reach.rbegin(); it != reach.rend(); ++it)
        if (auto* b = dynamic_cast<Button*>(it->selectable); b && b->cancel) {
            b->click();
            return true;
        }
    return false;
}

// Forgets what points into the old scene without delivering releases or drag ends. It may run from
// inside a handler, which is why handle() looks pointers up again. Scripted steps and queued input
// are kept.
void UiSystem::sceneUnloading(World&) {
    setFocus(nullptr);
    pendingFocus_.clear();
    pointers_.clear();
    fading_.clear();
    openDropdown_.reset();
}

}  // namespace gloam
