/*
 * Parses JSON text into one shared, immutable document and reads it through light handles. Parse
 * first bounds the nesting, then lets nlohmann build the tree, and returns a node that pairs
 * shared ownership with a raw pointer into that tree. Each lookup yields another such pair, so a
 * child stays valid after its parent node is gone. A failed lookup yields a null pointer, which
 * the later reads test first, so chained lookups need no checks between them. The integer and
 * float reads all pass through AsDouble and the conversions in the Json namespace.
 */
#include "orvane/core/Json.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "orvane/core/JsonWriter.h"

namespace Orvane {
namespace {

using Value = nlohmann::ordered_json;

// Deepest nesting of arrays and objects, strings skipped. Stops counting once past the limit.
bool NestingWithinLimit(std::string_view text, int limit) {
    // With a limit of 128, the 128th open bracket passes and the 129th refuses the text. Brackets
    // are not matched by kind here; mismatched or stray closers are left for the parser to reject.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string. A backslash at
            // the very end just moves i past the size and ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > limit) return false;
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return true;
}

template <class Int>
Int Saturate(double value) {
    if (std::isnan(value)) return 0;
    // The bounds are exact powers of two, so these comparisons are exact in double.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // One above the largest Int: 2147483648 for 32 bits. The 64-bit maximum itself has no exact
    // double, so comparing with max() would be off by rounding.
    constexpr double hiExclusive = -lo;
    // Both range checks must precede the cast, which is undefined for values outside Int.
    if (value <= lo) return std::numeric_limits<Int>::min();
    if (value >= hiExclusive) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);  // truncates toward zero
}

}  // namespace

namespace Json {
std::int32_t ToInt32(double value) { return Saturate<std::int32_t>(value); }
std::int64_t ToInt64(double value) { return Saturate<std::int64_t>(value); }
float ToFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    constexpr double maxFloat = static_cast<double>(std::numeric_limits<float>::max());
    if (value > maxFloat || value < -maxFloat) {
        // Below the halfway point to 2^128 round-to-nearest still gives FLT_MAX; at it, ties go to
        // the even neighbour, which is infinity.
        constexpr double roundLimit = maxFloat + 0x1p103;
        // 3.4028235e38 lies just above the largest float but under roundLimit, so it gives the
        // largest float; 1e39 gives infinity.
        if (value > 0) return value < roundLimit ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
        return value > -roundLimit ? -std::numeric_limits<float>::max() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}
}  // namespace Json

std::optional<JsonNode> JsonNode::Parse(std::string_view text) {
    if (!NestingWithinLimit(text, kMaxDepth)) return std::nullopt;
    // Without exceptions, a syntax error comes back as a discarded value, tested next.
    auto doc = std::make_shared<Value>(Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
    if (doc->is_discarded()) return std::nullopt;
    // Read before doc is moved from: inside the call below, the order of the two arguments would
    // be unspecified.
    const Value* root = doc.get();
    return JsonNode(std::move(doc), root);
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!node_ || !node_->is_object()) return {};
    // Linear, in document order, so a repeated key resolves to its first occurrence.
    const auto& obj = node_->get_ref<const Value::object_t&>();
    for (const auto& entry : obj) {
        if (entry.first == key) return Child(&entry.second);
    }
    return {};
}

JsonNode JsonNode::At(std::size_t index) const {
    if (!node_ || !node_->is_array()) return {};
    const auto& arr = node_->get_ref<const Value::array_t&>();
    if (index >= arr.size()) return {};
    return Child(&arr[index]);
}

// The name is a view into the document, valid only while some node of that document lives; the
// node returned beside it is enough.
std::pair<std::string_view, JsonNode> JsonNode::MemberAt(std::size_t index) const {
    if (!node_ || !node_->is_object()) return {std::string_view(), JsonNode()};
    const auto& obj = node_->get_ref<const Value::object_t&>();
    if (index >= obj.size()) return {std::string_view(), JsonNode()};
    const auto& entry = *(obj.begin() + static_cast<std::ptrdiff_t>(index));
    return {std::string_view(entry.first), Child(&entry.second)};
}

// False for a missing member: only an explicit null in the text counts.
bool JsonNode::IsNull() const { return node_ && node_->is_null(); }
bool JsonNode::IsObject() const { return node_ && node_->is_object(); }
bool JsonNode::IsArray() const { return node_ && node_->is_array(); }
bool JsonNode::IsString() const { return node_ && node_->is_string(); }
bool JsonNode::IsNumber() const { return node_ && node_->is_number(); }
bool JsonNode::IsBool() const { return node_ && node_->is_boolean(); }
// A member whose value is null is present, as IsMissing looks only at the pointer.
bool JsonNode::HasKey(std::string_view key) const { return !(*this)[key].IsMissing(); }

std::size_t JsonNode::Count() const {
    if (!node_) return 0;
    if (node_->is_array() || node_->is_object()) return node_->size();
    return 0;
}

std::string JsonNode::AsString() const {
    if (!node_) return {};
    if (node_->is_string()) return node_->get_ref<const Value::string_t&>();
    // Goes through double, so 12.50 reads as "12.5" and an integer of more than 15 digits is
    // rounded.
    if (node_->is_number()) return Utilities::FormatGeneral(AsDouble(), 15);
    if (node_->is_boolean()) return node_->get<bool>() ? "true" : "false";
    return {};
}

// The parser keeps integers apart from fractions, so each stored kind needs its own conversion.
// Integers beyond 2^53 may round: 9007199254740993 reads as 9007199254740992, and AsLong inherits
// that.
double JsonNode::AsDouble() const {
    if (!node_) return 0;
    switch (node_->type()) {
        case nlohmann::json::value_t::number_float: return node_->get<double>();
        case nlohmann::json::value_t::number_integer: return static_cast<double>(node_->get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: return static_cast<double>(node_->get<std::uint64_t>());
        case nlohmann::json::value_t::boolean: return node_->get<bool>() ? 1.0 : 0.0;
        default: return 0;
    }
}

float JsonNode::AsFloat() const { return Json::ToFloat(AsDouble()); }
std::int32_t JsonNode::AsInt() const { return Json::ToInt32(AsDouble()); }
std::int64_t JsonNode::AsLong() const { return Json::ToInt64(AsDouble()); }

bool JsonNode::AsBool() const {
    if (!node_) return false;
    if (node_->is_boolean()) return node_->get<bool>();
    // 0.5 is true, since the number is not truncated first. Text such as "true" falls through to
    // false.
    if (node_->is_number()) return AsDouble() != 0;
    return false;
}

}  // namespace Orvane
