#pragma once
// The settings' "On-screen controls" button: its label shows the current choice in the player's language, and
// each press moves to the next choice (automatic, always, never) and saves it at once. The template
// templates/onscreenOption carries the ten languages; a Button on the same node presses it.
#include "data/Names.h"
#include "data/onscreenControls.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Text;

class onscreenOption : public Component {
  public:
    Ref<Text> label;                          // shows "caption: choice"
    Names caption, automatic, always, never;  // the option's name and its three choices

    // Moves to the next choice, saves it and shows it.
    void cycle();
    // Writes the label again (after a change of language).
    void refresh();
    // The label's text for a choice in the current language (English where the record has none).
    std::string labelFor(OnscreenControls mode) const;

    void start() override;
    static void reflect(Reflector<onscreenOption>& r);

  private:
    bool listening_ = false;
};

}  // namespace gloam
