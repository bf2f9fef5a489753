#pragma once
// A choice among a list of option texts. The caption shows the chosen option; a click opens a simple list
// over everything else, and a click on an entry chooses it. Every change of the value fires onValueChanged
// with the new index — also when code sets it.
#include <string>
#include <vector>

#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace gloam {

class Text;

class Dropdown : public Selectable {
  public:
    static void reflect(Reflector<Dropdown>& r);

    std::vector<std::string>
        options;               // the entries; after changing them, refreshShownValue() shows the caption
    Ref<Text> captionText;     // shows the chosen option's text
    EventList onValueChanged;  // fired with the new index (int) on every change
    Color listColor{0.12f, 0.12f, 0.14f, 0.96f};  // background of the open list
    Color itemTextColor = Color::white();         // text of the open list's entries

    int value() const { return value_; }
    // Clamped to the options (0 when there are none); fires onValueChanged when the index changes.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // Writes the chosen option's text into the caption.
    void refreshShownValue();

    void show();
    void hide();
    bool isShown() const { return shown_; }
    // The open list's entries, in screen pixels (the UI system draws them over every canvas and hit-tests
    // them first). Empty when the list is closed.
    std::vector<UiRect> itemRects() const;
    // Font size of the entries in pixels.
    int itemFontPixels() const;

    void awake() override;
    void onDisable() override;
    void onPointerClick(const PointerEvent&) override;

  private:
    void set(int index, bool notify);
    int value_ = 0;
    bool shown_ = false;
};

}  // namespace gloam
