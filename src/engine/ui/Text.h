#pragma once
// A UI text: UTF-8 shown in the font fontconfig finds for its script (DejaVu Sans for Latin and Cyrillic,
// WenQuanYi Micro Hei for Chinese and Korean), wrapped to the rectangle and aligned in it. The rendered
// glyphs are cached: only a change of the string, size, style, alignment or width renders again; colour
// changes and fades cost nothing.
#include <array>
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"

namespace gloam {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array values = {std::pair{TextAnchor::UpperLeft, "UpperLeft"},
                                          std::pair{TextAnchor::UpperCenter, "UpperCenter"},
                                          std::pair{TextAnchor::UpperRight, "UpperRight"},
                                          std::pair{TextAnchor::MiddleLeft, "MiddleLeft"},
                                          std::pair{TextAnchor::MiddleCenter, "MiddleCenter"},
                                          std::pair{TextAnchor::MiddleRight, "MiddleRight"},
                                          std::pair{TextAnchor::LowerLeft, "LowerLeft"},
                                          std::pair{TextAnchor::LowerCenter, "LowerCenter"},
                                          std::pair{TextAnchor::LowerRight, "LowerRight"}};
};
template <>
struct EnumNames<FontStyle> {
    static constexpr std::array values = {
        std::pair{FontStyle::Normal, "Normal"}, std::pair{FontStyle::Bold, "Bold"},
        std::pair{FontStyle::Italic, "Italic"}, std::pair{FontStyle::BoldItalic, "BoldItalic"}};
};

class Text : public Graphic {
  public:
    static void reflect(Reflector<Text>& r);

    std::string text;   // UTF-8, shown as it stands (no markup); "\n" breaks lines
    int fontSize = 14;  // canvas units (pixels at canvas scale 1); 1..512 drawn
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;  // where the block of lines sits in the rectangle
    bool wrap = true;                              // break at the rectangle's width; false: only at "\n"

    void draw(UiPainter& painter, const UiDrawItem& item) override;
};

// Shows a string in a text element that may be unset (an optional reference of scene data).
inline void setText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace gloam
