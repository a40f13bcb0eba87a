/*
 * Sorts a URL by how it would be reached: https, plain http to this machine, plain http elsewhere,
 * or invalid. libcurl's own parser splits the address, and Part copies out each piece and frees
 * curl's string.
 */
#include <arpa/inet.h>

#include <memory>
#include <string>

#include "orvane/engine/Web.h"
#include "platform/desktop/CurlApi.h"

namespace Orvane {

namespace {
std::string Part(const CurlApi& curl, CURLU* u, CURLUPart part) {
    char* text = nullptr;
    if (curl.url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string s(text);
    curl.free(text);
    return s;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}
}  // namespace

AddressKind ClassifyAddress(std::string_view url) {
    if (url.empty()) return AddressKind::Invalid;
    // Without libcurl no address can be read the way requests would read it.
    const CurlApi* curl = Curl();
    if (!curl) return AddressKind::Invalid;
    std::unique_ptr<CURLU, decltype(curl->url_cleanup)> u(curl->url(), curl->url_cleanup);
    if (!u || curl->url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return AddressKind::Invalid;
    const std::string scheme = Part(*curl, u.get(), CURLUPART_SCHEME);
    if (scheme == "https") return AddressKind::Https;
    if (scheme != "http") return AddressKind::Invalid;
    return IsLoopbackHost(Part(*curl, u.get(), CURLUPART_HOST)) ? AddressKind::Loopback : AddressKind::Insecure;
}

}  // namespace Orvane
