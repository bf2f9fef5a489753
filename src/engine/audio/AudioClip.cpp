/*
 * Makes audio clips from WAV files, Ogg Vorbis bytes and sound recipes. loadAudioClipAsset chooses
 * the source from the name's extension or from the file that exists, then gives the clip its asset
 * name. WAV sound is converted and resampled to plain samples at once, while an Ogg clip keeps its
 * encoded bytes and has just its headers read. Both paths set the length in seconds at load time,
 * and data that cannot be used throws LoadError.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/Assets.h"
#include "engine/audio/Resample.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/core/FileRead.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

namespace fs = std::filesystem;

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, std::vector<float> samples,
                                                  int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sampleRate = sampleRate;
    clip->samples.resize(samples.size());
    std::transform(samples.begin(), samples.end(), clip->samples.begin(), AudioClip::toSample);
    samples = {};
    // frames() needs the samples and channels set above. 24000 frames at 48000 Hz give 0.5
    // seconds; a rate of zero or less gives 0 instead of a division by zero.
    clip->length = sampleRate > 0 ? static_cast<double>(clip->frames()) / sampleRate : 0.0;
    return clip;
}

// Three stages: SDL reads the file, an SDL stream turns it into float samples in one or two
// channels, and resample brings those to the engine's rate. The buffer and the stream belong to
// SDL and are freed by hand before each throw that follows their creation.
std::shared_ptr<AudioClip> loadWavFile(const fs::path& file) {
    SDL_AudioSpec request;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &request, &buffer, &bytes))
        throw LoadError(file.string() + ": cannot read the WAV file: " + SDL_GetError());
    // Files with more than two channels are brought down to stereo by the stream.
    const int outChannels = request.channels >= 2 ? 2 : 1;
    // SDL converts the sample format and channels at the file's own rate (lossless); the rate is ours to
    // change.
    SDL_AudioStream* stream = SDL_NewAudioStream(request.format, request.channels, request.freq, AUDIO_F32SYS,
                                                 outChannels, request.freq);
    if (!stream) {
        SDL_FreeWAV(buffer);
        throw LoadError(file.string() + ": unsupported WAV format: " + SDL_GetError());
    }
    // The flush releases samples the converter may still hold back; without it the count taken
    // below could miss the end of the sound.
    const bool put =
        SDL_AudioStreamPut(stream, buffer, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(buffer);
    std::vector<float> samples(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    // A failed put is turned into -1, so it shares the error path of a failed read, after the
    // stream has been freed.
    const int got =
        put ? SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float)))
            : -1;
    SDL_FreeAudioStream(stream);
    if (got < 0) throw LoadError(file.string() + ": cannot convert the WAV samples: " + SDL_GetError());
    samples.resize(static_cast<size_t>(got) / sizeof(float));
    // Less than one whole frame counts as empty.
    if (samples.size() < static_cast<size_t>(outChannels))
        throw LoadError(file.string() + ": the WAV file holds no sound");
    // resample takes frames, not single values: 2000 stereo floats are 1000 frames.
    samples = resample(samples.data(), samples.size() / outChannels, outChannels, request.freq,
                       AudioClip::kSampleRate);
    auto clip = AudioClip::fromSamples(file.stem().string(), outChannels, std::move(samples));
    clip->source = file.string();
    return clip;
}

namespace {

// Reads n bytes, lowest first, by starting at the top one. The bytes 44 AC 00 00 (hex) give
// 0xAC44, which is 44100. The caller makes sure that n bytes are there.
uint64_t readLe(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

constexpr size_t kPageHeader =
    27;  // "OggS", version, type, granule(8), serial(4), sequence(4), crc(4), segments

}  // namespace

// Finds channels, rate and length without decoding any sound: the first page holds the Vorbis
// identification header, and the last usable page gives the total.
std::shared_ptr<AudioClip> oggClipFromBytes(std::vector<uint8_t> bytes, const std::string& file) {
    auto bad = [&](const std::string& why) {
        return LoadError(file + ": not an Ogg Vorbis file (" + why + ")");
    };
    if (bytes.size() < kPageHeader || std::memcmp(bytes.data(), "OggS", 4) != 0)
        throw bad("no Ogg page at the start");
    // The segment table has one byte per segment and sits between the page header and its data, so
    // with one segment the data starts at byte 28.
    const size_t segments = bytes[26];
    const size_t body = kPageHeader + segments;
    // Sixteen bytes cover what is read below, as the sample rate occupies bytes 12 to 15 of the
    // header.
    if (body + 16 > bytes.size()) throw bad("the first page is cut short");
    const uint8_t* id = bytes.data() + body;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) throw bad("the first stream is not Vorbis");
    const int channels = id[11];
    const auto rate = static_cast<uint32_t>(readLe(id + 12, 4));
    if (channels < 1 || rate == 0) throw bad("bad channel count or sample rate");
    const uint32_t serial = static_cast<uint32_t>(readLe(bytes.data() + 14, 4));
    // The last page of the stream carries the number of samples decoded by its end: the exact length.
    int64_t granule = -1;
    // Searches backwards from the last place where a whole page header fits: for 100 bytes the
    // first position tried is 73. The serial number skips pages of other streams, and a negative
    // position marks a page on which no packet ends, so the search goes on to an earlier one.
    for (size_t at = bytes.size() - kPageHeader + 1; at-- > 0;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) continue;
        if (readLe(bytes.data() + at + 14, 4) != serial) continue;
        const auto g = static_cast<int64_t>(readLe(bytes.data() + at + 6, 8));
        if (g >= 0) {
            granule = g;
            break;
        }
    }
    if (granule <= 0) throw bad("no page gives the stream's length");
    auto clip = std::make_shared<AudioClip>();
    clip->name = fs::path(file).stem().string();
    clip->source = file;
    clip->channels = channels >= 2 ? 2 : 1;
    // A final position of 88200 at 44100 Hz gives 2 seconds.
    clip->length = static_cast<double>(granule) / rate;
    clip->encoded = std::move(bytes);
    return clip;
}

std::shared_ptr<AudioClip> loadOggFile(const fs::path& file) {
    const std::string data = readRequiredFile<LoadError>(file, kMaxSoundFileBytes, "the OGG file");
    return oggClipFromBytes(std::vector<uint8_t>(data.begin(), data.end()), file.string());
}

// A name with an extension is loaded as that file and nothing else is tried. Otherwise a recipe
// wins over a .wav, and a .wav over an .ogg. Two dots in a row are refused anywhere in the name,
// even in "a..b".
std::shared_ptr<AudioClip> loadAudioClipAsset(Assets& assets, const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw LoadError("sound name \"" + name + "\" must stay inside the asset folder");
    auto endsWith = [&](const char* ext) {
        const size_t n = std::strlen(ext);
        return name.size() > n && name.compare(name.size() - n, n, ext) == 0;
    };
    std::shared_ptr<AudioClip> clip;
    const fs::path base = assets.root() / name;
    // A name too long for a path is simply not there; the last branch says so.
    std::error_code ec;
    if (endsWith(".wav")) {
        clip = loadWavFile(base);
    } else if (endsWith(".ogg")) {
        clip = loadOggFile(base);
    } else if (fs::exists(base.string() + ".json", ec)) {
        clip = SoundRecipe::parse(assets.json(name), assets.pathOf(name).string()).render(name);
    } else if (fs::exists(base.string() + ".wav", ec)) {
        clip = loadWavFile(base.string() + ".wav");
    } else if (fs::exists(base.string() + ".ogg", ec)) {
        clip = loadOggFile(base.string() + ".ogg");
    } else {
        // No file was found, but the JSON cache may hold a recipe under this name, so it is asked
        // before giving up. Its error is replaced by one that lists all the forms looked for.
        const nlohmann::json* j = nullptr;
        try {
            j = &assets.json(name);  // a recipe put in memory (tests)
        } catch (const LoadError&) {
            throw LoadError("sound \"" + name + "\": there is no recipe " + base.string() + ".json and no " +
                            base.filename().string() + ".wav or .ogg beside it");
        }
        clip = SoundRecipe::parse(*j, name + " (in memory)").render(name);
    }
    // Replaces the bare file stem set by the file loaders: "sounds/jump" instead of "jump".
    clip->name = name;
    return clip;
}

}  // namespace gloam
