/*
 * Turns a JSON recipe into a checked SoundRecipe, without synthesising anything.
 * SoundRecipe::parse reads the top level and hands each layer object to parseLayer, which passes a
 * melody on to parseNotes, where noteFrequency turns names into pitches. Checks on single keys sit
 * where the key is read; those that need a whole layer, its highest pitch and its end, run in
 * parse once the layer is filled. The code after a fail call relies on fail not returning.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/audio/JsonReader.h"

namespace gloam {

namespace {

constexpr size_t kMaxNotes = 4096;

SoundRecipe::Wave parseWave(const std::string& s) {
    if (s == "sine") return SoundRecipe::Wave::Sine;
    if (s == "square") return SoundRecipe::Wave::Square;
    if (s == "saw") return SoundRecipe::Wave::Saw;
    if (s == "triangle") return SoundRecipe::Wave::Triangle;
    if (s == "noise") return SoundRecipe::Wave::Noise;
    // What remains of the six names parseLayer lists; a name added there needs its own line here
    // or it turns into crackle.
    return SoundRecipe::Wave::Crackle;
}

// Walks the tokens with a cursor counted in steps. With step 0.25 and legato 0.9, "A4:2 . C4+E4"
// gives A4 at 0 s for 0.45 s, a rest, then the chord at 0.75 s for 0.225 s, and a layer duration
// of 1 s.
void parseNotes(const JsonReader& r, SoundRecipe::Layer& layer) {
    const std::string text = r.string("notes", "");
    const double step = r.requiredNumber("step", 0.01, 10);
    const double legato = r.number("legato", 0.9, 0.05, 1);
    const double transpose = r.number("transpose", 0, -48, 48);
    std::istringstream in(text);
    std::string token;
    double at = 0;  // in steps
    while (in >> token) {
        // Bar lines are only for the reader of the recipe and take no time.
        if (token == "|") continue;
        double steps = 1;
        std::string body = token;
        if (auto colon = token.find(':'); colon != std::string::npos) {
            body = token.substr(0, colon);
            const std::string count = token.substr(colon + 1);
            char* end = nullptr;
            steps = std::strtod(count.c_str(), &end);
            // The end test catches trailing text such as "2x". Writing !(steps > 0) instead of
            // steps <= 0 also turns away "nan", which strtod accepts.
            if (count.empty() || *end != '\0' || !(steps > 0) || steps > 64)
                r.fail("notes", "\"" + token + "\": the length after ':' must be a number of steps in 0..64");
        }
        if (body != ".") {
            SoundRecipe::Note note;
            note.start = at * step;
            note.duration = steps * step * legato;
            std::string part;
            std::istringstream chord(body);
            while (std::getline(chord, part, '+')) {
                double hz = 0;
                if (!noteFrequency(part, hz))
                    r.fail("notes", "\"" + part + "\" is not a note (like A4, C#3, Eb5)");
                // Twelve semitones double the frequency, so transpose 12 turns 440 Hz into 880.
                note.freqs.push_back(hz * std::pow(2.0, transpose / 12.0));
            }
            // Reached by a token like ":2", whose empty body yields no part, so the chord loop
            // never runs.
            if (note.freqs.empty()) r.fail("notes", "\"" + token + "\" holds no note");
            layer.notes.push_back(std::move(note));
            if (layer.notes.size() > kMaxNotes) r.fail("notes", "more than 4096 notes");
        }
        // Rests advance the cursor too, and by the full length: legato shortens the sound, not the
        // distance to the next note.
        at += steps;
    }
    if (layer.notes.empty()) r.fail("notes", "no notes to play");
    // Counts trailing rests and the silent share of the last note, so a melody keeps its full
    // written length.
    layer.duration = at * step;
}

SoundRecipe::Layer parseLayer(const JsonReader& r, int channels) {
    r.allowOnly({"wave", "start", "duration", "freq", "sweep", "duty", "volume", "pan", "envelope", "filter",
                 "vibrato", "tremolo", "drive", "density", "repeat", "notes", "step", "legato", "transpose"});
    SoundRecipe::Layer l;
    if (!r.has("wave")) r.fail("wave", "missing (sine, square, saw, triangle, noise or crackle)");
    l.wave = parseWave(r.choice("wave", "sine", {"sine", "square", "saw", "triangle", "noise", "crackle"}));
    const bool pitched = l.wave != SoundRecipe::Wave::Noise && l.wave != SoundRecipe::Wave::Crackle;
    l.start = r.number("start", 0, 0, SoundRecipe::kMaxLength);

    if (r.has("notes")) {
        if (!pitched) r.fail("notes", "a noise layer has no pitch to play notes with");
        if (r.has("freq") || r.has("duration")) r.fail("notes", "a melody sets its own freq and duration");
        parseNotes(r, l);
    } else {
        // These keys would have no effect without notes, so they are refused instead of being
        // ignored.
        for (const char* key : {"step", "legato", "transpose"})
            if (r.has(key)) r.fail(key, "only a layer with notes has this");
        l.duration = r.requiredNumber("duration", 0.0005, SoundRecipe::kMaxLength);
        if (pitched) {
            if (!r.has("freq")) r.fail("freq", "missing (Hz, or [from, to] for a sweep)");
            std::tie(l.freqFrom, l.freqTo) = r.range("freq", 440, 1, 20000);
        } else if (r.has("freq")) {
            r.fail("freq", "noise has no pitch: shape it with a filter");
        }
    }
    l.expSweep = r.choice("sweep", "exp", {"exp", "linear"}) == "exp";
    if (r.has("duty") && l.wave != SoundRecipe::Wave::Square)
        r.fail("duty", "only a square wave has a duty cycle");
    l.duty = r.number("duty", 0.5, 0.01, 0.99);
    l.volume = r.number("volume", 1, 0, 4);
    if (r.has("pan") && channels != 2) r.fail("pan", "panning needs \"channels\": 2");
    l.pan = r.number("pan", 0, -1, 1);
    if (r.has("envelope")) {
        // Keys left out keep the defaults of Envelope, since the current values are passed as
        // fallbacks.
        JsonReader e = r.object("envelope");
        e.allowOnly({"attack", "decay", "sustain", "release"});
        l.envelope.attack = e.number("attack", l.envelope.attack, 0, 10);
        l.envelope.decay = e.number("decay", l.envelope.decay, 0, 10);
        l.envelope.sustain = e.number("sustain", l.envelope.sustain, 0, 1);
        l.envelope.release = e.number("release", l.envelope.release, 0, 10);
    }
    if (r.has("filter")) {
        JsonReader f = r.object("filter");
        f.allowOnly({"type", "cutoff", "q"});
        const std::string type = f.choice("type", "lowpass", {"lowpass", "highpass", "bandpass"});
        l.filter = type == "lowpass"    ? SoundRecipe::FilterType::Lowpass
                   : type == "highpass" ? SoundRecipe::FilterType::Highpass
                                        : SoundRecipe::FilterType::Bandpass;
        if (!f.has("cutoff")) f.fail("cutoff", "missing (Hz, or [from, to])");
        std::tie(l.cutoffFrom, l.cutoffTo) = f.range("cutoff", 1000, 10, 20000);
        l.q = f.number("q", 0.707, 0.1, 30);
    }
    if (r.has("vibrato")) {
        if (!pitched) r.fail("vibrato", "noise has no pitch to bend");
        JsonReader v = r.object("vibrato");
        v.allowOnly({"rate", "depth"});
        l.vibratoRate = v.requiredNumber("rate", 0, 50);
        l.vibratoDepth = v.requiredNumber("depth", 0, 24);
    }
    if (r.has("tremolo")) {
        JsonReader t = r.object("tremolo");
        t.allowOnly({"rate", "depth"});
        l.tremoloRate = t.requiredNumber("rate", 0, 100);
        l.tremoloDepth = t.requiredNumber("depth", 0, 1);
    }
    l.drive = r.number("drive", 1, 1, 50);
    if (r.has("density") && l.wave != SoundRecipe::Wave::Crackle)
        r.fail("density", "only crackle has a density");
    l.density = r.number("density", 30, 0, 20000);
    if (r.has("repeat")) {
        JsonReader p = r.object("repeat");
        p.allowOnly({"count", "every", "decay", "pitchStep"});
        l.repeatCount = p.integer("count", 1, 1, 256);
        l.repeatEvery = p.requiredNumber("every", 0, SoundRecipe::kMaxLength);
        l.repeatDecay = p.number("decay", 1, 0, 4);
        l.repeatPitchStep = p.number("pitchStep", 0, -24, 24);
    }
    return l;
}

}  // namespace

double SoundRecipe::Layer::end() const {
    // The last repeat starts repeatCount - 1 intervals after the first. Start 0.1, 3 repeats every
    // 0.2, duration 0.05 and release 0.05 end at 0.6 s.
    return start + (repeatCount - 1) * repeatEvery + duration + envelope.release;
}

SoundRecipe SoundRecipe::parse(const nlohmann::json& j, const std::string& file) {
    JsonReader r(j, file);
    r.allowOnly({"version", "channels", "length", "gain", "normalize", "loop", "seed", "layers"});
    if (r.integer("version", 1, 0, 1000) != 1)
        r.fail("version", "unsupported recipe version (this build reads 1)");
    SoundRecipe recipe;
    recipe.file = file;
    recipe.channels = r.integer("channels", 1, 1, 2);
    recipe.gain = r.number("gain", 1, 0, 8);
    recipe.normalize = r.number("normalize", 0, 0, 1);
    recipe.loop = r.boolean("loop", false);
    recipe.seed = static_cast<unsigned>(r.integer("seed", 1, 0, 1 << 30));
    const auto layers = r.objects("layers", 1);
    for (const JsonReader& lr : layers) {
        Layer l = parseLayer(lr, recipe.channels);
        const double nyquist = recipe.sampleRate / 2.0;
        // Takes the higher end of the sweep at the last repeat. A falling pitchStep counts as 0,
        // because the first repeat is then the highest. 660 Hz with 3 repeats and pitchStep 12
        // reaches 660 x 4 = 2640 Hz.
        auto highest = std::max(l.freqFrom, l.freqTo) *
                       std::pow(2.0, std::max(0.0, l.repeatPitchStep) * (l.repeatCount - 1) / 12.0);
        for (const Note& n : l.notes)
            for (double f : n.freqs) highest = std::max(highest, f);
        if (highest >= nyquist)
            lr.fail("freq",
                    "reaches " + std::to_string(int(highest)) + " Hz, above what the sample rate can carry");
        // Start and duration can each be within range and still add up to too much: 40 s plus 30 s
        // ends past the limit.
        if (l.end() > kMaxLength)
            lr.fail({}, "sounds until " + std::to_string(l.end()) + " s; the limit is 60 s");
        recipe.layers.push_back(std::move(l));
    }
    // An explicit length is taken as given, even when layers end before or after it.
    if (r.has("length")) {
        recipe.length = r.requiredNumber("length", 0.001, kMaxLength);
    } else {
        for (const Layer& l : recipe.layers) recipe.length = std::max(recipe.length, l.end());
    }
    return recipe;
}

// Computes a semitone number in which A4 is 69, then equal temperament from 440 Hz. "C#3" gives (3
// + 1) * 12 + 1 = 49, 20 semitones below A4, about 138.6 Hz. On failure hz is left untouched.
bool noteFrequency(const std::string& name, double& hz) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return false;
    // Octaves change at C, not A, and an accidental may cross that border: "Cb4" becomes -1 + 60 =
    // 59, the same pitch as B3.
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    // Only the letter ignores case; a flat must be a small b, so "bb4" reads as B flat.
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size()) return false;
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must be left, which limits octaves to -9..9 and rejects "A10" as well as
    // "A-".
    if (i >= name.size() || i + 1 < name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        return false;
    octave = name[i] - '0';
    if (negative) octave = -octave;
    const int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace gloam
