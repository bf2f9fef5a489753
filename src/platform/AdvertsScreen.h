#pragma once
// The local provider's full-screen advert: a canvas over everything (sort order kSortOrder) with
// "Advertisement", a countdown of the seconds left and, after the close delay, a close button. It runs for
// the settings' showSeconds of real time and then closes by itself, watched to the end; closing it earlier
// skips it. It also makes the banner strip of a shown banner.
//
// The game below is held while it shows, as on a phone where the advert covers the game: the time scale the
// game has once the frame that opened the advert is over is kept aside, held at 0 while the advert is up (a
// change made meanwhile is kept aside instead), and put back when it closes. The full-screen backdrop takes
// every pointer press, so nothing below can be clicked through it.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "platform/Adverts.h"

namespace gloam {

class Button;
class Text;
struct AdvertsSettings;

class AdvertsScreen : public Component {
  public:
    static constexpr int kSortOrder = 30000;        // above every canvas of the game
    static constexpr int kBannerSortOrder = 29000;  // above the HUD, below a full-screen advert

    // Spawns the advert on a new node of the world. onFinished(watched to the end) runs once when it closes,
    // also when a scene change takes it away (then as skipped).
    static AdvertsScreen* open(World& world, const std::string& kind, const AdvertsSettings& settings,
                               std::function<void(bool watched)> onFinished);
    // A banner strip at the top or bottom edge, active; destroy its node to remove it.
    static Node* makeBannerStrip(World& world, AdSize size, AdPosition position);

    const std::string& kind() const { return kind_; }
    float elapsed() const { return elapsed_; }  // real seconds on screen
    float secondsLeft() const;
    bool closeVisible() const;
    bool finished() const { return finished_; }
    // The close button: closes the advert (skipped unless it already ran to the end). False while the button
    // is not shown yet.
    bool close();

    void update() override;
    void onDestroy() override;

  private:
    Routine holdGame();
    void finish(bool watched);

    std::string kind_;
    float showSeconds_ = 5, closeDelay_ = 2;
    float elapsed_ = 0;
    bool finished_ = false;
    bool holding_ = false;
    float heldScale_ = 1;
    std::function<void(bool)> onFinished_;
    Ref<Text> countdown_;
    Ref<Node> closeButton_;
};

}  // namespace gloam
