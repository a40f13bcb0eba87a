#include "orvane/core/SaveManager.h"

#include <algorithm>

#include "orvane/core/Utilities.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane {

ISaveable::~ISaveable() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}

SaveManager::~SaveManager() {
    for (ISaveable* s : saveables_) s->registeredWith_ = nullptr;
}

void SaveManager::Register(ISaveable& saveable) {
    if (saveable.registeredWith_ && saveable.registeredWith_ != this) saveable.registeredWith_->Unregister(saveable);
    saveable.registeredWith_ = this;
    saveables_.push_back(&saveable);
}

void SaveManager::Unregister(ISaveable& saveable) {
    std::erase(saveables_, &saveable);
    saveable.registeredWith_ = nullptr;
}

std::string SaveManager::SaveFilePath() { return Files::DataFolder() + "/save.txt"; }

namespace {
char* PutUtf8(char32_t cp, char* o) {
    if (cp < 0x80) {
        *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<char>(0xC0 | (cp >> 6));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (cp >> 12));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (cp >> 18));
        *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}
bool IsSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
}  // namespace

std::string SaveManager::EncryptDecrypt(std::string_view inText, std::int32_t key) {
    // One pass: each code point's UTF-16 units are XORed and the result encoded straight back.
    // No input byte grows to more than three output bytes (an invalid byte becomes U+FFFD).
    const char32_t mask = static_cast<std::uint32_t>(key) & 0xFFFFu;
    std::string out;
    out.resize(inText.size() * 3);
    char* o = out.data();
    std::size_t i = 0;
    while (i < inText.size()) {
        auto c = static_cast<unsigned char>(inText[i]);
        char32_t cp;
        if (c < 0x80) {
            cp = c;
            ++i;
        } else {
            std::size_t length = 1;
            cp = Utilities::Detail::DecodeUtf8(inText, i, length);
            i += length;
        }
        if (cp < 0x10000) {
            char32_t u = cp ^ mask;
            o = PutUtf8(IsSurrogate(u) ? 0xFFFD : u, o);  // only with a key that breaks the rule
        } else {
            char32_t v = cp - 0x10000;
            char32_t hi = (0xD800 + (v >> 10)) ^ mask, lo = (0xDC00 + (v & 0x3FF)) ^ mask;
            if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) {
                o = PutUtf8(0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00), o);
            } else {
                o = PutUtf8(IsSurrogate(hi) ? 0xFFFD : hi, o);
                o = PutUtf8(IsSurrogate(lo) ? 0xFFFD : lo, o);
            }
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

void SaveManager::ReadFile() {
    if (loadedSave_ || unreadable_) return;
    const std::string path = SaveFilePath();
    if (!Files::Exists(path)) return;  // first run; looked for again next time
    std::optional<std::string> raw = Files::ReadAllText(path);
    if (!raw) {
        Log::Error("[SaveManager] Save file could not be read: " + path);
        unreadable_ = true;
        return;
    }
    loadedSave_ = JsonNode::Parse(EncryptDecrypt(*raw, key));
    if (loadedSave_ && loadedSave_->IsObject()) return;
    loadedSave_.reset();
    unreadable_ = true;
    // The next write replaces the file; keep the damaged one so that it is never silently lost.
    const std::string kept = path + ".corrupt";
    if (Files::ReplaceAtomically(kept, *raw))
        Log::Warning("[SaveManager] Save file does not parse; kept as " + kept);
    else
        Log::Error("[SaveManager] Save file does not parse and could not be kept as " + kept);
}

std::optional<JsonNode> SaveManager::LoadSave(const ISaveable& saveable) { return LoadSave(saveable.SaveId()); }

std::optional<JsonNode> SaveManager::LoadSave(std::string_view saveId) {
    ReadFile();
    if (!loadedSave_) return std::nullopt;
    JsonNode part = (*loadedSave_)[saveId];
    if (part.IsMissing()) return std::nullopt;
    return part;
}

std::string SaveManager::BuildSaveText() {
    WriteMap all;
    for (ISaveable* s : saveables_) all.Set(s->SaveId(), s->Save());
    return ConvertToJsonString(all);
}

bool SaveManager::Save() {
    std::string text = EncryptDecrypt(BuildSaveText(), key);
    const std::string path = SaveFilePath();
    Files::CreateDirectories(Files::DataFolder());
    if (!Files::ReplaceAtomically(path, text)) {
        Log::Error("[SaveManager] Save file could not be written, the previous one is kept: " + path);
        return false;
    }
    return true;
}

void SaveManager::Start() { Log::Info("Save file path: " + SaveFilePath()); }

// Only the registered instance writes: a duplicate manager has no participants and would
// replace the save with an empty one.
void SaveManager::OnApplicationPause(bool paused) {
    if (paused && IsInstance()) Save();
}

void SaveManager::OnDestroy() {
    if (IsInstance()) Save();
    SingletonComponent<SaveManager>::OnDestroy();
}

}  // namespace Orvane
