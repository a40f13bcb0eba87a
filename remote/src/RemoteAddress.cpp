#include "orvane/remote/RemoteAddress.h"

#include "orvane/engine/Web.h"

namespace Orvane::RemoteAddress {

namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string Refusal(std::string_view url) {
    if (url.empty()) return "no address is set";
    switch (ClassifyAddress(url)) {
        case AddressKind::Https:
        case AddressKind::Loopback: return {};
        case AddressKind::Insecure:
            return "an http:// address would send the token in the clear; only a loopback address may use it";
        case AddressKind::Invalid: break;
    }
    std::string_view scheme = url.substr(0, url.find("://"));
    if (scheme.size() < url.size() && scheme != "http" && scheme != "https") return "the address must be https://";
    return "the address is not a URL";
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
            // A plain char may be negative and would index before kHex; as unsigned, byte 0xE9
            // becomes "%E9".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

}  // namespace Orvane::RemoteAddress
