#include "orvane/engine/JsonWriter.h"

#include <double-conversion/double-to-string.h>

#include <bit>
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

using detail::TextSink;

char* Copy(char* o, const char* s, std::size_t n) {
    std::memcpy(o, s, n);
    return o + n;
}

// A value that lies exactly halfway between two numbers of `digits` significant digits: it has
// digits + 1 of them, the last a 5. True with them as the whole number `n` and the power of ten
// that scales it (value = n * 10^scale). Judged on the value's binary form m * 2^e (m odd): an
// exact decimal of at most 18 digits needs m * 2^e = n * 10^scale with n odd, so either e >= 0,
// scale = e and n = m / 5^e, or e < 0, scale = e and n = m * 5^-e.
bool ExactHalf(double value, int digits, std::uint64_t& n, int& scale) {
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    if (m == 0) return false;
    int e = binaryExponent - 53;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    constexpr std::uint64_t kMaxDecimal = 1000000000000000000ull;  // 10^18
    if (e >= 0) {
        for (int i = 0; i < e; ++i) {
            if (m % 5 != 0) return false;
            m /= 5;
        }
        if (m % 5 != 0) return false;
    } else {
        for (int i = 0; i < -e; ++i) {
            if (m > kMaxDecimal / 5) return false;
            m *= 5;
        }
    }
    std::uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    if (m < limit || m >= limit * 10) return false;
    n = m;
    scale = e;
    return true;
}

// The first `significantDigits` digits of |value| rounded to nearest, halves to even as the C
// library does, and the decimal exponent of the first. double-conversion rounds well but takes
// exact halves away from zero: those are rounded here.
bool RoundedDigits(double value, int significantDigits, char* digits, int& nDigits, int& exponent) {
    std::uint64_t half = 0;
    int scale = 0;
    if (ExactHalf(value, significantDigits, half, scale)) {
        std::uint64_t kept = half / 10;
        exponent = significantDigits + scale;
        if (kept % 2 != 0) ++kept;
        const auto end = std::to_chars(digits, digits + 20, kept).ptr;
        nDigits = static_cast<int>(end - digits);
        if (nDigits > significantDigits) {  // 99..95 went up to 100..0
            ++exponent;
            nDigits = significantDigits;
        }
        return true;
    }
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::NO_FLAGS, "Infinity", "NaN", 'e', 0, 0, 0, 0);
    char text[64];
    double_conversion::StringBuilder builder(text, sizeof text);
    if (!converter.ToExponential(std::fabs(value), significantDigits - 1, &builder)) return false;
    // d.ddde[-]x
    const char* const end = text + builder.position();
    const char* p = text;
    nDigits = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits[nDigits++] = *p;
    exponent = 0;
    if (p < end) std::from_chars(p + 1, end, exponent);
    return true;
}

// Writes the general-format text at o and returns its end (at most TextSink::kMaxRoom characters):
// printf's "%.*G", from the correctly rounded digits of the value as a double (which holds a float
// exactly), so the result never depends on the C locale. Not std::to_chars: the browser build's
// standard library has no floating-point to_chars.
template <class Float>
char* WriteGeneral(Float value, int significantDigits, char* o) {
    if (std::isnan(value)) return Copy(o, "NaN", 3);
    if (std::isinf(value)) return value < 0 ? Copy(o, "-Infinity", 9) : Copy(o, "Infinity", 8);
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > 17) significantDigits = 17;

    // Whole numbers skip the general conversion.
    std::int64_t whole;
    if (detail::SmallWholeNumber(static_cast<double>(value), significantDigits, whole))
        return std::to_chars(o, o + 24, whole).ptr;

    // The significant digits and the decimal exponent, correctly rounded.
    const bool negative = std::signbit(value);
    char digits[24];
    int nDigits = 0;
    int exponent = 0;
    if (!RoundedDigits(static_cast<double>(value), significantDigits, digits, nDigits, exponent)) {
        *o++ = '0';
        return o;
    }
    // Trailing zeros carry nothing in general format.
    while (nDigits > 1 && digits[nDigits - 1] == '0') --nDigits;
    bool isZero = nDigits == 1 && digits[0] == '0';
    if (isZero) exponent = 0;

    if (negative) *o++ = '-';
    if (exponent >= -4 && exponent < significantDigits) {
        if (exponent < 0) {
            o = Copy(o, "0.", 2);
            std::memset(o, '0', static_cast<std::size_t>(-exponent - 1));
            o += -exponent - 1;
            return Copy(o, digits, static_cast<std::size_t>(nDigits));
        }
        int intDigits = exponent + 1;
        if (nDigits <= intDigits) {
            o = Copy(o, digits, static_cast<std::size_t>(nDigits));
            std::memset(o, '0', static_cast<std::size_t>(intDigits - nDigits));
            return o + (intDigits - nDigits);
        }
        o = Copy(o, digits, static_cast<std::size_t>(intDigits));
        *o++ = '.';
        return Copy(o, digits + intDigits, static_cast<std::size_t>(nDigits - intDigits));
    }
    *o++ = digits[0];
    if (nDigits > 1) {
        *o++ = '.';
        o = Copy(o, digits + 1, static_cast<std::size_t>(nDigits - 1));
    }
    *o++ = 'E';
    *o++ = exponent < 0 ? '-' : '+';
    int absExp = exponent < 0 ? -exponent : exponent;
    if (absExp < 10) *o++ = '0';
    return std::to_chars(o, o + 8, absExp).ptr;
}

using detail::NeedsEscape;

// The escape of c (NeedsEscape) at o; returns its end (at most 6 characters).
char* WriteEscape(unsigned char c, char* o) {
    static constexpr char kHex[] = "0123456789abcdef";
    *o++ = '\\';
    switch (c) {
        case '"': *o++ = '"'; break;
        case '\\': *o++ = '\\'; break;
        case '\b': *o++ = 'b'; break;
        case '\f': *o++ = 'f'; break;
        case '\n': *o++ = 'n'; break;
        case '\r': *o++ = 'r'; break;
        case '\t': *o++ = 't'; break;
        default:
            o = Copy(o, "u00", 3);
            *o++ = kHex[c >> 4];
            *o++ = kHex[c & 0xF];
            break;
    }
    return o;
}

// The length of the run at s that needs no escape: eight characters at a time, as nearly all
// keys and values of a save or level file need none.
inline std::size_t CleanRun(const char* s, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        // A byte below 0x20, or equal to '"' or '\\' (zero after the XOR), sets its high bit here.
        const std::uint64_t quote = w ^ (kOnes * '"'), solidus = w ^ (kOnes * '\\');
        const std::uint64_t flagged = ((w - kOnes * 0x20) | (quote - kOnes) | (solidus - kOnes)) & ~w & kHigh;
        if (flagged) break;
    }
    while (i < n && !NeedsEscape(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// From the first character that needs an escape on; out of line, so that the common case below
// stays small enough to inline.
[[gnu::noinline]] void WriteQuotedWithEscapes(const char* s, std::size_t n, std::size_t clean, TextSink& out) {
    out.Put('"');
    std::size_t runStart = 0;
    for (std::size_t i = clean; i < n; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (!NeedsEscape(c)) continue;
        out.Append(s + runStart, i - runStart);
        runStart = i + 1;
        out.Commit(WriteEscape(c, out.Room(6)));
    }
    out.Append(s + runStart, n - runStart);
    out.Put('"');
}

inline void WriteQuoted(std::string_view text, TextSink& out) {
    const char* s = text.data();
    const std::size_t n = text.size();
    const std::size_t clean = CleanRun(s, n);
    if (clean == n && n + 2 <= TextSink::kMaxRoom) {
        char* o = out.Room(n + 2);
        *o++ = '"';
        o = Copy(o, s, n);
        *o++ = '"';
        out.Commit(o);
        return;
    }
    WriteQuotedWithEscapes(s, n, clean, out);
}

template <class Int>
void WriteInteger(Int value, TextSink& out) {
    char* o = out.Room(24);
    out.Commit(std::to_chars(o, o + 24, value).ptr);
}

// JSON has no literal for NaN or the infinities; text holding one could not be read back, and one
// bad number would cost the whole save. null reads back as 0.
template <class Float>
void WriteNumber(Float value, int digits, TextSink& out) {
    char* o = out.Room(TextSink::kMaxRoom);
    if (!std::isfinite(value)) {
        out.Commit(Copy(o, "null", 4));
        return;
    }
    out.Commit(WriteGeneral(value, digits, o));
}

void WriteValueText(const WriteValue& data, TextSink& out);

void WriteListText(const WriteList& list, TextSink& out) {
    out.Put('[');
    bool first = true;
    for (const WriteValue& item : list) {
        if (!first) out.Put(',');
        first = false;
        WriteValueText(item, out);
    }
    out.Put(']');
}

void WriteMapText(const WriteMap& map, TextSink& out) {
    out.Put('{');
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out.Put(',');
        first = false;
        WriteQuoted(key, out);
        out.Put(':');
        WriteValueText(value, out);
    }
    out.Put('}');
}

void WriteValueText(const WriteValue& data, TextSink& out) {
    struct Visitor {
        TextSink& out;
        void operator()(bool b) const { b ? out.Append("true", 4) : out.Append("false", 5); }
        void operator()(std::int32_t i) const { WriteInteger(i, out); }
        void operator()(std::int64_t i) const { WriteInteger(i, out); }
        void operator()(std::uint32_t i) const { WriteInteger(i, out); }
        void operator()(std::uint64_t i) const { WriteInteger(i, out); }
        void operator()(float f) const { WriteNumber(f, 7, out); }
        void operator()(double d) const { WriteNumber(d, 15, out); }
        void operator()(const std::string& s) const { WriteQuoted(s, out); }
        void operator()(char c) const { WriteQuoted(std::string_view(&c, 1), out); }
        void operator()(const WriteList& list) const { WriteListText(list, out); }
        void operator()(const WriteMap& map) const { WriteMapText(map, out); }
    };
    std::visit(Visitor{out}, data.v);
}

}  // namespace

void detail::TextSink::Append(const char* s, std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) {
        Flush();
        if (n > sizeof buf_ / 2) {
            out_.append(s, n);
            return;
        }
    }
    std::memcpy(p_, s, n);
    p_ += n;
}

void AppendJsonString(const WriteValue& data, std::string& out) {
    TextSink sink(out);
    WriteValueText(data, sink);
    sink.Flush();
}

void AppendJsonString(const WriteMap& data, std::string& out) {
    TextSink sink(out);
    WriteMapText(data, sink);
    sink.Flush();
}

void AppendJsonString(const WriteList& data, std::string& out) {
    TextSink sink(out);
    WriteListText(data, sink);
    sink.Flush();
}

void AppendJsonQuoted(std::string_view text, std::string& out) {
    TextSink sink(out);
    WriteQuoted(text, sink);
    sink.Flush();
}

std::string ConvertToJsonString(const WriteValue& data) {
    std::string out;
    AppendJsonString(data, out);
    return out;
}

std::string ConvertToJsonString(const WriteMap& data) {
    std::string out;
    AppendJsonString(data, out);
    return out;
}

std::string ConvertToJsonString(const WriteList& data) {
    std::string out;
    AppendJsonString(data, out);
    return out;
}

std::string FormatGeneral(double value, int significantDigits) {
    char buf[TextSink::kMaxRoom];
    return std::string(buf, WriteGeneral(value, significantDigits, buf));
}

void AppendShortest(double value, std::string& out) {
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN, "Infinity", "NaN", 'e', -6, 21, 6, 0);
    char text[64];
    double_conversion::StringBuilder builder(text, sizeof text);
    converter.ToShortest(value, &builder);
    out.append(text, static_cast<std::size_t>(builder.position()));
}

}  // namespace Utilities

void JsonTextWriter::QuotedWithEscapes(std::string_view text) { Utilities::WriteQuoted(text, sink_); }

void JsonTextWriter::Value(bool b) {
    Separate();
    b ? sink_.Append("true", 4) : sink_.Append("false", 5);
}
void JsonTextWriter::GeneralNumber(float f) {
    Separate();
    Utilities::WriteNumber(f, 7, sink_);
}
void JsonTextWriter::GeneralNumber(double d) {
    Separate();
    Utilities::WriteNumber(d, 15, sink_);
}
void JsonTextWriter::Value(const WriteValue& v) {
    Separate();
    Utilities::WriteValueText(v, sink_);
}
void JsonTextWriter::Value(const WriteMap& m) {
    Separate();
    Utilities::WriteMapText(m, sink_);
}
void JsonTextWriter::Value(const WriteList& l) {
    Separate();
    Utilities::WriteListText(l, sink_);
}

WriteValue& WriteValueBuilder::Place(WriteValue value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return root_;
    }
    WriteValue& parent = *open_.back();
    if (auto* list = std::get_if<WriteList>(&parent.v)) return list->emplace_back(std::move(value));
    return std::get<WriteMap>(parent.v).Set(std::move(key_), std::move(value));
}
}  // namespace Orvane
