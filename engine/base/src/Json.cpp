#include "orvane/engine/Json.h"

#include <double-conversion/string-to-double.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "orvane/engine/JsonWriter.h"
#include "orvane/engine/Utilities.h"

namespace Orvane {

struct JsonNode::Node {
    enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    // The member's name in the document's characters (members of objects only).
    std::uint32_t keyBegin = 0, keyLength = 0;
    // String: its characters; Array and Object: its elements or members, consecutive nodes.
    std::uint32_t begin = 0, count = 0;
    union {
        double real;
        std::int64_t integer;
        std::uint64_t whole;
    };
    Node() : real(0) {}
};

struct JsonNode::Document {
    std::vector<Node> nodes;  // every container's children together, the root last
    std::string chars;        // member names and strings, escapes resolved
};

namespace {

using Node = JsonNode::Node;
using Kind = Node::Kind;

// Deepest nesting of arrays and objects, strings skipped. Stops counting once past the limit.
bool NestingWithinLimit(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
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

// Bytes a string holds as they are: printable ASCII but the quote and the backslash.
constexpr struct PlainTable {
    bool plain[256] = {};
    constexpr PlainTable() {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
} kPlainInString{};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The members of the object being read, found by name: by comparing with each while the object is
// small, through a hash of the names once it has more than a few, so that repeated keys are found
// in time linear in the members however many there are. Names stay where they are in the
// document's characters (which never move while a text is read).
class MemberIndex {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kLinearMembers = 8;

    MemberIndex(const std::string& chars, std::vector<Node>& pending, std::size_t first)
        : start(first), chars_(chars), pending_(pending) {}

    // The slot in `pending` of the member so named, or kNone.
    std::size_t Find(std::uint32_t keyBegin, std::uint32_t keyLength) const {
        const std::string_view key = Name(keyBegin, keyLength);
        if (byName_.empty()) {
            for (std::size_t i = start; i < pending_.size(); ++i) {
                const Node& m = pending_[i];
                if (Name(m.keyBegin, m.keyLength) == key) return i;
            }
            return kNone;
        }
        const auto it = byName_.find(key);
        return it == byName_.end() ? kNone : it->second;
    }

    // A member of a name not found before.
    void Add(const Node& member) {
        pending_.push_back(member);
        const std::size_t count = pending_.size() - start;
        if (count < kLinearMembers) return;
        if (count == kLinearMembers) {
            byName_.reserve(2 * kLinearMembers);
            for (std::size_t i = start; i < pending_.size(); ++i)
                byName_.emplace(Name(pending_[i].keyBegin, pending_[i].keyLength), i);
        } else {
            byName_.emplace(Name(member.keyBegin, member.keyLength), pending_.size() - 1);
        }
    }

    const std::size_t start;  // the object's first member in `pending`

private:
    std::string_view Name(std::uint32_t begin, std::uint32_t length) const { return {chars_.data() + begin, length}; }

    const std::string& chars_;
    std::vector<Node>& pending_;
    std::unordered_map<std::string_view, std::size_t> byName_;
};

// RFC 8259 JSON, strictly: no comments, no trailing commas, strings of valid UTF-8 without control
// characters, surrogate escapes only in pairs, numbers that a double holds (underflow reads as the
// nearest double, overflow refuses the text).
class Parser {
public:
    Parser(std::string_view text, JsonNode::Document& doc, std::optional<std::string>& repeatedKey)
        : p_(text.data()), end_(text.data() + text.size()), doc_(doc), repeatedKey_(repeatedKey), pending_(Scratch()) {
        // Decoded strings are never longer than their text: the characters never move. A value
        // takes a few bytes of text at least: the nodes start with room for a share of them.
        doc_.chars.reserve(text.size());
        doc_.nodes.reserve(text.size() / 8 + 1);
        pending_.clear();
    }
    ~Parser() {
        // What a huge document needed is not kept for the thread's life.
        if (pending_.capacity() > kScratchKept) std::vector<Node>().swap(pending_);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The whole text: an optional byte order mark, one value, whitespace; a NUL byte ends the text.
    bool Document() {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        Node root;
        if (!Value(root)) return false;
        SkipSpace();
        if (p_ != end_ && *p_ != '\0') return false;
        doc_.nodes.push_back(root);
        // What the NUL ends still counts for the nesting limit, as for any text.
        return p_ == end_ ||
               NestingWithinLimit(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), JsonNode::kMaxDepth);
    }

private:
    void SkipSpace() {
        while (p_ < end_ && Json::IsSpace(*p_)) ++p_;
    }

    bool Literal(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        return true;
    }

    bool Value(Node& out) {
        SkipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out);
            case '[': return Array(out);
            case '"':
                ++p_;
                out.kind = Kind::String;
                return String(out.begin, out.count);
            case 't':
                out.kind = Kind::Bool;
                out.boolean = true;
                return Literal("true", 4);
            case 'f': out.kind = Kind::Bool; return Literal("false", 5);
            case 'n': out.kind = Kind::Null; return Literal("null", 4);
            default: return Number(out);
        }
    }

    bool Number(Node& out) {
        const Json::NumberToken n = Json::ReadNumber(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
        if (n.length == 0) return false;
        p_ += n.length;
        switch (n.kind) {
            case Json::NumberToken::Kind::Signed:
                out.kind = Kind::Int;
                out.integer = n.signedValue;
                break;
            case Json::NumberToken::Kind::Unsigned:
                out.kind = Kind::UInt;
                out.whole = n.unsignedValue;
                break;
            case Json::NumberToken::Kind::Real:
                out.kind = Kind::Float;
                out.real = n.real;
                break;
        }
        return true;
    }

    // After the opening quote: the characters up to the closing one, decoded into the document.
    bool String(std::uint32_t& begin, std::uint32_t& length) {
        std::string& chars = doc_.chars;
        const std::size_t first = chars.size();
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && kPlainInString.plain[static_cast<unsigned char>(*p_)]) ++p_;
            chars.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                begin = static_cast<std::uint32_t>(first);
                length = static_cast<std::uint32_t>(chars.size() - first);
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!Escape()) return false;
            } else if (!Utf8Sequence()) {
                return false;
            }
        }
    }

    bool Escape() {
        ++p_;  // the backslash
        if (p_ == end_) return false;
        char plain = 0;
        switch (*p_++) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!CodeUnit(cp) || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!CodeUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                Utilities::AppendUtf8(static_cast<char32_t>(cp), doc_.chars);
                return true;
            }
            default: return false;
        }
        doc_.chars += plain;
        return true;
    }

    bool CodeUnit(std::uint32_t& cp) {
        if (end_ - p_ < 4) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = HexDigit(p_[i]);
            if (d < 0) return false;
            cp = cp * 16 + static_cast<std::uint32_t>(d);
        }
        p_ += 4;
        return true;
    }

    // One multi-byte UTF-8 character, as RFC 3629 allows it (no overlong forms, no surrogates,
    // nothing past U+10FFFF).
    bool Utf8Sequence() {
        const unsigned char c = static_cast<unsigned char>(*p_);
        int trailing = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            trailing = 1;
        else if (c == 0xE0)
            trailing = 2, lo = 0xA0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            trailing = 2;
        else if (c == 0xED)
            trailing = 2, hi = 0x9F;
        else if (c == 0xF0)
            trailing = 3, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            trailing = 3;
        else if (c == 0xF4)
            trailing = 3, hi = 0x8F;
        else
            return false;
        if (end_ - p_ <= trailing) return false;
        const auto at = [&](int i) { return static_cast<unsigned char>(p_[i]); };
        if (at(1) < lo || at(1) > hi) return false;
        for (int i = 2; i <= trailing; ++i)
            if (at(i) < 0x80 || at(i) > 0xBF) return false;
        doc_.chars.append(p_, static_cast<std::size_t>(trailing + 1));
        p_ += trailing + 1;
        return true;
    }

    bool Enter() { return ++depth_ <= JsonNode::kMaxDepth; }

    // The children gathered since `start` become consecutive nodes of the document.
    void Close(Node& out, std::size_t start) {
        out.begin = static_cast<std::uint32_t>(doc_.nodes.size());
        out.count = static_cast<std::uint32_t>(pending_.size() - start);
        doc_.nodes.insert(doc_.nodes.end(), pending_.begin() + static_cast<std::ptrdiff_t>(start), pending_.end());
        pending_.resize(start);
        --depth_;
    }

    bool Array(Node& out) {
        ++p_;
        out.kind = Kind::Array;
        if (!Enter()) return false;
        const std::size_t start = pending_.size();
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                Node item;
                if (!Value(item)) return false;
                pending_.push_back(item);
                SkipSpace();
                if (p_ == end_) return false;
                const char c = *p_++;
                if (c == ']') break;
                if (c != ',') return false;
            }
        }
        Close(out, start);
        return true;
    }

    bool Object(Node& out) {
        ++p_;
        out.kind = Kind::Object;
        if (!Enter()) return false;
        MemberIndex index(doc_.chars, pending_, pending_.size());
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                SkipSpace();
                if (p_ == end_ || *p_ != '"') return false;
                ++p_;
                std::uint32_t keyBegin = 0, keyLength = 0;
                if (!String(keyBegin, keyLength)) return false;
                // A repeated key takes the place of the first and keeps the last value. It is
                // noted as soon as it is read, whatever follows.
                const std::size_t slot = index.Find(keyBegin, keyLength);
                if (slot != MemberIndex::kNone && !repeatedKey_) repeatedKey_.emplace(doc_.chars, keyBegin, keyLength);
                SkipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                Node member;
                if (!Value(member)) return false;
                member.keyBegin = keyBegin;
                member.keyLength = keyLength;
                if (slot == MemberIndex::kNone)
                    index.Add(member);
                else
                    pending_[slot] = member;
                SkipSpace();
                if (p_ == end_) return false;
                const char c = *p_++;
                if (c == '}') break;
                if (c != ',') return false;
            }
        }
        Close(out, index.start);
        return true;
    }

    const char* p_;
    const char* end_;
    JsonNode::Document& doc_;
    std::optional<std::string>& repeatedKey_;
    // Children of the containers being read, innermost last: one vector per thread, kept between
    // parses (a parse never starts another), so that it grows only to the largest document read.
    static constexpr std::size_t kScratchKept = 1 << 14;
    static std::vector<Node>& Scratch() {
        thread_local std::vector<Node> scratch;
        return scratch;
    }
    std::vector<Node>& pending_;
    int depth_ = 0;
};

template <class Int>
Int Saturate(double value) {
    if (std::isnan(value)) return 0;
    // The bounds are exact powers of two, so these comparisons are exact in double.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hiExclusive = -lo;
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
        if (value > 0)
            return value < roundLimit ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
        return value > -roundLimit ? -std::numeric_limits<float>::max() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

NumberToken ReadNumber(std::string_view text) {
    NumberToken n;
    const char* start = text.data();
    const char* end = start + text.size();
    const char* q = start;
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const auto digits = [&] {
        while (q < end && isDigit(*q)) ++q;
    };
    if (q < end && *q == '-') ++q;
    if (q == end) return n;
    if (*q == '0')
        ++q;
    else if (isDigit(*q))
        digits();
    else
        return n;
    bool whole = true;
    if (q < end && *q == '.') {
        whole = false;
        ++q;
        if (q == end || !isDigit(*q)) return n;
        digits();
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        whole = false;
        ++q;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q == end || !isDigit(*q)) return n;
        digits();
    }
    if (whole) {
        if (*start == '-') {
            if (std::from_chars(start, q, n.signedValue).ec == std::errc()) {
                n.kind = NumberToken::Kind::Signed;
                n.length = static_cast<std::size_t>(q - start);
                return n;
            }
        } else if (std::from_chars(start, q, n.unsignedValue).ec == std::errc()) {
            n.kind = NumberToken::Kind::Unsigned;
            n.length = static_cast<std::size_t>(q - start);
            return n;
        }
    }
    // Whole numbers beyond 64 bits are doubles too.
    if (ReadReal(start, q, n.real)) n.length = static_cast<std::size_t>(q - start);
    return n;
}

namespace {
// The converter sees a plain decimal number (the grammar is checked by the callers). NaN when the
// text is not one; the signed infinity beyond the range.
double ConvertDecimal(const char* begin, const char* end) {
    static const double_conversion::StringToDoubleConverter converter(
        double_conversion::StringToDoubleConverter::NO_FLAGS, 0.0, std::numeric_limits<double>::quiet_NaN(), nullptr,
        nullptr);
    const std::ptrdiff_t length = end - begin;
    if (length <= 0 || length > std::numeric_limits<int>::max()) return std::numeric_limits<double>::quiet_NaN();
    int processed = 0;
    const double value = converter.StringToDouble(begin, static_cast<int>(length), &processed);
    return processed == length ? value : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

bool ReadReal(const char* begin, const char* end, double& value) {
    const double converted = ConvertDecimal(begin, end);
    if (!std::isfinite(converted)) return false;
    value = converted;
    return true;
}

double ReadOutOfRange(const char* begin, const char* end) {
    const double value = ConvertDecimal(begin, end);
    return std::isinf(value) ? value : 0;
}
}  // namespace Json

JsonReading JsonNode::ParseNotingRepeatedKeys(std::string_view text) {
    JsonReading reading;
    // Offsets into the document are 32 bits.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return reading;
    auto doc = std::make_shared<Document>();
    Parser parser(text, *doc, reading.repeatedKey);
    if (!parser.Document()) return reading;
    const Node* root = &doc->nodes.back();
    reading.root = JsonNode(std::move(doc), root);
    return reading;
}

std::optional<JsonNode> JsonNode::Parse(std::string_view text) { return ParseNotingRepeatedKeys(text).root; }

const JsonNode::Node* JsonNode::Children() const { return doc_->nodes.data() + node_->begin; }

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!node_ || node_->kind != Kind::Object) return {};
    // Linear, in document order; a repeated key is one member (its last value).
    const Node* members = Children();
    const char* chars = doc_->chars.data();
    for (std::uint32_t i = 0; i < node_->count; ++i) {
        const Node& m = members[i];
        if (m.keyLength == key.size() && std::memcmp(chars + m.keyBegin, key.data(), key.size()) == 0) return Child(&m);
    }
    return {};
}

JsonNode JsonNode::At(std::size_t index) const {
    if (!node_ || node_->kind != Kind::Array || index >= node_->count) return {};
    return Child(Children() + index);
}

std::pair<std::string_view, JsonNode> JsonNode::MemberAt(std::size_t index) const {
    if (!node_ || node_->kind != Kind::Object || index >= node_->count) return {std::string_view(), JsonNode()};
    const Node& m = Children()[index];
    return {std::string_view(doc_->chars.data() + m.keyBegin, m.keyLength), Child(&m)};
}

bool JsonNode::IsNull() const { return node_ && node_->kind == Kind::Null; }
bool JsonNode::IsObject() const { return node_ && node_->kind == Kind::Object; }
bool JsonNode::IsArray() const { return node_ && node_->kind == Kind::Array; }
bool JsonNode::IsString() const { return node_ && node_->kind == Kind::String; }
bool JsonNode::IsNumber() const {
    return node_ && (node_->kind == Kind::Int || node_->kind == Kind::UInt || node_->kind == Kind::Float);
}
bool JsonNode::IsBool() const { return node_ && node_->kind == Kind::Bool; }
bool JsonNode::IsInteger() const { return node_ && (node_->kind == Kind::Int || node_->kind == Kind::UInt); }
bool JsonNode::IsUnsigned() const { return node_ && node_->kind == Kind::UInt; }
bool JsonNode::HasKey(std::string_view key) const { return !(*this)[key].IsMissing(); }

std::size_t JsonNode::Count() const {
    if (!node_ || (node_->kind != Kind::Array && node_->kind != Kind::Object)) return 0;
    return node_->count;
}

std::string JsonNode::AsString() const {
    if (!node_) return {};
    switch (node_->kind) {
        case Kind::String: return std::string(doc_->chars.data() + node_->begin, node_->count);
        case Kind::Int:
        case Kind::UInt:
        case Kind::Float: return Utilities::FormatGeneral(AsDouble(), 15);
        case Kind::Bool: return node_->boolean ? "true" : "false";
        default: return {};
    }
}

double JsonNode::AsDouble() const {
    if (!node_) return 0;
    switch (node_->kind) {
        case Kind::Float: return node_->real;
        case Kind::Int: return static_cast<double>(node_->integer);
        case Kind::UInt: return static_cast<double>(node_->whole);
        case Kind::Bool: return node_->boolean ? 1.0 : 0.0;
        default: return 0;
    }
}

float JsonNode::AsFloat() const { return Json::ToFloat(AsDouble()); }
std::int32_t JsonNode::AsInt() const { return Json::ToInt32(AsDouble()); }
std::int64_t JsonNode::AsLong() const { return Json::ToInt64(AsDouble()); }

std::int64_t JsonNode::AsExactInt64() const {
    if (!node_) return 0;
    if (node_->kind == Kind::Int) return node_->integer;
    if (node_->kind == Kind::UInt)
        return node_->whole > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(node_->whole);
    return 0;
}

std::uint64_t JsonNode::AsExactUInt64() const { return node_ && node_->kind == Kind::UInt ? node_->whole : 0; }

bool JsonNode::AsBool() const {
    if (!node_) return false;
    if (node_->kind == Kind::Bool) return node_->boolean;
    if (IsNumber()) return AsDouble() != 0;
    return false;
}

}  // namespace Orvane
