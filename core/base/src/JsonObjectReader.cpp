/*
 * Looks up the keys of one JSON object while remembering every name asked for, so that
 * WarnUnknown, called after the last Find, can report the rest; readers of inner objects share the
 * same error and warning list.
 */
#include "orvane/core/JsonObjectReader.h"

#include <algorithm>
#include <utility>

namespace Orvane {

JsonObjectReader::JsonObjectReader(JsonNode object, std::string file, std::string path, std::string& error,
                                   std::vector<std::string>& warnings)
    : object_(std::move(object)), file_(std::move(file)), path_(std::move(path)), error_(error), warnings_(warnings) {}

std::optional<JsonNode> JsonObjectReader::Find(const char* key) {
    // Noted even when the key is absent or an error already stands, so that WarnUnknown reports
    // only names nobody asked for.
    read_.emplace_back(key);
    if (!Ok() || !object_.HasKey(key)) return std::nullopt;
    return object_[key];
}

void JsonObjectReader::FailAs(const char* key, std::string_view what) {
    if (Ok()) error_ = file_ + ": \"" + Path(key) + "\" " + std::string(what);
}

void JsonObjectReader::WarnUnknown() {
    for (auto [key, value] : object_.Members()) {
        if (std::find(read_.begin(), read_.end(), key) == read_.end())
            warnings_.push_back(file_ + ": unknown key \"" + Path(key) + "\" is ignored");
    }
}

JsonObjectReader JsonObjectReader::Inner(const JsonNode& object, const char* key) const {
    return JsonObjectReader(object, file_, Path(key), error_, warnings_);
}

// The dotted path for messages: "b" inside "a" gives a.b.
std::string JsonObjectReader::Path(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

}  // namespace Orvane
