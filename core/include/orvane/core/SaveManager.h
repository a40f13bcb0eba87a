#pragma once
// The save file: one scrambled JSON object holding every participant's part under its save id.
// Participants register while they wake and load their part right after; the file is written at
// every pause, when the manager is destroyed, and at the end of a frame in which a participant
// asked for it (RequestSave) or whose deadline for waiting changes came (RequestSaveWithin).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvane/core/Json.h"
#include "orvane/core/JsonWriter.h"
#include "orvane/core/SingletonComponent.h"
#include "orvane/engine/NotCopied.h"

namespace Orvane {

class SaveManager;
class SaveWriter;

class ISaveable {
public:
    virtual ~ISaveable();
    // The participant's key in the save file; unique and constant.
    virtual std::string SaveId() const = 0;
    // The participant's state; called only while the file is written.
    virtual WriteMap Save() = 0;
    // The same state written straight as text (exactly ConvertToJsonString(Save())). The file is
    // written through this; a participant with large state writes it here without building the map.
    virtual void WriteSave(JsonTextWriter& out) { out.Value(Save()); }

protected:
    ISaveable() = default;

private:
    friend class SaveManager;
    class SaveWriter;
    // Set while registered, so that a participant that goes away before the manager is dropped
    // from the list instead of being asked for its state afterwards. A copy is registered nowhere.
    NotCopied<SaveManager*> registeredWith_;
};

class SaveManager : public SingletonComponent<SaveManager> {
    ORVANE_COMPONENT(SaveManager)
public:
    // The scramble key. Only its low 16 bits are used. They are below 0x80, so XOR changes only the
    // low 7 bits of a code unit: surrogates stay surrogates of the same half, every other unit stays
    // outside the surrogate range, and no character changes its UTF-8 length. Any valid text
    // therefore scrambles to valid text of the same size that UTF-8 carries unchanged, pairs for
    // characters outside the Basic Multilingual Plane included.
    static constexpr std::int32_t kDefaultKey = 0x6B;
    std::int32_t key = kDefaultKey;

    SaveManager() = default;
    ~SaveManager() override;

    void Register(ISaveable& saveable);
    std::optional<JsonNode> LoadSave(const ISaveable& saveable);
    std::optional<JsonNode> LoadSave(std::string_view saveId);

    // Collects every participant's part, scrambles the text and replaces the file atomically.
    // A part whose participant is not registered (gone, or not part of this run) is written back
    // with the values last read or written, so no progress is lost for want of its owner.
    // False (with an error line, the previous file kept) when the file cannot be written. Waits
    // for a write under way on the writing thread first, so the newest text is the last written.
    bool Save();
    // The unscrambled text Save() would write.
    std::string BuildSaveText();

    // Progress a kill must not lose (a completed level, a purchase, a reward): written durably at
    // the end of this frame, once however many ask.
    void RequestSave();
    // Changes that may wait for the next natural save point (pieces moved): written after the
    // first frame at least `seconds` after the oldest unsaved one, unless a save comes sooner. The
    // frame only collects the text; the scramble and the durable replace (a few milliseconds,
    // mostly the disk's flush) run on a writing thread.
    void RequestSaveWithin(double seconds);
    bool SavePending() const { return state_->saveDue.has_value(); }
    // Returns once the writing thread has written every text handed to it.
    void WaitForWrites();

    // The file could not be read and was kept under this name (empty when it was not): a copy per
    // damaged file, never replacing an earlier one.
    const std::string& KeptCorruptCopy() const { return state_->keptCopy; }
    // True once per kept copy: whoever tells the player takes it.
    bool TakeCorruptCopyNotice();

    static std::string SaveFilePath();
    static std::string ConvertToJsonString(const WriteValue& data) { return Utilities::ConvertToJsonString(data); }
    static std::string ConvertToJsonString(const WriteMap& data) { return Utilities::ConvertToJsonString(data); }
    // XOR of every UTF-16 code unit with the key's low 16 bits; its own inverse.
    static std::string EncryptDecrypt(std::string_view inText, std::int32_t key);
    // The same, over the text in place; no allocation while every character keeps its UTF-8 length
    // (always so for valid text and a key below 0x80).
    static void EncryptDecryptInPlace(std::string& text, std::int32_t key);

    std::size_t SaveableCount() const { return state_->saveables.size(); }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    friend class ISaveable;
    void Unregister(ISaveable& saveable);
    void ReadFile();
    // The save text into out; with commit, the participants' fresh parts become the kept ones.
    void ComposeText(bool commit, std::string& out);
    void KeepPart(std::string_view saveId, std::string_view text);
    void KeepCorruptCopy(const std::string& path, const std::string& raw);
    SaveWriter& Writer();

    // Run-time state: a copy of the manager has no participants and has read nothing.
    struct State {
        std::vector<ISaveable*> saveables;
        std::optional<JsonNode> loadedSave;
        bool unreadable = false;  // read once and did not parse: not read again this run
        // Every part last read from the file or written to it, as JSON text, by save id.
        std::vector<std::pair<std::string, std::string>> keptParts;
        bool wroteThisRun = false;      // keptParts is newer than the file's parts
        std::string text;               // the last text written, kept for its memory
        std::optional<double> saveDue;  // frame time by which a requested save is written
        bool saveUrgent = false;        // ... and on the frame, not on the writing thread
        std::string keptCopy;
        bool copyNoticeTaken = false;
        std::shared_ptr<SaveWriter> writer;  // made on the first requested save
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
