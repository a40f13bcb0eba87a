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

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace Orvane {

struct JsonElementRange;
struct JsonMemberRange;

class JsonNode {
public:
    // Deeper documents are refused: nothing legitimate nests that far, and it bounds the work
    // (and stack) any reader of outside text can be made to do.
    static constexpr int kMaxDepth = 128;

    // The root of the parsed text, or nothing when the text is not one whole JSON document
    // (syntax error, invalid UTF-8, a number out of range, nesting deeper than kMaxDepth).
    static std::optional<JsonNode> Parse(std::string_view text);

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

    // Iteration: `for (JsonNode e : node["list"].Elements())` and
    // `for (auto [name, value] : node.Members())`, in document order. A node of another kind has none.
    JsonElementRange Elements() const;
    JsonMemberRange Members() const;
    std::pair<std::string_view, JsonNode> MemberAt(std::size_t index) const;

private:
    using Value = nlohmann::ordered_json;
    JsonNode(std::shared_ptr<const Value> doc, const Value* node) : doc_(std::move(doc)), node_(node) {}
    JsonNode Child(const Value* node) const { return node ? JsonNode(doc_, node) : JsonNode(); }

    std::shared_ptr<const Value> doc_;
    const Value* node_ = nullptr;
};

class JsonElementIterator {
public:
    using value_type = JsonNode;
    using difference_type = std::ptrdiff_t;
    JsonElementIterator() = default;
    JsonElementIterator(const JsonNode* parent, std::size_t index) : parent_(parent), index_(index) {}
    JsonNode operator*() const { return parent_->At(index_); }
    JsonElementIterator& operator++() { ++index_; return *this; }
    JsonElementIterator operator++(int) { JsonElementIterator t = *this; ++index_; return t; }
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
    JsonMemberIterator& operator++() { ++index_; return *this; }
    JsonMemberIterator operator++(int) { JsonMemberIterator t = *this; ++index_; return t; }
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
}  // namespace Json

}  // namespace Orvane
