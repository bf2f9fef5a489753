#pragma once
// The main menu (scene 2): runs the first-run initialisation and the menu-entry reset, applies the saved
// sound and quality, shows the coin balance, asks the remote configuration whether another version exists,
// and carries the menu's buttons: start, settings, store, tutorial, rate, share, later (of the update prompt)
// and exit. While the menu tutorial is pending it moves on to the settings scene by itself.
#include <string>

#include "data/btnset.h"
#include "data/settings.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioSource;
class Image;
class Text;

class mainMenu : public Component {
  public:
    settings defaultSetting;            // first value of "setting"
    btnset jump, act, pause, joystick;  // first layouts of the four on-screen controls
    Ref<Node> storeobj;                 // the store panel, inactive until opened
    Ref<Node> updateobj;                // the update prompt, inactive until the remote configuration asks
    Ref<Image> storeimg;                // the store button's image: full again when the store opens
    Ref<Image> openclose;               // the full-screen fader; its node plays "Fade In" / "Fade Out"
    Ref<Text> availcoins;               // the coin balance label

    // The share sheet's subject, body (followed by the store-page link) and chooser title.
    static constexpr const char* ShareSubject = "Gloamhold - A must try android game";
    static constexpr const char* ShareBody =
        "Gloamhold is a awesome story based action/adventure game that i am playing, you must also try it! "
        "it's "
        "available on play store - ";
    static constexpr const char* ShareChooser = "Share Via";

    void awake() override;
    void start() override;

    void startGame();
    void setting();
    void store();
    void tutorial();
    void rategame();
    void shareGame();
    void later();
    void exit();

    static void reflect(Reflector<mainMenu>& r);

  private:
    void gameinit();
    void click();
    void fadeIn();
    Routine updatevals();
    Routine changeScene(int scene);
    Routine openStore(bool open);
    Routine ShareAndroidText();

    Ref<AudioSource> ads;  // the click sound: the menu's own source, found when the scene starts
};

// The remote version differs from the application's: the update prompt is due. A version text that is not a
// decimal number never asks for an update.
bool remoteVersionDiffers(float remoteVersion, const std::string& versionText);

}  // namespace gloam
