#pragma once
// A sound the game can play: decoded samples (from a WAV file or a synthesis recipe) or, for OGG files, the
// encoded bytes that the SDL_mixer back end decodes once a device is open.
//
// Asset names: "sounds/jump" is assets/sounds/jump.json (a recipe, see SoundRecipe.h) or else
// assets/sounds/jump.wav / .ogg; a name may also carry its extension ("sounds/theme.ogg").
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gloam {

class Assets;

struct AudioClip {
    static constexpr int kSampleRate = 44100;  // every decoded clip is brought to this rate

    std::string name;              // asset name, "sounds/jump"
    std::string source;            // file it came from, for messages
    int sampleRate = kSampleRate;  // frames per second of samples
    int channels = 1;              // 1 mono or 2 stereo (interleaved L, R)
    // Interleaved 16-bit samples, kept at the precision of the output device (half the memory of float: the
    // music alone is megabytes); empty for an OGG clip kept encoded.
    std::vector<int16_t> samples;
    std::vector<uint8_t> encoded;  // OGG file bytes; decoded only by the SDL_mixer back end
    double length = 0;             // playing time at pitch 1, s; always set, also for encoded clips

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    bool isEncoded() const { return samples.empty() && !encoded.empty(); }
    // Sample i as -1..1.
    float sampleAt(size_t i) const { return samples[i] / 32767.0f; }

    // -1..1 to a 16-bit sample, rounded and clipped the way SDL converts float audio.
    static int16_t toSample(float v) {
        if (v >= 1.0f) return 32767;
        if (v <= -1.0f) return -32768;
        return static_cast<int16_t>(v * 32767.0f);
    }

    // A clip from -1..1 samples already at sampleRate; length follows from the sample count.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, std::vector<float> samples,
                                                  int sampleRate = kSampleRate);
};

// Reads a WAV file through SDL (any PCM or float format SDL knows), converted to 44.1 kHz 16-bit, mono or
// stereo (more channels are mixed down to stereo). Throws LoadError naming the file.
std::shared_ptr<AudioClip> loadWavFile(const std::filesystem::path& file);
// Reads an Ogg Vorbis file's headers for its channel count and exact length (last page's granule position)
// and keeps its bytes; no decoding happens here. Throws LoadError naming the file when it is not Ogg Vorbis.
// Larger sound files are refused rather than read whole into memory.
inline constexpr std::size_t kMaxSoundFileBytes = 64u << 20;
std::shared_ptr<AudioClip> loadOggFile(const std::filesystem::path& file);
// Same, from bytes already in memory (file names the source in messages).
std::shared_ptr<AudioClip> oggClipFromBytes(std::vector<uint8_t> bytes, const std::string& file);
// The asset loader: recipe, WAV or OGG by the rules at the top of this file.
std::shared_ptr<AudioClip> loadAudioClipAsset(Assets& assets, const std::string& name);

}  // namespace gloam
