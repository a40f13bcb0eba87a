#pragma once
// Integer key-value preferences kept in the data folder ("prefs.json"), written on every change.

#include <string>

namespace Orvane::Prefs {

int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
// Forgets what was loaded, so the next read loads the file of the current data folder again.
void Reload();

}  // namespace Orvane::Prefs
