/*
 * Carries out the game's device requests through SDL and keeps a record of them in one
 * process-wide Device. A vibration or a share is recorded and logged before SDL is touched, so the
 * record stands even when there is no pad, no display or a refusal; a link is too, unless it is
 * empty. The version text and store link come from configure(), or are loaded from the current
 * world's settings the first time either is asked for.
 */
#include "platform/Device.h"

#include <unistd.h>

#include <fstream>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {

namespace {

// A window exists on a real display: only then do links open and the clipboard matter.
bool realVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string_view d(driver);
    return d != "offscreen" && d != "dummy";
}

Device& processDevice() {
    static Device d;
    return d;
}

}  // namespace

void ShareIntent::putExtra(std::string key, std::string value) {
    // Putting A, B and then A again leaves A first with its new value: a key keeps its place and
    // appears once.
    for (auto& [k, v] : extras)
        if (k == key) {
            v = std::move(value);
            return;
        }
    extras.emplace_back(std::move(key), std::move(value));
}

std::string ShareIntent::extra(std::string_view key) const {
    for (const auto& [k, v] : extras)
        if (k == key) return v;
    return {};
}

void Device::configure(const nlohmann::json& settings) {
    // Set even when the settings turn out not to be an object, so a later versionText() does not
    // load the world's settings over this call.
    configured_ = true;
    if (!settings.is_object()) return;
    const auto readText = [&](const char* key, const char* example, std::string& out) {
        // An absent key leaves the member as it was, which is the default or the value of an
        // earlier call.
        if (!settings.contains(key)) return;
        const nlohmann::json& v = settings[key];
        if (v.is_string())
            out = v.get<std::string>();
        else
            logError(std::string("settings: \"") + key + "\" must be a string such as \"" + example +
                     "\"; keeping \"" + out + "\"");
    };
    readText("version", "1.0", version_);
    readText("storePage", "https://...", storePage_);
}

const std::string& Device::versionText() {
    configureOnce();
    return version_;
}

const std::string& Device::storePageLink() {
    configureOnce();
    return storePage_;
}

void Device::configureOnce() {
    if (!configured_) {
        // Set before the read, so settings that throw are reported once and not loaded again on
        // every call.
        configured_ = true;
        if (World* w = World::current()) {
            try {
                configure(w->assets().json("settings"));
            } catch (const std::exception& e) {
                logError(std::string("device: ") + e.what() + "; the version reads \"" + version_ + "\"");
            }
        }
    }
}

void Device::vibrate() {
    ++vibrations_;
    logEvent("vibrate", "");
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    // The index counts attached devices and is not an instance id, hence the conversion below.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Only controllers someone opened: asking by instance id never opens a device by itself.
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        // Null for a pad nobody opened. 0xC000 of 0xFFFF runs the low-frequency motor at three
        // quarters; the high-frequency one runs at full strength.
        if (pad) SDL_GameControllerRumble(pad, 0xC000, 0xFFFF, kVibrationMillis);
    }
}

bool Device::openURL(const std::string& url) {
    if (url.empty()) {
        logError("openURL: no link given (is the link setting empty?)");
        return false;
    }
    links_.push_back(url);
    logEvent("link", url);
    // Headless, recording the link counts as success, whereas share() returns false there because
    // no text reached a clipboard.
    if (!realVideo()) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        logWarning("openURL: the desktop could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Device::quit(World& world) {
    logEvent("quit", "");
    world.requestQuit();
}

bool Device::share(const ShareIntent& intent) {
    lastShare_ = intent;
    std::string text = intent.extra(ShareIntent::ExtraText);
    if (text.empty()) text = intent.extra(ShareIntent::ExtraSubject);
    logEvent("share", text);
    if (!realVideo()) return false;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        logWarning(std::string("share: the clipboard refused the text: ") + SDL_GetError());
        return false;
    }
    logInfo("share: the text is on the clipboard, ready to paste");
    return true;
}

void Device::resetForTests() {
    // Assigns into the existing object, so references obtained from device() stay valid.
    processDevice() = Device{};
}

std::uint64_t Device::residentMemoryBytes() {
    // Linux: the second field of /proc/self/statm is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    // The first field is read only to get past it. With 4096-byte pages, 500 resident pages give
    // 2,048,000 bytes.
    std::uint64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<std::uint64_t>(page) : 0;
}

Device& device() {
    return processDevice();
}

}  // namespace gloam
