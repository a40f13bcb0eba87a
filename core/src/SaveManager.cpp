#include "orvane/core/SaveManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orvane/core/Utilities.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Log.h"

namespace Orvane {

namespace {
constexpr const char* kTag = "SaveManager";
}

ISaveable::~ISaveable() {
    if (*registeredWith_) (*registeredWith_)->Unregister(*this);
}

SaveManager::~SaveManager() {
    for (ISaveable* s : state_->saveables) *s->registeredWith_ = nullptr;
}

void SaveManager::Register(ISaveable& saveable) {
    if (*saveable.registeredWith_ && *saveable.registeredWith_ != this) (*saveable.registeredWith_)->Unregister(saveable);
    *saveable.registeredWith_ = this;
    state_->saveables.push_back(&saveable);
}

void SaveManager::Unregister(ISaveable& saveable) {
    std::erase(state_->saveables, &saveable);
    *saveable.registeredWith_ = nullptr;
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

// The scrambled UTF-8 of one code point: its UTF-16 units XORed with the mask. At most 6 bytes.
char* ScrambleCodePoint(char32_t cp, char32_t mask, char* o) {
    if (cp < 0x10000) {
        char32_t u = cp ^ mask;
        return PutUtf8(IsSurrogate(u) ? 0xFFFD : u, o);  // only with a key that breaks the rule
    }
    char32_t v = cp - 0x10000;
    char32_t hi = (0xD800 + (v >> 10)) ^ mask, lo = (0xDC00 + (v & 0x3FF)) ^ mask;
    if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF)
        return PutUtf8(0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00), o);
    o = PutUtf8(IsSurrogate(hi) ? 0xFFFD : hi, o);
    return PutUtf8(IsSurrogate(lo) ? 0xFFFD : lo, o);
}

// The scramble into a new string, for text whose bytes do not map one to one (invalid UTF-8, or a
// key that moves characters across UTF-8 lengths). No input byte grows to more than three output
// bytes (an invalid byte becomes U+FFFD; four bytes give at most two three-byte units).
std::string ScrambleCopy(std::string_view text, char32_t mask) {
    std::string out;
    out.resize(text.size() * 3);
    char* o = out.data();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        char32_t cp = Utilities::detail::DecodeUtf8(text, i, length);
        i += length;
        o = ScrambleCodePoint(cp, mask, o);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

// Splits the root object of a parsed text into its members: each name (unescaped) and the exact
// text of its value. A repeated name keeps its first place and its last value, as the reader does.
std::vector<std::pair<std::string, std::string>> RootMembers(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> members;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    };
    auto skipString = [&] {  // at the opening quote
        for (++i; i < n && text[i] != '"'; ++i)
            if (text[i] == '\\') ++i;
        ++i;
    };
    auto skipValue = [&] {
        if (text[i] == '"') return skipString();
        int depth = 0;
        for (; i < n; ++i) {
            char c = text[i];
            if (c == '"') {
                skipString();
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) return;
                if (--depth == 0) {
                    ++i;
                    return;
                }
            } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
                return;
            }
        }
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // a byte order mark, which the reader skips too
    skipSpace();
    if (i >= n || text[i] != '{') return {};
    ++i;
    while (true) {
        skipSpace();
        if (i >= n || text[i] != '"') break;
        const std::size_t keyStart = i;
        skipString();
        if (i > n) return {};
        std::string_view token = text.substr(keyStart, i - keyStart);
        std::string name;
        if (token.find('\\') == std::string_view::npos) {
            name = token.substr(1, token.size() - 2);
        } else {
            std::optional<JsonNode> decoded = JsonNode::Parse(token);
            if (!decoded) return {};
            name = decoded->AsString();
        }
        skipSpace();
        if (i >= n || text[i] != ':') return {};
        ++i;
        skipSpace();
        if (i >= n) return {};
        const std::size_t valueStart = i;
        skipValue();
        if (i > n) return {};
        std::string value(text.substr(valueStart, i - valueStart));
        auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
        if (same != members.end())
            same->second = std::move(value);
        else
            members.emplace_back(std::move(name), std::move(value));
        skipSpace();
        if (i < n && text[i] == ',') {
            ++i;
            continue;
        }
        break;
    }
    return members;
}
}  // namespace

void SaveManager::EncryptDecryptInPlace(std::string& text, std::int32_t key) {
    const char32_t mask = static_cast<std::uint32_t>(key) & 0xFFFFu;
    if (mask >= 0x80) {
        // Such a key moves characters across UTF-8 lengths (and breaks the surrogate rule).
        text = ScrambleCopy(text, mask);
        return;
    }
    // Below 0x80 the XOR changes only the low 7 bits of each code unit, so every character keeps
    // its UTF-8 length and the bytes can be replaced where they are. ASCII, nearly all of a save
    // text, is XORed eight bytes at a time.
    const std::uint64_t wordMask = 0x0101010101010101ull * mask;
    char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            word ^= wordMask;
            std::memcpy(p + i, &word, 8);
        }
        if (i >= n) break;
        auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x80) {
            p[i] = static_cast<char>(c ^ mask);
            ++i;
            continue;
        }
        std::size_t length = 1;
        char32_t cp = Utilities::detail::DecodeUtf8(text, i, length);
        char units[8];
        const char* end = ScrambleCodePoint(cp, mask, units);
        if (static_cast<std::size_t>(end - units) != length) {
            // Invalid UTF-8 here: a replacement character is longer than the bytes it stands for.
            text.replace(i, std::string::npos, ScrambleCopy(std::string_view(text).substr(i), mask));
            return;
        }
        std::memcpy(p + i, units, length);
        i += length;
    }
}

std::string SaveManager::EncryptDecrypt(std::string_view inText, std::int32_t key) {
    std::string out(inText);
    EncryptDecryptInPlace(out, key);
    return out;
}

void SaveManager::ReadFile() {
    if (state_->loadedSave || state_->unreadable) return;
    const std::string path = SaveFilePath();
    if (!Files::Exists(path)) return;  // first run; looked for again next time
    std::optional<std::string> raw = Files::ReadAllText(path);
    if (!raw) {
        Log::Error(kTag, "Save file could not be read: " + path);
        state_->unreadable = true;
        return;
    }
    const std::string text = EncryptDecrypt(*raw, key);
    state_->loadedSave = JsonNode::Parse(text);
    if (state_->loadedSave && state_->loadedSave->IsObject()) {
        // Once this run has written, its own parts are newer than the file's.
        if (!state_->wroteThisRun) {
            state_->keptParts = RootMembers(text);
            if (state_->keptParts.size() != state_->loadedSave->Count())
                Log::Warning(kTag, "Only " + std::to_string(state_->keptParts.size()) + " of " +
                             std::to_string(state_->loadedSave->Count()) + " parts of the save file could be kept");
        }
        return;
    }
    state_->loadedSave.reset();
    state_->unreadable = true;
    // The next write replaces the file; keep the damaged one so that it is never silently lost.
    const std::string kept = path + ".corrupt";
    if (Files::ReplaceAtomically(kept, *raw))
        Log::Warning(kTag, "Save file does not parse; kept as " + kept);
    else
        Log::Error(kTag, "Save file does not parse and could not be kept as " + kept);
}

std::optional<JsonNode> SaveManager::LoadSave(const ISaveable& saveable) { return LoadSave(saveable.SaveId()); }

std::optional<JsonNode> SaveManager::LoadSave(std::string_view saveId) {
    ReadFile();
    if (!state_->loadedSave) return std::nullopt;
    JsonNode part = (*state_->loadedSave)[saveId];
    if (part.IsMissing()) return std::nullopt;
    return part;
}

void SaveManager::KeepPart(std::string_view saveId, std::string_view text) {
    for (auto& [id, kept] : state_->keptParts) {
        if (id == saveId) {
            kept.assign(text);
            return;
        }
    }
    state_->keptParts.emplace_back(std::string(saveId), std::string(text));
}

void SaveManager::ComposeText(bool commit, std::string& out) {
    // The parts of participants missing from this run come from the file, unless it was written since.
    if (!state_->wroteThisRun) ReadFile();
    const std::vector<ISaveable*>& saveables = state_->saveables;
    std::vector<std::string> ids;
    ids.reserve(saveables.size());
    for (ISaveable* s : saveables) ids.push_back(s->SaveId());

    out.clear();
    struct Span {
        std::size_t id, begin, end;
    };
    std::vector<Span> fresh;
    fresh.reserve(saveables.size());
    out += '{';
    for (std::size_t i = 0; i < saveables.size(); ++i) {
        // A repeated save id keeps its first place and its last participant's part.
        if (std::find(ids.begin(), ids.end(), ids[i]) - ids.begin() != static_cast<std::ptrdiff_t>(i)) continue;
        const std::size_t last = ids.size() - 1 - static_cast<std::size_t>(std::find(ids.rbegin(), ids.rend(), ids[i]) - ids.rbegin());
        if (out.size() > 1) out += ',';
        Utilities::AppendJsonQuoted(ids[i], out);
        out += ':';
        const std::size_t begin = out.size();
        {
            JsonTextWriter writer(out);
            saveables[last]->WriteSave(writer);
        }
        fresh.push_back({i, begin, out.size()});
    }
    for (const auto& [id, text] : state_->keptParts) {
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        if (out.size() > 1) out += ',';
        Utilities::AppendJsonQuoted(id, out);
        out += ':';
        out += text;
    }
    out += '}';
    if (commit) {
        for (const Span& f : fresh) KeepPart(ids[f.id], std::string_view(out).substr(f.begin, f.end - f.begin));
        state_->wroteThisRun = true;
    }
}

std::string SaveManager::BuildSaveText() {
    std::string text;
    ComposeText(false, text);
    return text;
}

bool SaveManager::Save() {
    // The text of the last save stays allocated: the next one is about as long and is written
    // into the same memory instead of fresh pages.
    std::string& text = state_->text;
    ComposeText(true, text);
    EncryptDecryptInPlace(text, key);
    const std::string path = SaveFilePath();
    Files::CreateDirectories(Files::DataFolder());
    if (!Files::ReplaceAtomically(path, text)) {
        Log::Error(kTag, "Save file could not be written, the previous one is kept: " + path);
        return false;
    }
    return true;
}

void SaveManager::Start() {
    Log::Info("Save file path: " + SaveFilePath());
    // Writes cut short by a kill leave their temporaries behind; nothing else tidies them.
    Files::RemoveStaleTemporaries(SaveFilePath());
}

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
