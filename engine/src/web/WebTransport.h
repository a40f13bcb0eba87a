#pragma once
// The platform's half of WebClient: it moves the bytes of requests the client has already checked
// (method, address, headers, limits) and tells how each transfer ended. Desktop: libcurl's multi
// interface (platform/desktop); the browser: its fetch. Internal to the engine.

#include <cstddef>
#include <functional>
#include <string>

#include "orvane/engine/Web.h"

namespace Orvane {

// The request's limits as whole numbers, checked and clamped by the client: 0 is no limit.
struct TransferLimits {
    long timeoutMs = 0;
    long connectTimeoutMs = 0;
    long lowSpeedMs = 0;  // with lowSpeedBytesPerSecond: the low-speed check, in milliseconds
    long lowSpeedBytesPerSecond = 0;
};

// How a transfer ended, in the engine's terms.
struct TransferEnd {
    enum class Kind {
        Answered,    // a response arrived (any HTTP status)
        TooLarge,    // more than WebRequest::kMaxResponseBytes
        BadData,     // the body could not be decoded or kept
        Unanswered,  // no response: refused, timed out, TLS failed, ...
    };
    Kind kind = Kind::Answered;
    long status = 0;  // HTTP status, 0 when none arrived
    WebResponse response;
    // For people (the request's Error()); may name the host, never the path or query.
    std::string error;
    // The transport's fixed text for this kind of end, for the log: nothing built from the request.
    std::string logText;
};

class WebTransport {
public:
    virtual ~WebTransport() = default;
    // Starts moving a checked request. False with the reason when it cannot start; nothing was sent.
    virtual bool Start(const WebRequestPtr& request, const TransferLimits& limits, const std::string& caBundle,
                       std::string& why) = 0;
    // Drops the transfer of a request; no end is reported for it.
    virtual void Cancel(const WebRequest& request) = 0;
    // Advances every transfer without waiting, and reports each that ended (once).
    virtual void Update(const std::function<void(const WebRequestPtr&, TransferEnd)>& ended) = 0;
    // Seconds after the last Update within which the transfers need the next one even if nothing
    // arrives (their timers); 0 when the transport cannot tell news apart, and is updated every
    // frame. One that can tells of news (a socket ready) through the callback, from any thread.
    virtual double UpdateWithin() const { return 0; }
    virtual void SetNewsCallback(std::function<void()> news) { (void)news; }
};

}  // namespace Orvane
