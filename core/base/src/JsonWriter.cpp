/*
 * Turns trees of WriteValue, WriteMap and WriteList into compact JSON text, and formats numbers
 * independently of the locale. The append functions put a TextSink over the target string, walk
 * the tree recursively and flush at the end; the convert functions do the same into a new string.
 * Writers ask the sink for room, write through a raw pointer and commit the end they reached, so
 * each request must cover the longest text that can follow. JsonTextWriter sends single values
 * through the same routines on its own sink, while WriteValueBuilder assembles a tree piece by
 * piece.
 */
#include "orvane/core/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace Orvane {

// Goes through Set, so a repeated key keeps its first position and its last value: a=1, b=2, a=3
// gives a=3, b=2.
WriteMap::WriteMap(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const Entry& e : entries) Set(e.first, e.second);
}

// Keeps keys unique by a linear search, and insertion order with it. The reference returned may
// dangle once a later Set adds an entry.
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

// The pointer is into the map's own storage, so adding an entry may invalidate it.
const WriteValue* WriteMap::Find(std::string_view key) const {
    for (const Entry& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

namespace Utilities {
namespace {

using detail::TextSink;

// Returns the end of what was written, so calls can be chained. The caller must have made room for
// n characters.
char* Copy(char* o, const char* s, std::size_t n) {
    std::memcpy(o, s, n);
    return o + n;
}

// Writes the general-format text at o and returns its end (at most TextSink::kMaxRoom characters).
// Works on the shortest exact scientific form that std::to_chars gives for the requested precision,
// so the result never depends on the C locale.
template <class Float>
char* WriteGeneral(Float value, int significantDigits, char* o) {
    // Only FormatGeneral can get these words, which are not JSON; WriteNumber writes null before
    // coming here.
    if (std::isnan(value)) return Copy(o, "NaN", 3);
    if (std::isinf(value)) return value < 0 ? Copy(o, "-Infinity", 9) : Copy(o, "Infinity", 8);
    // The upper clamp also keeps the digits within the fixed buffers below.
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > 17) significantDigits = 17;

    // Whole numbers skip the general conversion.
    std::int64_t whole;
    // A 64-bit integer takes at most 20 characters with its sign, so 24 are enough.
    if (detail::SmallWholeNumber(static_cast<double>(value), significantDigits, whole)) return std::to_chars(o, o + 24, whole).ptr;

    // d.ddddddE±x with exactly significantDigits digits, correctly rounded.
    char sci[64];
    // The precision counts digits after the point, hence one less. 1234.5 at 15 digits gives
    // 1.23450000000000e+03. The longest form, with 17 digits, a sign and a three-digit exponent,
    // has 24 characters and fits easily.
    auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, significantDigits - 1);
    if (res.ec != std::errc()) {
        *o++ = '0';
        return o;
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
    // std::from_chars accepts a minus but not a plus, so a plus is stepped over.
    if (e < end) std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    // Trailing zeros carry nothing in general format.
    while (nDigits > 1 && digits[nDigits - 1] == '0') --nDigits;
    // The trimming above leaves at least one digit, so a zero arrives here as a single '0'.
    bool isZero = nDigits == 1 && digits[0] == '0';
    if (isZero) exponent = 0;

    if (negative) *o++ = '-';
    // Fixed notation for exponents from -4 up to one below the digit count, scientific otherwise:
    // 0.0001 stays as it is, 0.00001 becomes 1E-05.
    if (exponent >= -4 && exponent < significantDigits) {
        if (exponent < 0) {
            o = Copy(o, "0.", 2);
            // For 0.00125 the digits are 125 and the exponent is -3, so two zeros go between the
            // point and the digits.
            std::memset(o, '0', static_cast<std::size_t>(-exponent - 1));
            o += -exponent - 1;
            return Copy(o, digits, static_cast<std::size_t>(nDigits));
        }
        int intDigits = exponent + 1;
        // No fraction is left: digits 12 with exponent 3 need four places, so two zeros follow,
        // giving 1200.
        if (nDigits <= intDigits) {
            o = Copy(o, digits, static_cast<std::size_t>(nDigits));
            std::memset(o, '0', static_cast<std::size_t>(intDigits - nDigits));
            return o + (intDigits - nDigits);
        }
        // For 1234.5 the exponent 3 puts four digits before the point and the remaining 5 after
        // it.
        o = Copy(o, digits, static_cast<std::size_t>(intDigits));
        *o++ = '.';
        return Copy(o, digits + intDigits, static_cast<std::size_t>(nDigits - intDigits));
    }
    *o++ = digits[0];
    // A single digit gets no point: 1E+20, not 1.E+20.
    if (nDigits > 1) {
        *o++ = '.';
        o = Copy(o, digits + 1, static_cast<std::size_t>(nDigits - 1));
    }
    *o++ = 'E';
    *o++ = exponent < 0 ? '-' : '+';
    int absExp = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits; three-digit ones are written in full.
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
        // A copy rather than a cast, as s + i need not be aligned.
        std::memcpy(&w, s + i, 8);
        // A byte below 0x20, or equal to '"' or '\\' (zero after the XOR), sets its high bit here.
        const std::uint64_t quote = w ^ (kOnes * '"'), solidus = w ^ (kOnes * '\\');
        // Masking with ~w drops bytes of 0x80 and above, so UTF-8 sequences pass as they are. A
        // borrow between bytes can start only at a byte that does need an escape, so a nonzero
        // result is never a false alarm, though it may mark extra bytes. The plain loop below
        // therefore finds the exact place, and also handles a tail shorter than eight.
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
    // Starts at 0 although the scan starts at clean, so the prefix already checked is copied with
    // the first run. For ab"c, clean is 2: ab is appended, then the escape, and runStart becomes 3
    // for the final c.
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
    // Clean text that is too long for one request also takes the slower path, where the loop finds
    // nothing and the text is appended in one piece.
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
    // Tested before WriteGeneral, which would write NaN or Infinity as bare words.
    if (!std::isfinite(value)) {
        out.Commit(Copy(o, "null", 4));
        return;
    }
    out.Commit(WriteGeneral(value, digits, o));
}

// Declared ahead because values, lists and maps call each other; each nesting level of the data
// uses a level of the stack.
void WriteValueText(const WriteValue& data, TextSink& out);

void WriteListText(const WriteList& list, TextSink& out) {
    out.Put('[');
    bool first = true;
    for (const WriteValue& item : list) {
        // The comma goes before every item but the first, so an empty list is [] and none trails.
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
        // Seven digits for a float, so 0.1f is written as 0.1 and not with the extra digits it
        // shows as a double.
        void operator()(float f) const { WriteNumber(f, 7, out); }
        void operator()(double d) const { WriteNumber(d, 15, out); }
        void operator()(const std::string& s) const { WriteQuoted(s, out); }
        // A char is text of one character, not a number, and is escaped like any other text.
        void operator()(char c) const { WriteQuoted(std::string_view(&c, 1), out); }
        void operator()(const WriteList& list) const { WriteListText(list, out); }
        void operator()(const WriteMap& map) const { WriteMapText(map, out); }
    };
    std::visit(Visitor{out}, data.v);
}

}  // namespace

void detail::TextSink::Append(const char* s, std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) {
        // What is buffered must go out first, or a long piece appended directly would land ahead
        // of it.
        Flush();
        // Pieces over half the buffer skip it; anything smaller fits in the emptied buffer.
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
    // The last part of the text may still sit in the sink's buffer, so out is complete only after
    // this.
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
    // The text has no terminator; its length comes from the end pointer WriteGeneral returns.
    return std::string(buf, WriteGeneral(value, significantDigits, buf));
}

}  // namespace Utilities

// Does not call Separate, unlike the value functions below, so that is left to its caller.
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
    // Called once for the whole tree: the commas inside it come from the list and map writers.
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

// Puts a value where the builder stands: as the root when no container is open, replacing an
// earlier root, otherwise in the innermost open one. The reference may dangle once that container
// grows.
WriteValue& WriteValueBuilder::Place(WriteValue value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return root_;
    }
    WriteValue& parent = *open_.back();
    if (auto* list = std::get_if<WriteList>(&parent.v)) return list->emplace_back(std::move(value));
    // A map member uses up key_, so a key must be set before each one; a repeated key replaces the
    // earlier value. A parent that is neither list nor map makes std::get throw.
    return std::get<WriteMap>(parent.v).Set(std::move(key_), std::move(value));
}
}  // namespace Orvane
