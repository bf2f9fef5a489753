/*
 * Builds the local advert out of engine UI nodes and runs it on real time. open() assembles the
 * canvas and starts holdGame(), which freezes the time scale at the end of that frame. From then
 * on update() drives the countdown, the close button and the timeout. Running out, pressing Close
 * and being destroyed all end in finish(), which lets only the first of them restore the time
 * scale and report the result. makeBannerStrip() is separate: it builds a plain strip with no
 * state or timing.
 */
#include "platform/AdvertsScreen.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdvertsSettings.h"

namespace gloam {

namespace {

const Color kBackdrop{0.06f, 0.05f, 0.1f, 0.97f};
const Color kPanel{0.2f, 0.16f, 0.3f, 1.0f};
const Color kAccent{0.95f, 0.72f, 0.4f, 1.0f};

RectTransform* addRect(Node& n, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* r = n.addComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

Text* addText(World& world, Node& parent, const char* name, const std::string& s, int size, Vec2 position,
              Vec2 box, Color color) {
    Node* n = world.createNode(name, &parent);
    addRect(*n, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, box);
    auto* t = n->addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    // Labels take no pointer hits, so a press on the word "Close" goes to the button beneath it.
    t->raycastTarget = false;
    return t;
}

Node* addCanvas(World& world, const char* name, int sortOrder) {
    Node* root = world.createNode(name);
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->matchWidthOrHeight = 0.5f;
    return root;
}

}  // namespace

AdvertsScreen* AdvertsScreen::open(World& world, const std::string& kind, const AdvertsSettings& settings,
                                   std::function<void(bool watched)> onFinished) {
    Node* root = addCanvas(world, "Advertisement", kSortOrder);
    auto* screen = root->addComponent<AdvertsScreen>();
    screen->kind_ = kind;
    screen->showSeconds_ = settings.showSeconds;
    screen->closeDelay_ = settings.closeDelaySeconds;
    screen->onFinished_ = std::move(onFinished);

    Node* backdrop = world.createNode("Backdrop", root);
    // Anchors from 0 to 1 with zero extra size stretch the backdrop over the whole canvas,
    // whatever its resolution.
    addRect(*backdrop, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    backdrop->addComponent<Image>()->color = kBackdrop;  // takes every press: nothing below is clickable

    Node* panel = world.createNode("Panel", root);
    addRect(*panel, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(760, 400));
    auto* panelImage = panel->addComponent<Image>();
    panelImage->color = kPanel;
    panelImage->cornerRadius = 24;

    addText(world, *panel, "Title", "Advertisement", 56, Vec2(0, 110), Vec2(700, 80), kAccent);
    addText(world, *panel, "Line", "Gloamhold", 30, Vec2(0, 30), Vec2(700, 50), Color::white());
    screen->countdown_ =
        addText(world, *panel, "Countdown", "", 44, Vec2(0, -60), Vec2(200, 60), Color::white());

    Node* close = world.createNode("Close", root);
    // Anchor and pivot are both the top right corner, so the button's own corner sits 40 units in
    // from the right and top edges.
    addRect(*close, Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), Vec2(-40, -40), Vec2(180, 70));
    auto* closeImage = close->addComponent<Image>();
    closeImage->color = kAccent;
    closeImage->cornerRadius = 12;
    auto* button = close->addComponent<Button>();
    Ref<AdvertsScreen> self(screen);
    // The lambda keeps a Ref, not the raw pointer, and tests it on each press before calling
    // close().
    button->onClick.addListener([self](const MethodArg&) {
        if (self) self->close();
    });
    addText(world, *close, "Label", "Close", 30, Vec2(0.0f), Vec2(170, 60), Color(0.1f, 0.08f, 0.14f, 1));
    // Hidden until update() reaches closeDelay_. close() checks the same active flag, so a call
    // from code is refused for as long as a player could not press the button.
    close->setActive(false);
    screen->closeButton_ = close;

    // Fills in the first number here, so the countdown isn't blank before the first update().
    screen->countdown_->text = std::to_string(static_cast<int>(std::ceil(settings.showSeconds)));
    screen->startRoutine(screen->holdGame());
    return screen;
}

// With edge 1 for the top and 0 for the bottom, used as both anchor and pivot, the strip lies
// flush inside the chosen edge. Its width is 320 x 1.5 = 480, and its height is 50 x 1.5 = 75,
// doubled to 150 for a large banner.
Node* AdvertsScreen::makeBannerStrip(World& world, AdSize size, AdPosition position) {
    Node* root = addCanvas(world, "Banner", kBannerSortOrder);
    // 320 x 50 density-independent pixels, at the density of a 720-line phone screen (1.5 pixels each).
    const Vec2 strip = size == AdSize::LargeBanner ? Vec2(480, 150) : Vec2(480, 75);
    const float edge = position == AdPosition::Top ? 1.0f : 0.0f;
    Node* bar = world.createNode("Strip", root);
    addRect(*bar, Vec2(0.5f, edge), Vec2(0.5f, edge), Vec2(0.5f, edge), Vec2(0.0f), strip);
    auto* image = bar->addComponent<Image>();
    image->color = kPanel;
    image->cornerRadius = 6;
    addText(world, *bar, "Label", "Advertisement", 24, Vec2(0.0f), strip, kAccent);
    return root;
}

float AdvertsScreen::secondsLeft() const {
    // Clamped because the last frame usually overshoots: 5.02 seconds elapsed of 5 gives 0, not a
    // negative number.
    return std::max(0.0f, showSeconds_ - elapsed_);
}

bool AdvertsScreen::closeVisible() const {
    return closeButton_ && closeButton_->activeSelf();
}

bool AdvertsScreen::close() {
    if (finished_ || !closeVisible()) return false;
    finish(elapsed_ >= showSeconds_);
    return true;
}

void AdvertsScreen::update() {
    if (finished_) return;
    Time& time = world().time();
    // Unscaled time is essential here: the advert itself holds the time scale at 0, so scaled time
    // would never advance and the advert would never end.
    elapsed_ += time.unscaledDeltaTime();
    // A nonzero scale during the hold means other code has set it. That value becomes the one to
    // restore, and the game is frozen again: if a script sets 2, heldScale_ becomes 2 and the
    // scale returns to 0.
    if (holding_ && time.timeScale() != 0) {
        heldScale_ = time.timeScale();
        time.setTimeScale(0);
    }
    // Rounded up, so 4.2 seconds left reads "5" and "0" appears only when the time is over.
    if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(secondsLeft())));
    if (closeButton_ && !closeButton_->activeSelf() && elapsed_ >= closeDelay_) closeButton_->setActive(true);
    if (elapsed_ >= showSeconds_) finish(true);
}

Routine AdvertsScreen::holdGame() {
    // After the frame that opened the advert: code that shows an advert and then pauses the game (the end of
    // a level attempt) has had its say, and that is the time scale to come back to.
    co_await endOfFrame();
    // The advert may already have ended within its opening frame, for example with showSeconds 0.
    // Freezing now would leave the game stopped, since finish() has run and won't restore the
    // scale again.
    if (finished_) co_return;
    heldScale_ = world().time().timeScale();
    world().time().setTimeScale(0);
    holding_ = true;
}

// Setting finished_ first makes the nested call from onDestroy() return at once, so the callback
// can't run twice. The scale is restored before the callback, which therefore sees the game's own
// value. Before the hold begins heldScale_ is just its default, hence the holding_ test.
void AdvertsScreen::finish(bool watched) {
    if (finished_) return;
    finished_ = true;
    if (holding_) world().time().setTimeScale(heldScale_);
    holding_ = false;
    if (!node().isDestroying()) world().destroy(&node());
    if (auto done = std::move(onFinished_)) done(watched);
}

void AdvertsScreen::onDestroy() {
    // Does nothing after a normal close. If the node is removed from outside, this is what
    // releases the time scale and reports the advert as skipped.
    finish(false);
}

}  // namespace gloam
