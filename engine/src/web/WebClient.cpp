/*
 * Checks HTTP requests, hands them to the platform's transport and writes the outcome back into
 * each request. Send validates, converts the time limits to milliseconds and starts the transfer;
 * the request then stays in inFlight_ until Update passes its end to Complete, or until Abort or
 * the destructor ends it through End. Callers learn the outcome from the request's own fields. A
 * refused request never enters inFlight_, and the transport exists before the first entry does, so
 * code that finds an entry there may use transport_ unchecked.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"
#include "orvane/engine/Web.h"
#include "web/WebTransport.h"

namespace Orvane {

namespace {

// Not owned. The destructor clears it when the current client goes away, so Current() falls back
// instead of returning a dead object.
WebClient* g_current = nullptr;

bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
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
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return name;
}

// A time limit as transports take it, in milliseconds. 0 stays 0; NaN and negative
// values are refused; values beyond the largest (+inf among them) become the largest.
struct Limit {
    bool valid = true;
    bool clamped = false;
    long value = 0;
};

Limit ToLimit(double seconds) {
    Limit l;
    // NaN fails every comparison, so it needs its own test; it would otherwise reach the
    // conversion to long, which is undefined for it.
    if (std::isnan(seconds) || seconds < 0) {
        l.valid = false;
        return l;
    }
    if (seconds == 0) return l;
    // Clamping comes before the conversion because a double too large for long, infinity included,
    // has no defined result there. At the other end 0.0004 s is 0.4 ms, truncated to 0 and raised
    // to 1.
    if (seconds > WebRequest::kMaxLimitSeconds) {
        l.clamped = true;
        seconds = WebRequest::kMaxLimitSeconds;
    }
    // Never 0, which would mean no limit: a tiny limit is the shortest one.
    l.value = std::max(1L, static_cast<long>(seconds * 1000.0));
    return l;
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
    // Comparing with the room left avoids a sum that could overflow, and the first test keeps the
    // subtraction from wrapping. With 10 bytes of room, 10 are taken and 11 are refused whole,
    // leaving the body as it was.
    if (body.size() > WebRequest::kMaxResponseBytes || size > WebRequest::kMaxResponseBytes - body.size()) {
        tooLarge = true;
        return false;
    }
    body.append(data, size);
    return true;
}

// The transport (and the transfer library with it) is made with the first request: a run that
// sends none does not pay for it at start-up.
WebClient::WebClient() = default;

WebClient::~WebClient() {
    for (const WebRequestPtr& request : inFlight_) {
        transport_->Cancel(*request);
        End(request, "aborted");
    }
    inFlight_.clear();
    if (g_current == this) g_current = nullptr;
}

WebClient& WebClient::Current() {
    if (g_current) return *g_current;
    static WebClient fallback;
    return fallback;
}

void WebClient::SetCurrent(WebClient* client) { g_current = client; }

// Leaves inFlight_ alone, since the destructor calls this while looping over it; the caller
// removes the entry. Status and text keep the 0 and empty values Send gave them.
void WebClient::End(const WebRequestPtr& request, const char* why) {
    WebRequest& r = *request;
    r.active_ = false;
    r.done_ = true;
    r.result_ = WebRequest::Result::ConnectionError;
    r.error_ = why;
}

void WebClient::Send(const WebRequestPtr& request) {
    if (!request) return;
    WebRequest& r = *request;
    const std::string name = LogName(r);
    // Tested before the reset below, which would wipe the state of a running transfer. A finished
    // request passes and can be sent again.
    if (r.active_) {
        Log::Warning("WebClient", name + " sent again while in flight; ignored");
        return;
    }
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
    const Limit timeout = ToLimit(r.timeoutSeconds);
    const Limit connectTimeout = ToLimit(r.connectTimeoutSeconds);
    const Limit lowSpeedTime = ToLimit(r.lowSpeedSeconds);
    if (!timeout.valid || !connectTimeout.valid || !lowSpeedTime.valid || r.lowSpeedBytesPerSecond < 0)
        return fail("invalid time limit");
    for (auto [limit, what] : {std::pair{&timeout, "timeout"}, std::pair{&connectTimeout, "connect timeout"},
                               std::pair{&lowSpeedTime, "low-speed time"}})
        if (limit->clamped)
            Log::Warning("WebClient", name + ": " + what + " beyond " +
                                          std::to_string(static_cast<long>(WebRequest::kMaxLimitSeconds)) +
                                          " s; that is used instead");

    TransferLimits limits;
    limits.timeoutMs = timeout.value;
    limits.connectTimeoutMs = connectTimeout.value;
    // The check needs both a time and a rate; if either is 0, both fields stay 0 and it is off.
    if (lowSpeedTime.value > 0 && r.lowSpeedBytesPerSecond > 0) {
        limits.lowSpeedMs = lowSpeedTime.value;
        limits.lowSpeedBytesPerSecond = r.lowSpeedBytesPerSecond;
    }
    if (!transport_) {
        transport_ = Platform::CreateWebTransport();
        // A callback set before the transport existed was only kept in news_, so it is passed on
        // here, before the first Start.
        if (news_) transport_->SetNewsCallback(news_);
    }
    std::string why;
    if (!transport_->Start(request, limits, caBundle_, why)) return fail(why);
    r.active_ = true;
    inFlight_.push_back(request);
}

void WebClient::Abort(const WebRequestPtr& request) {
    if (!request || !request->active_) return;
    auto it = std::find(inFlight_.begin(), inFlight_.end(), request);
    // An active request absent from this list, such as one sent through another client, is left
    // alone.
    if (it == inFlight_.end()) return;
    transport_->Cancel(*request);
    End(request, "aborted");
    inFlight_.erase(it);
}

double WebClient::UpdateWithin() const {
    if (inFlight_.empty()) return std::numeric_limits<double>::infinity();
    return transport_ ? transport_->UpdateWithin() : 0;
}

void WebClient::SetNewsCallback(std::function<void()> news) {
    news_ = std::move(news);
    if (transport_) transport_->SetNewsCallback(news_);
}

void WebClient::Update() {
    if (inFlight_.empty()) return;
    transport_->Update([this](const WebRequestPtr& request, TransferEnd end) {
        auto it = std::find(inFlight_.begin(), inFlight_.end(), request);
        // An end for a request no longer listed is dropped, so a result is written at most once
        // per Send.
        if (it == inFlight_.end()) return;
        inFlight_.erase(it);
        Complete(*request, std::move(end));
    });
}

void WebClient::Complete(WebRequest& r, TransferEnd end) {
    r.active_ = false;
    r.done_ = true;
    r.status_ = end.status;

    using R = WebRequest::Result;
    using Kind = TransferEnd::Kind;
    if (end.kind == Kind::Answered) {
        r.text_ = std::move(end.response.body);
        // A 404 ends as ProtocolError but keeps its body in text_; a 302 counts as Success.
        if (end.status >= 400) {
            r.result_ = R::ProtocolError;
            r.error_ = "HTTP " + std::to_string(end.status);
            Log::Warning("WebClient", LogName(r) + " failed: ProtocolError (HTTP " + std::to_string(end.status) + ")");
        } else {
            r.result_ = R::Success;
        }
        return;
    }
    r.result_ = end.kind == Kind::Unanswered ? R::ConnectionError : R::DataError;
    r.error_ = end.kind == Kind::TooLarge
                   ? "response larger than " + std::to_string(WebRequest::kMaxResponseBytes >> 20) + " MiB"
                   : std::move(end.error);
    // Logs logText rather than error_, which may name the host.
    Log::Warning("WebClient", LogName(r) + " failed: " + WebRequest::ResultName(r.result_) + " (" + end.logText + ")");
}

}  // namespace Orvane
