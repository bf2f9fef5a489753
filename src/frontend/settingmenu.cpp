/*
 * Runs the settings screen on a working copy of the saved options and pushes what that copy holds
 * into the widgets. The switches and the quality choice change only the copy; exit() writes it
 * before the fade starts. init() is the full refresh and needs translate() to have filled the
 * on/off words and the quality options first. The layout editor's sliders act on whichever control
 * cur points to, and their edits stay on screen only until save() captures them. registerInput()
 * arms a wait for a gamepad button, which lateUpdate() polls until one is captured or the wait is
 * cancelled.
 */
#include "frontend/settingmenu.h"

#include <string>

#include "data/GameData.h"
#include "data/Language.h"
#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "data/btnset.h"
#include "data/languageController.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyName.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "level/ImageControlRect.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {

void show(const Ref<Node>& n, bool on) {
    if (n) n->setActive(on);
}

// Null for an unset image and for one whose node has no RectTransform, so the result is tested
// before it is used.
RectTransform* rectOf(const Ref<Image>& image) {
    return image ? image->node().getComponent<RectTransform>() : nullptr;
}

// The support address is a build setting, so a new address needs no new scene.
std::string supportAddress(World& world) {
    // An exception while reading the settings is logged, and the empty string returned below sends
    // SendEmail() down its no-address path instead of breaking the menu.
    try {
        const nlohmann::json& s = world.assets().json("settings");
        if (auto it = s.find("supportEmail"); it != s.end() && it->is_string()) return it->get<std::string>();
    } catch (const std::exception& e) {
        logError(std::string("settings: ") + e.what());
    }
    return {};
}

}  // namespace

// Each string spells its member's name exactly, odd spellings included, so the two change
// together. field lists the members set in the scene, state those filled by code. cur and lang are
// in neither list: start() and awake() set them anew.
void settingmenu::reflect(Reflector<settingmenu>& r) {
    r.field("low", &settingmenu::low)
        .field("med", &settingmenu::med)
        .field("high", &settingmenu::high)
        .field("super", &settingmenu::super)
        .field("on", &settingmenu::on)
        .field("off", &settingmenu::off)
        .field("soundmenu", &settingmenu::soundmenu)
        .field("graphicsmenu", &settingmenu::graphicsmenu)
        .field("controlsmenu", &settingmenu::controlsmenu)
        .field("othermenu", &settingmenu::othermenu)
        .field("controlsedit", &settingmenu::controlsedit)
        .field("gamepadmenu", &settingmenu::gamepadmenu)
        .field("inputregister", &settingmenu::inputregister)
        .field("dataclear", &settingmenu::dataclear)
        .field("sound", &settingmenu::sound)
        .field("graphics", &settingmenu::graphics)
        .field("other", &settingmenu::other)
        .field("controls", &settingmenu::controls)
        .field("grey", &settingmenu::grey)
        .field("orange", &settingmenu::orange)
        .field("soundtxt", &settingmenu::soundtxt)
        .field("vibrationtxt", &settingmenu::vibrationtxt)
        .field("vfxtxt", &settingmenu::vfxtxt)
        .field("fogtext", &settingmenu::fogtext)
        .field("qual", &settingmenu::qual)
        .field("grps", &settingmenu::grps)
        .field("language", &settingmenu::language)
        .field("anm", &settingmenu::anm)
        .field("ads", &settingmenu::ads)
        .field("joystick", &settingmenu::joystick)
        .field("jumpbtn", &settingmenu::jumpbtn)
        .field("actbtn", &settingmenu::actbtn)
        .field("pausebtn", &settingmenu::pausebtn)
        .field("joystickinside", &settingmenu::joystickinside)
        .field("size", &settingmenu::size)
        .field("transp", &settingmenu::transp)
        .field("selectionmark", &settingmenu::selectionmark)
        .field("jumpbtncont", &settingmenu::jumpbtncont)
        .field("actbtncont", &settingmenu::actbtncont)
        .field("pausebtncont", &settingmenu::pausebtncont)
        .state("temp", &settingmenu::temp)
        .state("onn", &settingmenu::onn)
        .state("offf", &settingmenu::offf)
        .state("gamepadtemp", &settingmenu::gamepadtemp)
        .state("takeinput", &settingmenu::takeinput)
        .state("curinpt", &settingmenu::curinpt)
        .state("tempcont", &settingmenu::tempcont)
        .method("changeMenu", &settingmenu::changeMenu)
        .method("soundchange", &settingmenu::soundchange)
        .method("viobrationchange", &settingmenu::viobrationchange)
        .method("changevfx", &settingmenu::changevfx)
        .method("changefog", &settingmenu::changefog)
        .method("changegraphics", &settingmenu::changegraphics)
        .method("changeLang", &settingmenu::changeLang)
        .method("SendEmail", &settingmenu::SendEmail)
        .method("cleardata", &settingmenu::cleardata)
        .method("confirmClearData", &settingmenu::confirmClearData)
        .method("cancelClearData", &settingmenu::cancelClearData)
        .method("exit", &settingmenu::exit)
        .method("contedit", &settingmenu::contedit)
        .method("sizeChange", &settingmenu::sizeChange)
        .method("transChange", &settingmenu::transChange)
        .method("cancelcont", &settingmenu::cancelcont)
        .method("resett", &settingmenu::resett)
        .method("save", &settingmenu::save)
        .method("openGamepadControl", &settingmenu::openGamepadControl)
        .method("closeGamepadControl", &settingmenu::closeGamepadControl)
        .method("registerInput", &settingmenu::registerInput)
        .method("cancelRegister", &settingmenu::cancelRegister);
}

void settingmenu::awake() {
    lang = node().getComponent<languageController>();
}

void settingmenu::start() {
    // The editor starts with the joystick selected; the slider handlers run on it with the sliders' values.
    cur = rectOf(joystick);
    // A non-null cur means that joystick is set, since rectOf() gives null for an unset image, so
    // joystick needs no check of its own.
    if (cur) setSliders(cur->size().x, joystick->color.a);
    SaveStore& store = saveStore();
    temp = store.load<settings>(SaveKeys::Setting);
    gamepadtemp = store.load<gamepadsetting>(SaveKeys::Gamepad);
    // From here to the tab colours this gives the same state as changeMenu(0), without the click.
    show(soundmenu, true);
    show(graphicsmenu, false);
    show(othermenu, false);
    show(controlsmenu, false);
    if (sound) sound->color = orange;
    for (const Ref<Image>& tab : {graphics, other, controls})
        if (tab) tab->color = grey;
    // The scene's own words until a language is known: a store whose language matches none of the ten would
    // otherwise leave the four switches without a label.
    onn = on.English;
    offf = off.English;
    translate();
    init();
}

void settingmenu::click() {
    if (ads) ads->play();
}

void settingmenu::setSliders(float sizeValue, float alpha) {
    if (size) size->setValue(sizeValue);
    if (transp) transp->setValue(alpha);
}

void settingmenu::translate() {
    if (lang) lang->setlang();
    const std::string stored = preferences().getString(PrefKeys::Language);
    // The position in LookupOrder is also the option's index in the language drop-down: a match on
    // the last of the ten languages selects option 9. Reordering one list without the other would
    // show the wrong language.
    for (size_t i = 0; i < Language::LookupOrder.size(); ++i) {
        const std::string_view value = Language::LookupOrder[i];
        if (value != stored) continue;
        if (grps) {
            const Names* levels[] = {&low, &med, &high, &super};
            for (size_t o = 0; o < 4 && o < grps->options.size(); ++o)
                grps->options[o] = *Language::textFor(*levels[o], value);
            grps->refreshShownValue();
        }
        onn = *Language::textFor(on, value);
        offf = *Language::textFor(off, value);
        // Without notifying: the drop-down's own handler is the language change that led here.
        if (language) {
            language->setValueWithoutNotify(static_cast<int>(i));
            language->refreshShownValue();
        }
        return;
    }
}

// The options come from temp without being reloaded, so switches flipped but not yet saved survive
// a call; the control layout is read again from the store.
void settingmenu::init() {
    setText(soundtxt, temp.sound ? onn : offf);
    setText(fogtext, temp.fog ? onn : offf);
    setText(vibrationtxt, temp.vibration ? onn : offf);
    setText(vfxtxt, temp.vfx ? onn : offf);
    if (grps) {
        grps->setValueWithoutNotify(temp.quality);
        grps->refreshShownValue();
        // Read back from the drop-down and checked against its options, because qual shows the
        // option's text and an index outside the list has none.
        const int v = grps->value();
        if (v >= 0 && v < static_cast<int>(grps->options.size())) setText(qual, grps->options[v]);
    }
    loadLayout();
    setText(pausebtncont, keyCodeName(gamepadtemp.pause));
    setText(jumpbtncont, keyCodeName(gamepadtemp.jump));
    setText(actbtncont, keyCodeName(gamepadtemp.action));
}

void settingmenu::loadLayout() {
    applySavedLayout(SaveKeys::Jumpbtn, jumpbtn.get());
    applySavedLayout(SaveKeys::Actbtn, actbtn.get());
    applySavedLayout(SaveKeys::Pausebtn, pausebtn.get());
    applySavedStickLayout(joystick.get(), joystickinside.get());
}

// menu is 0 for sound, 1 for controls, 2 for graphics and 3 for other. Both arrays below must keep
// that order, or a panel would open under another tab's highlight. A number outside 0..3 plays the
// click and changes nothing.
void settingmenu::changeMenu(int menu) {
    click();
    if (menu < 0 || menu > 3) return;
    const Ref<Node> panels[] = {soundmenu, controlsmenu, graphicsmenu, othermenu};
    const Ref<Image> tabs[] = {sound, controls, graphics, other};
    for (int i = 0; i < 4; ++i) {
        show(panels[i], i == menu);
        if (tabs[i]) tabs[i]->color = i == menu ? orange : grey;
    }
}

// flag refers to a member of temp, so the flip stays in memory until exit() saves it. The label
// takes the word translate() last chose: with the sound on, one call sets temp.sound to false and
// shows offf.
void settingmenu::toggle(bool& flag, const Ref<Text>& label) {
    click();
    flag = !flag;
    setText(label, flag ? onn : offf);
}

void settingmenu::soundchange() {
    toggle(temp.sound, soundtxt);
}
void settingmenu::viobrationchange() {
    toggle(temp.vibration, vibrationtxt);
}
void settingmenu::changevfx() {
    toggle(temp.vfx, vfxtxt);
}
void settingmenu::changefog() {
    toggle(temp.fog, fogtext);
}

void settingmenu::changegraphics() {
    click();
    if (grps) temp.quality = grps->value();
}

// The choice is stored before translate() runs, because translate() reads the language back from
// the preferences; init() then rewrites the labels in the new words. With no drop-down, or an
// index outside the list, the stored language is kept and only the refresh happens.
void settingmenu::changeLang() {
    const int v = language ? language->value() : -1;
    if (v >= 0 && v < static_cast<int>(Language::LookupOrder.size()))
        preferences().setString(PrefKeys::Language,
                                std::string(Language::LookupOrder[static_cast<size_t>(v)]));
    click();
    translate();
    init();
}

void settingmenu::SendEmail() {
    click();
    const std::string address = supportAddress(world());
    if (address.empty()) {
        logError("settings: no \"supportEmail\" in the build settings; the support e-mail is not opened");
        return;
    }
    device().openURL("mailto:" + address);
}

void settingmenu::cleardata() {
    click();
    show(dataclear, true);
}

void settingmenu::confirmClearData() {
    click();
    deleteAllSavedData(world());
}

void settingmenu::cancelClearData() {
    click();
    show(dataclear, false);
}

void settingmenu::exit() {
    click();
    saveStore().save(SaveKeys::Setting, temp);
    startRoutine(leave());
}

Routine settingmenu::leave() {
    if (anm) anm->play("Fade In");
    co_await seconds(2.0f);
    world().scenes().loadScene(SceneIndex::MainMenu);
}

// --- The layout editor

bool settingmenu::isJoystick(const RectTransform* rect) const {
    // The null test matters: without it a null rect would equal the null that rectOf() gives for
    // an unset joystick, and would count as the joystick.
    return rect && rect == rectOf(joystick);
}

void settingmenu::contedit() {
    click();
    show(controlsedit, true);
}

void settingmenu::sizeChange() {
    click();
    RectTransform* rect = cur.get();
    if (!rect || !size) return;
    const float v = size->value();
    // One slider sets both sides, so the control becomes square. At 150 the joystick is 150 by 150
    // and its knob 150 / 1.5 = 100.
    rect->setSize({v, v});
    if (isJoystick(rect))
        if (RectTransform* knob = rectOf(joystickinside)) knob->setSize(rect->size() / 1.5f);
}

void settingmenu::transChange() {
    click();
    RectTransform* rect = cur.get();
    if (!rect || !transp) return;
    // The tint becomes plain white with the slider's opacity: at 0.4 the control gets (1, 1, 1,
    // 0.4), and whatever other tint it had is replaced.
    const Color c(1, 1, 1, transp->value());
    if (auto* image = rect->node().getComponent<Image>()) image->color = c;
    if (isJoystick(rect) && joystickinside) joystickinside->color = c;
}

void settingmenu::cancelcont() {
    click();
    init();
    show(controlsedit, false);
}

// Overwrites the player's saved layouts at once, so a cancelcont() afterwards brings back the
// factory layout and not the earlier one.
void settingmenu::resett() {
    click();
    SaveStore& store = saveStore();
    const std::pair<const char*, const char*> keys[] = {{SaveKeys::Jumpbtn, SaveKeys::Jumpbtndef},
                                                        {SaveKeys::Pausebtn, SaveKeys::Pausebtndef},
                                                        {SaveKeys::Actbtn, SaveKeys::Actbtndef},
                                                        {SaveKeys::Stick, SaveKeys::Stickdef}};
    for (const auto& [key, def] : keys) {
        // A factory layout that was never written would save a control of no size and no opacity.
        if (!store.exists(def)) {
            logWarning(std::string("no factory layout \"") + def + "\": \"" + key + "\" is left as it is");
            continue;
        }
        store.save(key, store.load<btnset>(def));
    }
    init();
    // Brings the sliders in line with the selected control's restored size and opacity; they would
    // otherwise go on showing the values from before the reset.
    if (RectTransform* rect = cur.get())
        if (auto* image = rect->node().getComponent<Image>()) setSliders(rect->size().x, image->color.a);
}

// Each key must stay paired with the control that loadLayout() applies it to. An unset image is
// skipped, and its stored record stays as it was.
void settingmenu::save() {
    const std::pair<const char*, Ref<Image>> controlsByKey[] = {{SaveKeys::Jumpbtn, jumpbtn},
                                                                {SaveKeys::Pausebtn, pausebtn},
                                                                {SaveKeys::Actbtn, actbtn},
                                                                {SaveKeys::Stick, joystick}};
    for (const auto& [key, image] : controlsByKey) {
        if (!image) continue;
        ImageControlRect rect(image.get());
        saveStore().save(key, captureBtnset(rect));
    }
    init();
    show(controlsedit, false);
    click();
}

// --- The gamepad binding

void settingmenu::openGamepadControl() {
    click();
    show(gamepadmenu, true);
}

void settingmenu::closeGamepadControl() {
    click();
    show(gamepadmenu, false);
}

// Only arms the capture; the binding itself changes later, when captureGamepad() finds a pressed
// button.
void settingmenu::registerInput(int function) {
    click();
    show(inputregister, true);
    takeinput = true;
    curinpt = function;
}

// curinpt keeps its old value, which does no harm: registerInput() sets it again before the next
// wait.
void settingmenu::cancelRegister() {
    click();
    show(inputregister, false);
    takeinput = false;
}

void settingmenu::lateUpdate() {
    // After the UI has handled this frame's input, while the press-a-button panel still covers the menu: the
    // captured button then presses nothing else. Captured before, the panel would close first and the same
    // press would reach the menu button it uncovers.
    captureGamepad();
    markSelection();
}

void settingmenu::markSelection() {
    RectTransform* mark = selectionmark.get();
    const RectTransform* rect = cur.get();
    if (!mark) return;
    // A selection being changed leaves the glow where it was for that moment.
    if (!rect) return;
    constexpr float kGlow = 24;  // canvas units around the control
    mark->anchorMin = rect->anchorMin;
    mark->anchorMax = rect->anchorMax;
    mark->pivot = rect->pivot;
    mark->anchoredPosition = rect->anchoredPosition;
    // The 24 units are added in all, not per side: a control 150 wide gets a glow 174 wide. The
    // corner radius below is then 174 / 2 = 87, which makes the glow of a square control round.
    mark->setSize(rect->size() + Vec2(kGlow));
    if (auto* glow = mark->node().getComponent<Image>()) glow->cornerRadius = (rect->size().x + kGlow) / 2;
}

// Called each frame, but does nothing unless a wait is armed and something is pressed. Buttons are
// tried from number 0 up and the first one held wins: with 2 and 5 down together, 2 is bound.
void settingmenu::captureGamepad() {
    const Input& in = world().input();
    if (!takeinput || !in.anyKey()) return;
    tempcont = KeyCode::None;
    for (int k = 0; k < KeyCode::JoystickButtonCount; ++k)
        if (in.getKey(KeyCode::joystickButton(k))) {
            tempcont = KeyCode::joystickButton(k);
            break;
        }
    // Something other than a listed gamepad button was pressed, such as a keyboard key: the wait
    // goes on and the panel stays open.
    if (tempcont == KeyCode::None) return;
    if (curinpt == 0)
        gamepadtemp.jump = tempcont;
    else if (curinpt == 1)
        gamepadtemp.action = tempcont;
    else
        gamepadtemp.pause = tempcont;
    saveStore().save(SaveKeys::Gamepad, gamepadtemp);
    // Ending the wait here keeps a button that is still held down from being captured again in the
    // next frame.
    takeinput = false;
    show(inputregister, false);
    init();
}

}  // namespace gloam
