/*
 * Runs HTTP requests on one libcurl multi handle without blocking. Send checks a request, sets up
 * an easy handle and files it in transfers_; Update moves the transfers on and passes finished
 * ones to Complete, which writes the outcome into the request. A request is active_ while its
 * transfer is filed, and Complete, Abort and the destructor each clear that and set done_. Nothing
 * progresses unless Update is called repeatedly, and no lock guards the state, so calls to one
 * client must not overlap.
 */
#include "orvane/engine/Web.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <string>

#include "orvane/engine/Log.h"
#include "web/CurlApi.h"

namespace Orvane {

namespace {

// Not owned. A client that is destroyed while current clears this, so Current() does not return a
// dead object.
WebClient* g_current = nullptr;

// The HTTP token rule, for methods and header names: "X-Id" passes, while "X Id", "X:Id", an empty
// name or a non-ASCII byte does not.
bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
        if (!ok) return false;
    }
    return true;
}

// A header line is sent verbatim, so a line break in it would start another header.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool HasHttpScheme(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The caller's name for the request, as log lines show it: one line, never empty.
std::string LogName(const WebRequest& r) {
    if (r.name.empty()) return "request";
    std::string name = r.name;
    // Bytes from 0x80 up are kept, so UTF-8 names survive.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return name;
}

// A time limit as curl takes it, in milliseconds (or whole seconds). 0 stays 0; NaN and negative
// values are refused; values beyond the largest (+inf among them) become the largest.
struct Limit {
    bool valid = true;
    bool clamped = false;
    // At 0 Send leaves the option unset, and curl's own default applies.
    long value = 0;
};

// For example 1.5 s gives 1500 ms, or 2 in whole seconds; 0.0002 s gives 1 ms.
Limit ToLimit(double seconds, bool wholeSeconds) {
    Limit l;
    // NaN needs its own test, as NaN < 0 is false and casting NaN to long is undefined.
    if (std::isnan(seconds) || seconds < 0) {
        l.valid = false;
        return l;
    }
    if (seconds == 0) return l;
    // Cut before the casts below: converting an out-of-range double to long is undefined.
    if (seconds > WebRequest::kMaxLimitSeconds) {
        l.clamped = true;
        seconds = WebRequest::kMaxLimitSeconds;
    }
    // Never 0, which would mean no limit: a tiny limit is the shortest one.
    l.value = wholeSeconds ? static_cast<long>(std::ceil(seconds)) : std::max(1L, static_cast<long>(seconds * 1000.0));
    return l;
}

// Header names are compared without regard to case, so a caller's "expect" counts as "Expect".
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

}  // namespace

const char* WebRequest::ResultName(Result r) {
    switch (r) {
        case Result::InProgress: return "InProgress";
        case Result::Success: return "Success";
        case Result::ConnectionError: return "ConnectionError";
        case Result::ProtocolError: return "ProtocolError";
        case Result::DataError: return "DataError";
    }
    return "Unknown";
}

bool WebResponse::Append(const char* data, std::size_t size) {
    // Subtracting from the cap avoids overflow in a sum, and the first test keeps the subtraction
    // from wrapping. With 10 bytes left, a chunk of 10 fits and one of 11 is refused whole.
    if (body.size() > WebRequest::kMaxResponseBytes || size > WebRequest::kMaxResponseBytes - body.size()) {
        tooLarge = true;
        return false;
    }
    body.append(data, size);
    return true;
}

// curl keeps raw pointers into this object (write target, error buffer), so it must not move while
// the transfer runs; the map therefore holds it by unique_ptr.
struct WebClient::Transfer {
    WebRequestPtr request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // A transfer has a handle or headers only once libcurl is loaded.
    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) Curl()->easy_cleanup(easy);
        if (headers) Curl()->slist_free_all(headers);
    }

    // curl calls this with decoded chunks, so the size cap counts bytes after decompression.
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // Returning less than n makes curl fail the transfer with CURLE_WRITE_ERROR.
        return t->response.Append(data, n) ? n : 0;
    }
};

// The transfer library (and TLS with it) is loaded and set up with the first request: a run that
// sends none does not pay for it at start-up.
WebClient::WebClient() = default;

// A failure is remembered: later sends fail at once, without another attempt or another error
// line. If libcurl itself is missing, Curl() has already logged it.
bool WebClient::StartTransfers() {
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

WebClient::~WebClient() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& [easy, t] : transfers_) {
        // Handles must leave the multi handle before they are cleaned up, and the multi handle is
        // cleaned up last.
        if (multi) Curl()->multi_remove_handle(multi, t->easy);
        WebRequest& r = *t->request;
        r.active_ = false;
        r.done_ = true;
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = "aborted";
    }
    transfers_.clear();
    if (multi) Curl()->multi_cleanup(multi);
    if (g_current == this) g_current = nullptr;
}

WebClient& WebClient::Current() {
    if (g_current) return *g_current;
    static WebClient fallback;
    return fallback;
}

void WebClient::SetCurrent(WebClient* client) { g_current = client; }

// Refusals are reported through the request itself: it ends done with ConnectionError and a
// reason, without becoming active. A finished request may be sent again.
void WebClient::Send(const WebRequestPtr& request) {
    if (!request) return;
    WebRequest& r = *request;
    const std::string name = LogName(r);
    if (r.active_) {
        Log::Warning("WebClient", name + " sent again while in flight; ignored");
        return;
    }
    // Reset only after the in-flight check, so a repeated send does not wipe the state of the
    // running one.
    r.result_ = WebRequest::Result::InProgress;
    r.done_ = false;
    r.status_ = 0;
    r.text_.clear();
    r.error_.clear();

    auto fail = [&](std::string why) {
        r.done_ = true;
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = why;
        Log::Warning("WebClient", name + " not sent: " + why);
    };
    if (!IsToken(r.method)) return fail("invalid method");
    if (!HasHttpScheme(r.url)) return fail("not an http or https address");
    for (auto& [header, value] : r.headers)
        if (!IsToken(header) || HasLineBreak(value)) return fail("invalid header");
    const Limit timeout = ToLimit(r.timeoutSeconds, false);
    const Limit connectTimeout = ToLimit(r.connectTimeoutSeconds, false);
    // curl takes the low-speed time in whole seconds, unlike the two limits above.
    const Limit lowSpeedTime = ToLimit(r.lowSpeedSeconds, true);
    if (!timeout.valid || !connectTimeout.valid || !lowSpeedTime.valid || r.lowSpeedBytesPerSecond < 0)
        return fail("invalid time limit");
    if (!StartTransfers()) return fail("no transfer engine");
    for (auto [limit, what] : {std::pair{&timeout, "timeout"}, std::pair{&connectTimeout, "connect timeout"},
                               std::pair{&lowSpeedTime, "low-speed time"}})
        if (limit->clamped)
            Log::Warning("WebClient", name + ": " + what + " beyond " +
                                          std::to_string(static_cast<long>(WebRequest::kMaxLimitSeconds)) +
                                          " s; that is used instead");

    const CurlApi& curl = *Curl();  // loaded by StartTransfers
    auto t = std::make_unique<Transfer>();
    // From here on, a failed return frees the easy handle and headers through t.
    t->request = request;
    t->easy = curl.easy_init();
    if (!t->easy) return fail("could not create a transfer");
    CURL* e = t->easy;

    // curl copies string options such as this one, so the request's strings need not outlive the
    // call.
    curl.easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps a redirect from leading to another protocol, which the check of the first address
    // cannot see.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Stops curl from using signals for timeouts, which is unsafe in a program with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name.
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle_.empty()) curl.easy_setopt(e, CURLOPT_CAINFO, caBundle_.c_str());
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    if (r.followRedirects) curl.easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    if (timeout.value > 0) curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout.value);
    if (connectTimeout.value > 0) curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectTimeout.value);
    // curl needs both values: with 30 s and 100 bytes/s, a transfer that stays below 100 bytes/s
    // for 30 s is ended.
    if (lowSpeedTime.value > 0 && r.lowSpeedBytesPerSecond > 0) {
        curl.easy_setopt(e, CURLOPT_LOW_SPEED_TIME, lowSpeedTime.value);
        curl.easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, r.lowSpeedBytesPerSecond);
    }
    // Accept compressed answers; a body that cannot be decoded fails as DataError.
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Lets curl refuse a body by its announced length; Append still counts the decoded bytes,
    // which a compressed length does not show.
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(WebRequest::kMaxResponseBytes));
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl.easy_setopt(e, CURLOPT_PRIVATE, t.get());

    const std::string& m = r.method;
    if (m == "HEAD") {
        // Without this curl would wait for a body that a HEAD answer does not have.
        curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (m == "GET" && r.body.empty()) {
        curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (m == "DELETE" && r.body.empty()) {
        curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
    } else {
        // Any method with a body goes out as a POST-style transfer under its own name; PUT and PATCH
        // without a body still send "Content-Length: 0".
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // The size must be set before this call: curl copies that many bytes, so zero bytes in the
        // body are kept instead of ending it.
        curl.easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        if (m != "POST") curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
    }

    for (auto& [header, value] : r.headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = value.empty() ? header + ";" : header + ": " + value;
        // The text is copied, but the list is not copied by HTTPHEADER below, so the transfer owns
        // it until cleanup.
        t->headers = curl.slist_append(t->headers, line.c_str());
    }
    // Without this curl waits up to a second for "100 Continue" before sending large bodies.
    if (!HasHeader(r, "Expect")) t->headers = curl.slist_append(t->headers, "Expect:");
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl.multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return fail("could not start the transfer");
    r.active_ = true;
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
    // good.
    transfers_.emplace(e, std::move(t));
}

// A request that is not active keeps its result. The map is keyed by easy handle, so the request
// is found by a scan.
void WebClient::Abort(const WebRequestPtr& request) {
    if (!request || !request->active_) return;
    for (auto& [easy, t] : transfers_) {
        if (t->request != request) continue;
        WebRequest& r = *request;
        r.active_ = false;
        r.done_ = true;
        r.result_ = WebRequest::Result::ConnectionError;
        r.error_ = "aborted";
        Remove(easy);
        // Remove erased the entry being visited, so the loop must not go on.
        return;
    }
}

void WebClient::Remove(void* easy) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    // Detached before the erase, which destroys the Transfer and with it the easy handle.
    Curl()->multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    transfers_.erase(it);
}

void WebClient::Update() {
    if (!multi_ || transfers_.empty()) return;
    const CurlApi& curl = *Curl();
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    CURLMcode mc = curl.multi_perform(multi, &running);
    if (mc != CURLM_OK) Log::Warning("WebClient", std::string("curl_multi_perform: ") + curl.multi_strerror(mc));

    int queued = 0;
    // Several transfers may finish in one step, so the queue is read until empty.
    while (CURLMsg* msg = curl.multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;  // read before the handle is removed
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        Transfer& t = *it->second;
        // Stays 0 when no response arrived.
        long status = 0;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Must come before Remove: the request reference, the response and the error buffer are
        // all reached through the Transfer that Remove destroys.
        Complete(*t.request, std::move(t.response), static_cast<int>(code), status, t.errorBuffer);
        Remove(easy);
    }
}

namespace {
// curl's fixed text for a result code; a number that is no CURLcode is never cast to one.
const char* TransferCodeText(int code) {
    const CurlApi* curl = code >= 0 && code < CURL_LAST ? Curl() : nullptr;
    return curl ? curl->easy_strerror(static_cast<CURLcode>(code)) : "Unknown error";
}
}  // namespace

// Maps curl's code and the HTTP status to a result: a 404 is ProtocolError, a timeout
// ConnectionError, an oversized body DataError.
void WebClient::Complete(WebRequest& r, WebResponse response, int code, long status, std::string_view errorText) {
    r.active_ = false;
    r.done_ = true;
    r.status_ = status;

    using R = WebRequest::Result;
    if (code == CURLE_OK) {
        // Set before the status is looked at, so the body of an error answer can be read too.
        r.text_ = std::move(response.body);
        if (status >= 400) {
            r.result_ = R::ProtocolError;
            r.error_ = "HTTP " + std::to_string(status);
            Log::Warning("WebClient", LogName(r) + " failed: ProtocolError (HTTP " + std::to_string(status) + ")");
        } else {
            r.result_ = R::Success;
        }
        return;
    }

    // A body refused by Append arrives as CURLE_WRITE_ERROR; tooLarge is what lets the error text
    // name the size.
    bool dataError = response.tooLarge || code == CURLE_FILESIZE_EXCEEDED || code == CURLE_BAD_CONTENT_ENCODING ||
                     code == CURLE_WRITE_ERROR;
    r.result_ = dataError ? R::DataError : R::ConnectionError;
    // Shifting by 20 turns bytes into MiB: 1048576 gives 1.
    if (response.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        r.error_ = "response larger than " + std::to_string(WebRequest::kMaxResponseBytes >> 20) + " MiB";
    else
        r.error_ = !errorText.empty() ? std::string(errorText) : TransferCodeText(code);
    // curl_easy_strerror is a fixed text per code; the error buffer may name the host, so it stays out.
    Log::Warning("WebClient", LogName(r) + " failed: " + WebRequest::ResultName(r.result_) + " (" +
                                  TransferCodeText(code) + ")");
}

}  // namespace Orvane
