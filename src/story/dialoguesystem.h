#pragma once
// The dialogue box of a story scene: each opening plays the next dialogue set of the scene, line by line,
// with the speaker's portrait and name and the line typed out one UTF-16 code unit at a time with a tick at
// each step. The next button (or the gamepad's action key while that button shows) goes on to the next line
// or, after the last, closes the box; skip (its button, Escape or the gamepad's second button) closes it at
// once. Closing re-activates `othercanvas` and, after the set that ends in a choice, shows the choice panel
// and hides the chapter end's main canvas.
//
// Skip or a close ends the typing of the line under way, so a hidden box never writes on, never shows its
// next button and never looks past the last set. Scene data that breaks the box's limits (an empty set, a
// speaker outside `names` or `charPics`) stops the scene when it starts, naming the scene and the set; an
// opening with no set left is reported and leaves the box closed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Names.h"
#include "data/gamepadsetting.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "story/DialogueSet.h"

namespace gloam {

class Animator;
class AudioSource;
class Image;
class Text;
struct AudioClip;

class dialoguesystem : public Component {
  public:
    static void reflect(Reflector<dialoguesystem>& r);

    // --- Editor-set values
    // When set, closing the box shows `choice`; the chapter end clears it after its no answer.
    bool choices = false;
    Ref<Node> choice;                         // the choice panel, inactive until the set before it closes
    std::vector<DialogueSet> sceneDialogues;  // played in array order, one set per opening
    int32_t curDialogueSet = 0;               // the set the next opening plays; each closing adds 1
    Ref<Node> dialoguebox;     // the box; carries its "open"/"close" Animator and its AudioSource
    Ref<Node> nextbutton;      // shown once a line is complete
    std::vector<Names> names;  // the speakers' names, by nameIndex
    std::vector<std::shared_ptr<Texture>> charPics;  // the speakers' portraits, by nameIndex
    Ref<Image> chrpicslot;                           // shows the portrait
    Ref<Text> Content;                               // the line being typed
    Ref<Text> Name;                                  // the speaker's name
    std::shared_ptr<AudioClip> txtsound;             // one tick per typing step
    std::shared_ptr<AudioClip> btnsound;             // advancing or skipping
    Ref<Node> othercanvas;                           // optional: re-activated when the box closes

    // --- Set by code
    int32_t curtextno = 0;  // the next line of the current set to type
    Ref<Animator> dbanm;    // found on dialoguebox when the scene starts
    Ref<AudioSource> ads;   // found on dialoguebox when the scene starts
    gamepadsetting temp;    // the saved "gamepad" keys, loaded when the scene starts

    // Opens the box and plays set curDialogueSet from its first line.
    void openDbox();
    // Plays btnsound, then types the next line or, after the last one, closes the box. Nothing while the box
    // is closed or closing.
    void nextline();
    // Ends the current set at once: the box closes and the next opening plays the following set.
    void skip();
    Routine writenextline(bool imm);
    Routine closeDbox();

    void start() override;
    void update() override;

    // The number of UTF-16 code units of a UTF-8 text (malformed bytes count as one unit each, as they show
    // as one replacement character).
    static int utf16Length(std::string_view utf8);
    // The UTF-8 text of the first `units` UTF-16 code units: whole characters only, so a prefix that ends
    // inside a surrogate pair stops before that pair, and no UTF-8 sequence is ever cut.
    static std::string_view utf16Prefix(std::string_view utf8, int units);

  private:
    // The scene's name and this box's set, for messages about bad data.
    std::string where(int set) const;
    // Stops the scene at its start when the dialogue data breaks the box's limits.
    void checkData() const;
    // The lines of set curDialogueSet; null past the last set.
    const std::vector<DialogueBatch>* currentLines() const;
    void showPortrait(const DialogueBatch& line);
    void playOnce(const std::shared_ptr<AudioClip>& clip);

    uint64_t typing_ =
        0;               // bumped by every opening, skip and close: a typing routine of an older value stops
    bool open_ = false;  // between an opening and the start of its closing
};

}  // namespace gloam
