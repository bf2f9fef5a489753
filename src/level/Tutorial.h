#pragma once
// The tutorial level's stops: reaching a stop shows its looping video with a caption in the current language
// while the game stands frozen (time scale 0), the first time the player gets there; the panel's button
// closes it and the replay button shows the last stop passed again. The end panel leads back to the menu.
#include <memory>
#include <vector>

#include "data/translations.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"
#include "engine/video/VideoClip.h"

namespace gloam {

class PlayerController;
class Text;
class VideoPlayer;

class Tutorial : public Component {
  public:
    static void reflect(Reflector<Tutorial>& r);

    Ref<Node> panel;                                 // the video panel, inactive while no video shows
    Ref<Node> end;                                   // shown when the tutorial level is finished
    Ref<Text> txt;                                   // the caption, emptied when a video is closed
    Ref<VideoPlayer> video;                          // plays the videos; its node carries the raw image
    std::vector<std::shared_ptr<VideoClip>> videos;  // by tutorial number
    std::vector<translations> sentences;             // the captions, by tutorial number
    // The character, held still while a clip shows: at time scale 0 it would still read its pause key, and
    // the Escape that closes the panel (its OK is the cancel button) would open the pause menu behind it.
    Ref<PlayerController> player;

    // Set by code.
    int32_t curtut = 0;  // the tutorial the replay button shows
    // How many videos were shown, minus one. A stop shows its video when its number is above this count, so
    // stops met out of order can show twice: the rule compares with the count, not with the numbers seen.
    int32_t done = -1;

    void awake() override;

    // The player reached stop id.
    void initiateTut(int id);
    // Shows the video of curtut again.
    void playVid();
    // Closes the video panel and lets the game run.
    void ok();
    void completeLevel();
    void menu();
    // Checks twice a second of real time (the game is frozen) whether the video is prepared, then plays it.
    Routine checkinit();

  private:
    void show(int id);
    bool holding_ = false;  // this component set the character's stopallmovt (and gives it back on ok)
};

}  // namespace gloam
