#include "orvane/engine/Prefs.h"

#include <map>
#include <optional>

#include "orvane/engine/Files.h"
#include "orvane/engine/Json.h"
#include "orvane/engine/JsonWriter.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"

namespace Orvane::Prefs {
namespace {
std::optional<std::map<std::string, int>> g_values;

std::string PrefsPath() { return Files::DataFolder() + "/prefs.json"; }

std::map<std::string, int>& Values() {
    if (!g_values) {
        g_values.emplace();
        if (auto text = Platform::LoadPreferences(PrefsPath())) {
            const std::optional<JsonNode> doc = JsonNode::Parse(*text);
            if (doc && doc->IsObject()) {
                for (auto [k, v] : doc->Members())
                    if (v.IsInteger()) g_values->emplace(k, v.AsInt());
            } else {
                Log::Warning("Prefs", "Preferences file is unreadable; starting empty");
            }
        }
    }
    return *g_values;
}

void Store() {
    std::string text;
    {
        JsonTextWriter out(text);
        out.BeginObject();
        for (auto& [k, v] : Values()) {
            out.Key(k);
            out.Value(v);
        }
        out.EndObject();
    }
    if (!Platform::StorePreferences(PrefsPath(), text)) Log::Error("Prefs", "Could not write preferences");
}
}  // namespace

int GetInt(const std::string& key, int defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    return it == v.end() ? defaultValue : it->second;
}

// The file is written only when a value changes: setting what is already stored (a flag reset
// at every start) costs no write and no fsync.
void SetInt(const std::string& key, int value) {
    auto [it, added] = Values().try_emplace(key, value);
    if (!added && it->second == value) return;
    it->second = value;
    Store();
}

bool HasKey(const std::string& key) { return Values().count(key) > 0; }

void DeleteKey(const std::string& key) {
    if (Values().erase(key)) Store();
}

void Reload() { g_values.reset(); }

}  // namespace Orvane::Prefs
