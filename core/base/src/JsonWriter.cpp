#include "orvane/core/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace Orvane {

WriteMap::WriteMap(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const Entry& e : entries) Set(e.first, e.second);
}

WriteValue& WriteMap::Set(std::string key, WriteValue value) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return e.second;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return entries_.back().second;
}

const WriteValue* WriteMap::Find(std::string_view key) const {
    for (const Entry& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

namespace Utilities {
namespace {

// Appends the general-format text. Works on the shortest exact scientific form that
// std::to_chars gives for the requested precision, so the result never depends on the C locale.
template <class Float>
void AppendGeneral(Float value, int significantDigits, std::string& out) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > 17) significantDigits = 17;

    // Whole numbers with fewer digits than the precision (grid positions, counters) are their
    // integer digits; skip the general conversion for them.
    constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    double asDouble = static_cast<double>(value);
    if (asDouble == std::trunc(asDouble) && std::fabs(asDouble) < kPow10[significantDigits] &&
        !(asDouble == 0 && std::signbit(asDouble))) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(asDouble));
        out.append(buf, r.ptr);
        return;
    }

    // d.ddddddE±x with exactly significantDigits digits, correctly rounded.
    char sci[64];
    auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, significantDigits - 1);
    if (res.ec != std::errc()) {
        out += '0';
        return;
    }
    const char* p = sci;
    const char* end = res.ptr;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    // Collect the mantissa digits and the exponent.
    char digits[24];
    int nDigits = 0;
    const char* e = p;
    while (e < end && *e != 'e') {
        if (*e != '.') digits[nDigits++] = *e;
        ++e;
    }
    int exponent = 0;
    if (e < end) std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    // Trailing zeros carry nothing in general format.
    while (nDigits > 1 && digits[nDigits - 1] == '0') --nDigits;
    bool isZero = nDigits == 1 && digits[0] == '0';
    if (isZero) exponent = 0;

    if (negative) out += '-';
    if (exponent >= -4 && exponent < significantDigits) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, static_cast<std::size_t>(nDigits));
        } else {
            int intDigits = exponent + 1;
            if (nDigits <= intDigits) {
                out.append(digits, static_cast<std::size_t>(nDigits));
                out.append(static_cast<std::size_t>(intDigits - nDigits), '0');
            } else {
                out.append(digits, static_cast<std::size_t>(intDigits));
                out += '.';
                out.append(digits + intDigits, static_cast<std::size_t>(nDigits - intDigits));
            }
        }
        return;
    }
    out += digits[0];
    if (nDigits > 1) {
        out += '.';
        out.append(digits + 1, static_cast<std::size_t>(nDigits - 1));
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int absExp = exponent < 0 ? -exponent : exponent;
    if (absExp < 10) out += '0';
    char expText[8];
    auto er = std::to_chars(expText, expText + sizeof expText, absExp);
    out.append(expText, er.ptr);
}

template <class Int>
void AppendInteger(Int value, std::string& out) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void AppendString(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
                break;
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

// JSON has no literal for NaN or the infinities; text holding one could not be read back, and one
// bad number would cost the whole save. null reads back as 0.
template <class Float>
void AppendJsonNumber(Float value, int digits, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    AppendGeneral(value, digits, out);
}

}  // namespace

void AppendJsonString(const WriteValue& data, std::string& out) {
    struct Visitor {
        std::string& out;
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int32_t i) const { AppendInteger(i, out); }
        void operator()(std::int64_t i) const { AppendInteger(i, out); }
        void operator()(std::uint32_t i) const { AppendInteger(i, out); }
        void operator()(std::uint64_t i) const { AppendInteger(i, out); }
        void operator()(float f) const { AppendJsonNumber(f, 7, out); }
        void operator()(double d) const { AppendJsonNumber(d, 15, out); }
        void operator()(const std::string& s) const { AppendString(s, out); }
        void operator()(char c) const { AppendString(std::string_view(&c, 1), out); }
        void operator()(const WriteList& list) const {
            out += '[';
            bool first = true;
            for (const WriteValue& item : list) {
                if (!first) out += ',';
                first = false;
                AppendJsonString(item, out);
            }
            out += ']';
        }
        void operator()(const WriteMap& map) const {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : map) {
                if (!first) out += ',';
                first = false;
                AppendString(key, out);
                out += ':';
                AppendJsonString(value, out);
            }
            out += '}';
        }
    };
    std::visit(Visitor{out}, data.v);
}

std::string ConvertToJsonString(const WriteValue& data) {
    std::string out;
    AppendJsonString(data, out);
    return out;
}

std::string FormatGeneral(double value, int significantDigits) {
    std::string out;
    AppendGeneral(value, significantDigits, out);
    return out;
}

}  // namespace Utilities
}  // namespace Orvane
