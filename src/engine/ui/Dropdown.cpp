/*
 * Keeps a chosen index within the option list and shows its text in the caption. Value changes go
 * through set(), which clamps, updates the caption and then notifies. Opening only marks the
 * drop-down as shown and hands it to the UI system, which gets the entries' places from
 * itemRects().
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

void Dropdown::reflect(Reflector<Dropdown>& r) {
    r.base<Selectable>()
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("captionText", &Dropdown::captionText)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .field("listColor", &Dropdown::listColor)
        .field("itemTextColor", &Dropdown::itemTextColor)
        .method("setValue", &Dropdown::setValue)
        .method("show", &Dropdown::show)
        .method("hide", &Dropdown::hide);
}

void Dropdown::awake() {
    Selectable::awake();
    set(value_, false);
    // set() refreshes the caption only when clamping changed the index, so a valid loaded value
    // needs this call.
    refreshShownValue();
}

void Dropdown::onDisable() {
    hide();
    Selectable::onDisable();
}

void Dropdown::set(int index, bool notify) {
    const int last = static_cast<int>(options.size()) - 1;
    const int v = last < 0 ? 0 : std::clamp(index, 0, last);
    const bool changed = v != value_;
    value_ = v;
    if (changed) refreshShownValue();
    // Fired last, so listeners see the new value and caption. Setting the same index again fires
    // nothing.
    if (changed && notify) onValueChanged.invoke(v);
}

void Dropdown::setValue(int index) {
    set(index, true);
}

void Dropdown::setValueWithoutNotify(int index) {
    set(index, false);
}

void Dropdown::refreshShownValue() {
    // The index can be out of range after options shrink; the caption is then blank.
    if (Text* t = captionText.get())
        t->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_] : std::string();
}

void Dropdown::show() {
    if (shown_ || !isInteractable() || options.empty()) return;
    shown_ = true;
    if (auto* ui = world().system<UiSystem>()) ui->setOpenDropdown(this);
}

void Dropdown::hide() {
    if (!shown_) return;
    shown_ = false;
    if (auto* ui = world().system<UiSystem>()) ui->setOpenDropdown(nullptr);
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (shown_)
        hide();
    else
        show();
}

// Rectangle i belongs to option i, with option 0 at the top; y grows upward.
std::vector<UiRect> Dropdown::itemRects() const {
    std::vector<UiRect> out;
    const auto* rt = node().getComponent<RectTransform>();
    if (!shown_ || !rt) return out;
    const UiRect r = rt->screenRect();
    const Vec2 screen = UiSystem::screenSizeOf(world());
    const float h = std::max(1.0f, r.size.y);
    const float total = h * static_cast<float>(options.size());
    // Below the drop-down when the list fits there, else above it, else from the top of the screen.
    float top = r.min.y;
    // A control from y 100 to 130 with five options needs 150 px: 100 - 150 is below 0, so on a
    // 720 px screen the list spans 130 to 280.
    if (top - total < 0) top = r.max().y + total <= screen.y ? r.max().y + total : screen.y;
    for (size_t i = 0; i < options.size(); ++i)
        out.push_back({{r.min.x, top - h * static_cast<float>(i + 1)}, {r.size.x, h}});
    return out;
}

int Dropdown::itemFontPixels() const {
    const Text* t = captionText.get();
    const auto* rt = node().getComponent<RectTransform>();
    const float scale = rt ? rt->canvasScale() : 1.0f;
    // Without a caption the size is 14 units; at canvas scale 1.5 that gives 21 pixels.
    return static_cast<int>(std::lround((t ? t->fontSize : 14) * scale));
}

}  // namespace gloam
