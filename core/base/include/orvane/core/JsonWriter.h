#pragma once
// The framework's JSON text writer. Its number format is fixed (7 significant digits for 32-bit
// floats, 15 for 64-bit floats, upper-case exponent, point as separator) so that save files and
// level files are byte-identical across devices and locales.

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
        requires(!std::is_same_v<std::remove_cvref_t<T>, WriteValue> && std::is_constructible_v<WriteValue, T &&>)
    WriteValue& Set(std::string key, T&& value);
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
    requires(!std::is_same_v<std::remove_cvref_t<T>, WriteValue> && std::is_constructible_v<WriteValue, T &&>)
WriteValue& WriteMap::Set(std::string key, T&& value) {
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
}  // namespace Utilities

}  // namespace Orvane
