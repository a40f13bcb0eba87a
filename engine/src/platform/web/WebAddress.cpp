// The address rule of requests, read by the browser's URL reader, the one fetch() reads the
// address with (so "http://127.0.0.1@elsewhere" is elsewhere here too).

#include <emscripten/emscripten.h>

#include <string>

#include "orvane/engine/Web.h"

namespace Orvane {
namespace {

// 0 https, 1 http to loopback, 2 other http, 3 not an http(s) address.
// clang-format off
EM_JS(int, shardfit_classify_address, (const char* url), {
  let u;
  try {
    u = new URL(UTF8ToString(url));
  } catch (e) {
    return 3;
  }
  if (u.protocol === 'https:') return 0;
  if (u.protocol !== 'http:') return 3;
  const host = u.hostname;
  if (host === 'localhost' || host === '[::1]') return 1;
  // The reader writes an IPv4 host as four decimal numbers; "127.example.com" is a name.
  const parts = host.split('.');
  const numeric = parts.length === 4 && parts.every((p) => p.length > 0 && String(Number(p)) === p);
  return numeric && parts[0] === '127' ? 1 : 2;
});
// clang-format on

}  // namespace

AddressKind ClassifyAddress(std::string_view url) {
    if (url.empty()) return AddressKind::Invalid;
    switch (shardfit_classify_address(std::string(url).c_str())) {
        case 0: return AddressKind::Https;
        case 1: return AddressKind::Loopback;
        case 2: return AddressKind::Insecure;
        default: return AddressKind::Invalid;
    }
}

}  // namespace Orvane
