#pragma once
// The level's heads-up display and level flow, one per level scene on the HUD canvas: lays out the on-screen
// controls from their saved layouts, runs the pause menu, the game-over and level-complete panels, the coins
// of a level attempt (the reward for finishing, the price of continuing from the last checkpoint), the
// level's banner and interstitial adverts, the vibration on a death, and every scene change out of the level.
//
// The time scale is the pause switch: 0 while the pause menu is open and for good once an end panel shows.
#include <memory>

#include "data/onscreenControls.h"
#include "data/settings.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class BannerView;
class Button;
class Image;
class InterstitialAd;
class Text;

class controlsSetup : public Component {
  public:
    static void reflect(Reflector<controlsSetup>& r);

    controlsSetup();
    ~controlsSetup() override;

    // --- Editor-set HUD elements (any may be unset: the steps that need it are skipped) ------------------
    Ref<Image> jumpbtn, actbtn,
        pausebtn;               // the on-screen buttons, laid out from "jumpbtn", "actbtn", "pausebtn"
    Ref<Image> joystick;        // the joystick's frame, laid out from "stick"
    Ref<Image> joystickinside;  // its knob: the "stick" opacity at two thirds of its size
    Ref<Button> chk;            // game-over panel: restart from the checkpoint
    Ref<Node> pausemenu;        // the pause menu panel
    Ref<Node> gameover;         // the game-over panel
    Ref<Node> lvlcomp;          // the level-complete panel
    Ref<Node> ncoin;            // "not enough coins" question
    Ref<Node> store;            // the level's store panel
    Ref<Node> imgg;             // hidden on the game-over panel when no checkpoint was reached
    Ref<Text> curcoins;         // coin balance (HUD and level-complete panel), "25x"
    Ref<Text> coinsneeded;      // restart price on the game-over panel, "10x"
    Ref<Text> curcoins1;        // coin balance on the game-over panel, "25x"
    Ref<Text> coinsinc;         // coins won on the level-complete panel, "20"

    // --- Set by code
    // ------------------------------------------------------------------------------------------
    bool gamover = false;  // a game over has started in this scene (once only)
    int32_t coinsforrestart =
        10;  // this attempt's restart price; the saved "curcoins" from the scene's start
    std::unique_ptr<InterstitialAd> ad;  // prepared at creation when adverts are on and showad is not 0
    std::unique_ptr<BannerView>
        banner;          // prepared at creation when adverts are on; shown with the pause menu
    settings temp;       // this component's copy of the saved "setting"
    int32_t showad = 0;  // 0, 1 or 2, drawn at creation: interstitials only when not 0

    // --- Operations
    // --------------------------------------------------------------------------------------------- Opens or
    // closes the pause menu (the pause key, the back key, the pause button).
    void pausemenuset();
    // A death: vibrates (when allowed) every time; the first call shows the game-over panel after t seconds
    // of game time.
    void gameOverr(float t);
    // The finish: the level-complete panel after t seconds of game time. Only the first call of a scene
    // counts.
    void lvlcomplete(float t);
    // Pays the restart price and reloads the level at the last checkpoint; without the coins asks `ncoin`.
    void restartfromchkpoint();
    void restartlvl();
    void exit();
    void continuenextlvl();
    void yes();
    void no();
    void refreshcoins();

    // Focus loss or the gamepad in use going away during play opens the pause menu: not while it is already
    // open and not once an end panel shows.
    void pauseOnInterruption();

    static constexpr const char* InterstitialPlacement = "Interstitial_Android";

    void awake() override;
    void start() override;
    void update() override;

  private:
    Routine gamovr(int x, float tim);
    bool adsOn();
    void releaseAd();
    void releaseBanner();

    // Shows or hides the joystick, jump and action buttons as the player's on-screen controls choice says.
    void showOnscreenControls();

    bool completing_ = false;  // the level-complete sequence has started in this scene
    OnscreenControls onscreen_ = OnscreenControls::automatic;
    uint64_t onscreenChanges_ = 0;  // onscreenControlsChanges() when onscreen_ was read
};

}  // namespace gloam
