/*
 * Keeps integer preferences in a map that is loaded on first use and written back whole whenever a
 * value changes. All access goes through Values(), which loads when g_values is empty; Reload
 * empties it so that the next access reads again.
 */
#include "orvane/engine/Prefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Platform.h"

namespace Orvane::Prefs {
namespace {
std::optional<std::map<std::string, int>> g_values;

std::string PrefsPath() { return Files::DataFolder() + "/prefs.json"; }

std::map<std::string, int>& Values() {
    if (!g_values) {
        // Filled before loading, so a failed read leaves an empty map and isn't tried again on
        // every access.
        g_values.emplace();
        if (auto text = Platform::LoadPreferences(PrefsPath())) {
            // With exceptions switched off, malformed text yields a discarded value, which fails
            // the is_object test below.
            auto doc = nlohmann::json::parse(*text, nullptr, false);
            if (doc.is_object()) {
                for (auto& [k, v] : doc.items())
                    if (v.is_number_integer()) g_values->emplace(k, v.get<int>());
            } else {
                Log::Warning("Prefs", "Preferences file is unreadable; starting empty");
            }
        }
    }
    return *g_values;
}

void Store() {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : Values()) doc[k] = v;
    // A failed write is only logged; the new value stays in memory until Reload.
    if (!Platform::StorePreferences(PrefsPath(), doc.dump())) Log::Error("Prefs", "Could not write preferences");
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
    // Erasing a key that isn't stored returns 0 and costs no write.
    if (Values().erase(key)) Store();
}

void Reload() { g_values.reset(); }

}  // namespace Orvane::Prefs
