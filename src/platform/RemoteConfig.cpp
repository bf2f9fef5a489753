#include "platform/RemoteConfig.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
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

// The transfer runs in gloamhold-fetch beside the game's program (the installed one too), so the game itself
// never maps libcurl and the libraries behind it.
std::string fetchHelperPath() {
    std::filesystem::path dir;
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    return (dir / "gloamhold-fetch").string();
}

// The reasons a fetch fails that the game and its helper both find.
constexpr const char* kTooLarge = "body over 64 KiB";
std::string timedOut(const RemoteConfig::Job& job) {
    return "timed out after " + std::to_string(job.timeoutMillis) + " ms";
}

// The helper's answer beyond its first line is the body; a longer answer than this is refused unread.
constexpr size_t kMaxAnswer = RemoteConfig::kMaxBody + 64;
// The helper ends its own transfer at the timeout; it is killed only if it outlives that by this much.
constexpr long kHelperGraceMillis = 2000;

// Reads the helper's answer until it ends, the deadline passes or the job is cancelled; the child is always
// reaped before this returns.
void awaitHelper(RemoteConfig::Job& job, pid_t child, int fd, std::string& answer) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(job.timeoutMillis + kHelperGraceMillis);
    bool ended = false;
    char buffer[4096];
    while (!ended) {
        if (job.cancel.load()) {
            job.error = "cancelled";
            break;
        }
        if (Clock::now() >= deadline) {
            job.error = timedOut(job);
            break;
        }
        // Short waits, so a cancel is seen quickly.
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) {
            job.error = std::string("the fetch helper could not be read: ") + std::strerror(errno);
            break;
        }
        if (ready <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            ended = true;
        } else if (answer.size() + static_cast<size_t>(n) > kMaxAnswer) {
            job.error = kTooLarge;
            break;
        } else {
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// The helper's answer as the job's body or error (see src/fetch/main.cpp for its form).
void readAnswer(RemoteConfig::Job& job, const std::string& answer) {
    const size_t eol = answer.find('\n');
    if (eol == std::string::npos) {
        job.error = "the fetch helper stopped without an answer";
        return;
    }
    const std::string head = answer.substr(0, eol);
    if (head == "toolarge") {
        job.error = kTooLarge;
    } else if (head == "timeout") {
        job.error = timedOut(job);
    } else if (head.rfind("error ", 0) == 0) {
        job.error = head.substr(6);
    } else if (head.rfind("ok ", 0) == 0) {
        const long status = std::strtol(head.c_str() + 3, nullptr, 10);
        job.body = answer.substr(eol + 1);
        if (job.body.size() > RemoteConfig::kMaxBody)
            job.error = kTooLarge;
        else if ((hasScheme(job.url, "http") || hasScheme(job.url, "https")) &&
                 (status < 200 || status > 299))
            job.error = "HTTP status " + std::to_string(status);
    } else {
        job.error = "the fetch helper gave an answer it should not: " + head.substr(0, 80);
    }
}

void runTransfer(RemoteConfig::Job& job) {
    const std::string helper = fetchHelperPath();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        job.error = std::string("no pipe for the fetch helper: ") + std::strerror(errno);
        return;
    }
    // The child gets the pipe as its standard output, nothing to read, and none of the game's other files
    // (the data folder's lock among them).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const std::string timeout = std::to_string(job.timeoutMillis);
    const std::string maxBytes = std::to_string(RemoteConfig::kMaxBody);
    std::string url = job.url;
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(timeout.c_str()),
                    const_cast<char*>(maxBytes.c_str()), url.data(), nullptr};
    pid_t child = -1;
    const int rc = ::posix_spawn(&child, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        job.error = "the fetch helper " + helper + " could not be started: " + std::strerror(rc);
        return;
    }
    std::string answer;
    awaitHelper(job, child, fds[0], answer);
    ::close(fds[0]);
    if (job.error.empty()) readAnswer(job, answer);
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
    if (body.size() > kMaxBody) throw std::invalid_argument(kTooLarge);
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
