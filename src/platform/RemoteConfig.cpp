#include "platform/RemoteConfig.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

namespace gloam {

// One transfer: written by its worker until `done`, then read by the main thread only.
struct RemoteConfig::Job {
    std::string url;
    long timeoutMillis = 5000;
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;  // under mutex
    bool tooLarge = false;
    std::string body;
    std::string error;  // empty: the transfer succeeded
};

namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

bool allowedScheme(std::string_view url) {
    return hasScheme(url, "http") || hasScheme(url, "https") || hasScheme(url, "file");
}

// A path as a file URL: characters outside the unreserved set (spaces, '%', '#', '?') are escaped, so an
// asset folder with such names still reads as the same file.
std::string fileUrl(const std::filesystem::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path.generic_string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "file:name.json" and "file:dir/name.json" name files in the asset folder; "file:///abs" is left alone.
std::string resolveUrl(const std::string& url, const std::filesystem::path& assetRoot) {
    if (!hasScheme(url, "file")) return url;
    const std::string rest = url.substr(5);
    if (rest.empty() || rest[0] == '/') return url;
    return fileUrl(std::filesystem::absolute(assetRoot / rest).lexically_normal());
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<RemoteConfig::Job*>(user);
    const size_t n = size * count;
    if (job->body.size() + n > RemoteConfig::kMaxBody) {
        job->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    job->body.append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<RemoteConfig::Job*>(user)->cancel.load() ? 1 : 0;
}

void runTransfer(RemoteConfig::Job& job) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        job.error = "the transfer could not be set up";
        return;
    }
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Signals would reach the whole program from this worker.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.timeoutMillis);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMillis);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(RemoteConfig::kMaxBody));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (job.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        job.error = "body over 64 KiB";
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        job.error = "timed out after " + std::to_string(job.timeoutMillis) + " ms";
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        job.error = "cancelled";
    else if (rc != CURLE_OK)
        job.error = curlError[0] ? curlError : curl_easy_strerror(rc);
    else if (hasScheme(job.url, "http") || hasScheme(job.url, "https")) {
        if (status < 200 || status > 299) job.error = "HTTP status " + std::to_string(status);
    }
}

RemoteConfig& processRemoteConfig() {
    static RemoteConfig r;
    return r;
}

}  // namespace

RemoteConfigSettings RemoteConfigSettings::fromSettings(const nlohmann::json& settings,
                                                        const std::filesystem::path& assetRoot,
                                                        const char* envUrl) {
    RemoteConfigSettings s;
    if (settings.is_object() && settings.contains("remoteConfig")) {
        const nlohmann::json& r = settings["remoteConfig"];
        if (!r.is_object()) throw std::invalid_argument("settings \"remoteConfig\" must be an object");
        if (r.contains("url")) {
            if (!r["url"].is_string())
                throw std::invalid_argument("settings \"remoteConfig\".\"url\" must be a string");
            s.url = r["url"].get<std::string>();
        }
        if (r.contains("timeoutSeconds")) {
            const nlohmann::json& t = r["timeoutSeconds"];
            if (!t.is_number() || !(t.get<double>() > 0) || t.get<double>() > 600)
                throw std::invalid_argument(
                    "settings \"remoteConfig\".\"timeoutSeconds\" must be a number above 0 and at most 600, "
                    "not " +
                    t.dump());
            s.timeoutSeconds = t.get<float>();
        }
    }
    if (envUrl) s.url = envUrl;
    s.url = resolveUrl(s.url, assetRoot);
    return s;
}

RemoteConfig::~RemoteConfig() {
    shutdown(std::chrono::milliseconds(1000));
}

void RemoteConfig::configure(RemoteConfigSettings settings) {
    settings_ = std::move(settings);
    configured_ = true;
}

const RemoteConfigSettings& RemoteConfig::settings() {
    if (!configured_) {
        configured_ = true;
        if (World* w = World::current()) {
            try {
                settings_ = RemoteConfigSettings::fromSettings(
                    w->assets().json("settings"), w->assets().root(), std::getenv("GLOAM_REMOTE_CONFIG_URL"));
            } catch (const std::exception& e) {
                logError(std::string("remote configuration: ") + e.what() + "; nothing will be fetched");
                settings_ = {};
            }
        }
    }
    return settings_;
}

void RemoteConfig::addFetchCompleted(FetchCompleted handler) {
    if (handler) handlers_.push_back(std::move(handler));
}

void RemoteConfig::fetch() {
    auto job = std::make_shared<Job>();
    job->url = settings().url;
    job->timeoutMillis = std::max(1L, std::lround(settings_.timeoutSeconds * 1000.0f));
    World* world = World::current();
    if (job->url.empty())
        job->error = "no address configured";
    else if (!allowedScheme(job->url))
        job->error = "only http, https and file addresses are fetched";
    else if (!world)
        job->error = "no running game to deliver the result to";
    if (!job->error.empty()) {
        job->done = true;
        jobs_.push_back(job);
        // Even a refusal arrives as a later event, as a transfer's result would.
        if (world)
            world->scheduler().start(nullptr, awaitDelivery(job));
        else
            deliver(job);
        return;
    }
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    jobs_.push_back(job);
    // The worker owns a share of its record, so nothing it touches can go away before it ends.
    std::thread([job] {
        runTransfer(*job);
        std::lock_guard lock(job->mutex);
        job->done = true;
        job->finished.notify_all();
    }).detach();
    world->scheduler().start(nullptr, awaitDelivery(job));
}

Routine RemoteConfig::awaitDelivery(std::shared_ptr<Job> job) {
    // At least one frame later, so a completion never runs inside the fetch call that asked for it.
    for (;;) {
        co_await nextFrame();
        std::lock_guard lock(job->mutex);
        if (job->done) break;
    }
    deliver(job);
}

void RemoteConfig::deliver(const std::shared_ptr<Job>& job) {
    const auto it = std::find(jobs_.begin(), jobs_.end(), job);
    if (it == jobs_.end()) return;  // forgotten by a reset
    jobs_.erase(it);
    std::string error = job->error;
    if (error.empty()) {
        try {
            values_ = parseBody(job->body);
        } catch (const std::invalid_argument& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        values_ = nlohmann::json::object();
        logWarning("remote configuration: " + error + " (" + job->url + ")");
        logEvent("remote", "failed " + error);
    } else {
        logEvent("remote", "ok");
    }
    // A handler may subscribe another one; the copy keeps this delivery to the ones subscribed before it.
    const std::vector<FetchCompleted> handlers = handlers_;
    for (const FetchCompleted& h : handlers) h(error.empty());
}

bool RemoteConfig::getBool(const std::string& key, bool fallback) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

float RemoteConfig::getFloat(const std::string& key, float fallback) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<float>() : fallback;
}

nlohmann::json RemoteConfig::parseBody(std::string_view body) {
    if (body.size() > kMaxBody) throw std::invalid_argument("body over 64 KiB");
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) throw std::invalid_argument("bad JSON");
    if (!j.is_object()) throw std::invalid_argument("not a JSON object");
    if (j.contains("update") && !j["update"].is_boolean())
        throw std::invalid_argument("\"update\" is not true or false");
    if (j.contains("version") && !j["version"].is_number())
        throw std::invalid_argument("\"version\" is not a number");
    return j;
}

int RemoteConfig::runningWorkers() const {
    int n = 0;
    for (const auto& job : jobs_) {
        std::lock_guard lock(job->mutex);
        n += !job->done;
    }
    return n;
}

void RemoteConfig::shutdown(std::chrono::milliseconds wait) {
    for (const auto& job : jobs_) job->cancel = true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (const auto& job : jobs_) {
        std::unique_lock lock(job->mutex);
        job->finished.wait_until(lock, deadline, [&] { return job->done; });
    }
}

void RemoteConfig::resetForTests() {
    RemoteConfig& r = processRemoteConfig();
    r.shutdown(std::chrono::milliseconds(2000));
    r.jobs_.clear();
    r.handlers_.clear();
    r.values_ = nlohmann::json::object();
    r.settings_ = {};
    r.configured_ = false;
}

RemoteConfig& remoteConfig() {
    return processRemoteConfig();
}

}  // namespace gloam
