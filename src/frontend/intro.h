#pragma once
// The start-up scene (0): configures the save store, plays the flickering title with its light and sound, and
// meanwhile loads the next scene in the background — the language screen on a first run, the main menu
// otherwise.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AsyncOperation;
struct AudioClip;
class Light;
class RawImage;

class intro : public Component {
  public:
    Ref<RawImage> brighttext;        // the flickering title; its node also carries the splash sound's source
    std::shared_ptr<AudioClip> add;  // played as the title starts to flicker
    Ref<Light> Ligh;                 // its intensity follows the title: 1.5 while shown, 0.5 while not

    void awake() override;
    void start() override;
    void update() override;
    Routine zerons();
    Routine nextlvl();

    static void reflect(Reflector<intro>& r);

  private:
    void chooseNextScene();
    std::shared_ptr<AsyncOperation> opr;  // the background load, held until nextlvl allows it
};

}  // namespace gloam
