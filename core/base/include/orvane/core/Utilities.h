#pragma once
// Small helpers shared by the managers.

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvane::Utilities {

// Milliseconds since 1970-01-01 00:00 UTC, as a 64-bit float, from the engine's UTC clock
// (which tests can replace).
double SystemTimeInMilliseconds();

// UTF-8 <-> UTF-16. Invalid UTF-8 (bad bytes, overlong forms, encoded surrogates) decodes to U+FFFD;
// an unpaired surrogate encodes as U+FFFD. Valid text survives the round trip unchanged.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Appends the UTF-8 form of UTF-16 text.
void AppendUtf8(std::u16string_view text, std::string& out);

// Decodes UTF-8 as Utf8ToUtf16 does and calls fn(units, count) with the one or two UTF-16 units of
// every code point in order, without building the whole UTF-16 text.
template <class Fn>
void ForEachUtf16Unit(std::string_view text, Fn&& fn);

namespace detail {
// The code point at text[i] (U+FFFD for an invalid sequence) and the number of bytes it takes.
char32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& length);
}  // namespace detail

template <class Fn>
void ForEachUtf16Unit(std::string_view text, Fn&& fn) {
    std::size_t i = 0;
    while (i < text.size()) {
        char16_t units[2];
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            units[0] = c;
            ++i;
            fn(units, std::size_t{1});
            continue;
        }
        std::size_t length = 1;
        char32_t cp = detail::DecodeUtf8(text, i, length);
        i += length;
        if (cp < 0x10000) {
            units[0] = static_cast<char16_t>(cp);
            fn(units, std::size_t{1});
        } else {
            cp -= 0x10000;
            units[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            fn(units, std::size_t{2});
        }
    }
}

}  // namespace Orvane::Utilities
