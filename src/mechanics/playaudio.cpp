/*
 * Plays a clip chosen by index on the node's own audio source, which start must have found;
 * without a source a valid request is silent.
 */
#include "mechanics/playaudio.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace gloam {

void playaudio::start() {
    audios = node().getComponent<AudioSource>();
}

void playaudio::playsound(int index) {
    // Negatives are refused here because the later cast to size_t would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(clips.size())) {
        logWarning(node().path() + ": playaudio.playsound(" + std::to_string(index) + ") has no such clip (" +
                   std::to_string(clips.size()) + " clips)");
        return;
    }
    if (audios) audios->playOneShot(clips[static_cast<size_t>(index)]);
}

void playaudio::reflect(Reflector<playaudio>& r) {
    r.field("clips", &playaudio::clips)
        .state("audios", &playaudio::audios)
        .method("playsound", &playaudio::playsound);
}

}  // namespace gloam
