// AudioSource in a headless engine stepped by its fixed frame time.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orvane/engine/Audio.h"
#include "orvane/engine/AudioSource.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

// Records what the sources ask of the device, with the engine time of each call.
class RecordingDevice final : public AudioDevice {
public:
    struct Call {
        std::string what;
        int voice;
        double time;
        float volume;
    };
    // Ignores the clip and the loop flag: a recorded voice plays until Stop is called, so these
    // tests see what the sources ask for and never a natural end.
    int Play(AudioClip&, bool, float volume) override {
        int id = next_++;
        calls.push_back({"play", id, Time::TimeSinceStart(), volume});
        playing_.insert(id);
        return id;
    }
    // Logs the call even for a voice that isn't playing, so a doubled or mistaken stop shows up in
    // the counts.
    void Stop(int voice) override {
        calls.push_back({"stop", voice, Time::TimeSinceStart(), 0});
        playing_.erase(voice);
    }
    bool IsPlaying(int voice) const override { return playing_.count(voice) > 0; }
    void SetVolume(int voice, float volume) override {
        calls.push_back({"volume", voice, Time::TimeSinceStart(), volume});
    }
    void Update(double) override {}

    // Returns copies in call order, so a result stays valid when calls is later cleared or grows.
    std::vector<Call> Of(const std::string& what) const {
        std::vector<Call> out;
        for (auto& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;

private:
    std::set<int> playing_;
    // Ids are never reused, not even after a stop, so a voice number in the log points to a single
    // Play.
    int next_ = 0;
};

EngineOptions Headless() {
    EngineOptions o;
    o.headless = true;
    // One folder per process: CTest runs each test in its own process, side by side.
    o.dataDir = (std::filesystem::temp_directory_path() / ("audio-source-test-" + std::to_string(::getpid()))).string();
    return o;
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : AudioSourceTest(true) {}
    // The recorder becomes current only after the first step and then takes the place of the
    // engine's own device; with recordCalls false that device stays in use.
    explicit AudioSourceTest(bool recordCalls) : record(recordCalls) {
        engine.Step();
        if (record) AudioDevice::SetCurrent(&recorder);
    }
    // Shutdown comes first, while the recorder is still current, because stopping the sources
    // calls into it. The pointer is cleared next, before the recorder is destroyed, and the folder
    // goes once the engine has finished with it.
    ~AudioSourceTest() override {
        engine.Shutdown();
        AudioDevice::SetCurrent(nullptr);
        std::filesystem::remove_all(engine.Options().dataDir);
    }
    // Steps frames until the engine clock reaches t.
    void StepTo(double t) {
        while (Time::TimeSinceStart() < t) engine.Step();
    }
    AudioSource& MakeSource(Object* parent = nullptr) {
        auto& s = engine.GetScene().CreateObject("sound", parent).AddComponent<AudioSource>();
        s.clip = oneSecond;
        return s;
    }

    bool record = true;
    RecordingDevice recorder;  // outlives the engine, whose shutdown stops the sources
    // Being declared after recorder, it is destroyed before it.
    Engine engine{Headless()};
    // 8000 zero samples at 8000 Hz: silence, since only the length of one second matters here.
    AudioClipPtr oneSecond = AudioClip::FromSamples(std::vector<std::int16_t>(8000), 1, 8000, "one-second");
};

TEST_F(AudioSourceTest, PlayDelayedStartsOnTheEngineClock) {
    AudioSource& s = MakeSource();
    double asked = Time::TimeSinceStart();
    s.PlayDelayed(0.5f);
    StepTo(asked + 0.4);
    EXPECT_TRUE(recorder.Of("play").empty());
    EXPECT_TRUE(s.IsPlaying());  // waiting counts as playing, so nobody cleans it up meanwhile
    StepTo(asked + 1.0);
    auto plays = recorder.Of("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_GE(plays[0].time, asked + 0.5);
    // Play can only happen on a frame, so it may come up to one frame after the 0.5 s mark; 1e-9
    // absorbs rounding in the summed clock.
    EXPECT_LT(plays[0].time, asked + 0.5 + engine.Options().fixedFrameTime + 1e-9);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioSourceTest, StopsItsVoiceWhenDestroyedOrDisabled) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> act;
    };
    // Each entry is a different way for a source to go quiet, on the component, its object or the
    // parent, and each must lead to exactly one stop.
    std::vector<Case> cases = {
        {"object destroyed", [](AudioSource& s) { s.GetObject().Destroy(); }},
        {"component destroyed", [](AudioSource& s) { DestroyComponent(s); }},
        {"parent destroyed", [](AudioSource& s) { s.GetObject().Parent()->Destroy(); }},
        {"object deactivated", [](AudioSource& s) { s.GetObject().SetActive(false); }},
        {"parent deactivated", [](AudioSource& s) { s.GetObject().Parent()->SetActive(false); }},
        {"component disabled", [](AudioSource& s) { s.SetEnabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is shared by all cases, so earlier calls would spoil the counts of one.
        recorder.calls.clear();
        Object& parent = engine.GetScene().CreateObject("parent");
        AudioSource& s = MakeSource(&parent);
        s.loop = true;
        s.Play();
        ASSERT_EQ(recorder.Of("play").size(), 1u);
        // Read before act, which may destroy the source; from then on only the recorder is asked
        // and s is not touched.
        int voice = recorder.Of("play")[0].voice;
        c.act(s);
        engine.Step();
        auto stops = recorder.Of("stop");
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].voice, voice);
        EXPECT_FALSE(recorder.IsPlaying(voice));
        // Only "parent destroyed" removes the parent itself. It has to be gone before the next
        // round creates another object of that name.
        if (Object* left = engine.GetScene().Find("parent")) left->Destroy();  // the cases that kept it
        engine.Step();
        ASSERT_EQ(engine.GetScene().Find("parent"), nullptr);
    }
}

TEST_F(AudioSourceTest, DestroyedBeforeTheDelayNeverPlays) {
    AudioSource& s = MakeSource();
    double asked = Time::TimeSinceStart();
    s.PlayDelayed(0.5f);
    StepTo(asked + 0.1);
    s.GetObject().Destroy();
    // Runs well past the due time of 0.5 s, so a delayed start that outlived its source would be
    // recorded.
    StepTo(asked + 1.0);
    EXPECT_TRUE(recorder.Of("play").empty());
}

TEST_F(AudioSourceTest, VolumeChangesReachThePlayingVoice) {
    AudioSource& s = MakeSource();
    s.volume = 0.5f;
    s.Play();
    EXPECT_EQ(recorder.Of("play").at(0).volume, 0.5f);
    s.volume = 0.25f;
    engine.Step();
    // The second step has no new volume to report; the count of one below shows the value is sent
    // on change, not every frame.
    engine.Step();
    auto changes = recorder.Of("volume");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].volume, 0.25f);
}

TEST_F(AudioSourceTest, ACopyOfAPlayingSourceOwnsNoVoice) {
    AudioSource& original = MakeSource();
    original.loop = true;
    original.Play();
    AudioSource& copy = engine.GetScene().Instantiate(original);
    EXPECT_EQ(copy.clip, original.clip);
    EXPECT_TRUE(copy.loop);
    EXPECT_FALSE(copy.IsPlaying());
    copy.GetObject().Destroy();
    engine.Step();
    // If the copy had taken over the voice id, destroying it would have stopped the original's
    // sound.
    EXPECT_TRUE(recorder.Of("stop").empty());
    EXPECT_TRUE(original.IsPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarns) {
    CaptureSink capture;
    AudioSource& s = MakeSource();
    s.clip = nullptr;
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    // Covers every kind of call: without a clip the device isn't contacted at all.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
}

// The engine's own headless device: a one-shot ends after the clip's length, a loop does not.
class AudioSourceSilentDeviceTest : public AudioSourceTest {
protected:
    // Passing false leaves the recorder unused, so the voices here really end with the clock.
    AudioSourceSilentDeviceTest() : AudioSourceTest(false) {}
};

TEST_F(AudioSourceSilentDeviceTest, OneShotEndsAfterTheClipLoopsUntilStopped) {
    AudioSource& once = MakeSource();
    AudioSource& looping = MakeSource();
    looping.loop = true;
    double started = Time::TimeSinceStart();
    once.Play();
    looping.Play();
    // The checks at 0.9 and 1.1 s stand clear of the one-second end, so the frame on which the
    // voice stops doesn't matter.
    StepTo(started + 0.9);
    EXPECT_TRUE(once.IsPlaying());
    StepTo(started + 1.1);
    EXPECT_FALSE(once.IsPlaying());
    StepTo(started + 5.0);
    EXPECT_TRUE(looping.IsPlaying());
    looping.Stop();
    // No step in between: Stop takes effect at once.
    EXPECT_FALSE(looping.IsPlaying());
}

}  // namespace
}  // namespace Orvane
