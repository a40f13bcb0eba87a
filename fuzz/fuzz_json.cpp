// The JSON document reader against nlohmann's reader (ordered, behind the same nesting limit), on
// any text: both accept the same texts and read the same tree (kinds, exact numbers, strings,
// member names in order, a repeated key at its first place with its last value), and the first
// repeated key noted is the one the reference meets first.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "FuzzSupport.h"
#include "orvane/engine/Json.h"

using namespace Orvane;

namespace {

using Value = nlohmann::ordered_json;

// The reference's own nesting count, written apart from the reader's on purpose: a fault in one
// shows against the other.
bool NestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > JsonNode::kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The reference's verdict and the first key an object repeats, in reading order, up to the first
// syntax error: its event reader, which builds nothing, so that the many texts both refuse cost
// the reference no tree.
struct RepeatedKeyFinder {
    std::optional<std::string> repeated;
    // One set for each open object, the innermost last. A name used again in a nested object is
    // therefore no repeat: {"a":{"a":1}} has none.
    std::vector<std::unordered_set<std::string>> keys;

    // True tells the parser to go on; plain values have no bearing on keys.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Value::number_integer_t) { return true; }
    bool number_unsigned(Value::number_unsigned_t) { return true; }
    bool number_float(Value::number_float_t, const Value::string_t&) { return true; }
    bool string(Value::string_t&) { return true; }
    bool binary(Value::binary_t&) { return true; }
    bool start_object(std::size_t) {
        keys.emplace_back();
        return true;
    }
    bool key(Value::string_t& name) {
        // The insert comes first so that every name is recorded, and only the first repeat is
        // kept: {"a":1,"b":2,"b":3,"a":4} gives b.
        if (!keys.back().insert(name).second && !repeated) repeated = name;
        return true;
    }
    bool end_object() {
        keys.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // False makes sax_parse report a refusal, while a repeat found before the error stays in the
    // finder.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

// Equality would take 0.0 and -0.0 for the same number; the bytes tell them apart.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void Compare(const Value& v, const JsonNode& n) {
    using T = nlohmann::json::value_t;
    switch (v.type()) {
        case T::null: Fuzz::Require(n.IsNull(), "null reads as null"); break;
        case T::boolean:
            Fuzz::Require(n.IsBool() && n.AsBool() == v.get<bool>(), "a truth value reads the same");
            break;
        case T::number_integer:
            Fuzz::Require(n.IsInteger() && !n.IsUnsigned() && n.AsExactInt64() == v.get<std::int64_t>(),
                          "a negative whole number reads exactly");
            Fuzz::Require(SameBits(n.AsDouble(), static_cast<double>(v.get<std::int64_t>())),
                          "a whole number's double is the same");
            break;
        case T::number_unsigned:
            Fuzz::Require(n.IsUnsigned() && n.AsExactUInt64() == v.get<std::uint64_t>(),
                          "a whole number reads exactly");
            Fuzz::Require(SameBits(n.AsDouble(), static_cast<double>(v.get<std::uint64_t>())),
                          "a whole number's double is the same");
            break;
        case T::number_float:
            Fuzz::Require(n.IsNumber() && !n.IsInteger() && SameBits(n.AsDouble(), v.get<double>()),
                          "a number reads to the same double");
            break;
        case T::string:
            Fuzz::Require(n.IsString() && n.AsString() == v.get_ref<const std::string&>(), "a string reads the same");
            break;
        case T::array: {
            Fuzz::Require(n.IsArray() && n.Count() == v.size(), "an array has the same elements");
            for (std::size_t i = 0; i < v.size(); ++i) Compare(v[i], n.At(i));
            break;
        }
        case T::object: {
            Fuzz::Require(n.IsObject() && n.Count() == v.size(), "an object has the same members");
            std::size_t i = 0;
            for (auto it = v.begin(); it != v.end(); ++it, ++i) {
                const auto [name, member] = n.MemberAt(i);
                Fuzz::Require(name == it.key(), "members come in the same order under the same names");
                Compare(it.value(), member);
                Compare(it.value(), n[name]);
            }
            break;
        }
        default: Fuzz::Broken("the reference reads only JSON kinds");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    const JsonReading reading = JsonNode::ParseNotingRepeatedKeys(text);
    const bool withinLimit = NestingWithinLimit(text);
    RepeatedKeyFinder finder;
    const bool accepted = withinLimit && Value::sax_parse(text.begin(), text.end(), &finder);
    Fuzz::Require(reading.root.has_value() == accepted, "both readers accept the same texts");
    Fuzz::Require(JsonNode::Parse(text).has_value() == reading.root.has_value(),
                  "noting repeated keys changes no verdict");
    if (accepted) {
        const Value reference = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        Fuzz::Require(!reference.is_discarded(), "the reference's tree reader takes what its event reader takes");
        Compare(reference, *reading.root);
    }
    if (withinLimit)
        Fuzz::Require(finder.repeated == reading.repeatedKey, "the first repeated key is the one read first");
    return 0;
}
