#pragma once
// The device services the game reaches: vibration, opening a link, quitting, the application's version text
// and the share sheet.
//
// Everything is recorded as well as done, so tests and the `--log` stream see what the game asked for on a
// machine with no gamepad and no browser: `vibrate`, `link URL`, `share TEXT`, `quit`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gloam {

class World;

// The share request as a phone's share sheet takes it: an intent with an action, a MIME type and extras,
// shown through a chooser with a title.
struct ShareIntent {
    std::string action = ActionSend;
    std::string type = "text/plain";
    std::vector<std::pair<std::string, std::string>>
        extras;  // in the order given, e.g. EXTRA_SUBJECT, EXTRA_TEXT
    std::string chooserTitle;

    static constexpr const char* ActionSend = "android.intent.action.SEND";
    static constexpr const char* ExtraSubject = "android.intent.extra.SUBJECT";
    static constexpr const char* ExtraTitle = "android.intent.extra.TITLE";
    static constexpr const char* ExtraText = "android.intent.extra.TEXT";

    void putExtra(std::string key, std::string value);
    // The value of an extra, or "" when it was not given.
    std::string extra(std::string_view key) const;
};

class Device {
  public:
    static constexpr int kVibrationMillis = 400;  // one phone buzz; gamepads rumble as long

    // Reads "version" (the application's version text) and "storePage" (the game's store-page link) from the
    // build settings. Missing: "1.0" and no link. A value that is not a string is reported and ignored.
    // Without a call, the first versionText() reads the current world's assets/settings.json.
    void configure(const nlohmann::json& settings);

    // Rumbles every gamepad the input back end has opened; always counted and logged (`vibrate`).
    void vibrate();
    int vibrationCount() const { return vibrations_; }

    // Asks the desktop to open the link (its browser or mail program) and logs `link URL`. Headless runs
    // (no real video driver) only record it. An empty link is refused and reported; returns false then.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedLinks() const { return links_; }

    // Ends the program after the current frame.
    void quit(World& world);

    const std::string& versionText();
    // The game's store page, where players rate it and find updates; "" when the build sets none.
    const std::string& storePageLink();
    void setVersionText(std::string version) {
        version_ = std::move(version);
        configured_ = true;
    }

    // The desktop's share sheet: puts the shared text (the EXTRA_TEXT extra, else the subject) on the
    // clipboard and logs `share TEXT`. Returns true when the text reached the clipboard; headless, or when
    // the clipboard refuses, the intent is still recorded.
    bool share(const ShareIntent& intent);
    const std::optional<ShareIntent>& lastShare() const { return lastShare_; }

    // The memory the process holds in RAM (its resident set), bytes; 0 when the system does not say.
    static std::uint64_t residentMemoryBytes();

    // Back to a fresh device with no records (tests).
    static void resetForTests();

  private:
    void configureOnce();

    std::string version_ = "1.0";
    std::string storePage_;
    bool configured_ = false;
    int vibrations_ = 0;
    std::vector<std::string> links_;
    std::optional<ShareIntent> lastShare_;
};

// The game's one device.
Device& device();

}  // namespace gloam
