// The desktop's web transport: libcurl's multi interface, loaded with the first request.

#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "platform/desktop/CurlApi.h"
#include "web/WebTransport.h"

namespace Orvane {
namespace {

bool HasHeader(const WebRequest& r, std::string_view name) {
    for (auto& [n, v] : r.headers) {
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(n[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return true;
    }
    return false;
}

// curl's fixed text for a result code; a number that is no CURLcode is never cast to one.
const char* TransferCodeText(int code) {
    const CurlApi* curl = code >= 0 && code < CURL_LAST ? Curl() : nullptr;
    return curl ? curl->easy_strerror(static_cast<CURLcode>(code)) : "Unknown error";
}

TransferEnd EndOf(WebResponse response, int code, long status, std::string_view errorText) {
    TransferEnd end;
    end.status = status;
    using Kind = TransferEnd::Kind;
    if (code == CURLE_OK)
        end.kind = Kind::Answered;
    else if (response.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        end.kind = Kind::TooLarge;
    else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR)
        end.kind = Kind::BadData;
    else
        end.kind = Kind::Unanswered;
    end.response = std::move(response);
    if (code != CURLE_OK) {
        // curl_easy_strerror is a fixed text per code; the error buffer may name the host, so it
        // reaches the request's error but not the log.
        end.logText = TransferCodeText(code);
        end.error = !errorText.empty() ? std::string(errorText) : end.logText;
    }
    return end;
}

// Watches the transfers' sockets on a thread of its own and tells of news, so that the loop can
// sleep while a transfer waits on the network. The main thread hands it the sockets after every
// advance (curl may change them only then); once it has told of news it watches nothing until the
// next hand-over, since the sockets stay ready until curl reads them.
class SocketWatch {
public:
    explicit SocketWatch(std::function<void()> news) : news_(std::move(news)) {
        if (::pipe2(interrupt_, O_NONBLOCK | O_CLOEXEC) != 0) {
            Log::Warning("WebClient", "No socket watch; transfers advance every frame");
            interrupt_[0] = interrupt_[1] = -1;
            return;
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~SocketWatch() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        Interrupt();
        if (thread_.joinable()) thread_.join();
        for (int fd : interrupt_)
            if (fd >= 0) ::close(fd);
    }
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    bool Running() const { return thread_.joinable(); }

    void Hand(std::vector<pollfd> sockets) {
        {
            std::lock_guard lock(mutex_);
            sockets_ = std::move(sockets);
            fresh_ = true;
        }
        Interrupt();
    }

private:
    void Interrupt() {
        const char byte = 1;
        if (interrupt_[1] >= 0) (void)!::write(interrupt_[1], &byte, 1);
    }

    void Run() {
        std::vector<pollfd> watched, set;
        bool told = false;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                if (fresh_) {
                    watched = sockets_;
                    fresh_ = false;
                    told = false;
                }
            }
            set.assign(told ? watched.end() : watched.begin(), watched.end());
            set.push_back({interrupt_[0], POLLIN, 0});
            const int ready = ::poll(set.data(), set.size(), -1);
            if (ready < 0) {
                if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (set.back().revents != 0) {
                char drain[64];
                while (::read(interrupt_[0], drain, sizeof drain) > 0) {}
                continue;
            }
            if (ready > 0) {
                told = true;
                news_();
            }
        }
    }

    std::function<void()> news_;
    int interrupt_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<pollfd> sockets_;
    bool fresh_ = false, stop_ = false;
    std::thread thread_;
};

// Longest sleep while a transfer is in flight: curl's timers say when it must be advanced, but the
// low-speed check is ours and runs only when curl advances.
constexpr double kLongestTransferSleep = 0.25;
// curl without a socket to watch yet (curl_multi_fdset's -1) wants another look soon.
constexpr double kNoSocketSleep = 0.05;

class CurlTransport final : public WebTransport {
public:
    ~CurlTransport() override {
        watch_.reset();  // before curl closes the sockets it watches
        for (auto& [easy, t] : transfers_) Curl()->multi_remove_handle(multi_, easy);
        transfers_.clear();
        if (multi_) Curl()->multi_cleanup(multi_);
    }

    bool Start(const WebRequestPtr& request, const TransferLimits& limits, const std::string& caBundle,
               std::string& why) override {
        if (!StartTransfers()) {
            why = "no transfer engine";
            return false;
        }
        const CurlApi& curl = *Curl();  // loaded by StartTransfers
        const WebRequest& r = *request;
        auto t = std::make_unique<Transfer>();
        t->request = request;
        t->easy = curl.easy_init();
        if (!t->easy) {
            why = "could not create a transfer";
            return false;
        }
        CURL* e = t->easy;

        curl.easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) curl.easy_setopt(e, CURLOPT_CAINFO, caBundle.c_str());
        curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
        if (r.followRedirects) curl.easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        if (limits.timeoutMs > 0) curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
        if (limits.connectTimeoutMs > 0) curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        if (limits.lowSpeedMs > 0) {
            // Our own check rather than curl's, which counts whole seconds only.
            t->lowSpeedMs = limits.lowSpeedMs;
            t->lowSpeedPerSecond = limits.lowSpeedBytesPerSecond;
            t->spanStart = std::chrono::steady_clock::now();
            curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
            curl.easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
            curl.easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        }
        // Accept compressed answers; a body that cannot be decoded fails as DataError.
        curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxResponseBytes));
        curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl.easy_setopt(e, CURLOPT_PRIVATE, t.get());

        const std::string& m = r.method;
        if (m == "HEAD") {
            curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (m == "GET" && r.body.empty()) {
            curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (m == "DELETE" && r.body.empty()) {
            curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
        } else {
            // Any method with a body goes out as a POST-style transfer under its own name; PUT and
            // PATCH without a body still send "Content-Length: 0".
            curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
            if (m != "POST") curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
        }

        for (auto& [header, value] : r.headers) {
            // "Name;" is curl's way of sending a header with an empty value.
            std::string line = value.empty() ? header + ";" : header + ": " + value;
            t->headers = curl.slist_append(t->headers, line.c_str());
        }
        // Without this curl waits up to a second for "100 Continue" before sending large bodies.
        if (!HasHeader(r, "Expect")) t->headers = curl.slist_append(t->headers, "Expect:");
        curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

        if (curl.multi_add_handle(multi_, e) != CURLM_OK) {
            why = "could not start the transfer";
            return false;
        }
        transfers_.emplace(e, std::move(t));
        if (!watch_ && news_) watch_ = std::make_unique<SocketWatch>(news_);
        updateWithin_ = 0;  // the first advance sends it
        return true;
    }

    double UpdateWithin() const override { return watch_ && watch_->Running() ? updateWithin_ : 0; }
    void SetNewsCallback(std::function<void()> news) override { news_ = std::move(news); }

    void Cancel(const WebRequest& request) override {
        for (auto& [easy, t] : transfers_) {
            if (t->request.get() != &request) continue;
            Remove(easy);
            if (watch_ && transfers_.empty()) watch_->Hand({});  // its sockets may be gone
            return;
        }
    }

    void Update(const std::function<void(const WebRequestPtr&, TransferEnd)>& ended) override {
        if (!multi_ || transfers_.empty()) return;
        const CurlApi& curl = *Curl();
        int running = 0;
        CURLMcode mc = curl.multi_perform(multi_, &running);
        if (mc != CURLM_OK) Log::Warning("WebClient", std::string("curl_multi_perform: ") + curl.multi_strerror(mc));

        int queued = 0;
        while (CURLMsg* msg = curl.multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;  // read before the handle is removed
            auto it = transfers_.find(easy);
            if (it == transfers_.end()) continue;
            Transfer& t = *it->second;
            long status = 0;
            curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            WebRequestPtr request = std::move(t.request);
            if (t.tooSlow) {
                // Told as curl tells its own low-speed end.
                code = CURLE_OPERATION_TIMEDOUT;
                std::snprintf(t.errorBuffer, sizeof t.errorBuffer,
                              "Operation too slow. Less than %ld bytes/sec transferred the last %ld ms",
                              t.lowSpeedPerSecond, t.lowSpeedMs);
            }
            TransferEnd end = EndOf(std::move(t.response), static_cast<int>(code), status, t.errorBuffer);
            Remove(easy);
            ended(request, std::move(end));
        }
        if (watch_) WatchSockets(curl);
    }

private:
    struct Transfer {
        WebRequestPtr request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        WebResponse response;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        long lowSpeedMs = 0;  // 0: no low-speed check
        long lowSpeedPerSecond = 0;
        std::chrono::steady_clock::time_point spanStart;
        double spanBytes = 0;
        bool tooSlow = false;

        // A transfer has a handle or headers only once libcurl is loaded.
        ~Transfer() {
            if (easy) Curl()->easy_cleanup(easy);
            if (headers) Curl()->slist_free_all(headers);
        }

        // The low-speed check: fewer than lowSpeedBytes moved within a span of lowSpeedMs ends the
        // transfer (curl calls this on every advance, data or not).
        static int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
            auto* t = static_cast<Transfer*>(user);
            const auto now = std::chrono::steady_clock::now();
            const double moved = static_cast<double>(down + up);
            const double least =
                static_cast<double>(t->lowSpeedPerSecond) * static_cast<double>(t->lowSpeedMs) / 1000.0;
            if (moved - t->spanBytes >= least) {
                t->spanStart = now;
                t->spanBytes = moved;
                return 0;
            }
            if (now - t->spanStart < std::chrono::milliseconds(t->lowSpeedMs)) return 0;
            t->tooSlow = true;
            return 1;  // curl ends the transfer (CURLE_ABORTED_BY_CALLBACK)
        }

        static size_t OnData(char* data, size_t size, size_t count, void* user) {
            auto* t = static_cast<Transfer*>(user);
            size_t n = size * count;
            // Returning less than n makes curl fail the transfer with CURLE_WRITE_ERROR.
            return t->response.Append(data, n) ? n : 0;
        }
    };

    bool StartTransfers() {
        if (multi_) return true;
        if (multiFailed_) return false;
        const CurlApi* curl = Curl();
        multi_ = curl ? curl->multi_init() : nullptr;
        if (!multi_) {
            multiFailed_ = true;
            if (curl) Log::Error("WebClient", "curl_multi_init failed; every request will fail");
        }
        return multi_ != nullptr;
    }

    // Hands curl's sockets to the watch, and works out how long the loop may sleep.
    void WatchSockets(const CurlApi& curl) {
        std::vector<pollfd> sockets;
        if (transfers_.empty()) {
            watch_->Hand(std::move(sockets));
            return;
        }
        fd_set read, write, except;
        FD_ZERO(&read);
        FD_ZERO(&write);
        FD_ZERO(&except);
        int maxFd = -1;
        double within = kLongestTransferSleep;
        if (curl.multi_fdset(multi_, &read, &write, &except, &maxFd) != CURLM_OK) maxFd = -1;
        for (int fd = 0; fd <= maxFd; ++fd) {
            short events = 0;
            if (FD_ISSET(fd, &read)) events |= POLLIN;
            if (FD_ISSET(fd, &write)) events |= POLLOUT;
            if (FD_ISSET(fd, &except)) events |= POLLPRI;
            if (events) sockets.push_back({fd, events, 0});
        }
        if (sockets.empty()) within = kNoSocketSleep;
        long timeoutMs = -1;
        if (curl.multi_timeout(multi_, &timeoutMs) == CURLM_OK && timeoutMs >= 0)
            within = std::min(within, static_cast<double>(timeoutMs) / 1000.0);
        // curl's "now" (0) becomes a wake-up as soon as may be, which is still a wake-up, not a
        // frame every turn.
        updateWithin_ = std::max(within, 0.001);
        watch_->Hand(std::move(sockets));
    }

    void Remove(CURL* easy) {
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) return;
        Curl()->multi_remove_handle(multi_, easy);
        transfers_.erase(it);
    }

    std::function<void()> news_;
    std::unique_ptr<SocketWatch> watch_;  // started with the first transfer when news is wanted
    double updateWithin_ = 0;
    CURLM* multi_ = nullptr;  // made for the first request
    bool multiFailed_ = false;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<WebTransport> Platform::CreateWebTransport() { return std::make_unique<CurlTransport>(); }

void WebClient::Complete(WebRequest& request, WebResponse response, int code, long status, std::string_view errorText) {
    Complete(request, EndOf(std::move(response), code, status, errorText));
}

}  // namespace Orvane
