#include "engine/audio/SdlMixer.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Resample.h"
#include "engine/core/Log.h"

namespace gloam {

namespace {
bool g_open = false;
constexpr int kFirstChannels = 32;
// Beyond this many simultaneous voices new one-shots stay silent (their timing still runs).
constexpr int kMaxChannels = 256;
constexpr int kPurgeEveryFrames = 300;

// The sound servers SDL would ask first; their client libraries complain on standard error when there is
// none.
bool soundServerRunning() {
    if (std::getenv("PULSE_SERVER")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path dir = runtime && *runtime
                                          ? std::filesystem::path(runtime)
                                          : std::filesystem::path("/run/user/" + std::to_string(::getuid()));
    std::error_code ec;
    return std::filesystem::exists(dir / "pulse" / "native", ec) ||
           std::filesystem::exists(dir / "pipewire-0", ec);
}

// ALSA lists its cards here; without one its library prints a page of errors before SDL gives up.
bool soundCardPresent() {
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false;
    std::stringstream ss;
    ss << cards.rdbuf();
    const std::string s = ss.str();
    return s.find_first_not_of(" \t\n") != std::string::npos && s.find("no soundcards") == std::string::npos;
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::open(std::string& error) {
    if (g_open) {
        error = "the sound device is already in use by another world";
        return nullptr;
    }
    // A driver the player chose is used as asked; otherwise a machine with nothing to play on is found out
    // quietly, before the audio libraries print their own errors.
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if (!chosen || !*chosen) {
        const bool server = soundServerRunning();
        if (!server && !soundCardPresent()) {
            error = "this computer has no sound card";
            return nullptr;
        }
        if (!server) SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // failure only means OGG clips stay silent; they are reported when played
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    g_open = true;
    return std::unique_ptr<SdlMixer>(new SdlMixer(freq, format, channels));
}

SdlMixer::SdlMixer(int freq, Uint16 format, int channels)
    : freq_(freq), format_(format), channels_(channels) {
    mixChannels_.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
}

SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    for (Channel& c : mixChannels_) releaseView(c);
    for (auto& [key, cached] : cache_) freeCached(cached);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void SdlMixer::freeCached(Cached& c) {
    for (auto& [pitch, conv] : c.byPitch)
        if (conv.chunk) Mix_FreeChunk(conv.chunk);
    c.byPitch.clear();
}

void SdlMixer::releaseView(Channel& c) {
    if (c.view) Mix_FreeChunk(c.view);  // a quick-loaded chunk: frees the header, not the cached buffer
    c.view = nullptr;
}

namespace {
// Same-rate format and channel conversion: the one kind SDL's audio stream does without losing the tail.
bool reformat(const void* data, size_t bytes, Uint16 fromFormat, int fromChannels, Uint16 toFormat,
              int toChannels, int rate, std::vector<Uint8>& out) {
    SDL_AudioStream* s = SDL_NewAudioStream(fromFormat, static_cast<Uint8>(fromChannels), rate, toFormat,
                                            static_cast<Uint8>(toChannels), rate);
    if (!s) return false;
    bool ok = SDL_AudioStreamPut(s, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(s) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(s)));
        const int got = SDL_AudioStreamGet(s, out.data(), static_cast<int>(out.size()));
        ok = got > 0;
        if (ok) out.resize(static_cast<size_t>(got));
    }
    SDL_FreeAudioStream(s);
    return ok;
}
}  // namespace

namespace {
// Float samples straight to 16-bit device samples, mono and stereo either way, the way SDL's own converter
// rounds and clips. SDL's audio stream would hold the whole clip more than once in its own buffers on the way
// (megabytes for a piece of music), so the common device gets this instead.
bool floatToS16(const float* in, size_t frames, int fromChannels, int toChannels, std::vector<Uint8>& out) {
    if (frames == 0 || fromChannels < 1 || fromChannels > 2 || toChannels < 1 || toChannels > 2) return false;
    out.resize(frames * static_cast<size_t>(toChannels) * sizeof(Sint16));
    auto* o = reinterpret_cast<Sint16*>(out.data());
    for (size_t f = 0; f < frames; ++f) {
        if (fromChannels == toChannels) {
            for (int c = 0; c < toChannels; ++c)
                *o++ = AudioClip::toSample(in[f * static_cast<size_t>(fromChannels) + c]);
        } else if (fromChannels == 1) {
            const Sint16 v = AudioClip::toSample(in[f]);
            *o++ = v;
            *o++ = v;
        } else {
            *o++ = AudioClip::toSample((in[2 * f] + in[2 * f + 1]) * 0.5f);
        }
    }
    return true;
}
}  // namespace

bool SdlMixer::convert(const int16_t* samples, size_t frames, int channels, double rate, Converted& out) {
    if (frames == 0 || channels < 1) return false;
    const size_t count = frames * static_cast<size_t>(channels);
    if (rate == freq_ && channels == channels_ && format_ == AUDIO_S16SYS) {
        // Already what the device plays: the chunk reads the samples where they are (they outlive it: a
        // clip's chunks are freed before the clip can be, see frameDone).
        out.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples)),
                                      static_cast<Uint32>(count * sizeof(int16_t)));
        return out.chunk != nullptr;
    }
    std::vector<float> atDevice(count);
    for (size_t i = 0; i < count; ++i) atDevice[i] = samples[i] / 32767.0f;
    if (rate != freq_) atDevice = resample(atDevice.data(), frames, channels, rate, freq_);
    const size_t deviceFrames = atDevice.size() / static_cast<size_t>(channels);
    if (deviceFrames == 0) return false;
    const bool ok =
        format_ == AUDIO_S16SYS && channels_ <= 2
            ? floatToS16(atDevice.data(), deviceFrames, channels, channels_, out.bytes)
            : reformat(atDevice.data(), deviceFrames * static_cast<size_t>(channels) * sizeof(float),
                       AUDIO_F32SYS, channels, format_, channels_, freq_, out.bytes);
    if (!ok) return false;
    out.chunk = Mix_QuickLoad_RAW(out.bytes.data(), static_cast<Uint32>(out.bytes.size()));
    return out.chunk != nullptr;
}

Mix_Chunk* SdlMixer::chunkFor(const std::shared_ptr<AudioClip>& clip, float pitch) {
    Cached& c = cache_[clip.get()];
    if (c.clip.lock() != clip) {  // first use, or a new clip at a freed clip's address
        freeCached(c);
        c = Cached{};
        c.clip = clip;
    }
    if (c.failed) return nullptr;
    const int key = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    if (auto it = c.byPitch.find(key); it != c.byPitch.end()) return it->second.chunk;

    // A clip at pitch p is the same samples read p times faster: as if recorded at p times its rate.
    const double speed = key / 100.0;
    Converted conv;
    bool ok = false;
    if (clip->isEncoded()) {
        if (c.decoded.empty()) {
            // Closed here, not by SDL_mixer: it leaks the stream when it cannot recognise the data.
            SDL_RWops* rw = SDL_RWFromConstMem(clip->encoded.data(), static_cast<int>(clip->encoded.size()));
            Mix_Chunk* decoded = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            std::vector<Uint8> bytes;
            if (decoded && reformat(decoded->abuf, decoded->alen, format_, channels_, AUDIO_S16SYS, channels_,
                                    freq_, bytes)) {
                c.decoded.resize(bytes.size() / sizeof(int16_t));
                std::memcpy(c.decoded.data(), bytes.data(), c.decoded.size() * sizeof(int16_t));
            }
            if (decoded) Mix_FreeChunk(decoded);
        }
        if (!c.decoded.empty())
            ok = convert(c.decoded.data(), c.decoded.size() / static_cast<size_t>(channels_), channels_,
                         freq_ * speed, conv);
    } else if (!clip->samples.empty()) {
        ok = convert(clip->samples.data(), clip->frames(), clip->channels, clip->sampleRate * speed, conv);
    }
    if (!ok) {
        c.failed = true;
        logWarning("sound \"" + clip->name + "\" cannot be played on this device: " + Mix_GetError());
        return nullptr;
    }
    // The header points into the vector's buffer, which keeps its place when the vector is moved.
    auto it = c.byPitch.emplace(key, std::move(conv)).first;
    return it->second.chunk;
}

int SdlMixer::acquireChannel() {
    for (size_t i = 0; i < mixChannels_.size(); ++i)
        if (!mixChannels_[i].used) return static_cast<int>(i);
    const int have = static_cast<int>(mixChannels_.size());
    if (have >= kMaxChannels) return -1;
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, have * 2));
    mixChannels_.resize(static_cast<size_t>(now));
    return now > have ? have : -1;
}

int SdlMixer::start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float volume,
                    float pitch) {
    if (!clip) return -1;
    Mix_Chunk* full = chunkFor(clip, pitch);
    if (!full) return -1;
    const int ch = acquireChannel();
    if (ch < 0) {
        static bool warned = false;
        if (!warned) logWarning("more than 256 sounds at once: further sounds stay silent");
        warned = true;
        return -1;
    }
    Channel& c = mixChannels_[static_cast<size_t>(ch)];
    releaseView(c);
    Mix_Chunk* play = full;
    if (offset > 0) {
        const int frameBytes = SDL_AUDIO_BITSIZE(format_) / 8 * channels_;
        const double playedSeconds = offset / std::max(pitch, 0.01f);
        Uint32 skip = static_cast<Uint32>(playedSeconds * freq_) * static_cast<Uint32>(frameBytes);
        if (skip < full->alen) {
            c.view = Mix_QuickLoad_RAW(full->abuf + skip, full->alen - skip);
            if (c.view) play = c.view;
        }
    }
    Mix_Volume(ch, mixVolume(volume));
    if (Mix_PlayChannel(ch, play, loop && play == full ? -1 : 0) < 0) {
        releaseView(c);
        return -1;
    }
    c.used = true;
    return ch;
}

void SdlMixer::stop(int handle) {
    if (handle < 0 || handle >= static_cast<int>(mixChannels_.size())) return;
    Channel& c = mixChannels_[static_cast<size_t>(handle)];
    if (!c.used) return;
    Mix_HaltChannel(handle);
    releaseView(c);
    c.used = false;
}

void SdlMixer::setVolume(int handle, float volume) {
    if (handle >= 0 && handle < static_cast<int>(mixChannels_.size())) Mix_Volume(handle, mixVolume(volume));
}

void SdlMixer::setPaused(int handle, bool paused) {
    if (handle < 0 || handle >= static_cast<int>(mixChannels_.size())) return;
    if (paused)
        Mix_Pause(handle);
    else
        Mix_Resume(handle);
}

void SdlMixer::setMasterVolume(float volume) {
    Mix_MasterVolume(mixVolume(volume));
}

void SdlMixer::frameDone() {
    if (++framesSincePurge_ < kPurgeEveryFrames) return;
    framesSincePurge_ = 0;
    // A clip nobody holds can no longer be playing (voices hold their clips), so its buffers can go.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.clip.expired()) {
            freeCached(it->second);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

int SdlMixer::channelsInUse() const {
    return static_cast<int>(
        std::count_if(mixChannels_.begin(), mixChannels_.end(), [](const Channel& c) { return c.used; }));
}

}  // namespace gloam
