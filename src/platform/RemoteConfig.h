#pragma once
// The remote configuration service: a JSON object fetched from a configured address, read by key with
// defaults.
//
// The fetch runs on a worker thread, which has the transfer done by the gloamhold-fetch helper beside the
// game's program (libcurl lives only there), so a slow or stalled server never holds a frame; its result is
// handed to the main thread at a frame boundary and announced there as the fetch-completed event. Only http,
// https and file addresses are fetched; redirects may lead only to http or https. A failure (no address, a
// transfer error, a timeout, an HTTP error status, a body over 64 KiB, bad JSON, a non-object, "update" that
// is not a bool or "version" that is not a number) logs one warning and `remote failed REASON`, and leaves
// every read at its default. Success logs `remote ok`.
//
//   "remoteConfig": {
//     "url": "file:remoteconfig.json",  // http(s)://..., file:///absolute, or file:relative-to-the-assets
//     "timeoutSeconds": 5               // the whole transfer, connection included; > 0
//   }
// The environment variable GLOAM_REMOTE_CONFIG_URL replaces the url (empty: no address, no fetch).
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/routine/Routine.h"

namespace gloam {

struct RemoteConfigSettings {
    std::string url;              // already resolved: a relative file address is made absolute
    float timeoutSeconds = 5.0f;  // whole transfer; a stalled server fails after this

    // Reads settings["remoteConfig"] (optional, as is each entry); envUrl, when not null, replaces the url.
    // Throws std::invalid_argument naming the entry that is wrong.
    static RemoteConfigSettings fromSettings(const nlohmann::json& settings,
                                             const std::filesystem::path& assetRoot, const char* envUrl);
};

class RemoteConfig {
  public:
    static constexpr std::size_t kMaxBody = 64 * 1024;
    // Told whether the fetch succeeded; runs on the main thread.
    using FetchCompleted = std::function<void(bool succeeded)>;

    RemoteConfig() = default;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;
    ~RemoteConfig();

    void configure(RemoteConfigSettings settings);
    // Without a configure call, the first fetch reads the current world's assets/settings.json and the
    // environment.
    const RemoteConfigSettings& settings();

    // Subscribes to the fetch-completed event; subscriptions last for the process.
    void addFetchCompleted(FetchCompleted handler);
    // Starts a fetch; its completion reaches every subscriber at a later frame of the running world (without
    // one, at once).
    void fetch();
    // Fetches whose completion has not been delivered yet.
    int pendingFetches() const { return static_cast<int>(jobs_.size()); }
    // Of those, the ones whose transfer is still running.
    int runningWorkers() const;

    // The last fetch's values; the defaults when it failed or lacked the key or held another type.
    bool getBool(const std::string& key, bool fallback) const;
    float getFloat(const std::string& key, float fallback) const;

    // Asks running transfers to stop and waits at most `wait` for their workers; a worker that does not stop
    // in time finishes on its own and touches nothing but its own record.
    void shutdown(std::chrono::milliseconds wait);

    // Checks a fetched body: the JSON object, or throws std::invalid_argument with the reason.
    static nlohmann::json parseBody(std::string_view body);

    // Back to no subscribers, no values, not configured (tests). Waits for running workers briefly.
    static void resetForTests();

    struct Job;

  private:
    // Polls a job once a frame on the main thread, then delivers it.
    Routine awaitDelivery(std::shared_ptr<Job> job);
    void deliver(const std::shared_ptr<Job>& job);

    RemoteConfigSettings settings_;
    bool configured_ = false;
    nlohmann::json values_ = nlohmann::json::object();
    std::vector<FetchCompleted> handlers_;
    std::vector<std::shared_ptr<Job>> jobs_;
};

// The process's remote configuration service.
RemoteConfig& remoteConfig();

}  // namespace gloam
