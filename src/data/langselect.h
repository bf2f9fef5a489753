#pragma once
// The first-run language screen: ten language buttons, a prompt, a confirm button and a headphone notice.
#include "data/Names.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace gloam {

class langselect : public Component {
  public:
    Names select, ok, hphon;               // prompt, confirm label, headphone notice
    Ref<Text> selecttxt, oktxt, hphontxt;  // the elements that show them
    Ref<Node> headphone;                   // the headphone notice, inactive until the choice is confirmed

    // Stores "English" before the player has chosen; the three texts keep what the scene gave them.
    void start() override;
    // index in the screen's button order (Russian 0, English 1, ...); any other index does nothing at all.
    void sellang(int index);
    void confirm();
    Routine startnext();

    static void reflect(Reflector<langselect>& r);
};

}  // namespace gloam
