#pragma once
// HTTP(S) requests over the platform's transport (libcurl's multi interface on the desktop, fetch in
// the browser: Platform.h). The engine advances every transfer once per frame
// without waiting, so a frame never blocks on the network; a routine awaits a request with Wait().
//
//   auto r = WebRequest::Make("PATCH", url);
//   r->headers.push_back({"Content-Type", "application/json"});
//   r->body = json;
//   WebClient::Current().Send(r);
//   co_await Wait(r);
//   if (r->GetResult() == WebRequest::Result::Success) ...
//
// TLS peers and host names are always verified. Log lines name a request only by its `name`:
// nothing built from the request (its address, which may carry an access token, its method line,
// headers or body) is written to the log.
//
// Time limits: a request without `timeoutSeconds` has no overall limit, but by default the
// connection (name lookup, TCP and TLS handshakes) must be made within 10 s, and a transfer that
// moves less than 1 byte a second for 10 s ends, so a server that accepts and never answers cannot
// hold a request for ever. A limit that is NaN or negative refuses the request (done at once as
// ConnectionError, "invalid time limit"); one beyond kMaxLimitSeconds (+inf among them) is used
// as kMaxLimitSeconds, with a warning.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvane/engine/Routine.h"

namespace Orvane {

class WebRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataError };

    // Responses are kept in memory; a larger one fails as DataError.
    static constexpr std::size_t kMaxResponseBytes = 64u << 20;  // 64 MiB
    // The longest time limit (about 24.8 days, 2^31 milliseconds less a little).
    static constexpr double kMaxLimitSeconds = 2147483.0;

    WebRequest() = default;
    WebRequest(std::string method_, std::string url_) : method(std::move(method_)), url(std::move(url_)) {}
    static std::shared_ptr<WebRequest> Make(std::string method, std::string url) {
        return std::make_shared<WebRequest>(std::move(method), std::move(url));
    }

    // What to send. Read when the request is sent; later changes have no effect on that transfer.
    std::string method = "GET";                                // any token: GET, POST, PUT, PATCH, DELETE, HEAD, ...
    std::string url;                                           // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string body;                                          // bytes
    // What log lines call the request ("remote record read"); never the address or a secret.
    std::string name = "request";
    double timeoutSeconds = 0;          // whole transfer; 0 = no limit
    double connectTimeoutSeconds = 10;  // name lookup, TCP and TLS; 0 = the library's own (300 s)
    // A transfer that moves fewer than lowSpeedBytesPerSecond x lowSpeedSeconds bytes in any span
    // of lowSpeedSeconds ends as ConnectionError ("Operation too slow"); either 0 turns the check
    // off. Milliseconds count, so a test need not wait whole seconds.
    double lowSpeedSeconds = 10;
    long lowSpeedBytesPerSecond = 1;
    bool followRedirects = false;

    // The outcome, set by the client. InProgress until done (also before the request is sent).
    Result GetResult() const { return result_; }
    bool IsDone() const { return done_; }
    // HTTP status of the response, 0 when none arrived.
    long StatusCode() const { return status_; }
    // The response body (also for ProtocolError, where the server's error body is kept).
    const std::string& Text() const { return text_; }
    // Why it failed, for people; empty on success. May name the host, never the path or query.
    const std::string& Error() const { return error_; }

    static const char* ResultName(Result r);

private:
    friend class WebClient;
    Result result_ = Result::InProgress;
    bool done_ = false;
    bool active_ = false;
    long status_ = 0;
    std::string text_;
    std::string error_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

// What a transfer has received: the body so far, and whether more came than a request keeps.
struct WebResponse {
    std::string body;
    bool tooLarge = false;
    // Appends a piece of the body. False, with tooLarge set and the body as it was, when the piece
    // would take it past WebRequest::kMaxResponseBytes: the transfer is then to fail.
    bool Append(const char* data, std::size_t size);
};

class WebTransport;
struct TransferEnd;

class WebClient {
public:
    WebClient();
    // In-flight requests end as ConnectionError ("aborted").
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts a transfer; the client keeps the request alive until it is done. A request that cannot
    // be formed (bad method, a header with a line break, not http/https) is done at once as
    // ConnectionError without contacting anyone. Sending a request that is still in flight does
    // nothing; a finished request may be sent again.
    void Send(const WebRequestPtr& request);
    // Ends a transfer in flight as ConnectionError ("aborted"); nothing for other requests.
    void Abort(const WebRequestPtr& request);
    // Advances every transfer without waiting and completes those that finished. Once per frame.
    void Update();
    std::size_t InFlight() const { return inFlight_.size(); }
    // Seconds within which Update is needed again while requests are in flight even if nothing
    // arrives (infinity with none in flight); 0: every frame, since the platform's transfers do
    // not tell of their news. Where they do, `news` is called (from any thread) when one has
    // some, so a loop may sleep in between.
    double UpdateWithin() const;
    void SetNewsCallback(std::function<void()> news);

    // Sets the outcome of a request whose transfer has ended, as Update does for each one that
    // finished, and logs a failure under the request's name. Needs neither a client nor a network.
    static void Complete(WebRequest& request, TransferEnd end);
    // The same from the desktop transport's own terms: `transferCode` is libcurl's result (a
    // CURLcode), `status` the HTTP status (0 when none arrived), `errorText` libcurl's message for a
    // failure (may be empty). Desktop only.
    static void Complete(WebRequest& request, WebResponse response, int transferCode, long status,
                         std::string_view errorText);

    // File of trusted CA certificates (PEM). Empty uses the system's default store; platforms
    // without one (Android) must set a bundle shipped with the app.
    void SetCertificateBundle(std::string path) { caBundle_ = std::move(path); }

    // The engine's client. When the engine has set none, a fallback client that only advances when
    // someone calls its Update().
    static WebClient& Current();
    static void SetCurrent(WebClient* client);

private:
    void End(const WebRequestPtr& request, const char* why);

    std::unique_ptr<WebTransport> transport_;
    std::function<void()> news_;
    std::vector<WebRequestPtr> inFlight_;
    std::string caBundle_;
};

// Awaits a request in a timed routine: resumes on the first frame on which it is done. The wait
// asks for no frames: the engine runs them for the transfer (at its news and timers) as it needs.
inline WaitUntil Wait(WebRequestPtr request) {
    return WaitUntil::Woken([r = std::move(request)] { return !r || r->IsDone(); });
}

// How an address may be used by requests that carry something worth keeping private: "https" for
// https://, "loopback" for http:// to this machine (127.0.0.0/8, [::1], localhost), "insecure" for
// any other http://, "invalid" for what the transport does not read as an http(s) URL. The host is
// read by the same URL reader the transfer uses, so "http://127.0.0.1@elsewhere" is not loopback.
// Each platform has its own (the desktop's is libcurl's URL reader).
enum class AddressKind { Https, Loopback, Insecure, Invalid };
AddressKind ClassifyAddress(std::string_view url);

}  // namespace Orvane
