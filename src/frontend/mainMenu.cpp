/*
 * Prepares the game state on entry to the menu and turns button presses into scene changes, the
 * store panel, a share or a link. awake() subscribes to the remote configuration and may start the
 * coin refresh; start() then runs the first-run initialisation, applies the saved settings and may
 * leave for the tutorial. Scene changes and the store go through routines that start the fade,
 * wait two seconds and then act, so the button method itself returns at once.
 */
#include "frontend/mainMenu.h"

#include <charconv>

#include "data/GameData.h"
#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Device.h"
#include "platform/RemoteConfig.h"
#include "platform/SaveStore.h"

namespace gloam {

bool remoteVersionDiffers(float remoteVersion, const std::string& versionText) {
    float app = 0;
    const char* end = versionText.data() + versionText.size();
    const auto [p, ec] = std::from_chars(versionText.data(), end, app, std::chars_format::fixed);
    if (ec != std::errc() || p != end || versionText.empty()) return false;
    return remoteVersion != app;
}

void mainMenu::awake() {
    // The subscription outlives this menu (each visit adds one); it holds only a weak reference to the
    // prompt, so a completion after the menu is left finds the prompt gone and shows nothing.
    remoteConfig().addFetchCompleted([prompt = updateobj](bool) {
        // The completion's own flag is ignored; the false default keeps the prompt hidden when
        // there is no "update" value.
        if (!remoteConfig().getBool("update", false)) return;
        const float version = remoteConfig().getFloat("version", 0.0f);
        if (!remoteVersionDiffers(version, device().versionText()) || !prompt) return;
        prompt->setActive(true);
        logEvent("prompt", "update");
    });
    // Fetched only after subscribing, so that this fetch's completion finds the handler in place.
    remoteConfig().fetch();
    // Tested before start() runs the first-run initialisation, so when the key is missing here
    // this visit gets no periodic refresh, only the balance gameinit() writes.
    if (saveStore().exists(SaveKeys::Setting)) startRoutine(updatevals());
}

void mainMenu::start() {
    world().time().setTargetFrameRate(60);
    world().time().setTimeScale(1.0f);
    // Comes before gameinit() and the tutorial test, which both read the store.
    firstRunInitialisation(FirstRunDefaults{defaultSetting, jump, pause, act, joystick});
    ads = node().getComponent<AudioSource>();
    gameinit();
    if (saveStore().loadBool(SaveKeys::Tut)) {
        click();
        startRoutine(changeScene(SceneIndex::Settings));
    }
}

void mainMenu::gameinit() {
    const settings s = saveStore().load<settings>(SaveKeys::Setting);
    AudioListener::setVolume(s.sound ? 1.0f : 0.0f);
    QualitySettings::of(world()).setQualityLevel(s.quality);
    if (availcoins) availcoins->text = std::to_string(s.coins) + "x";
}

void mainMenu::click() {
    if (ads) ads->play();
}

void mainMenu::fadeIn() {
    if (!openclose) return;
    openclose->node().setActive(true);
    // openStore() leaves the node active with its image disabled, so a later fade has to enable
    // the image again.
    openclose->setEnabled(true);
    if (auto* anim = openclose->node().getComponent<Animator>()) anim->play("Fade In");
}

void mainMenu::startGame() {
    startRoutine(changeScene(SceneIndex::LevelSelect));
    click();
}

void mainMenu::setting() {
    click();
    startRoutine(changeScene(SceneIndex::Settings));
}

void mainMenu::store() {
    click();
    startRoutine(openStore(true));
}

void mainMenu::tutorial() {
    click();
    startRoutine(changeScene(SceneIndex::Tutorial));
}

void mainMenu::rategame() {
    device().openURL(device().storePageLink());
    click();
}

void mainMenu::shareGame() {
    startRoutine(ShareAndroidText());
}

void mainMenu::later() {
    click();
    if (updateobj) updateobj->setActive(false);
}

void mainMenu::exit() {
    device().quit(world());
    click();
}

Routine mainMenu::updatevals() {
    for (;;) {
        // The settings are loaded afresh each round, so coins saved meanwhile show within about
        // three seconds.
        co_await seconds(3.0f);
        if (availcoins)
            availcoins->text = std::to_string(saveStore().load<settings>(SaveKeys::Setting).coins) + "X";
    }
}

Routine mainMenu::changeScene(int scene) {
    fadeIn();
    // A fixed wait, not tied to the animation's end: a fade clip made longer than this would be
    // cut off.
    co_await seconds(2.0f);
    world().scenes().loadScene(scene);
}

Routine mainMenu::openStore(bool open) {
    fadeIn();
    co_await seconds(2.0f);
    if (!open) co_return;
    if (storeobj) storeobj->setActive(true);
    if (openclose) openclose->setEnabled(false);
    if (storeimg) storeimg->fillAmount = 1.0f;
}

Routine mainMenu::ShareAndroidText() {
    const std::string subject = ShareSubject;
    const std::string body = ShareBody + device().storePageLink();
    co_await endOfFrame();
    ShareIntent intent;
    intent.action = ShareIntent::ActionSend;
    intent.type = "text/plain";
    intent.putExtra(ShareIntent::ExtraSubject, subject);
    intent.putExtra(ShareIntent::ExtraTitle, "TITLE");
    intent.putExtra(ShareIntent::ExtraText, subject);
    // Replaces the subject put just before: the shared text is the body.
    intent.putExtra(ShareIntent::ExtraText, body);
    intent.chooserTitle = ShareChooser;
    device().share(intent);
}

void mainMenu::reflect(Reflector<mainMenu>& r) {
    // ads is absent from this list: start() fills it from the node's own AudioSource.
    r.field("defaultSetting", &mainMenu::defaultSetting)
        .field("jump", &mainMenu::jump)
        .field("act", &mainMenu::act)
        .field("pause", &mainMenu::pause)
        .field("joystick", &mainMenu::joystick)
        .field("storeobj", &mainMenu::storeobj)
        .field("updateobj", &mainMenu::updateobj)
        .field("storeimg", &mainMenu::storeimg)
        .field("openclose", &mainMenu::openclose)
        .field("availcoins", &mainMenu::availcoins)
        .method("startGame", &mainMenu::startGame)
        .method("setting", &mainMenu::setting)
        .method("store", &mainMenu::store)
        .method("tutorial", &mainMenu::tutorial)
        .method("rategame", &mainMenu::rategame)
        .method("shareGame", &mainMenu::shareGame)
        .method("later", &mainMenu::later)
        .method("exit", &mainMenu::exit);
}

}  // namespace gloam
