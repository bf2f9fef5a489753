#pragma once
// The end of the first chapter: the answer to the Old Voice's offer. Yes turns the character into a giant
// that stands for 5 s and then rises one world unit a frame for 3 s before the next scene loads. No lets the
// dialogue go on without a choice while the character is teleported away, and once the dialogue box has gone
// the to-be-continued panel shows, with its way back to the menu.
//
// It sits above the choice panel (the dialogue box looks for it from that panel up), never on the panel
// itself: the panel is hidden by either answer, and the sequences started here must outlive it.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Collider;
class dialoguesystem;

class chapter1end : public Component {
  public:
    static void reflect(Reflector<chapter1end>& r);

    // --- Editor-set references
    Ref<dialoguesystem> dialoguesys;  // the scene's dialogue box; its node also carries the camera follow
    Ref<Node> choices;                // the choice panel with the two answers
    Ref<Node> dialoguecanvas;         // the canvas that holds the dialogue box
    Ref<Node> maincanvas;             // the scene's heads-up display
    Ref<Node> tbc;                    // the to-be-continued panel
    Ref<Node> dialoguebar;            // the dialogue box, watched to learn when the last dialogue has ended
    Ref<Node> bigdevil;               // the giant form of the character, inactive until the yes answer
    Ref<Node> flash;                  // the flash of the change, inactive until the yes answer
    Ref<Node> devil;                  // the character; carries the PlayerController
    // A teleporter volume: its target is where the no answer sends the character.
    Ref<gloam::Collider> Collider;

    // --- Set by code
    bool moved = false;  // while set the giant rises, 1 unit a frame along its own up axis
    Ref<Node> bigd;      // the giant's placement (its node), taken at creation

    // Shows (true) or hides (false) the main canvas; the dialogue box hides it when it shows the choice.
    void dican(bool flag);
    void yes();
    void no();
    void gotomenu();

    void awake() override;
    void update() override;

  private:
    Routine lessgooo();
    Routine lessgo();
};

}  // namespace gloam
