// Web requests in the browser: the page's fetch() under WebClient, driven from the main thread.
//
// The browser's fetch is called directly rather than through emscripten's fetch library, whose
// close (this emscripten's) frees a transfer without aborting its request, so a cancelled or
// oversized transfer would later be written into freed memory; fetch() aborts for real
// (AbortController), refuses redirects when asked, and streams the body so an oversized one
// stops early.
//
// The browser decides what libcurl's options decide on the desktop: TLS against its own store (no
// bundle), connections by its own limits. The whole-transfer limit is the request's timeout; the
// low-speed rule (fewer than lowSpeedBytesPerSecond over lowSpeedMs, answer headers counting
// as progress) ends a transfer that a server accepted and never answered.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvane/engine/Platform.h"
#include "web/WebTransport.h"

namespace Orvane {
namespace {

// How the page reports an end (shardfit_fetch_ended's kind).
enum EndKind : int { kAnswered = 0, kTooLarge = 1, kUnanswered = 2, kTimedOut = 3, kStalled = 4 };

// Starts a fetch; 0 when the browser refuses to form it (a header it forbids, a body on GET).
// headers: name, value, ..., null. Ends arrive through shardfit_fetch_ended(id, ...).
// clang-format off
EM_JS(int, shardfit_fetch_start,
      (int id, const char* method, const char* url, const char* const* headers, const char* body, int bodySize,
       int hasBody, double timeoutMs, double stallSeconds, double stallBytes, int follow, double maxBytes), {
  const fetches = Module.shardfitFetches || (Module.shardfitFetches = new Map());
  const end = (kind, status, bytes) => {
    const entry = fetches.get(id);
    if (!entry) return;  // cancelled: nothing is reported
    fetches.delete(id);
    clearTimeout(entry.timer);
    clearInterval(entry.watch);
    let ptr = 0, len = 0;
    if (bytes && bytes.length) {
      len = bytes.length;
      ptr = _malloc(len);
      if (ptr) HEAPU8.set(bytes, ptr);
      else { kind = 1; len = 0; }
    }
    _shardfit_fetch_ended(id, kind, status, ptr, len);
  };
  let init;
  try {
    const h = new Headers();
    for (let p = headers; HEAPU32[p >> 2]; p += 8)
      h.append(UTF8ToString(HEAPU32[p >> 2]), UTF8ToString(HEAPU32[(p + 4) >> 2]));
    init = { method: UTF8ToString(method), headers: h, redirect: follow ? 'follow' : 'error',
             credentials: 'omit', cache: 'no-store' };
    if (hasBody) init.body = HEAPU8.slice(body, body + bodySize);
    new Request(UTF8ToString(url), init);  // throws here, not later, for what fetch would refuse
  } catch (e) {
    return 0;
  }
  const controller = new AbortController();
  init.signal = controller.signal;
  const entry = { controller, timer: 0, watch: 0, why: 2, received: 0, windowStart: 0 };
  fetches.set(id, entry);
  if (timeoutMs > 0) entry.timer = setTimeout(() => { entry.why = 3; controller.abort(); }, timeoutMs);
  if (stallSeconds > 0 && stallBytes > 0) {
    // A window starts at the last time enough had come; one that ends without it ends the transfer.
    const windowMs = stallSeconds * 1000, step = Math.max(50, Math.min(1000, windowMs));
    let last = 0, elapsed = 0;
    entry.watch = setInterval(() => {
      elapsed += step;
      if (entry.received - last >= stallBytes) { last = entry.received; elapsed = 0; }
      else if (elapsed >= windowMs) { entry.why = 4; controller.abort(); }
    }, step);
  }
  fetch(UTF8ToString(url), init).then(async (response) => {
    entry.received += 1;  // the answer's head is progress
    const chunks = [];
    let total = 0;
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        entry.received += value.length;
        if (total > maxBytes) {
          controller.abort();
          return end(1, response.status, null);
        }
        chunks.push(value);
      }
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    end(0, response.status, bytes);
  }).catch(() => {
    // A refused redirect is a TypeError like every other network failure; with follow off, a
    // response that was a redirect cannot be told apart, so the reason stays "no response".
    end(entry.why, 0, null);
  });
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, shardfit_fetch_cancel, (int id), {
  const fetches = Module.shardfitFetches;
  const entry = fetches && fetches.get(id);
  if (!entry) return;
  fetches.delete(id);
  clearTimeout(entry.timer);
  clearInterval(entry.watch);
  entry.controller.abort();
});
// clang-format on

class FetchTransport;
// The transport of each transfer in flight, by id (ids are unique across transports), for the
// page's reports; main thread only.
std::unordered_map<int, FetchTransport*>& Owners() {
    static std::unordered_map<int, FetchTransport*> owners;
    return owners;
}
int g_nextId = 1;

class FetchTransport final : public WebTransport {
public:
    FetchTransport() = default;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;
    ~FetchTransport() override {
        for (auto& [id, t] : transfers_) {
            shardfit_fetch_cancel(id);
            Owners().erase(id);
        }
    }

    bool Start(const WebRequestPtr& request, const TransferLimits& limits, const std::string& /*caBundle*/,
               std::string& why) override {
        const WebRequest& r = *request;
        std::vector<const char*> headers;
        for (const auto& [name, value] : r.headers) {
            headers.push_back(name.c_str());
            headers.push_back(value.c_str());
        }
        headers.push_back(nullptr);
        headers.push_back(nullptr);
        // GET and HEAD carry no body in a browser; PUT and PATCH without one still send an empty one.
        const bool hasBody = !r.body.empty() || (r.method != "GET" && r.method != "HEAD" && r.method != "DELETE");
        const int id = g_nextId++;
        const bool started = shardfit_fetch_start(
            id, r.method.c_str(), r.url.c_str(), headers.data(), r.body.data(), static_cast<int>(r.body.size()),
            hasBody ? 1 : 0, static_cast<double>(limits.timeoutMs), static_cast<double>(limits.lowSpeedMs) / 1000.0,
            static_cast<double>(limits.lowSpeedBytesPerSecond) * static_cast<double>(limits.lowSpeedMs) / 1000.0,
            r.followRedirects ? 1 : 0, static_cast<double>(WebRequest::kMaxResponseBytes));
        if (!started) {
            why = "the browser refused to form the request";
            return false;
        }
        transfers_.emplace(id, Transfer{request, false, {}});
        Owners().emplace(id, this);
        return true;
    }

    void Cancel(const WebRequest& request) override {
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
            if (it->second.request.get() != &request) continue;
            shardfit_fetch_cancel(it->first);
            Owners().erase(it->first);
            transfers_.erase(it);
            return;
        }
    }

    void Update(const std::function<void(const WebRequestPtr&, TransferEnd)>& ended) override {
        // Taken out first: a report may start or cancel other requests.
        std::vector<Transfer> done;
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            if (it->second.ended) {
                Owners().erase(it->first);
                done.push_back(std::move(it->second));
                it = transfers_.erase(it);
            } else {
                ++it;
            }
        }
        for (Transfer& t : done) ended(t.request, std::move(t.end));
    }

    // From the page: the transfer `id` ended. Takes the bytes (malloc'd by the page).
    void Ended(int id, int kind, int status, char* bytes, int length) {
        std::unique_ptr<char, decltype(&std::free)> owned(bytes, &std::free);
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        TransferEnd& end = it->second.end;
        end.status = status;
        switch (kind) {
            case kAnswered:
                end.kind = TransferEnd::Kind::Answered;
                if (bytes && length > 0 && !end.response.Append(bytes, static_cast<std::size_t>(length)))
                    Set(end, TransferEnd::Kind::TooLarge, "response too large");
                break;
            case kTooLarge: Set(end, TransferEnd::Kind::TooLarge, "response too large"); break;
            case kTimedOut: Set(end, TransferEnd::Kind::Unanswered, "timed out"); break;
            case kStalled: Set(end, TransferEnd::Kind::Unanswered, "transfer too slow"); break;
            default: Set(end, TransferEnd::Kind::Unanswered, "no response"); break;
        }
        it->second.ended = true;
    }

private:
    struct Transfer {
        WebRequestPtr request;
        bool ended = false;
        TransferEnd end;
    };

    static void Set(TransferEnd& end, TransferEnd::Kind kind, const char* why) {
        end.kind = kind;
        end.error = why;
        end.logText = why;
    }

    std::unordered_map<int, Transfer> transfers_;
};

}  // namespace

std::unique_ptr<WebTransport> Platform::CreateWebTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace Orvane

extern "C" EMSCRIPTEN_KEEPALIVE void shardfit_fetch_ended(int id, int kind, int status, char* bytes, int length) {
    auto& owners = Orvane::Owners();
    if (auto it = owners.find(id); it != owners.end())
        it->second->Ended(id, kind, status, bytes, length);
    else
        std::free(bytes);
}
