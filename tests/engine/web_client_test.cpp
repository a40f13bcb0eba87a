// WebClient against loopback servers started by the tests (127.0.0.1 only).

// The flags of the installed library (pkg-config cpp-httplib) must be in effect, TLS among them.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "build with the compile flags of pkg-config cpp-httplib"
#endif
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvane/engine/Log.h"
#include "orvane/engine/Web.h"

namespace Orvane {
namespace {

using Result = WebRequest::Result;
using namespace std::chrono_literals;

constexpr auto kDeadline = 30s;  // generous: only a hung transfer should ever reach it

// Drives the client the way the engine does, one Update per "frame", until every request is done.
bool Drive(WebClient& client, const std::vector<WebRequestPtr>& requests) {
    auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
        client.Update();
        // Worked out anew after each Update. An empty list counts as done after the first one.
        bool all = true;
        for (auto& r : requests) all = all && r->IsDone();
        if (all) return true;
        // Gives the server threads time to run instead of spinning on Update.
        std::this_thread::sleep_for(1ms);
    }
    // The deadline passed with at least one request unfinished; callers check for this.
    return false;
}

// A latch a handler can wait on; opened by the test (or at tear-down, so servers can stop).
class Gate {
public:
    // The gate never closes again, so a handler that arrives later passes straight through. All
    // waiters are woken because several may be held at once.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // Returns true once open, at once if it already was, and false if the limit passes first. The
    // limit keeps a forgotten gate from blocking a server thread for good.
    bool Wait(std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

class Loopback {
public:
    explicit Loopback(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {
        // Stopping waits for connections that are kept alive but idle, so their time is held to
        // one second.
        server_->set_keep_alive_timeout(1);
    }
    // The thread must be joined before its std::thread is destroyed, or the program would
    // terminate.
    ~Loopback() { Stop(); }
    httplib::Server& operator*() { return *server_; }
    httplib::Server* operator->() { return server_.get(); }

    // Binds on the calling thread, so the port is known before the listening thread starts. A
    // failed ASSERT leaves only this function; the calling test carries on.
    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Waits for the listening loop to run, so a test can neither connect to nor stop a server
        // that has not begun.
        auto end = std::chrono::steady_clock::now() + kDeadline;
        while (!server_->is_running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_->is_running());
    }
    void Stop() {
        // Makes a second Stop, or a Stop without a Start, do nothing. A test may stop the server
        // early and the destructor still runs.
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    // The path starts with a slash and may carry a query. The scheme is only text in the address:
    // "https" can be aimed at a server that speaks plain HTTP, as one TLS test does.
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port held for the test's lifetime: bound but not listening, nothing accepts
// (RefusingPort); or listening, so the kernel completes connections that nobody ever reads or
// answers (SilentPort).
class HeldPort {
public:
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Port() const { return port_; }
    // A copy would close the same descriptor a second time.
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

protected:
    // Port 0 lets the kernel pick a free one, and getsockname reads back which. The socket stays
    // open, so no other program can take the port and answer in its place.
    explicit HeldPort(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // Up to about 16 finished connections can wait to be accepted. None ever is, so each one
        // made by a test stays in that queue.
        if (listening) ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // Protected and not virtual: objects are made and destroyed as one of the two derived types,
    // never through a HeldPort pointer.
    ~HeldPort() { ::close(fd_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Connecting here fails at once, for tests of the connection error.
struct RefusingPort : HeldPort {
    RefusingPort() : HeldPort(false) {}
};

// Connecting here succeeds and then nothing follows, so only the client's own time limits can end
// the transfer.
struct SilentPort : HeldPort {
    SilentPort() : HeldPort(true) {}
};

// A server with one route per behaviour, and a client driven from the test's thread. The handlers
// run on server threads, so what they share with a test is a Gate, an atomic, or data filled
// before the server starts.
class WebClientTest : public ::testing::Test {
protected:
    WebClientTest() {
        auto& s = *server;
        // Answers method|X-One|X-Two|body, with an absent header read as empty, so a bare GET
        // comes back as "GET|||".
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.method + "|" + req.get_header_value("X-One") + "|" + req.get_header_value("X-Two") + "|" + req.body,
                "text/plain");
        };
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Patch("/echo", echo);
        s.Delete("/echo", echo);
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such record", "text/plain");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            // Set before waiting, so a test can tell that its request has reached the handler and
            // is being held there. If nobody opens the gate, the text says so instead of the test
            // hanging.
            arrived = true;
            res.set_content(release.Wait() ? "released" : "gate timed out", "text/plain");
        });
        s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big, "application/octet-stream");
        });
        s.Get("/bad-encoding", [](const httplib::Request&, httplib::Response& res) {
            // The header promises gzip but the body is plain text, so the client's decoding must
            // fail.
            res.set_header("Content-Encoding", "gzip");
            res.set_content("this is not gzip", "text/plain");
        });
        s.Get("/too-large", [](const httplib::Request&, httplib::Response& res) {
            // One byte more than the client accepts. The body is produced piece by piece, so the
            // server never holds it all in memory.
            res.set_content_provider(WebRequest::kMaxResponseBytes + 1, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         static const std::string zeros(64 * 1024, '\0');
                                         (void)offset;
                                         // length is what remains to be sent, and each call writes
                                         // at most 64 KiB of it. For a limit of 64 MiB, a full
                                         // read takes 1024 whole pieces and a last one of a single
                                         // byte.
                                         return sink.write(zeros.data(), std::min(length, zeros.size()));
                                     });
        });
        s.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
            // Lets a test prove that a request never reached the server.
            ++hits;
            res.set_content("counted", "text/plain");
        });
        big.resize(5 * 1024 * 1024);
        // Letters in steps of seven: a, h, o, v for i = 0 to 3. The i / 4096 term shifts the
        // pattern by one more letter every 4 KiB, so swapped neighbouring blocks do not compare
        // equal.
        for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        // Comes last, since the routes and the big body must be in place before server threads can
        // read them.
        server.Start();
    }
    ~WebClientTest() override {
        // Opened first, so that a handler still held at the gate can return and the server's
        // thread can be joined.
        release.Open();
        client.reset();  // closes kept-alive connections, so the server stops at once
    }

    // Sends and drives one request to its end. A deadline that passes is recorded as a failure but
    // the request is still returned, so the caller's own checks run as well.
    WebRequestPtr Run(WebRequestPtr r) {
        client->Send(r);
        EXPECT_TRUE(Drive(*client, {r}));
        return r;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // server joins its threads before the gate, the flags and the body that its handlers use are
    // gone.
    Gate release;
    std::atomic<bool> arrived{false};
    std::atomic<int> hits{0};
    std::string big;
    Loopback server;
    std::unique_ptr<WebClient> client = std::make_unique<WebClient>();
};

// Sends each method with the same headers and reads back what the server saw: PUT gives
// "PUT|first|second value|put body".
TEST_F(WebClientTest, EchoesMethodHeadersAndBody) {
    struct Case {
        const char* method;
        const char* body;
    };
    for (Case c : {Case{"GET", ""}, Case{"POST", "{\"a\":1}"}, Case{"PUT", "put body"},
                   Case{"PATCH", "{\"coinCount\":25}"}, Case{"DELETE", ""}}) {
        SCOPED_TRACE(c.method);
        auto r = WebRequest::Make(c.method, server.Url("/echo"));
        // Content-Type is sent but not echoed; the other two show that several headers arrive, and
        // that a space within a value survives.
        r->headers = {{"X-One", "first"}, {"X-Two", "second value"}, {"Content-Type", "application/json"}};
        r->body = c.body;
        Run(r);
        EXPECT_EQ(r->GetResult(), Result::Success) << r->Error();
        EXPECT_EQ(r->StatusCode(), 200);
        EXPECT_EQ(r->Text(), std::string(c.method) + "|first|second value|" + c.body);
        EXPECT_EQ(r->Error(), "");
    }
}

// libcurl is not linked: a run that sends nothing never loads it, and the first request does.
// Checked in a fresh copy of the test program, where no other test has sent anything yet.
TEST(WebClientLoading, LibcurlIsLoadedByTheFirstRequest) {
    // The threadsafe style runs this test in a new process, where libcurl cannot have been loaded
    // by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 3, loaded before anything ran; 4, loaded by creating
    // or updating an idle client; 5, not loaded by Send; 6, the transfer itself went wrong.
    // RTLD_NOLOAD only asks whether the library is present and never loads it. _Exit skips the
    // destructors, so the server needs no stopping.
    EXPECT_EXIT(
        {
            auto loaded = [] { return ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
            if (loaded()) std::_Exit(3);
            Loopback server;
            server->Get("/hello",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
            server.Start();
            WebClient client;
            client.Update();
            if (loaded()) std::_Exit(4);
            auto r = WebRequest::Make("GET", server.Url("/hello"));
            client.Send(r);
            if (!loaded()) std::_Exit(5);
            if (!Drive(client, {r}) || r->GetResult() != Result::Success || r->Text() != "hi") std::_Exit(6);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The server did answer, so the status and body stay readable, unlike after a connection error.
TEST_F(WebClientTest, ErrorStatusIsProtocolErrorAndKeepsBody) {
    auto r = Run(WebRequest::Make("GET", server.Url("/missing")));
    EXPECT_EQ(r->GetResult(), Result::ProtocolError);
    EXPECT_EQ(r->StatusCode(), 404);
    EXPECT_EQ(r->Text(), "no such record");
}

// An unfollowed redirect is a finished answer and not an error: 302 counts as Success. Only with
// followRedirects does the client go on to /echo.
TEST_F(WebClientTest, RedirectsAreFollowedOnlyWhenAsked) {
    auto plain = Run(WebRequest::Make("GET", server.Url("/moved")));
    EXPECT_EQ(plain->GetResult(), Result::Success);
    EXPECT_EQ(plain->StatusCode(), 302);

    auto followed = WebRequest::Make("GET", server.Url("/moved"));
    followed->followRedirects = true;
    Run(followed);
    EXPECT_EQ(followed->GetResult(), Result::Success);
    EXPECT_EQ(followed->StatusCode(), 200);
    EXPECT_EQ(followed->Text(), "GET|||");
}

TEST_F(WebClientTest, RefusedConnectionIsConnectionError) {
    RefusingPort nobody;
    auto r = Run(WebRequest::Make("GET", nobody.Url("/")));
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    // Status 0 means that no HTTP answer was received.
    EXPECT_EQ(r->StatusCode(), 0);
    EXPECT_FALSE(r->Error().empty());
}

TEST_F(WebClientTest, TimeoutIsConnectionError) {
    auto r = WebRequest::Make("GET", server.Url("/held"));
    // The handler holds the answer for up to 10 s, so only this limit can end the request early.
    r->timeoutSeconds = 0.3;
    Run(r);
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
}

TEST_F(WebClientTest, LargeBodyArrivesWhole) {
    auto r = Run(WebRequest::Make("GET", server.Url("/big")));
    ASSERT_EQ(r->GetResult(), Result::Success) << r->Error();
    ASSERT_EQ(r->Text().size(), big.size());
    // Compared as a bool, because a failing EXPECT_EQ would print both 5 MiB strings.
    EXPECT_TRUE(r->Text() == big);
}

// In both cases the server answers 200 but the body cannot be used. Whatever arrived of it is
// dropped, so the text is empty.
TEST_F(WebClientTest, UndecodableOrOversizedResponseIsDataError) {
    for (const char* path : {"/bad-encoding", "/too-large"}) {
        SCOPED_TRACE(path);
        auto r = Run(WebRequest::Make("GET", server.Url(path)));
        EXPECT_EQ(r->GetResult(), Result::DataError) << r->Error();
        EXPECT_TRUE(r->Text().empty());
    }
}

TEST_F(WebClientTest, ManyRequestsInFlightAtOnce) {
    // Each handler waits until all of them have arrived, which only happens when the client runs
    // the transfers side by side.
    constexpr int kCount = 6;
    // Guards the count, which the handlers change on different server threads.
    std::mutex m;
    std::condition_variable cv;
    int waiting = 0;
    server->Get("/together", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(m);
        ++waiting;
        cv.notify_all();
        // The wait gives up the lock, so the other handlers can enter and count themselves; the
        // sixth arrival releases them all. Transfers run one after another would make the first
        // wait out its 10 s and answer "alone".
        bool all = cv.wait_for(lock, 10s, [&] { return waiting >= kCount; });
        res.set_content((all ? "together " : "alone ") + req.get_param_value("id"), "text/plain");
    });
    std::vector<WebRequestPtr> requests;
    for (int i = 0; i < kCount; ++i) {
        requests.push_back(WebRequest::Make("GET", server.Url("/together?id=" + std::to_string(i))));
        client->Send(requests.back());
    }
    // Counted from Send on, before any Update has run.
    EXPECT_EQ(client->InFlight(), static_cast<std::size_t>(kCount));
    ASSERT_TRUE(Drive(*client, requests));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->GetResult(), Result::Success);
        // The id shows that each answer went to its own request, whatever order they finished in.
        EXPECT_EQ(requests[i]->Text(), "together " + std::to_string(i));
    }
    EXPECT_EQ(client->InFlight(), 0u);
}

TEST_F(WebClientTest, UpdateReturnsWhileTheServerHoldsTheAnswer) {
    auto r = WebRequest::Make("GET", server.Url("/held"));
    // The awaitable is queried by hand, without a coroutine. It is ready exactly when the request
    // is done, so it can be made before the request is sent.
    auto awaiting = Wait(r);
    EXPECT_FALSE(awaiting.await_ready());
    client->Send(r);
    auto end = std::chrono::steady_clock::now() + kDeadline;
    // The request must be inside the handler before the frames below count; otherwise they would
    // only show that sending does not block.
    while (!arrived && std::chrono::steady_clock::now() < end) {
        client->Update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(arrived);
    // Were Update to wait for the answer, it would only return once the gate gave up.
    for (int frame = 0; frame < 5; ++frame) {
        client->Update();
        EXPECT_FALSE(r->IsDone());
        EXPECT_EQ(r->GetResult(), Result::InProgress);
    }
    EXPECT_FALSE(awaiting.await_ready());
    // From here the handler can answer, and the request finishes in one of the updates that Drive
    // makes.
    release.Open();
    ASSERT_TRUE(Drive(*client, {r}));
    EXPECT_EQ(r->Text(), "released");
    EXPECT_TRUE(awaiting.await_ready());
}

// While the server holds the answer the transfer asks for no frames, only a wake-up within its
// timers, and says nothing; when the answer arrives it tells of it without being updated.
TEST_F(WebClientTest, TransfersTellOfTheirNewsSoTheLoopCanSleep) {
    // The callback may run on another thread than the test, so the counter is only touched under
    // this mutex.
    std::mutex mutex;
    std::condition_variable told;
    int news = 0;
    client->SetNewsCallback([&] {
        std::lock_guard lock(mutex);
        ++news;
        told.notify_all();
    });
    // Infinity means that the client needs no update: nothing is waiting to be sent and nothing is
    // in flight.
    EXPECT_EQ(client->UpdateWithin(), std::numeric_limits<double>::infinity());
    auto r = WebRequest::Make("GET", server.Url("/held"));
    client->Send(r);
    EXPECT_EQ(client->UpdateWithin(), 0);  // not sent yet: the next frame sends it
    auto end = std::chrono::steady_clock::now() + kDeadline;
    while (!arrived && std::chrono::steady_clock::now() < end) {
        client->Update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(arrived);
    // One more update after the handler has the request, so that the answer below describes a
    // transfer that is only waiting.
    client->Update();
    const double within = client->UpdateWithin();
    // Above 0, so the loop need not run a frame at once; at most a quarter of a second, so it does
    // not sleep on past the transfer's timers.
    EXPECT_GT(within, 0);
    EXPECT_LE(within, 0.25);
    {
        std::unique_lock lock(mutex);
        // Forgets the news that came from sending. The lock is held from here into the wait, so
        // nothing slips in between.
        news = 0;
        EXPECT_FALSE(told.wait_for(lock, 150ms, [&] { return news > 0; })) << "news while nothing arrived";
    }
    release.Open();
    {
        std::unique_lock lock(mutex);
        // No Update is called between opening the gate and this wait, so the news must come from
        // the client on its own.
        ASSERT_TRUE(told.wait_for(lock, 10s, [&] { return news > 0; }));
    }
    ASSERT_TRUE(Drive(*client, {r}));
    EXPECT_EQ(r->Text(), "released");
    EXPECT_EQ(client->UpdateWithin(), std::numeric_limits<double>::infinity());
}

// Nobody may be left waiting for a request that can no longer finish: Abort and the client's
// destructor both end it on the spot, with no further Update.
TEST_F(WebClientTest, AbortAndDestructionEndRequestsInFlight) {
    auto aborted = WebRequest::Make("GET", server.Url("/held"));
    client->Send(aborted);
    client->Update();
    client->Abort(aborted);
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->GetResult(), Result::ConnectionError);
    EXPECT_EQ(aborted->Error(), "aborted");
    EXPECT_EQ(client->InFlight(), 0u);

    auto dropped = WebRequest::Make("GET", server.Url("/held"));
    client->Send(dropped);
    client->Update();
    // The request is still held here, so its outcome can be read after the client is gone. The
    // fixture's own reset then finds an empty pointer and does nothing.
    client.reset();
    EXPECT_TRUE(dropped->IsDone());
    EXPECT_EQ(dropped->GetResult(), Result::ConnectionError);
}

// Sending again clears the old outcome first: the status goes from 404 back to 0 and the request
// is no longer done, so a waiter cannot mistake the old result for the new one.
TEST_F(WebClientTest, FinishedRequestCanBeSentAgain) {
    auto r = Run(WebRequest::Make("GET", server.Url("/missing")));
    ASSERT_EQ(r->GetResult(), Result::ProtocolError);
    r->url = server.Url("/echo");
    client->Send(r);
    EXPECT_FALSE(r->IsDone());
    EXPECT_EQ(r->StatusCode(), 0);
    ASSERT_TRUE(Drive(*client, {r}));
    EXPECT_EQ(r->GetResult(), Result::Success);
    EXPECT_EQ(r->Text(), "GET|||");
}

// These are turned down inside Send. The request is done when Send returns, without an Update, and
// is never counted as in flight.
TEST_F(WebClientTest, MalformedRequestsFailWithoutContactingAnyone) {
    struct Case {
        const char* what;
        std::string method, url;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    std::vector<Case> cases = {
        {"method with a space", "GE T", server.Url("/count"), {}},
        {"method with a line break", "GET\r\nX-Injected: 1", server.Url("/count"), {}},
        {"header value with a line break", "GET", server.Url("/count"), {{"X-One", "a\r\nX-Injected: 1"}}},
        {"header name with a colon", "GET", server.Url("/count"), {{"X-One: b", "c"}}},
        {"file address", "GET", "file:///etc/hostname", {}},
        {"no scheme", "GET", "127.0.0.1/count", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::Make(c.method, c.url);
        r->headers = c.headers;
        client->Send(r);
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r->GetResult(), Result::ConnectionError);
        EXPECT_EQ(client->InFlight(), 0u);
    }
    // A good request afterwards is the only one the server sees.
    auto ok = Run(WebRequest::Make("GET", server.Url("/count")));
    EXPECT_EQ(ok->Text(), "counted");
    // Four of the cases above were aimed at this same route, so a count of 1 shows that none of
    // them was sent.
    EXPECT_EQ(hits.load(), 1);
}

TEST_F(WebClientTest, ServerThatAcceptsAndNeverAnswersEndsAtItsLimit) {
    // Neither has an overall timeout. Each limit is set far below the 10 s defaults (milliseconds
    // count, so the test waits a fifth of a second), so a limit that was not applied shows as a late end.
    struct Case {
        const char* what;
        const char* scheme;
        // Each case makes one limit short and keeps the other out of the way. Over http the
        // connection succeeds at once, leaving the low-speed limit to act; over https the TLS
        // handshake still counts as connecting, so the connect limit acts.
        double connectTimeoutSeconds, lowSpeedSeconds;
        const char* errorHas;
    };
    SilentPort silent;
    for (Case c : {Case{"http: the answer never comes", "http", 10, 0.2, "too slow"},
                   Case{"https: the handshake never ends", "https", 0.2, 0, "timeout"}}) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::Make("GET", silent.Url("/never", c.scheme));
        r->connectTimeoutSeconds = c.connectTimeoutSeconds;
        r->lowSpeedSeconds = c.lowSpeedSeconds;
        const auto start = std::chrono::steady_clock::now();
        Run(r);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r->GetResult(), Result::ConnectionError);
        EXPECT_NE(r->Error().find(c.errorHas), std::string::npos) << r->Error();
        // A little under the 200 ms that were set, to allow for coarse timers. The upper bound
        // stays below 10 s, so a limit that fell back to its default is noticed.
        EXPECT_GE(took, 180ms);
        EXPECT_LT(took, 8s);
    }
}

// A limit that is negative or not a number stops the request before it is sent. One that is merely
// too large is lowered with a warning, and the request goes ahead.
TEST_F(WebClientTest, TimeLimitsWithoutMeaningAreRefusedAndHugeOnesClamped) {
    struct Field {
        const char* what;
        // A pointer to member, so one loop can put the same values through all three limits.
        double WebRequest::*limit;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (Field f :
         {Field{"timeout", &WebRequest::timeoutSeconds}, Field{"connect timeout", &WebRequest::connectTimeoutSeconds},
          Field{"low-speed time", &WebRequest::lowSpeedSeconds}}) {
        SCOPED_TRACE(f.what);
        // NaN is listed on its own because every ordering comparison with it is false: a plain
        // check for "below zero" would let it through.
        for (double refused : {nan, -1.0, -inf}) {
            SCOPED_TRACE(refused);
            // A new capture for each value, so the comparison below proves that exactly one
            // warning was logged.
            CaptureSink capture;
            auto r = WebRequest::Make("GET", server.Url("/count"));
            r->name = "limit check";
            (*r).*f.limit = refused;
            client->Send(r);
            EXPECT_TRUE(r->IsDone());
            EXPECT_EQ(r->GetResult(), Result::ConnectionError);
            EXPECT_EQ(r->Error(), "invalid time limit");
            EXPECT_EQ(capture.Texts(LogLevel::Warning),
                      std::vector<std::string>{"[WebClient] limit check not sent: invalid time limit"});
        }
        // 3e6 lies just past the bound of 2147483 s, while 1e300 and infinity are far outside what
        // an integer can hold.
        for (double clamped : {inf, 1e300, 3e6}) {
            SCOPED_TRACE(clamped);
            CaptureSink capture;
            auto r = WebRequest::Make("GET", server.Url("/echo"));
            r->name = "limit check";
            (*r).*f.limit = clamped;
            Run(r);
            EXPECT_EQ(r->GetResult(), Result::Success) << r->Error();
            EXPECT_EQ(capture.Texts(LogLevel::Warning),
                      std::vector<std::string>{"[WebClient] limit check: " + std::string(f.what) +
                                               " beyond 2147483 s; that is used instead"});
        }
    }
    auto negativeSpeed = WebRequest::Make("GET", server.Url("/count"));
    // The speed shares the error text of the time limits.
    negativeSpeed->lowSpeedBytesPerSecond = -1;
    client->Send(negativeSpeed);
    EXPECT_EQ(negativeSpeed->Error(), "invalid time limit");
    // The refused requests went to /count and the clamped ones to /echo, so any hit here would be
    // a refused request that was sent.
    EXPECT_EQ(hits.load(), 0);
}

// Sends requests that fail in many different ways at once, then searches every log line for pieces
// of their addresses, methods and query. Log lines may carry only the request's name and a general
// description of the outcome.
TEST_F(WebClientTest, NothingBuiltFromTheRequestReachesTheLog) {
    // Any long, distinctive text will do, as long as it cannot turn up in a log line by chance.
    const std::string token = "Zq8Xv3Lm0Pw7Rt2Yb9Nc4Kd6Hs1Gf5Ja3Ue8Wi0O";
    const std::string path = "/Users/device-1234.json?auth=" + token;
    CaptureSink capture;
    RefusingPort nobody;
    SilentPort silent;

    // The name is the label under which the log speaks of a request, so it is chosen to contain
    // none of the forbidden pieces.
    auto named = [](std::string method, std::string url, std::string name) {
        auto r = WebRequest::Make(std::move(method), std::move(url));
        r->name = std::move(name);
        return r;
    };
    // No route matches this path, so the server answers 404.
    auto notFound = named("PATCH", server.Url(path), "record update");
    notFound->body = "{}";
    auto refused = named("GET", nobody.Url(path), "record read");
    auto timedOut = named("GET", server.Url("/held?auth=" + token), "held read");
    timedOut->timeoutSeconds = 0.3;
    auto hung = named("DELETE", silent.Url(path), "hung delete");
    hung->lowSpeedSeconds = 0.2;
    auto malformed = named("GET", server.Url(path), "bad header");
    // This request and the next are turned down by Send itself; the others really start.
    malformed->headers = {{"X-One", "bad\nvalue"}};
    auto badLimit = named("POST", server.Url(path), "bad limit");
    badLimit->connectTimeoutSeconds = -1;
    auto hugeLimit = WebRequest::Make("PUT", server.Url(path));  // unnamed: "request"
    hugeLimit->timeoutSeconds = 1e300;
    const std::vector<WebRequestPtr> all = {notFound, refused, timedOut, hung, malformed, badLimit, hugeLimit};
    for (auto& r : all) client->Send(r);
    client->Send(hung);  // still in flight
    ASSERT_TRUE(Drive(*client, all));

    EXPECT_EQ(notFound->GetResult(), Result::ProtocolError);
    EXPECT_EQ(refused->GetResult(), Result::ConnectionError);
    EXPECT_EQ(timedOut->GetResult(), Result::ConnectionError);
    EXPECT_EQ(hung->GetResult(), Result::ConnectionError);
    EXPECT_EQ(malformed->GetResult(), Result::ConnectionError);
    EXPECT_EQ(badLimit->GetResult(), Result::ConnectionError);
    EXPECT_EQ(hugeLimit->GetResult(), Result::ProtocolError);  // 404: the server has no such path
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[WebClient] record update failed: ProtocolError (HTTP 404)"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[WebClient] hung delete sent again while in flight; ignored"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[WebClient] bad header not sent: invalid header"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "[WebClient] request failed: ProtocolError (HTTP 404)"));
    // One line per request, and one each for the second send and the clamped limit.
    EXPECT_EQ(capture.Lines().size(), all.size() + 2);
    for (auto& line : capture.Lines()) {
        SCOPED_TRACE(line.text);
        for (const std::string& part :
             {token, std::string("auth="), std::string("/Users/"), std::string("127.0.0.1"), std::string("PATCH"),
              std::string("GET"), std::string("DELETE"), std::string("POST"), std::string("PUT")})
            EXPECT_EQ(line.text.find(part), std::string::npos) << part;
    }
}

// A line break in the name becomes a space, so one event stays one log line, and an empty name is
// replaced by "request". The invalid method makes Send log at once without using the network.
TEST_F(WebClientTest, LogNameIsOneLine) {
    CaptureSink capture;
    auto r = WebRequest::Make("GE T", server.Url("/count"));
    r->name = "first\nsecond";
    client->Send(r);
    auto unnamed = WebRequest::Make("GE T", server.Url("/count"));
    unnamed->name.clear();
    client->Send(unnamed);
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"[WebClient] first second not sent: invalid method",
                                        "[WebClient] request not sent: invalid method"}));
}

// ---- TLS ----

struct Credentials {
    // Both are owned and released in the destructor. OpenSSL's free functions accept null, so a
    // half-filled object can be destroyed too.
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    // A copy would release the same certificate and key twice.
    Credentials(const Credentials&) = delete;
    Credentials& operator=(const Credentials&) = delete;
    Credentials() = default;
    ~Credentials() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// A self-signed certificate for the given subjectAltName ("IP:127.0.0.1", "DNS:...").
std::unique_ptr<Credentials> MakeSelfSigned(const char* altName) {
    auto c = std::make_unique<Credentials>();
    c->key = EVP_EC_gen("P-256");
    c->cert = X509_new();
    // The field counts from zero, so 2 means version 3, the version that allows the extensions
    // added below.
    X509_set_version(c->cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c->cert), 1);
    // Valid from an hour ago until an hour from now, so a test can use it at once and it soon
    // expires.
    X509_gmtime_adj(X509_getm_notBefore(c->cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c->cert), 3600);
    X509_set_pubkey(c->cert, c->key);
    X509_NAME* name = X509_get_subject_name(c->cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("loopback test"), -1,
                               -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(c->cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is given as both issuer and subject, again because it signs itself.
    X509V3_set_ctx(&ctx, c->cert, c->cert, nullptr, nullptr, 0);
    // The alternative name is what the client compares with the host in the address. CA:TRUE lets
    // the certificate stand in a bundle as the authority for itself.
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, altName}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // Position -1 appends. The certificate takes its own copy, so the extension is freed right
        // after.
        X509_add_ext(c->cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers everything set above; a later change would
    // make it invalid.
    X509_sign(c->cert, c->key, EVP_sha256());
    return c;
}

// Writes the certificate, without its key, to a temporary file and returns the path. The process
// id keeps test programs running side by side apart; within one program the same name is
// overwritten. The caller removes the file.
std::string WritePem(X509* cert, const std::string& name) {
    auto path = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".pem")).string();
    FILE* f = std::fopen(path.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
    return path;
}

// The TLS handshake gets no valid reply from a plain HTTP server. The request must fail, not fall
// back to http.
TEST(WebClientTls, HttpsToAPlainServerFails) {
    Loopback plain;
    plain->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
    plain.Start();
    auto r = WebRequest::Make("GET", plain.Url("/", "https"));
    {
        // The client ends with this block and closes its connection, while the request outlives it
        // for the checks.
        WebClient client;
        client.Send(r);
        ASSERT_TRUE(Drive(client, {r}));
    }
    EXPECT_EQ(r->GetResult(), Result::ConnectionError);
    EXPECT_TRUE(r->Text().empty());
}

// Success needs both a certificate that the client trusts and a name in it that matches the host.
// The second case meets both, and each of the others lacks one.
TEST(WebClientTls, PeerAndHostAreVerified) {
    struct Case {
        const char* what;
        const char* altName;
        bool trusted;
        Result expected;
    };
    for (Case c :
         {Case{"untrusted certificate", "IP:127.0.0.1", false, Result::ConnectionError},
          Case{"trusted certificate", "IP:127.0.0.1", true, Result::Success},
          Case{"trusted certificate for another host", "DNS:elsewhere.invalid", true, Result::ConnectionError}}) {
        SCOPED_TRACE(c.what);
        auto creds = MakeSelfSigned(c.altName);
        Loopback tls(std::make_unique<httplib::SSLServer>(creds->cert, creds->key));
        // A certificate and key that do not fit together would show here, not as a puzzling
        // failure of the request.
        ASSERT_TRUE(tls->is_valid());
        tls->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
        tls.Start();
        // Written for every case, but handed to the client only in the trusted ones.
        std::string bundle = WritePem(creds->cert, "web-client-ca");

        auto r = WebRequest::Make("GET", tls.Url("/", "https"));
        {
            WebClient client;
            // Untrusted: the system store, which does not hold this certificate.
            client.SetCertificateBundle(c.trusted ? bundle : std::string());
            client.Send(r);
            ASSERT_TRUE(Drive(client, {r}));
        }
        // Removed only after the client is gone, since the client may read the file at any time
        // during the transfer.
        std::filesystem::remove(bundle);
        EXPECT_EQ(r->GetResult(), c.expected) << r->Error();
        EXPECT_EQ(r->Text(), c.expected == Result::Success ? "secure" : "");
    }
}

// The step that turns an ended transfer into the request's outcome, without a network. A number
// that is no result code of the transfer library (the fuzz target's first find: it was cast to the
// library's enumeration, which holds no such value) is a failure like any unknown one.
TEST(WebClientComplete, EveryEndGivesADoneRequestWithItsResult) {
    struct Case {
        // A plain int and not the library's enumeration, so that values outside it, such as -1,
        // can be passed.
        int code;
        long status;
        bool tooLarge;
        const char* errorText;
        Result result;
        // The request's own error may hold the detailed text of this transfer, while the log line
        // holds only the library's general text for the code: "Failed to connect to host" against
        // "Couldn't connect to server". Details that might name the host thus stay out of the log.
        const char* error;
        const char* line;  // none: no log line
    };
    const Case cases[] = {
        {CURLE_OK, 200, false, "", Result::Success, "", nullptr},
        {CURLE_OK, 404, false, "", Result::ProtocolError, "HTTP 404",
         "[WebClient] lookup failed: ProtocolError (HTTP 404)"},
        {CURLE_COULDNT_CONNECT, 0, false, "Failed to connect to host", Result::ConnectionError,
         "Failed to connect to host", "[WebClient] lookup failed: ConnectionError (Couldn't connect to server)"},
        {CURLE_BAD_CONTENT_ENCODING, 200, false, "", Result::DataError,
         "Unrecognized or bad HTTP Content or Transfer-Encoding",
         "[WebClient] lookup failed: DataError (Unrecognized or bad HTTP Content or Transfer-Encoding)"},
        {CURLE_WRITE_ERROR, 200, true, "Failure writing output", Result::DataError, "response larger than 64 MiB",
         "[WebClient] lookup failed: DataError (Failed writing received data to disk/application)"},
        {-1, 0, false, "", Result::ConnectionError, "Unknown error",
         "[WebClient] lookup failed: ConnectionError (Unknown error)"},
        {std::numeric_limits<int>::min(), 0, false, "", Result::ConnectionError, "Unknown error",
         "[WebClient] lookup failed: ConnectionError (Unknown error)"},
        {CURL_LAST, 0, false, "", Result::ConnectionError, "Unknown error",
         "[WebClient] lookup failed: ConnectionError (Unknown error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CaptureSink log;
        WebRequest r("GET", "https://example.org/record?token=secret");
        r.name = "lookup";
        WebResponse response;
        // Every case starts with a body, so the check below can tell whether it was kept or
        // dropped.
        ASSERT_TRUE(response.Append("body", 4));
        // Set by hand, so the too-large outcome can be tested without 64 MiB of data. It decides
        // the result: a write error with this flag is a DataError.
        response.tooLarge = c.tooLarge;
        // Needs no client and no Send. The response is moved from, so it must not be read after
        // this.
        WebClient::Complete(r, std::move(response), c.code, c.status, c.errorText);
        EXPECT_TRUE(r.IsDone());
        EXPECT_EQ(r.GetResult(), c.result);
        // The status is kept even when the transfer failed later, as with the 200 whose content
        // could not be decoded.
        EXPECT_EQ(r.StatusCode(), c.status);
        EXPECT_EQ(r.Error(), c.error);
        // The body survives only a transfer that ended well, which includes the 404; after any
        // other code it is dropped.
        EXPECT_EQ(r.Text(), c.code == CURLE_OK ? "body" : "");
        // Success must log nothing, and each failure exactly one warning.
        EXPECT_EQ(log.Texts(LogLevel::Warning), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace Orvane
