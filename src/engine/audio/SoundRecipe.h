#pragma once
// A sound described as data (assets/sounds/NAME.json) and synthesised at load, so the game ships its sound
// without binary files. A recipe is a list of layers mixed together:
//
//   {"//": "jump: a quick rising chirp", "version": 1, "length": 0.3, "gain": 0.8,
//    "layers": [
//      {"wave": "square", "duty": 0.3, "freq": [220, 660], "duration": 0.12,
//       "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.4, "release": 0.08},
//       "filter": {"type": "lowpass", "cutoff": 3000}},
//      {"wave": "noise", "start": 0.0, "duration": 0.04, "volume": 0.3,
//       "filter": {"type": "highpass", "cutoff": [2000, 6000]}}]}
//
// Top level: version (1), channels (1 or 2), length (s; default: where the last layer
// ends), gain (1), normalize (peak to scale to; off when absent), loop (false; true wraps what sounds past
// the end back to the start, for seamless music loops), seed (1; noise is deterministic), layers.
// A layer: wave (sine, square, saw, triangle, noise, crackle), start (s), duration (s; the gate: the release
// follows it), freq (Hz or [from, to] swept over the duration), sweep ("exp" or "linear"), duty (square),
// volume, pan (-1 left .. 1 right, stereo only), envelope {attack, decay, sustain, release}, filter {type:
// lowpass/highpass/bandpass, cutoff: Hz or [from, to], q}, vibrato {rate Hz, depth semitones}, tremolo
// {rate Hz, depth 0..1}, drive (soft clipping, 1 = off), density (crackle pops per second), repeat {count,
// every s, decay per repeat, pitchStep semitones}, and instead of freq/duration a melody: notes
// ("A3 C4 E4 . A4:2 C4+E4+G4": names with octave, "." a rest, ":n" n steps long, "+" a chord), step (s per
// note), legato (share of a step that sounds, 0.9), transpose (semitones).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gloam {

struct AudioClip;

struct SoundRecipe {
    enum class Wave { Sine, Square, Saw, Triangle, Noise, Crackle };
    enum class FilterType { None, Lowpass, Highpass, Bandpass };

    struct Envelope {
        double attack = 0.005, decay = 0, sustain = 1, release = 0.05;  // s, s, level 0..1, s
    };
    struct Note {
        double start = 0, duration = 0;  // s, relative to the layer's start
        std::vector<double> freqs;       // one per chord tone, Hz
    };
    struct Layer {
        Wave wave = Wave::Sine;
        double start = 0, duration = 0;
        double freqFrom = 440, freqTo = 440;
        bool expSweep = true;
        double duty = 0.5;
        double volume = 1, pan = 0;
        Envelope envelope;
        FilterType filter = FilterType::None;
        double cutoffFrom = 1000, cutoffTo = 1000, q = 0.707;
        double vibratoRate = 0, vibratoDepth = 0;
        double tremoloRate = 0, tremoloDepth = 0;
        double drive = 1;
        double density = 30;
        int repeatCount = 1;
        double repeatEvery = 0, repeatDecay = 1, repeatPitchStep = 0;
        std::vector<Note> notes;  // empty: one event of duration with freqFrom..freqTo
        // When this layer's last sound has faded, relative to the recipe's start, s.
        double end() const;
    };

    std::string file;        // where the recipe came from, for messages
    int sampleRate = 44100;  // recipes always render at the clip rate of AudioClip
    int channels = 1;
    double length = 0;  // s; 0 until parsed (then the explicit or computed length)
    double gain = 1;
    double normalize = 0;  // 0: off
    bool loop = false;
    unsigned seed = 1;
    std::vector<Layer> layers;

    // Longest sound a recipe may make, s: a typo like "length": 6000 must not take minutes and gigabytes.
    static constexpr double kMaxLength = 60.0;

    // Throws LoadError naming file and key on anything wrong.
    static SoundRecipe parse(const nlohmann::json& j, const std::string& file);
    // Synthesises the samples (SoundSynth.cpp).
    std::shared_ptr<AudioClip> render(const std::string& name) const;
};

// Frequency of a note name such as "A4" (440 Hz), "C#3", "Eb5"; false when the name is not a note.
bool noteFrequency(const std::string& name, double& hz);

}  // namespace gloam
