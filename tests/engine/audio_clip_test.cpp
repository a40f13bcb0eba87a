// Clips decoded without a device, the silent device on a manual clock, and the mixer device on
// SDL's dummy driver.

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orvane/engine/Audio.h"
#include "orvane/engine/Log.h"

namespace Orvane {
namespace {

// Sample i is (i * 997) % 20000 - 10000, so the pattern starts -10000, -9003, -8006 and wraps at i
// = 21, where 20937 becomes 937 and gives -9063. Values stay within -10000 to 9999. The pattern
// depends on the index alone, so a shorter tone is always a prefix of a longer one, which the
// padding and cutting checks rely on.
std::vector<std::int16_t> Tone(int frames, int channels) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>((static_cast<int>(i) * 997) % 20000 - 10000);
    return s;
}

// Emits the low byte first by shifting, so the result doesn't depend on the host's byte order:
// 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// A PCM WAV file: RIFF header, "fmt " chunk, "data" chunk.
std::string Wav(const std::string& samples, int channels, int rate, int bits) {
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk with its
    // header and 8 for the data header make 36, plus the samples.
    Put32(w, static_cast<std::uint32_t>(36 + samples.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, 1);  // PCM
    Put16(w, static_cast<std::uint16_t>(channels));
    Put32(w, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: mono 16-bit at 22050 Hz gives 44100 and 2.
    Put32(w, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(w, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(w, static_cast<std::uint16_t>(bits));
    w += "data";
    Put32(w, static_cast<std::uint32_t>(samples.size()));
    return w + samples;
}

// The cast to unsigned keeps the two's complement bits, so -10000 is written as 0xD8F0, bytes F0
// D8.
std::string LittleEndian(const std::vector<std::int16_t>& s) {
    std::string out;
    for (std::int16_t v : s) Put16(out, static_cast<std::uint16_t>(v));
    return out;
}

// Gives each test its own folder, made on the first Write and removed with the fixture. The
// destructor also runs after a failed ASSERT, and remove_all accepts a folder that was never
// created.
class TempFiles : public ::testing::Test {
protected:
    ~TempFiles() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(dir_);
        auto path = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can open the returned path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    // The process id keeps parallel runs apart and the test name keeps tests within one run apart.
    // current_test_info() is set here because gtest builds the fixture while its test is the
    // current one.
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("audio-test-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST(AudioClip, FromSamplesLength) {
    struct Case {
        int frames, channels, rate;
        double seconds;
    };
    // Length is frames divided by rate, whatever the channel count: 11025 stereo frames at 44100
    // Hz last 0.25 s. Zero frames still give a clip, with length 0, not a null pointer.
    for (Case c :
         {Case{44100, 1, 44100, 1.0}, Case{22050, 2, 22050, 1.0}, Case{11025, 2, 44100, 0.25}, Case{0, 1, 8000, 0.0}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.channels) + " channels");
        auto clip = AudioClip::FromSamples(Tone(c.frames, c.channels), c.channels, c.rate, "tone");
        ASSERT_TRUE(clip);
        EXPECT_DOUBLE_EQ(clip->LengthSeconds(), c.seconds);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Name(), "tone");
    }
}

TEST(AudioClip, FromSamplesRejectsShapesThatAreNotAudio) {
    CaptureSink capture;
    EXPECT_FALSE(AudioClip::FromSamples(Tone(10, 1), 3, 44100));
    EXPECT_FALSE(AudioClip::FromSamples(Tone(10, 1), 0, 44100));
    EXPECT_FALSE(AudioClip::FromSamples(Tone(10, 1), 1, 0));
    EXPECT_FALSE(AudioClip::FromSamples(Tone(5, 1), 2, 44100));  // half a stereo frame left over
    // One error for each of the four refusals, so a null result never comes without a message.
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 4u);
}

// A clip made on first use: the generator runs once, whoever asks first (two threads here), and
// not for the length or for a device that only needs the length.
TEST(AudioClip, GeneratedClipIsMadeOnceAndOnlyWhenItsSamplesAreNeeded) {
    // Atomic because either of the two threads below may be the one that runs the generator.
    std::atomic<int> runs{0};
    auto clip = AudioClip::FromGenerator(11025, 2, 22050, "lazy", [&runs] {
        ++runs;
        return Tone(11025, 2);
    });
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Name(), "lazy");
    EXPECT_EQ(clip->DeviceChunk(), nullptr);  // no mixer device open
    auto silent = CreateSilentAudioDevice();
    int voice = silent->Play(*clip, false, 1);
    // The voice started with the clock still at 0 and the clip lasts 11025 / 22050 = 0.5 s, so it
    // plays at 0.25 and has ended at exactly 0.5.
    silent->Update(0.25);
    EXPECT_TRUE(silent->IsPlaying(voice));
    silent->Update(0.5);
    EXPECT_FALSE(silent->IsPlaying(voice));
    // A whole silent playback has passed and the generator still hasn't run: length, channels and
    // name come from the arguments of FromGenerator.
    EXPECT_EQ(runs.load(), 0);
    EXPECT_FALSE(clip->SamplesMade());

    std::vector<std::int16_t> seen[2];
    // Each thread writes its own element of seen, and join() comes before either result is
    // compared, so the test itself adds no data race.
    std::thread other([&] { seen[1] = clip->Samples(); });
    seen[0] = clip->Samples();
    other.join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(clip->SamplesMade());
    EXPECT_EQ(seen[0], Tone(11025, 2));
    // Whichever thread came second must also get the complete samples, not an empty or half-filled
    // buffer.
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_TRUE(AudioClip::FromSamples(Tone(10, 1), 1, 8000)->SamplesMade());
}

TEST(AudioClip, GeneratorOfTheWrongLengthOrShapeIsCaught) {
    CaptureSink capture;
    auto shortClip = AudioClip::FromGenerator(100, 1, 8000, "short", [] { return Tone(60, 1); });
    auto longClip = AudioClip::FromGenerator(100, 1, 8000, "long", [] { return Tone(130, 1); });
    // A wrong length can't be known before the generator runs, so both clips are created; the
    // errors come with the first Samples() call.
    ASSERT_TRUE(shortClip && longClip);
    // The length stays what was promised; the samples are padded with silence or cut to it.
    std::vector<std::int16_t> padded = Tone(60, 1);
    padded.resize(100, 0);
    EXPECT_EQ(shortClip->Samples(), padded);
    std::vector<std::int16_t> cut = Tone(130, 1);
    cut.resize(100);
    EXPECT_EQ(longClip->Samples(), cut);
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 2u);
    // The generator returns 30 samples, which fits 10 frames of 3 channels, so only the channel
    // count can be the reason for refusal.
    EXPECT_FALSE(AudioClip::FromGenerator(10, 3, 8000, "three", [] { return Tone(30, 1); }));
    EXPECT_FALSE(AudioClip::FromGenerator(10, 1, 0, "no rate", [] { return Tone(10, 1); }));
    EXPECT_FALSE(AudioClip::FromGenerator(10, 1, 8000, "nothing", nullptr));
    // These three are refused at creation, which adds three errors to the two from the wrong
    // lengths.
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 5u);
}

using AudioClipFile = TempFiles;

TEST_F(AudioClipFile, SixteenBitWavLoadsWithItsSamplesAndLength) {
    auto samples = Tone(11025, 1);  // 0.5 s at 22050 Hz
    auto path = Write("beep.wav", Wav(LittleEndian(samples), 1, 22050, 16));
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Samples(), samples);
    // The clip is named after the file without its folder or extension.
    EXPECT_EQ(clip->Name(), "beep");
}

TEST_F(AudioClipFile, EightBitStereoWavBecomesSixteenBit) {
    // 8-bit WAV is unsigned: 128 is silence.
    std::string bytes;
    // 4000 frames at 8000 Hz make 0.5 s and 8000 samples. The left channel alternates between 128
    // and 255 while the right stays at 0, so a swap of channels would show.
    for (int frame = 0; frame < 4000; ++frame) {
        bytes += static_cast<char>(frame % 2 ? 255 : 128);
        bytes += static_cast<char>(0);
    }
    auto clip = AudioClip::Load(Write("click.wav", Wav(bytes, 2, 8000, 8)));
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    EXPECT_EQ(clip->Channels(), 2);
    ASSERT_EQ(clip->Samples().size(), 8000u);
    EXPECT_EQ(clip->Samples()[0], 0);
    // Samples are interleaved: index 1 is the right channel of frame 0 and index 2 the left of
    // frame 1. Scaling by (v - 128) * 256 would give -32768 and 32512; the bounds leave room for
    // other scalings.
    EXPECT_LE(clip->Samples()[1], -32000);  // 0: full scale down
    EXPECT_GE(clip->Samples()[2], 32000);   // 255: full scale up
}

TEST_F(AudioClipFile, UnreadableFilesGiveNoClip) {
    CaptureSink capture;
    // 30 bytes end inside the fmt chunk: 12 of RIFF header, 8 of chunk header and 10 of its 16
    // bytes, with no data chunk at all.
    std::string wavHeaderOnly = Wav(LittleEndian(Tone(100, 1)), 1, 22050, 16).substr(0, 30);
    // Write makes "missing-dir" an empty regular file, so a path below it can't be opened.
    EXPECT_FALSE(AudioClip::Load(Write("missing-dir", "") + "/nothing.wav"));
    EXPECT_FALSE(AudioClip::Load(Write("cut.wav", wavHeaderOnly)));
    // Not WAV, and no mixer device is open to decode anything else.
    EXPECT_FALSE(AudioClip::Load(Write("noise.ogg", "OggS but not really")));
    EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 3u);
}

TEST(AudioClip, NoDeviceChunkWithoutAnOpenDevice) {
    auto clip = AudioClip::FromSamples(Tone(100, 1), 1, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->DeviceChunk(), nullptr);
}

// ---- the silent device ----

TEST(SilentAudioDevice, VoicesFollowTheClockGivenToUpdate) {
    auto device = CreateSilentAudioDevice();
    auto second = AudioClip::FromSamples(Tone(1000, 1), 1, 1000);
    // The clock is moved off zero before playing, so voices must count from the time of Play: one
    // second of sound started at 10 ends at 11.
    device->Update(10);
    int once = device->Play(*second, false, 1);
    int looping = device->Play(*second, true, 1);
    int stopped = device->Play(*second, false, 1);
    EXPECT_GE(once, 0);
    EXPECT_NE(once, looping);
    EXPECT_NE(looping, stopped);
    device->Stop(stopped);

    struct Step {
        double now;
        bool once, looping;
    };
    // The end is exclusive: still playing at 10.999, over at 11.0. The jump to 500 shows that a
    // loop survives a step far longer than its clip.
    for (Step s : {Step{10.0, true, true}, Step{10.5, true, true}, Step{10.999, true, true}, Step{11.0, false, true},
                   Step{500.0, false, true}}) {
        SCOPED_TRACE(s.now);
        device->Update(s.now);
        EXPECT_EQ(device->IsPlaying(once), s.once);
        EXPECT_EQ(device->IsPlaying(looping), s.looping);
        EXPECT_FALSE(device->IsPlaying(stopped));
    }
    device->Stop(looping);
    EXPECT_FALSE(device->IsPlaying(looping));
}

TEST(SilentAudioDevice, AnEmptyClipPlaysNothing) {
    auto device = CreateSilentAudioDevice();
    auto empty = AudioClip::FromSamples({}, 1, 44100);
    // Looping is asked for on purpose: a clip of no length gets no voice even then. The -1 can be
    // passed on to IsPlaying, which answers false.
    EXPECT_EQ(device->Play(*empty, true, 1), -1);
    EXPECT_FALSE(device->IsPlaying(-1));
}

// ---- the mixer device (SDL's dummy driver in tests) ----

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the device is created, since SDL reads the variable when it opens
        // audio.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
        CaptureSink capture;
        device = CreateSdlAudioDevice();
        // Creation reports a missing mixer through a warning, so the log decides whether the tests
        // can run.
        if (!capture.Texts(LogLevel::Warning).empty())
            GTEST_SKIP() << "no mixer device: " << capture.Texts(LogLevel::Warning)[0];
    }
    std::unique_ptr<AudioDevice> device;
    // Declared after device and so destroyed before it: the clip is freed while the device is
    // still open.
    AudioClipPtr tone = AudioClip::FromSamples(Tone(22050, 1), 1, 22050, "tone");
};

TEST_F(SdlAudioDeviceTest, VoiceIdsOutliveTheirChannel) {
    int first = device->Play(*tone, true, 1);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(device->IsPlaying(first));
    device->Stop(first);
    EXPECT_FALSE(device->IsPlaying(first));
    // The next sound takes the freed channel; the old id must not reach it.
    int second = device->Play(*tone, true, 1);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    // A second Stop with the stale id must do nothing; if ids were bare channel numbers, this
    // would silence the second sound.
    device->Stop(first);
    device->Update(0);
    EXPECT_TRUE(device->IsPlaying(second));
    EXPECT_FALSE(device->IsPlaying(first));
    device->Stop(second);
}

TEST_F(SdlAudioDeviceTest, MoreVoicesThanTheMixerStartsWith) {
    std::vector<int> voices;
    // SDL_mixer starts with 8 channels, so 40 looping voices force the device to add more. They
    // are checked only after all have started, which would reveal a later voice taking an earlier
    // one's channel.
    for (int i = 0; i < 40; ++i) voices.push_back(device->Play(*tone, true, 0.5f));
    for (int v : voices) {
        ASSERT_GE(v, 0);
        EXPECT_TRUE(device->IsPlaying(v));
    }
    for (int v : voices) device->Stop(v);
    for (int v : voices) EXPECT_FALSE(device->IsPlaying(v));
}

TEST_F(SdlAudioDeviceTest, SecondDeviceWhileOneIsOpenIsSilent) {
    CaptureSink capture;
    auto other = CreateSdlAudioDevice();
    // The refusal shows up as exactly one warning; other stays alive to the end, so both devices
    // exist during the check below.
    EXPECT_EQ(capture.Texts(LogLevel::Warning).size(), 1u);
    // The open device keeps working.
    int v = device->Play(*tone, true, 1);
    EXPECT_TRUE(device->IsPlaying(v));
}

TEST_F(SdlAudioDeviceTest, AGeneratedClipIsMadeWhenTheDevicePlaysIt) {
    auto lazy = AudioClip::FromGenerator(22050, 1, 22050, "lazy", [] { return Tone(22050, 1); });
    EXPECT_FALSE(lazy->SamplesMade());
    int v = device->Play(*lazy, false, 1);
    ASSERT_GE(v, 0);
    // Unlike the silent device, the mixer needs the samples themselves, so Play runs the
    // generator.
    EXPECT_TRUE(lazy->SamplesMade());
    EXPECT_TRUE(device->IsPlaying(v));
    device->Stop(v);
}

TEST_F(SdlAudioDeviceTest, ClipsPlayAgainAfterTheDeviceIsReopened) {
    EXPECT_NE(tone->DeviceChunk(), nullptr);
    ASSERT_GE(device->Play(*tone, true, 1), 0);
    // Closes the device with a voice still looping. The clip outlives it and must drop its chunk,
    // then get a new one from the reopened device.
    device.reset();
    EXPECT_EQ(tone->DeviceChunk(), nullptr);
    device = CreateSdlAudioDevice();
    int v = device->Play(*tone, true, 1);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(device->IsPlaying(v));
    tone.reset();  // freeing a clip that is playing stops its voice first
    EXPECT_FALSE(device->IsPlaying(v));
}

}  // namespace
}  // namespace Orvane
