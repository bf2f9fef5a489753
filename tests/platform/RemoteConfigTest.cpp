// The remote configuration: its settings, and the main menu's update prompt fed by a loopback HTTP server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../frontend/MenuFixture.h"
#include "platform/RemoteConfig.h"

using namespace gloam;
using test::MenuFixture;

// A relative "file:" address is joined to the assets folder, and an address from the environment
// takes precedence over the file's. With neither given the address is empty and the timeout is 5
// seconds.
TEST(RemoteConfigSettings, ReadsItsSectionResolvesAssetFilesAndTakesTheEnvironmentsAddress) {
    // A null `env` stands for a variable that is not set, which differs from one set to "". The
    // first leaves the file's address in force, the second replaces it with no address.
    const auto read = [](const char* json, const char* env = nullptr) {
        return RemoteConfigSettings::fromSettings(nlohmann::json::parse(json), "/opt/game/assets", env);
    };
    EXPECT_EQ(read(R"({})").url, "");
    EXPECT_FLOAT_EQ(read(R"({})").timeoutSeconds, 5);
    const auto s = read(R"({"remoteConfig": {"url": "file:remote/config.json", "timeoutSeconds": 2.5}})");
    EXPECT_EQ(s.url, "file:///opt/game/assets/remote/config.json");
    EXPECT_FLOAT_EQ(s.timeoutSeconds, 2.5f);
    // Spaces are percent-encoded in both halves of the joined path, the assets folder and the
    // file's own name, so "a b.json" becomes "a%20b.json".
    EXPECT_EQ(RemoteConfigSettings::fromSettings(
                  nlohmann::json::parse(R"({"remoteConfig": {"url": "file:a b.json"}})"), "/my games/assets",
                  nullptr)
                  .url,
              "file:///my%20games/assets/a%20b.json");
    EXPECT_EQ(read(R"({"remoteConfig": {"url": "file:///etc/remote.json"}})").url, "file:///etc/remote.json");
    EXPECT_EQ(read(R"({"remoteConfig": {"url": "file:x.json"}})", "https://example.org/r.json").url,
              "https://example.org/r.json");
    EXPECT_EQ(read(R"({"remoteConfig": {"url": "file:x.json"}})", "").url, "") << "set but empty: no address";
    // A wrong type or a timeout of zero throws and does not fall back to the default. The string
    // "5" is refused too, so numbers are not read out of text.
    for (const char* bad :
         {R"({"remoteConfig": []})", R"({"remoteConfig": {"url": 3}})",
          R"({"remoteConfig": {"timeoutSeconds": 0}})", R"({"remoteConfig": {"timeoutSeconds": "5"}})"})
        EXPECT_THROW(read(bad), std::invalid_argument) << bad;
}

// An empty address, an unsupported scheme and a bare path all end as a failed fetch, after which
// each getter returns the default passed to it.
TEST(RemoteConfig, RefusesAddressesItDoesNotFetchAndReadsDefaultsThen) {
    for (const char* url : {"", "ftp://127.0.0.1/remote.json", "gopher://x", "/etc/remote.json"}) {
        SCOPED_TRACE(url);
        MenuFixture f;
        remoteConfig().configure({url, 5.0f});
        test::EventCapture log;
        int told = 0;
        // Success adds 100 and failure adds 1, so a total of 1 proves one failed completion and
        // nothing else. Two failures would give 2, a success at least 100.
        remoteConfig().addFetchCompleted([&](bool ok) { told += ok ? 100 : 1; });
        remoteConfig().fetch();
        EXPECT_EQ(told, 0) << "never inside the call";
        // Completion is delivered while the world steps, so a listener may be added before fetch()
        // and still hear of an address refused at once.
        f.tw.step();
        EXPECT_EQ(told, 1);
        EXPECT_EQ(log.count("remote ok"), 0);
        EXPECT_FALSE(remoteConfig().getBool("update", false));
        EXPECT_EQ(remoteConfig().getFloat("version", 0.5f), 0.5f);
    }
}

// ---- the update prompt from a loopback server

namespace {

// Serves the canned answers from its own thread. The constructor returns once the port is known
// and the loop has had time to start, so url() can be used straight away.
class LoopbackServer {
  public:
    LoopbackServer() {
        const auto json = [](const char* body) {
            // Captures the bare pointer, which holds because each body passed in is a string
            // literal that lives as long as the program.
            return [body](const httplib::Request&, httplib::Response& res) {
                res.set_content(body, "application/json");
            };
        };
        server_.Get("/other", json(R"({"update": true, "version": 1.2})"));
        server_.Get("/same", json(R"({"update": true, "version": 1.0})"));
        server_.Get("/nokey", json(R"({"version": 1.2})"));
        // The closing brace is left out, so the body breaks off as unfinished JSON although both
        // keys can be seen in it.
        server_.Get("/bad", json(R"({"update": true, "version": 1.2)"));
        // A valid object just past the 64 KiB cap.
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The padding alone is 65536 bytes and the JSON around it adds 27, which gives 65563.
            res.set_content(R"({"update": true, "pad": ")" + std::string(64 * 1024, 'x') + R"("})",
                            "application/json");
        });
        // The body would bring up the prompt if it were read, so this case shows that the status
        // is checked first.
        server_.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"update": true, "version": 1.2})", "application/json");
        });
        // Sends an HTTP fetch on to a local file, which must end as a failure and not as a read of
        // that file.
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Answers after 10 s, unless the test ends first.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Sleeps in 100 ms slices and looks at the flag between them, so the handler lets go
            // soon after the destructor asks.
            for (int i = 0; i < 100 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            res.set_content(R"({"update": true, "version": 1.2})", "application/json");
        });
        // Binding comes before the thread starts, so `port_` is written once and is set before
        // url() can be called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 5 s, 500 times 10 ms, for the listening loop to be running.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~LoopbackServer() {
        // The flag goes up before stop() and join(), or a stalled handler could hold the join for
        // the rest of its 10 s.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    // Atomic because the test's thread sets it while a handler's thread reads it.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

// A loopback port that is bound but never listens: connecting to it is refused.
class RefusingPort {
  public:
    // The port is left at 0, so the system picks a free one and getsockname() tells which. The
    // socket stays open for the object's life, so no other program is given that port meanwhile.
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/remote.json"; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct ServedCase {
    const char* name;
    const char* path;  // null: the refusing port
    bool prompt;
    const char* logged;  // the `remote` event's details
    // GoogleTest finds this through the argument's type and prints the case's name in place of its
    // raw bytes.
    friend void PrintTo(const ServedCase& c, std::ostream* os) { *os << c.name; }
};

class ServedRemote : public ::testing::TestWithParam<ServedCase> {};

}  // namespace

// Entering the menu starts the fetch by itself, so configure() and the event capture have to come
// before enter(). The test then steps frames until the fetch ends, and compares the prompt and the
// logged outcome with the case.
TEST_P(ServedRemote, PromptsOnlyForAnotherVersionAndNeverHoldsAFrame) {
    const ServedCase& c = GetParam();
    LoopbackServer server;
    RefusingPort refusing;
    MenuFixture f;
    MenuFixture::returningPlayer(0);  // app version "1.0"
    // The 1 s timeout is far shorter than the 10 s stall, so the stalled case ends by timing out.
    remoteConfig().configure({c.path ? server.url(c.path) : refusing.url(), 1.0f});
    test::EventCapture log;
    f.enter();
    // Frames go on being drawn while the answer is awaited, however long the server takes.
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    int frames = 0;
    double slowest = 0;
    // The 5 s bound keeps a fetch that does not end from hanging the test. The assertion after the
    // loop then reports it.
    while (remoteConfig().pendingFetches() > 0 && Clock::now() - begin < std::chrono::seconds(5)) {
        const auto t = Clock::now();
        f.tw.step();
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - t).count());
        ++frames;
    }
    ASSERT_EQ(remoteConfig().pendingFetches(), 0) << "the fetch ended within its timeout";
    EXPECT_EQ(f.active("/Canvas/UpdatePrompt"), c.prompt);
    int matches = 0;
    // A match at position 0 makes this a prefix test, so a case that gives just "failed" accepts
    // whatever reason follows.
    for (const std::string& e : log.events) matches += e.rfind(std::string("remote ") + c.logged, 0) == 0;
    EXPECT_EQ(matches, 1) << c.logged;
    if (std::string(c.name) == "Stall") {
        // Frames kept coming through the whole stall (a sanitizer build draws a frame in tens of ms).
        EXPECT_GT(frames, 5) << "the menu kept drawing during the stall";
        EXPECT_LT(slowest, 0.5) << "no frame waited for the server";
    }
}

INSTANTIATE_TEST_SUITE_P(Loopback, ServedRemote,
                         ::testing::Values(ServedCase{"OtherVersion", "/other", true, "ok"},
                                           ServedCase{"SameVersion", "/same", false, "ok"},
                                           ServedCase{"NoUpdateKey", "/nokey", false, "ok"},
                                           ServedCase{"BadJson", "/bad", false, "failed bad JSON"},
                                           ServedCase{"OverTheCap", "/big", false, "failed body over 64 KiB"},
                                           ServedCase{"NotFound", "/gone", false, "failed HTTP status 404"},
                                           ServedCase{"RedirectToAFile", "/moved", false, "failed"},
                                           ServedCase{"Stall", "/stall", false, "failed timed out"},
                                           ServedCase{"ConnectionRefused", nullptr, false, "failed"}),
                         [](const ::testing::TestParamInfo<ServedCase>& p) {
                             // Becomes part of the test's name, so case names must be unique and
                             // hold nothing but letters, digits and underscores.
                             return std::string(p.param.name);
                         });

// The 30 s timeout is longer than the 10 s stall, so neither can end the worker within the 3 s
// given to shutdown(). Cancelling the transfer is what brings the count to 0.
TEST(RemoteConfig, AWorkerStillWaitingWhenTheGameEndsIsCancelled) {
    LoopbackServer server;
    MenuFixture f;
    remoteConfig().configure({server.url("/stall"), 30.0f});
    remoteConfig().fetch();
    f.tw.step(3);
    ASSERT_EQ(remoteConfig().pendingFetches(), 1);
    ASSERT_EQ(remoteConfig().runningWorkers(), 1);
    remoteConfig().shutdown(std::chrono::milliseconds(3000));
    EXPECT_EQ(remoteConfig().runningWorkers(), 0) << "the 10 s transfer was cancelled, not waited out";
}
