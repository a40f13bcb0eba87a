#pragma once
// The common part of the settings files' readers: one JSON object read key by key. Every read names
// its key; the first failure stops the reading; keys no read asked for become warnings. Messages
// name the file and the key's path from the file's root:
//   settings.json: "gameArea.polygonsInRow" must be at least 1
//   settings.json: unknown key "gameArea.hintCost" is ignored
// The readers of each file add their typed reads on top (Find, then Fail on a wrong value).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvane/engine/Json.h"

namespace Orvane {

class JsonObjectReader {
public:
    // `path` is the object's own path ("" for the root); `error` must be empty and gets the first
    // failure; warnings are added to `warnings` by WarnUnknown.
    JsonObjectReader(JsonNode object, std::string file, std::string path, std::string& error,
                     std::vector<std::string>& warnings);

    bool Ok() const { return error_.empty(); }
    bool Has(std::string_view key) const { return object_.HasKey(key); }

    // The member under `key`, noted as read; nothing when there is none or a read has failed.
    std::optional<JsonNode> Find(const char* key);
    // `file: "path.key" must be <expected>`, unless a read failed before.
    void Fail(const char* key, std::string_view expected) { FailAs(key, "must be " + std::string(expected)); }
    // `file: "path.key" <what>`, unless a read failed before.
    void FailAs(const char* key, std::string_view what);
    // A warning for each member that no read asked for.
    void WarnUnknown();

    // The reader of the member `key`, an object, sharing this one's error and warnings.
    JsonObjectReader Inner(const JsonNode& object, const char* key) const;
    std::string Path(std::string_view key) const;

private:
    JsonNode object_;
    std::string file_, path_;
    std::string& error_;
    std::vector<std::string>& warnings_;
    std::vector<std::string> read_;
};

}  // namespace Orvane
