#pragma once
// The JSON document reader. A JsonNode is a read-only handle on one value of a parsed document; it
// keeps the document alive, so a node may outlive the call that parsed it.
//
// Reading never fails: a missing member, a wrong type or an index past the end gives a neutral node
// that reads as "", 0, false and as an empty array or object. Numbers are held as 64-bit floats;
// integer reads truncate toward zero and saturate at the type's range (NaN reads as 0); 32-bit float
// reads narrow the 64-bit value. The text of a number is its general format with 15 significant
// digits. Members and elements are visited in document order. Parsing uses the point as decimal
// separator whatever the C locale says.
//
// A whole number written without fraction or exponent that fits 64 bits is also kept exactly, as a
// signed number when it has a minus sign and as an unsigned one otherwise; any other number is a
// double. A key repeated in one object keeps the place of its first occurrence and the value of its
// last.
//
// The document is one block of nodes and one of characters (names and strings), made in one pass
// over the text: a parse costs a handful of allocations whatever the number of values.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Orvane {

struct JsonElementRange;
struct JsonMemberRange;
struct JsonReading;

class JsonNode {
public:
    // Deeper documents are refused: nothing legitimate nests that far, and it bounds the work
    // (and stack) any reader of outside text can be made to do.
    static constexpr int kMaxDepth = 128;

    // The root of the parsed text, or nothing when the text is not one whole JSON document
    // (syntax error, invalid UTF-8, a number out of range, nesting deeper than kMaxDepth, a text of
    // 4 GiB or more). One UTF-8 byte order mark before the value is skipped; a NUL byte after the
    // value ends the text as its end would (what follows it is only looked at for its nesting).
    static std::optional<JsonNode> Parse(std::string_view text);

    // Parse, and also the first key that an object of the text repeats, in reading order, as far as
    // the text was read: also when the text turns out not to be JSON past that key.
    static JsonReading ParseNotingRepeatedKeys(std::string_view text);

    JsonNode() = default;  // the neutral node

    // Member by name; neutral when this is not an object or has no such member.
    JsonNode operator[](std::string_view key) const;
    JsonNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    // Element by position; neutral when this is not an array or the index is past the end.
    JsonNode At(std::size_t index) const;
    JsonNode operator[](std::size_t index) const { return At(index); }
    JsonNode operator[](int index) const { return index < 0 ? JsonNode() : At(static_cast<std::size_t>(index)); }

    bool IsMissing() const { return node_ == nullptr; }
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;
    // A whole number as written (no fraction, no exponent) within 64 bits: IsUnsigned without a
    // minus sign, else signed. Other numbers are doubles.
    bool IsInteger() const;
    bool IsUnsigned() const;
    bool HasKey(std::string_view key) const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t Count() const;

    // Text value: a string as is, a number in 15-digit general format, a boolean as "true"/"false",
    // anything else "".
    std::string AsString() const;
    // Numbers: the 64-bit value (booleans read 1 or 0, anything else 0).
    double AsDouble() const;
    float AsFloat() const;
    std::int32_t AsInt() const;
    std::int64_t AsLong() const;
    // A boolean as is, a number as value != 0, anything else false.
    bool AsBool() const;
    // The exact values of IsInteger numbers (0 for anything else; an unsigned number beyond the
    // signed range reads as AsLong does, saturated).
    std::int64_t AsExactInt64() const;
    std::uint64_t AsExactUInt64() const;  // a negative or non-integer number reads 0

    // Iteration: `for (JsonNode e : node["list"].Elements())` and
    // `for (auto [name, value] : node.Members())`, in document order. A node of another kind has none.
    JsonElementRange Elements() const;
    JsonMemberRange Members() const;
    std::pair<std::string_view, JsonNode> MemberAt(std::size_t index) const;

    struct Node;      // one value
    struct Document;  // the nodes and characters of one parsed text

private:
    JsonNode(std::shared_ptr<const Document> doc, const Node* node) : doc_(std::move(doc)), node_(node) {}
    JsonNode Child(const Node* node) const { return node ? JsonNode(doc_, node) : JsonNode(); }
    const Node* Children() const;

    std::shared_ptr<const Document> doc_;
    const Node* node_ = nullptr;
};

struct JsonReading {
    std::optional<JsonNode> root;
    std::optional<std::string> repeatedKey;
};

class JsonElementIterator {
public:
    using value_type = JsonNode;
    using difference_type = std::ptrdiff_t;
    JsonElementIterator() = default;
    JsonElementIterator(const JsonNode* parent, std::size_t index) : parent_(parent), index_(index) {}
    JsonNode operator*() const { return parent_->At(index_); }
    JsonElementIterator& operator++() {
        ++index_;
        return *this;
    }
    JsonElementIterator operator++(int) {
        JsonElementIterator t = *this;
        ++index_;
        return t;
    }
    bool operator==(const JsonElementIterator& o) const { return index_ == o.index_; }

private:
    const JsonNode* parent_ = nullptr;
    std::size_t index_ = 0;
};

class JsonMemberIterator {
public:
    using value_type = std::pair<std::string_view, JsonNode>;
    using difference_type = std::ptrdiff_t;
    JsonMemberIterator() = default;
    JsonMemberIterator(const JsonNode* parent, std::size_t index) : parent_(parent), index_(index) {}
    value_type operator*() const { return parent_->MemberAt(index_); }
    JsonMemberIterator& operator++() {
        ++index_;
        return *this;
    }
    JsonMemberIterator operator++(int) {
        JsonMemberIterator t = *this;
        ++index_;
        return t;
    }
    bool operator==(const JsonMemberIterator& o) const { return index_ == o.index_; }

private:
    const JsonNode* parent_ = nullptr;
    std::size_t index_ = 0;
};

// The ranges hold their node by value, so iterating the result of operator[] directly is safe.
struct JsonElementRange {
    JsonNode node;
    JsonElementIterator begin() const { return {&node, 0}; }
    JsonElementIterator end() const { return {&node, node.IsArray() ? node.Count() : 0}; }
};
struct JsonMemberRange {
    JsonNode node;
    JsonMemberIterator begin() const { return {&node, 0}; }
    JsonMemberIterator end() const { return {&node, node.IsObject() ? node.Count() : 0}; }
};

inline JsonElementRange JsonNode::Elements() const { return {*this}; }
inline JsonMemberRange JsonNode::Members() const { return {*this}; }

namespace Json {
// Truncation toward zero with saturation; NaN gives 0. Used wherever a JSON number becomes an integer.
std::int32_t ToInt32(double value);
std::int64_t ToInt64(double value);
// Narrowing that never leaves the float range by undefined behaviour: values beyond it become
// the signed infinity, as IEEE rounding would give.
float ToFloat(double value);

// JSON's whitespace: space, tab, line feed, carriage return.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The JSON number that starts `text`, as the document reader reads it: a whole number without
// fraction or exponent within 64 bits exactly (signed when it has a minus sign), any other as the
// nearest double. `length` is 0 when the text does not start with a number of the JSON grammar or
// the number is beyond the double range; the token ends at the first byte the grammar does not take.
struct NumberToken {
    enum class Kind { Signed, Unsigned, Real };
    std::size_t length = 0;
    Kind kind = Kind::Real;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double real = 0;
    double AsDouble() const {
        switch (kind) {
            case Kind::Signed: return static_cast<double>(signedValue);
            case Kind::Unsigned: return static_cast<double>(unsignedValue);
            case Kind::Real: break;
        }
        return real;
    }
};

// The double nearest to the decimal number of the JSON grammar in [begin, end) (underflow gives 0
// or a subnormal number), whatever the C locale; false when it is beyond the double range. Not
// std::from_chars: the browser build's standard library has no floating-point from_chars.
bool ReadReal(const char* begin, const char* end, double& value);

NumberToken ReadNumber(std::string_view text);

// A decimal number in [begin, end) beyond the double range reads as the infinity of its sign;
// any other text (a number within the range, or none) as 0.
double ReadOutOfRange(const char* begin, const char* end);
}  // namespace Json

}  // namespace Orvane
