#pragma once
// The level select (scene 4): a chapter page, then a level page with one button per level. Levels beyond the
// highest unlocked one show "?????", are darkened and cannot be pressed; choosing an open level shows its
// background picture and the play button. Back fades out to the main menu.
#include <memory>
#include <vector>

#include "data/translations.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"

namespace gloam {

class AudioSource;
class Image;

class selectlvl : public Component {
  public:
    static void reflect(Reflector<selectlvl>& r);

    // Editor-set. One label per level button, in level-index order: entry i is level i's label.
    std::vector<gloam::translations> translations;
    Ref<Image> bg;                              // the page's background picture
    std::vector<std::shared_ptr<Texture>> bgs;  // each level's background picture, by level index
    Ref<AudioSource> ads;                       // the click sound
    // The headings of the level page and of the chapter page, and the chapter's title.
    gloam::translations selectlevl, selectchapter, chapter1;
    Ref<Node> main;  // the chapter page, active while it is shown
    Ref<Node> next;  // the play button, inactive until a level is chosen
    Ref<Node> fade;  // the full-screen fader; its animator's state "Fade In" darkens the screen

    // Set by code.
    int32_t unlocked = 0;  // the saved "lvls": the highest unlocked level index
    int32_t cur = 0;       // the level last chosen

    // Reads "lvls", resets "curlvl" to 0, labels and locks the level buttons, and words the headings.
    void awake() override;

    void chapter(int index);  // the index is not used: there is one chapter
    void tochapter();
    void selectlevel(int index);
    void nextlvl();
    void tomainmenu();
    Routine fadeout();

  private:
    void click();
};

}  // namespace gloam
