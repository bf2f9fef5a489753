// Synthesis of a SoundRecipe: band-limited oscillators, noise, a state-variable filter, ADSR envelopes.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"

namespace gloam {

namespace {

constexpr double kTau = 6.283185307179586;

// Deterministic noise, so a recipe always renders the same samples (tests, replays, caches agree).
class Noise {
  public:
    // Zero is swapped for a fixed constant because the shifts and xors below turn a zero state
    // into zero again, which would make the output a constant -1.
    explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    // -1 .. 1
    float next() {
        // Each of the three steps is reversible, so a state that starts non-zero can never reach
        // zero. The division then maps 1 to just about -1 and 4294967295 to exactly 1.
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ / 2147483647.5 - 1.0);
    }

  private:
    uint32_t s_;
};

// Folds an index into a seed. Calls are chained from recipe to layer, to repeat, to note, so each
// event's noise depends only on its position and the recipe seed. The arguments are not
// interchangeable, and unsigned wrap-around is part of the mixing.
uint32_t mixSeed(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x85ebca6bu ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h;
}

// Smooths the jumps of square and saw waves so high notes do not alias into harsh whistles.
double polyBlep(double t, double dt) {
    // Here t is the phase in 0..1 and dt the phase step per sample. The correction is -1 right at
    // the wrap and climbs to 0 one step later; on the last step before the wrap it rises from 0
    // towards +1. With dt at 0 neither branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double envelopeAt(const SoundRecipe::Envelope& e, double t, double gate) {
    auto held = [&](double u) {
        // A zero attack or decay fails its own comparison, so that stage is skipped and its
        // division is never reached.
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) return 1.0 - (1.0 - e.sustain) * (u / e.decay);
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0) return 0.0;
    // The release fades from whatever level the note had at the gate, not from sustain, so a note
    // let go early does not jump. With attack 0.1, gate 0.05 and release 0.2, the level at the
    // gate is 0.5, and at t = 0.15 it is 0.25.
    const double u = (t - gate) / e.release;
    return u >= 1.0 ? 0.0 : held(gate) * (1.0 - u);
}

class Filter {
  public:
    Filter(SoundRecipe::FilterType type, double q, int rate) : type_(type), k_(1.0 / q), rate_(rate) {}
    void setCutoff(double hz) {
        // The tangent runs off to infinity at half the sample rate, so the cutoff is held just
        // below that. Until the first call the coefficients are zero, so setCutoff must come
        // before process.
        const double g = std::tan(3.141592653589793 * std::min(hz, rate_ * 0.49) / rate_);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double process(double x) {
        // ic1_ and ic2_ carry the filter's memory from one sample to the next: feed samples in
        // order, once each, and use a new Filter for every sound. Changing the cutoff keeps this
        // memory, which lets a sweep run without restarting the filter.
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (type_) {
            case SoundRecipe::FilterType::Lowpass:
                return v2;
            case SoundRecipe::FilterType::Highpass:
                return x - k_ * v1 - v2;
            case SoundRecipe::FilterType::Bandpass:
                return v1;
            case SoundRecipe::FilterType::None:
                break;
        }
        return x;
    }

  private:
    SoundRecipe::FilterType type_;
    double k_, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
    int rate_;
};

double sweep(double from, double to, double u, bool exponential) {
    if (from == to) return from;
    // Holding u at 1 keeps the end value through the release, when the time is already past the
    // gate.
    u = std::clamp(u, 0.0, 1.0);
    // Equal steps of u give equal ratios: from 200 to 800, halfway is 400, where the linear form
    // gives 500. A ratio needs both ends above zero, otherwise the linear form is used.
    if (exponential && from > 0 && to > 0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

struct Event {
    double at;    // s from the recipe start
    double gate;  // s the note is held
    // Parallel lists with one entry per voice; renderEvent indexes both by the size of freqFrom.
    std::vector<double> freqFrom, freqTo;
    double volume;
    uint32_t seed;
};

// One event of a layer, mono, envelope and effects applied.
std::vector<float> renderEvent(const SoundRecipe::Layer& l, const Event& ev, int rate) {
    // The buffer runs past the gate by the release, so the fade has room to reach zero.
    const double total = ev.gate + l.envelope.release;
    const size_t n = static_cast<size_t>(std::ceil(total * rate));
    std::vector<double> buf(n, 0.0);
    const double dt = 1.0 / rate;

    if (l.wave == SoundRecipe::Wave::Noise || l.wave == SoundRecipe::Wave::Crackle) {
        Noise noise(ev.seed);
        // Density counts pops per second, so dividing by the rate gives the chance per sample: 441
        // at 44100 Hz is 0.01. A pop draws again for its sign and its size, which lands in 0.4..1.
        const double popChance = l.density / rate;
        double pop = 0;
        for (size_t i = 0; i < n; ++i) {
            if (l.wave == SoundRecipe::Wave::Noise) {
                buf[i] = noise.next();
            } else {
                if ((noise.next() + 1.0) * 0.5 < popChance)
                    pop = noise.next() > 0 ? 0.4 + 0.6 * std::abs(noise.next())
                                           : -0.4 - 0.6 * std::abs(noise.next());
                buf[i] = pop;
                pop *= 0.82;  // each pop dies away within a millisecond or so: a click, not a tone
            }
        }
    } else {
        // Dividing by the root of the voice count keeps a chord about as loud as a single note:
        // four voices play at 0.5 each.
        const double voiceGain = 1.0 / std::sqrt(static_cast<double>(ev.freqFrom.size()));
        for (size_t v = 0; v < ev.freqFrom.size(); ++v) {
            const double from = ev.freqFrom[v], to = ev.freqTo[v];
            const bool sweeping = from != to;
            double phase = 0, f = from, bend = 1;
            for (size_t i = 0; i < n; ++i) {
                // Transcendentals every 8 samples (5.5 kHz) are smooth enough for sweeps and vibrato.
                if (i % 8 == 0) {
                    const double t = i * dt;
                    if (sweeping) f = sweep(from, to, t / ev.gate, l.expSweep);
                    // Depth is in semitones: 1 bends the pitch by at most a factor of 2^(1/12),
                    // about 1.059, either way.
                    if (l.vibratoDepth > 0)
                        bend = std::exp2(l.vibratoDepth * std::sin(kTau * l.vibratoRate * t) / 12.0);
                }
                // Half a cycle per sample is the highest pitch the rate can carry. The cap also
                // means that one subtraction is enough to bring the phase back below 1.
                const double inc = std::min(f * bend * dt, 0.5);
                double s = 0;
                switch (l.wave) {
                    case SoundRecipe::Wave::Sine:
                        s = std::sin(kTau * phase);
                        break;
                    case SoundRecipe::Wave::Triangle:
                        // Runs from 1 at phase 0 down to -1 at 0.5 and back, with no jump, so it
                        // needs no polyBlep.
                        s = 4.0 * std::abs(phase - 0.5) - 1.0;
                        break;
                    case SoundRecipe::Wave::Saw:
                        s = 2.0 * phase - 1.0 - polyBlep(phase, inc);
                        break;
                    case SoundRecipe::Wave::Square: {
                        s = phase < l.duty ? 1.0 : -1.0;
                        s += polyBlep(phase, inc);
                        // The falling edge sits at phase = duty, so the phase is shifted to put
                        // that edge at 0, where polyBlep expects a jump. With duty 0.25, phase
                        // 0.25 becomes 0 and phase 0.5 becomes 0.25.
                        double shifted = phase + 1.0 - l.duty;
                        if (shifted >= 1.0) shifted -= 1.0;
                        s -= polyBlep(shifted, inc);
                        break;
                    }
                    default:
                        break;
                }
                buf[i] += s * voiceGain;
                phase += inc;
                if (phase >= 1.0) phase -= 1.0;
            }
        }
    }

    if (l.filter != SoundRecipe::FilterType::None) {
        Filter filter(l.filter, l.q, rate);
        const bool sweeping = l.cutoffFrom != l.cutoffTo;
        // Needed even without a sweep, since the loop refreshes the coefficients only when the
        // cutoff moves.
        filter.setCutoff(l.cutoffFrom);
        for (size_t i = 0; i < n; ++i) {
            // Coefficients cost a tangent: refreshing them every 32 samples is smooth enough for a sweep.
            if (sweeping && i % 32 == 0)
                filter.setCutoff(sweep(l.cutoffFrom, l.cutoffTo, i * dt / ev.gate, true));
            buf[i] = filter.process(buf[i]);
        }
    }

    std::vector<float> out(n);
    // Scales the curve so that an input of 1 still comes out as 1, while quieter samples are
    // lifted: with drive 3, 0.5 becomes about 0.91.
    const double driveNorm = l.drive > 1 ? 1.0 / std::tanh(l.drive) : 1.0;
    double wobble = 1;
    for (size_t i = 0; i < n; ++i) {
        const double t = i * dt;
        // The envelope comes before the drive, so the distortion eases as the note fades; the
        // volume comes after it and leaves the tone unchanged.
        double s = buf[i] * envelopeAt(l.envelope, t, ev.gate);
        if (l.tremoloDepth > 0) {
            if (i % 8 == 0) wobble = 1.0 - l.tremoloDepth * 0.5 * (1.0 - std::cos(kTau * l.tremoloRate * t));
            s *= wobble;
        }
        if (l.drive > 1) s = std::tanh(l.drive * s) * driveNorm;
        out[i] = static_cast<float>(s * ev.volume);
    }
    return out;
}

std::vector<Event> eventsOf(const SoundRecipe::Layer& l, uint32_t layerSeed) {
    std::vector<Event> events;
    for (int k = 0; k < l.repeatCount; ++k) {
        const double at = l.start + k * l.repeatEvery;
        const double volume = l.volume * std::pow(l.repeatDecay, k);
        // The step is in semitones and builds up: a step of 12 doubles the pitch with each repeat.
        const double pitch = std::pow(2.0, l.repeatPitchStep * k / 12.0);
        const uint32_t seed = mixSeed(layerSeed, static_cast<uint32_t>(k));
        if (l.notes.empty()) {
            events.push_back({at, l.duration, {l.freqFrom * pitch}, {l.freqTo * pitch}, volume, seed});
            continue;
        }
        for (size_t i = 0; i < l.notes.size(); ++i) {
            const SoundRecipe::Note& note = l.notes[i];
            // Notes hold their pitch, so both lists get the same values and renderEvent skips the
            // sweep. All frequencies of a note become voices of one event.
            Event e{at + note.start, note.duration, {}, {}, volume, mixSeed(seed, static_cast<uint32_t>(i))};
            for (double f : note.freqs) {
                e.freqFrom.push_back(f * pitch);
                e.freqTo.push_back(f * pitch);
            }
            events.push_back(std::move(e));
        }
    }
    return events;
}

}  // namespace

std::shared_ptr<AudioClip> SoundRecipe::render(const std::string& name) const {
    // At least one frame, so the wrap below never takes a remainder by zero.
    const size_t frames = std::max<size_t>(1, static_cast<size_t>(std::llround(length * sampleRate)));
    std::vector<float> mix(frames * channels, 0.0f);
    for (size_t li = 0; li < layers.size(); ++li) {
        const Layer& l = layers[li];
        // Pan only turns down the far side: 0.5 gives left 0.5 and right 1, and the centre leaves
        // both at full level.
        const float gainL = channels == 2 ? static_cast<float>(std::min(1.0, 1.0 - l.pan)) : 1.0f;
        const float gainR = channels == 2 ? static_cast<float>(std::min(1.0, 1.0 + l.pan)) : 1.0f;
        for (const Event& ev : eventsOf(l, mixSeed(seed, static_cast<uint32_t>(li)))) {
            const std::vector<float> mono = renderEvent(l, ev, sampleRate);
            const size_t first = static_cast<size_t>(std::llround(ev.at * sampleRate));
            for (size_t i = 0; i < mono.size(); ++i) {
                size_t at = first + i;
                if (at >= frames) {
                    if (!loop) break;
                    // A looping sound folds its tail back onto the start, so the seam keeps the
                    // fade: with 1000 frames, position 1050 is added at 50.
                    at %= frames;
                }
                if (channels == 1) {
                    mix[at] += mono[i];
                } else {
                    mix[2 * at] += mono[i] * gainL;
                    mix[2 * at + 1] += mono[i] * gainR;
                }
            }
        }
    }
    float scale = static_cast<float>(gain);
    // Normalizing replaces the gain rather than adding to it: a peak of 0.5 with a target of 0.9
    // gives a scale of 1.8. A silent mix has no peak to divide by and keeps the gain.
    if (normalize > 0) {
        float peak = 0;
        for (float s : mix) peak = std::max(peak, std::abs(s));
        if (peak > 0) scale = static_cast<float>(normalize) / peak;
    }
    for (float& s : mix) s = std::clamp(s * scale, -1.0f, 1.0f);
    auto clip = AudioClip::fromSamples(name, channels, std::move(mix), sampleRate);
    clip->source = file;
    return clip;
}

}  // namespace gloam
