/*
 * Converts text between UTF-8 and UTF-16 and passes on the current UTC time. Malformed input does
 * not fail: the decoder and the surrogate handling put U+FFFD in its place and carry on. Encoding
 * goes through EncodeUtf8, which writes raw bytes, while the AppendUtf8 overloads add them to a
 * string.
 */
#include "orvane/engine/Utilities.h"

#include "orvane/engine/Time.h"

namespace Orvane::Utilities {

double SystemTimeInMilliseconds() { return Time::UtcNowMilliseconds(); }

namespace detail {
// Needs i < text.size(). Sets length to at least 1 even for bad input, so a caller stepping by it
// always advances.
char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    unsigned char c = p[i];
    length = 1;
    if (c < 0x80) return c;
    std::size_t len;
    char32_t cp;
    char32_t minimum;
    // C0 and C1 could only begin overlong forms, and leads above F4 only values past U+10FFFF, so
    // they are rejected as single bytes, like stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        minimum = 0x10000;
    } else
        return 0xFFFD;
    std::size_t k = 1;
    for (; k < len && i + k < n; ++k) {
        unsigned char cc = p[i + k];
        // The offending byte is left for the next call: E2 82 41 gives U+FFFD with length 2, then
        // 'A'.
        if ((cc & 0xC0) != 0x80) break;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (k < len) {
        // Truncated sequence: one replacement for the lead and its continuation bytes.
        length = k;
        return 0xFFFD;
    }
    length = len;
    // Rejects overlong forms, values out of range and encoded surrogates. ED A0 80 decodes to
    // D800, so all three bytes become one U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}
}  // namespace detail

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for valid text: a UTF-8 sequence never has fewer bytes than its UTF-16 form has
    // units.
    out.reserve(text.size());
    ForEachUtf16Unit(text, [&out](const char16_t* units, std::size_t count) { out.append(units, count); });
    return out;
}

// Needs room for four bytes at o and does not validate cp; returns the end without adding a null.
char* EncodeUtf8(char32_t cp, char* o) {
    if (cp < 0x80) {
        *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<char>(0xC0 | (cp >> 6));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (cp >> 12));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (cp >> 18));
        *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

void AppendUtf8(char32_t cp, std::string& out) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(cp, bytes) - bytes));
}

void AppendUtf8(std::u16string_view text, std::string& out) {
    const auto put = [&out](char32_t cp) { AppendUtf8(cp, out); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex.
            put(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            put(0xFFFD);
        } else {
            put(u);
        }
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Only an estimate, since one unit can take three bytes; the string grows if needed.
    out.reserve(text.size() * 2);
    AppendUtf8(text, out);
    return out;
}

}  // namespace Orvane::Utilities
