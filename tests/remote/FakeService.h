#pragma once
// The rewards service as the client tests need it: a loopback server (127.0.0.1, any free port) that
// keeps every request it gets and answers the lookup, the update and the notification as a test
// sets them up, including holding the notification until released.

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "build with the compile flags of pkg-config cpp-httplib"
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RemoteTest {

struct Seen {
    std::string method;
    std::string target;  // as sent: path and query, still encoded
    std::string path;    // decoded, without the query
    std::string contentType;
    std::string body;
};

class FakeService {
public:
    FakeService() {
        http_.set_keep_alive_timeout(1);
        auto handle = [this](const httplib::Request& q, httplib::Response& r) { Handle(q, r); };
        http_.Get(".*", handle);
        http_.Patch(".*", handle);
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        for (int i = 0; i < 10000 && !http_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeService() {
        Release();
        http_.stop();
        thread_.join();
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    bool Running() const { return port_ > 0 && http_.is_running(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // What the lookup answers.
    void SetLookup(int status, std::string body) {
        std::lock_guard lock(mutex_);
        lookupStatus_ = status;
        lookupBody_ = std::move(body);
    }
    // The notification waits for Release() (or the server's end) before it answers.
    void HoldNotifications() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

    std::vector<Seen> Requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<Seen> RequestsTo(const std::string& pathPrefix, const std::string& method) const {
        std::vector<Seen> out;
        for (const Seen& s : Requests())
            if (s.method == method && s.path.rfind(pathPrefix, 0) == 0) out.push_back(s);
        return out;
    }

private:
    void Handle(const httplib::Request& q, httplib::Response& r) {
        std::unique_lock lock(mutex_);
        seen_.push_back({q.method, q.target, q.path, q.get_header_value("Content-Type"), q.body});
        if (q.path == "/sendNotification") {
            if (hold_) cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            r.set_content(R"({"sent":true})", "application/json");
        } else if (q.method == "GET") {
            r.status = lookupStatus_;
            r.set_content(lookupBody_, "application/json");
        } else {
            r.set_content(q.body, "application/json");
        }
    }

    httplib::Server http_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Seen> seen_;
    int lookupStatus_ = 200;
    std::string lookupBody_ = "null";
    bool hold_ = false;
    bool released_ = false;
};

}  // namespace RemoteTest
