#pragma once
// The settings scene (3): four tabs (sound, controls, graphics, other) with the sound, vibration, effects and
// fog switches, the graphics quality and the language, the support e-mail, clearing all saved data, the
// on-screen control layout editor and the gamepad key binding.
//
// It works on its own copy of the saved "setting" (`temp`), written back only when the player leaves by the
// exit button; the language, a layout saved or reset in the editor and a captured gamepad key are stored at
// once. Every operation bound to the scene plays the click sound.
#include <string>

#include "data/Names.h"
#include "data/gamepadsetting.h"
#include "data/settings.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
class AudioSource;
class Dropdown;
class Image;
class RectTransform;
class Slider;
class Text;
class languageController;

class settingmenu : public Component {
  public:
    static void reflect(Reflector<settingmenu>& r);

    // --- Editor-set: texts
    Names low, med, high, super;  // the quality drop-down's options 0..3
    Names on, off;                // the toggles' words

    // --- Editor-set: panels and tabs
    Ref<Node> soundmenu, graphicsmenu, controlsmenu, othermenu;  // one shown at a time
    Ref<Node> controlsedit;                                      // the layout editor panel
    Ref<Node> gamepadmenu;                                       // the gamepad binding panel
    Ref<Node> inputregister;                      // "press a button", shown while a gamepad button is awaited
    Ref<Node> dataclear;                          // the confirmation of clearing all saved data
    Ref<Image> sound, graphics, other, controls;  // the tab buttons' images
    Color grey{0.5f, 0.5f, 0.5f, 1.0f};           // closed tabs
    Color orange{1.0f, 0.6f, 0.2f, 1.0f};         // the open tab

    // --- Editor-set: the shown values
    Ref<Text> soundtxt, vibrationtxt, vfxtxt, fogtext;  // the toggles' labels
    Ref<Text> qual;                                     // the quality drop-down's caption
    Ref<Dropdown> grps;                                 // quality: exactly four options, index = level 0..3
    Ref<Dropdown>
        language;       // ten languages in lookup order (0 English .. 9 Korean); option texts not translated
    Ref<Animator> anm;  // the fader; plays "Fade In" when the scene is left
    Ref<AudioSource> ads;  // the click

    // --- Editor-set: the layout editor's control copies and sliders
    Ref<Image> joystick, jumpbtn, actbtn, pausebtn;  // saved under "stick", "jumpbtn", "actbtn", "pausebtn"
    Ref<Image> joystickinside;  // the knob: no record of its own, follows the joystick (size / 1.5)
    Ref<Slider> size;           // the selected control's size in canvas units; bounds set per control
    Ref<Slider> transp;         // the selected control's opacity 0..1
    // Optional: a glow laid behind the selected control each frame, so the player sees what the sliders
    // change.
    Ref<RectTransform> selectionmark;

    // --- Editor-set: the gamepad binding's key labels
    Ref<Text> jumpbtncont, actbtncont, pausebtncont;

    // --- Set by code
    settings temp;          // the options being edited, from "setting"; saved by exit()
    std::string onn, offf;  // the current-language words of `on` and `off`
    // The selected control's rectangle; empty while a selection is being changed, so that the slider
    // changes it makes reach no control.
    Ref<RectTransform> cur;
    gamepadsetting gamepadtemp;  // the bindings, from "gamepad"; saved at each capture
    bool takeinput = false;      // a gamepad button is awaited
    int32_t curinpt = -1;        // for what: 0 jump, 1 action, anything else pause
    int32_t tempcont = 0;        // the button found in this frame, 0 for none

    void awake() override;
    void start() override;
    void lateUpdate() override;

    // --- Bound to the scene
    void changeMenu(int menu);
    void soundchange();
    void viobrationchange();
    void changevfx();
    void changefog();
    void changegraphics();
    void changeLang();
    void SendEmail();
    void cleardata();
    void confirmClearData();
    void cancelClearData();
    void exit();
    // The layout editor.
    void contedit();
    void sizeChange();
    void transChange();
    void cancelcont();
    void resett();
    void save();
    // The gamepad binding.
    void openGamepadControl();
    void closeGamepadControl();
    void registerInput(int function);
    void cancelRegister();

    // Applies the current language to every listed text, the quality options, the on/off words and the
    // language drop-down; an unknown stored language leaves them as they were.
    void translate();
    // Refreshes every shown value from `temp` and the save store: the toggle labels, the quality, the
    // saved control layout (undoing unsaved edits) and the gamepad key labels.
    void init();
    bool isJoystick(const RectTransform* rect) const;

    Routine leave();

  private:
    void click();
    void toggle(bool& flag, const Ref<Text>& label);
    void loadLayout();
    void captureGamepad();
    void markSelection();
    void setSliders(float sizeValue, float alpha);
    languageController* lang = nullptr;
};

}  // namespace gloam
