#pragma once
// libc++ 13, the browser build's standard library, has no floating-point std::from_chars or
// std::to_chars. Until the code reaches them through a library that serves both platforms, the
// browser build gets them from here (force-included by cmake/Web.cmake), on the C library: a page
// runs in the "C" locale only, and its printf and strtod round correctly, so the bytes are the
// desktop's.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    // strtod also takes leading spaces, a plus sign and hexadecimal text, which from_chars does not.
    if (first == last || *first == '+' || *first == ' ' ||
        (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')))
        return {first, errc::invalid_argument};
    const string text(first, last);  // strtod needs a terminated string
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    const char* spec = format == chars_format::scientific ? "%.*e" : format == chars_format::fixed ? "%.*f" : "%.*g";
    char buffer[512];
    const int n = snprintf(buffer, sizeof buffer, spec, precision, value);
    if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first) return {last, errc::value_too_large};
    memcpy(first, buffer, static_cast<size_t>(n));
    return {first + n, errc()};
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return to_chars(first, last, static_cast<double>(value), format, precision);
}

}  // namespace std
#endif
