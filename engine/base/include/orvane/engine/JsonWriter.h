#pragma once
// The framework's JSON text writer. Its number format is fixed (7 significant digits for 32-bit
// floats, 15 for 64-bit floats, upper-case exponent, point as separator) so that save files and
// level files are byte-identical across devices and locales.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Orvane {

struct WriteValue;

// A list of values, written as a JSON array.
using WriteList = std::vector<WriteValue>;

// A string-keyed map that keeps insertion order, written as a JSON object.
class WriteMap {
public:
    using Entry = std::pair<std::string, WriteValue>;

    WriteMap() = default;
    WriteMap(std::initializer_list<Entry> entries);

    // Appends, or replaces the value of an existing key in place (its position is kept).
    WriteValue& Set(std::string key, WriteValue value);
    // The same for anything a WriteValue is made from: the value is made where it is stored.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, WriteValue> &&
             std::is_constructible_v<WriteValue, T&&>) WriteValue& Set(std::string key, T&& value);
    const WriteValue* Find(std::string_view key) const;
    void Reserve(std::size_t entries);
    std::size_t Size() const;
    bool Empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

private:
    std::vector<Entry> entries_;
};

struct WriteValue {
    using Storage = std::variant<bool, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t, float, double,
                                 std::string, char, WriteList, WriteMap>;
    Storage v;

    WriteValue() : v(WriteMap{}) {}
    WriteValue(bool b) : v(b) {}
    WriteValue(std::int32_t i) : v(i) {}
    WriteValue(std::int64_t i) : v(i) {}
    WriteValue(std::uint32_t i) : v(i) {}
    WriteValue(std::uint64_t i) : v(i) {}
    WriteValue(float f) : v(f) {}
    WriteValue(double d) : v(d) {}
    WriteValue(std::string s) : v(std::move(s)) {}
    WriteValue(const char* s) : v(std::string(s)) {}
    WriteValue(char c) : v(c) {}
    WriteValue(WriteList l) : v(std::move(l)) {}
    WriteValue(WriteMap m) : v(std::move(m)) {}
};

// Defined here, where WriteValue is complete: the entry type needs it.
template <class T>
requires(!std::is_same_v<std::remove_cvref_t<T>, WriteValue> &&
         std::is_constructible_v<WriteValue, T&&>) WriteValue& WriteMap::Set(std::string key, T&& value) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = WriteValue(std::forward<T>(value));
            return e.second;
        }
    }
    return entries_
        .emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                      std::forward_as_tuple(std::forward<T>(value)))
        .second;
}
inline void WriteMap::Reserve(std::size_t entries) { entries_.reserve(entries); }
inline std::size_t WriteMap::Size() const { return entries_.size(); }
inline bool WriteMap::Empty() const { return entries_.empty(); }
inline std::vector<WriteMap::Entry>::const_iterator WriteMap::begin() const { return entries_.begin(); }
inline std::vector<WriteMap::Entry>::const_iterator WriteMap::end() const { return entries_.end(); }

namespace Utilities {
namespace detail {
// Collects text in a fixed buffer and hands it to the string in large pieces, so that a writer pays
// for the string's bookkeeping once per few kilobytes rather than once per character. The owner
// calls Flush() at the end.
class TextSink {
public:
    // Longest text one call of Room() may ask for.
    static constexpr std::size_t kMaxRoom = 128;

    explicit TextSink(std::string& out) : out_(out) {}
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // Space for up to n <= kMaxRoom characters at the returned pointer; Commit() says where they end.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) Flush();
        return p_;
    }
    void Commit(char* q) { p_ = q; }
    void Put(char c) {
        if (p_ == end_) Flush();
        *p_++ = c;
    }
    void Append(const char* s, std::size_t n);
    void Flush() {
        out_.append(buf_, static_cast<std::size_t>(p_ - buf_));
        p_ = buf_;
    }

private:
    std::string& out_;
    char buf_[8192];
    char* p_ = buf_;
    char* const end_ = buf_ + sizeof buf_;
};

// Characters a JSON string cannot hold as they are: the controls, the quotation mark, the reverse solidus.
constexpr bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// A finite value that is a whole number of fewer digits than the precision (grid positions,
// counters) is written as its integer digits: true with that integer.
inline bool SmallWholeNumber(double value, int significantDigits, std::int64_t& whole) {
    constexpr double kPow10[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > 17) significantDigits = 17;
    // Also false for NaN; below 1e17 the conversion is exact.
    if (!(value > -kPow10[significantDigits] && value < kPow10[significantDigits])) return false;
    whole = static_cast<std::int64_t>(value);
    // Negative zero keeps its sign through the general form ("-0").
    return static_cast<double>(whole) == value && !(whole == 0 && std::signbit(value));
}
}  // namespace detail
}  // namespace Utilities

// Writes JSON text straight into a string while a producer walks its own state, for state too
// large to build as a WriteMap first (the save file's level records). The text is exactly what
// ConvertToJsonString gives for the same values in the same order. The writer places the commas;
// the caller nests Begin/End pairs and gives a Key before each value inside an object. The text
// is complete once the writer is flushed or destroyed.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out) : sink_(out) {}
    ~JsonTextWriter() { sink_.Flush(); }
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    // The count is a hint for builders (how many members or items will follow); text needs none.
    void BeginObject(std::size_t = 0) { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray(std::size_t = 0) { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key) {
        Separate();
        Quoted(key);
        sink_.Put(':');
        separate_ = false;
    }

    void Value(bool b);
    void Value(std::int32_t i) { Integer(i); }
    void Value(std::int64_t i) { Integer(i); }
    void Value(std::uint32_t i) { Integer(i); }
    void Value(std::uint64_t i) { Integer(i); }
    void Value(float f) { Number(f, 7); }
    void Value(double d) { Number(d, 15); }
    void Value(std::string_view s) {
        Separate();
        Quoted(s);
    }
    void Value(const std::string& s) { Value(std::string_view(s)); }
    void Value(const char* s) { Value(std::string_view(s)); }
    void Value(const WriteValue& v);
    void Value(const WriteMap& m);
    void Value(const WriteList& l);

    void Flush() { sink_.Flush(); }

private:
    void Separate() {
        if (separate_) sink_.Put(',');
        separate_ = true;
    }
    void Open(char c) {
        Separate();
        sink_.Put(c);
        separate_ = false;
    }
    void Close(char c) {
        sink_.Put(c);
        separate_ = true;
    }
    template <class Int>
    void Integer(Int i) {
        Separate();
        char* o = sink_.Room(24);
        sink_.Commit(std::to_chars(o, o + 24, i).ptr);
    }
    // Keys and most values are short and need no escape: those are copied here in one piece of
    // room, the rest go out of line.
    void Quoted(std::string_view text) {
        constexpr std::size_t kShort = Utilities::detail::TextSink::kMaxRoom - 2;
        if (text.size() <= kShort) {
            char* const start = sink_.Room(text.size() + 2);
            char* o = start;
            *o++ = '"';
            bool clean = true;
            for (char c : text) {
                clean &= !Utilities::detail::NeedsEscape(static_cast<unsigned char>(c));
                *o++ = c;
            }
            if (clean) {
                *o++ = '"';
                sink_.Commit(o);
                return;
            }
        }
        QuotedWithEscapes(text);
    }
    void QuotedWithEscapes(std::string_view text);
    template <class Float>
    void Number(Float value, int digits) {
        std::int64_t whole;
        if (!Utilities::detail::SmallWholeNumber(static_cast<double>(value), digits, whole))
            return GeneralNumber(value);
        Separate();
        char* o = sink_.Room(24);
        sink_.Commit(std::to_chars(o, o + 24, whole).ptr);
    }
    void GeneralNumber(float f);
    void GeneralNumber(double d);

    Utilities::detail::TextSink sink_;
    bool separate_ = false;  // a value was written at this level: the next one needs a comma
};

// The same calls as JsonTextWriter, building the value instead, for callers that want the map:
// one walk of a producer's state serves both.
class WriteValueBuilder {
public:
    void BeginObject(std::size_t expected = 0) {
        WriteMap map;
        map.Reserve(expected);
        Open(std::move(map));
    }
    void EndObject() { open_.pop_back(); }
    void BeginArray(std::size_t expected = 0) {
        WriteList list;
        list.reserve(expected);
        Open(std::move(list));
    }
    void EndArray() { open_.pop_back(); }
    void Key(std::string_view key) { key_.assign(key); }
    template <class T>
    requires std::is_constructible_v<WriteValue, T&&>
    void Value(T&& value) { Place(WriteValue(std::forward<T>(value))); }
    void Value(std::string_view s) { Place(WriteValue(std::string(s))); }

    // The finished value (a map when the walk began with BeginObject).
    WriteValue Take() { return std::move(root_); }

private:
    WriteValue& Place(WriteValue value);
    void Open(WriteValue container) { open_.push_back(&Place(std::move(container))); }

    WriteValue root_;
    // The containers not yet closed, innermost last. A parent gains no element while a child is
    // open, so the pointers stay valid.
    std::vector<WriteValue*> open_;
    std::string key_;
};

namespace Utilities {
// JSON text of a value: no whitespace, map entries in insertion order. The map and list forms
// write a map or list the caller holds without copying it into a WriteValue first.
std::string ConvertToJsonString(const WriteValue& data);
std::string ConvertToJsonString(const WriteMap& data);
std::string ConvertToJsonString(const WriteList& data);
// Appends the text to out (avoids a temporary per nested value).
void AppendJsonString(const WriteValue& data, std::string& out);
void AppendJsonString(const WriteMap& data, std::string& out);
void AppendJsonString(const WriteList& data, std::string& out);
// Appends text as a JSON string: in double quotes, with the quotation mark, the reverse solidus
// and the controls below U+0020 escaped.
void AppendJsonQuoted(std::string_view text, std::string& out);
// General-format decimal text with the given number of significant digits ("2.147484E+09", "0.5", "3").
std::string FormatGeneral(double value, int significantDigits);
// Appends the shortest decimal text that reads back as exactly `value` (a finite double), the
// same on every platform: "0.1", "1e+300", "-2.5e-7".
void AppendShortest(double value, std::string& out);
}  // namespace Utilities

}  // namespace Orvane
