#pragma once
// A developer panel for trying the graphics switches by hand in a level: remove the bloom or the colour
// adjustments, lower the render scale, hide chosen objects, switch the main camera's shadows. F3 shows and
// hides it; its text names the drawing device and the memory in use.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class PostProcessVolume;
class Text;

class debugscene : public Component {
  public:
    static void reflect(Reflector<debugscene>& r);

    std::vector<Ref<Node>> todisables;  // what disableobj(i) shows and hides, by index
    Ref<Text> tex;                      // device type and memory, "software  84"
    Ref<PostProcessVolume> vol;         // the volume whose effects the panel removes
    Ref<Node> panel;                    // the panel's buttons, toggled by F3; inactive at the start

    bool def = true;  // set by code: the render scale is at its full value

    void start() override;
    void update() override;

    void disablebloom();
    void disablecolor();
    void changeres();
    void disableobj(int index);
    void shadowsonoff();
};

}  // namespace gloam
