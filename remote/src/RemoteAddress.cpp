#include "orvane/remote/RemoteAddress.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace Orvane::RemoteAddress {

namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One part of a URL as libcurl reads it (the reader that the transfer will use), or empty.
std::string Part(CURLU* u, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string s(text);
    curl_free(text);
    return s;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

std::string Refusal(std::string_view url) {
    if (url.empty()) return "no address is set";
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return "the address is not a URL";
    const std::string scheme = Part(u.get(), CURLUPART_SCHEME);
    if (scheme == "https") return {};
    if (scheme != "http") return "the address must be https://";
    if (!IsLoopbackHost(Part(u.get(), CURLUPART_HOST)))
        return "an http:// address would send the token in the clear; only a loopback address may use it";
    return {};
}

bool IsToken(std::string_view token) {
    if (token.empty()) return false;
    for (char c : token)
        if (!IsAlnum(c)) return false;
    return true;
}

std::string EncodePathSegment(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

}  // namespace Orvane::RemoteAddress
