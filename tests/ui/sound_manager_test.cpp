/*
 * Checks which sources a sound manager creates, when it removes them, how the music and effects
 * switches act on them, and how those switches are saved and shown in a settings popup. Each scene
 * wakes a save manager and a sound manager with four silent clips, two of them marked to loop from
 * the start. Looping and one-shot sources sit in separate lists: finished one-shots are swept as
 * frames pass, while looping ones stay until they are stopped or switched off. A frame lasts 0.125
 * s, so the tests count frames against clip lengths.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "orvane/core/SoundManager.h"
#include "orvane/engine/Files.h"
#include "orvane/ui/SettingsPopup.h"

namespace Orvane {
namespace {

using Testing::Harness;
using Testing::TempFolder;
using SoundType = SoundManager::SoundType;

// Only the length matters to these tests, so the samples are zeros. At 8000 a second, 0.25 s gives
// 2000 samples, which last two frames.
AudioClipPtr Clip(float seconds, const std::string& name) {
    return AudioClip::FromSamples(std::vector<std::int16_t>(static_cast<std::size_t>(8000 * seconds), 0), 1, 8000,
                                  name);
}

// A save manager and a sound manager woken in that order, as the first scene has them.
struct SoundScene {
    Harness h;
    SoundManager* sm = nullptr;
    explicit SoundScene(const std::string& dataDir = {}) : h(dataDir) {
        h.Frames(1);
        Object& managers = h.Rect("managers");
        // Held inactive until soundInfos is filled, so that the manager does not wake with an
        // empty list and find nothing to loop.
        managers.SetActive(false);
        managers.AddComponent<SaveManager>();
        sm = &managers.AddComponent<SoundManager>();
        // One looping sound is music and the other an effect, so the tests can tell stopping one
        // kind from stopping every loop.
        sm->soundInfos = {
            {"music", Clip(2, "music"), SoundType::Music, true, 0.6f},
            {"level-completed", Clip(0.5f, "done"), SoundType::SoundEffect, false, 1},
            {"coin", Clip(0.25f, "coin"), SoundType::SoundEffect, false, 0.8f},
            {"ambience", Clip(1, "wind"), SoundType::SoundEffect, true, 0.3f},
        };
        managers.SetActive(true);
        h.Frames(1);  // start: the start-looping sounds begin
    }
    Object& Managers() { return sm->GetObject(); }
    // An object destroyed during a frame is freed only at its end and may still be listed as a
    // child. Leaving such children out lets a test count straight after a stop, without stepping a
    // frame.
    std::size_t Children(const std::string& name) const {
        std::size_t n = 0;
        for (Object* c : sm->GetObject().Children())
            if (c->Name() == name && !c->IsDestroyed()) ++n;
        return n;
    }
};

TEST(SoundManager, AFirstRunHasBothSwitchesOnAndStartsTheLoopingSounds) {
    SoundScene s;
    EXPECT_TRUE(s.sm->IsMusicOn());
    EXPECT_TRUE(s.sm->IsSoundEffectsOn());
    ASSERT_EQ(s.sm->LoopingAudioSources().size(), 2u);
    const auto& music = s.sm->LoopingAudioSources()[0];
    EXPECT_EQ(music.soundInfo.id, "music");
    EXPECT_TRUE(music.audioSource->IsPlaying());
    EXPECT_TRUE(music.audioSource->loop);
    EXPECT_EQ(music.audioSource->volume, 0.6f);
    EXPECT_EQ(music.audioSource->GetObject().Name(), "sound_music");
    EXPECT_EQ(music.audioSource->GetObject().Parent(), &s.Managers());
    EXPECT_EQ(s.sm->LoopingAudioSources()[1].soundInfo.id, "ambience");
    EXPECT_TRUE(s.sm->PlayingAudioSources().empty());
    // The looping clips last 2 s and 1 s, so without looping both would have ended well within
    // this time.
    s.h.Frames(40);  // five seconds: looping sources are never cleaned up
    EXPECT_EQ(s.sm->LoopingAudioSources().size(), 2u);
    EXPECT_TRUE(music.audioSource->IsPlaying());
}

TEST(SoundManager, AnUnknownIdLogsAndCreatesNothing) {
    SoundScene s;
    CaptureSink log;
    std::size_t before = s.Managers().ChildCount();
    s.sm->Play("fanfare");
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"[SoundManager] There is no Sound Info with the given id: fanfare"});
    EXPECT_EQ(s.Managers().ChildCount(), before);
}

TEST(SoundManager, AOneShotIsRemovedOnTheFirstFrameAfterItStops) {
    SoundScene s;
    s.sm->Play("coin");  // 0.25 s: two frames
    ASSERT_EQ(s.sm->PlayingAudioSources().size(), 1u);
    AudioSource* src = s.sm->PlayingAudioSources()[0].audioSource.Get();
    EXPECT_FALSE(src->loop);
    EXPECT_EQ(src->volume, 0.8f);
    s.h.Frames(1);
    EXPECT_EQ(s.sm->PlayingAudioSources().size(), 1u);
    s.h.Frames(1);  // the clip ends as this frame begins; the clean-up sees it
    EXPECT_TRUE(s.sm->PlayingAudioSources().empty());
    s.h.Frames(1);
    EXPECT_EQ(s.Children("sound_coin"), 0u);
}

TEST(SoundManager, ASourceWhoseObjectWasDestroyedElsewhereIsForgotten) {
    SoundScene s;
    s.sm->Play("coin");
    ASSERT_EQ(s.sm->PlayingAudioSources().size(), 1u);
    ASSERT_EQ(s.sm->LoopingAudioSources().size(), 2u);
    // Both kinds of source destroyed behind the manager's back, their memory freed at frame end.
    s.sm->PlayingAudioSources()[0].audioSource->GetObject().Destroy();
    s.sm->LoopingAudioSources()[0].audioSource->GetObject().Destroy();
    s.h.Frames(1);
    EXPECT_TRUE(s.sm->PlayingAudioSources().empty());
    // The frame swept the one-shot entry but not the looping one, so Stop meets an entry whose
    // source is gone and has to drop it without using the source.
    s.sm->Stop(SoundType::Music);  // the music entry only reads empty now
    EXPECT_EQ(s.sm->LoopingAudioSources().size(), 1u);
    EXPECT_EQ(s.Children("sound_ambience"), 1u);
}

TEST(SoundManager, ADelayedPlayCountsAsPlayingUntilItHasPlayed) {
    SoundScene s;
    // The wait takes four frames and the sound two. After five it is still sounding, after seven
    // it is over. The silent wait must not pass for a finished sound, or the sweep would remove
    // the source before it plays.
    s.sm->Play("coin", false, 0.5f);
    s.h.Frames(5);  // waiting 0.5 s, then 0.25 s of sound
    EXPECT_EQ(s.sm->PlayingAudioSources().size(), 1u);
    s.h.Frames(2);
    EXPECT_TRUE(s.sm->PlayingAudioSources().empty());
}

TEST(SoundManager, SwitchingMusicOffStopsItAndOnRestartsItOnce) {
    SoundScene s;
    AudioSource* music = s.sm->LoopingAudioSources()[0].audioSource.Get();
    s.sm->SetSoundTypeOnOff(SoundType::Music, false);
    EXPECT_FALSE(s.sm->IsMusicOn());
    // Read before the next frame is stepped: the stopped source's object is freed at frame end,
    // and this raw pointer must not be used after that.
    EXPECT_FALSE(music->IsPlaying());
    ASSERT_EQ(s.sm->LoopingAudioSources().size(), 1u);  // the looping effect stays
    EXPECT_EQ(s.sm->LoopingAudioSources()[0].soundInfo.id, "ambience");
    s.h.Frames(1);
    EXPECT_EQ(s.Children("sound_music"), 0u);
    s.sm->Play("music", true, 0);  // a switched-off kind is silent
    EXPECT_EQ(s.Children("sound_music"), 0u);
    s.sm->SetSoundTypeOnOff(SoundType::Music, true);
    // The switch is already on here, and a repeated call must not leave a second music source
    // playing over the first.
    s.sm->SetSoundTypeOnOff(SoundType::Music, true);
    EXPECT_EQ(s.Children("sound_music"), 1u);
    EXPECT_EQ(s.sm->LoopingAudioSources().size(), 2u);
}

TEST(SoundManager, WithEffectsOffAnEffectCreatesNothingAndMusicPlaysOn) {
    SoundScene s;
    s.sm->SetSoundTypeOnOff(SoundType::SoundEffect, false);
    // Counted after the switch-off, with no frame stepped before the second count, so the removal
    // of the ambience source cannot disturb the comparison.
    std::size_t before = s.Managers().ChildCount();
    s.sm->Play("coin");
    EXPECT_EQ(s.Managers().ChildCount(), before);
    EXPECT_TRUE(s.sm->PlayingAudioSources().empty());
    ASSERT_EQ(s.sm->LoopingAudioSources().size(), 1u);
    EXPECT_TRUE(s.sm->LoopingAudioSources()[0].audioSource->IsPlaying());
}

TEST(SoundManager, StopByIdRemovesEveryCopyLoopingOrNot) {
    SoundScene s;
    s.sm->Play("level-completed");
    // This copy joins music and ambience in the looping list, while the other two join coin among
    // the one-shots. Stopping the id therefore leaves one playing source and two looping ones.
    s.sm->Play("level-completed", true, 0);
    s.sm->Play("level-completed");
    s.sm->Play("coin");
    s.sm->Stop("level-completed");
    EXPECT_EQ(s.sm->PlayingAudioSources().size(), 1u);
    EXPECT_EQ(s.sm->LoopingAudioSources().size(), 2u);
    s.h.Frames(1);
    EXPECT_EQ(s.Children("sound_level-completed"), 0u);
    s.sm->Stop(SoundType::Music);
    EXPECT_EQ(s.sm->LoopingAudioSources().size(), 1u);
    EXPECT_TRUE(s.sm->IsMusicOn());  // stopping is not switching off
}

TEST(SoundManager, TheSwitchesSurviveARestart) {
    // Declared before the scenes and so destroyed after them all: each scene reads and writes its
    // save file in this folder.
    TempFolder data;
    {
        SoundScene first(data.Path());
        EXPECT_EQ(SaveManager::ConvertToJsonString(first.sm->Save()),
                  R"({"is_music_on":true,"is_sound_effects_on":true})");
        first.sm->SetSoundTypeOnOff(SoundType::Music, false);
        first.h.Frames(1);
    }  // the scene ends and the save file is written
    ASSERT_TRUE(Files::Exists(data.Path() + "/save.txt"));
    {
        SoundScene second(data.Path());
        EXPECT_FALSE(second.sm->IsMusicOn());
        EXPECT_TRUE(second.sm->IsSoundEffectsOn());
        ASSERT_EQ(second.sm->LoopingAudioSources().size(), 1u);  // only the looping effect started
        EXPECT_EQ(second.sm->LoopingAudioSources()[0].soundInfo.id, "ambience");
        // Both switches are turned round from what was loaded, so the third scene cannot pass on
        // the defaults or on the first scene's save. No frame follows, which leaves the writing to
        // the end of the scene.
        second.sm->SetSoundTypeOnOff(SoundType::Music, true);
        second.sm->SetSoundTypeOnOff(SoundType::SoundEffect, false);
    }
    SoundScene third(data.Path());
    EXPECT_TRUE(third.sm->IsMusicOn());
    EXPECT_FALSE(third.sm->IsSoundEffectsOn());
    EXPECT_EQ(SaveManager::ConvertToJsonString(third.sm->Save()),
              R"({"is_music_on":true,"is_sound_effects_on":false})");
}

TEST(SoundManager, AButtonSoundPlaysItsIdOnClick) {
    SoundScene s;
    Object& b = s.h.Rect("play_button", nullptr, {200, 200});
    b.AddComponent<Panel>();
    b.AddComponent<Button>();
    b.AddComponent<ButtonSound>().soundId = "coin";
    s.h.Tap(b);
    ASSERT_EQ(s.sm->PlayingAudioSources().size(), 1u);
    EXPECT_EQ(s.sm->PlayingAudioSources()[0].soundInfo.id, "coin");
}

// ---------------------------------------------------------------- settings popup and toggles

ToggleSlider& MakeToggle(Harness& h, Object& parent, const std::string& name, float y) {
    Object& o = h.Rect(name, &parent, {200, 80});
    // At 100 and -100, two toggles 80 high cover 60 to 140 and -140 to -60, so a tap on one cannot
    // land on the other.
    o.Transform().anchoredPosition = {0, y};
    Panel& track = o.AddComponent<Panel>();
    ToggleSlider& t = o.AddComponent<ToggleSlider>();
    t.track = &track;
    Object& knob = h.Rect("knob", &o, {70, 70});
    // The knob lies over the track; by taking no raycasts it lets a tap on it reach the toggle
    // beneath.
    knob.AddComponent<Panel>().raycastTarget = false;
    t.knob = &knob.Transform();
    return t;
}

TEST(SettingsPopup, TogglesShowTheSwitchesAndTapsSwitchTheSounds) {
    SoundScene s;
    // Gives the two kinds different states: with both on, toggles wired to the wrong switch would
    // still look right.
    s.sm->SetSoundTypeOnOff(SoundType::SoundEffect, false);
    Object& o = s.h.Rect("settings", nullptr, {800, 800});
    o.SetActive(false);
    SettingsPopup& popup = o.AddComponent<SettingsPopup>();
    popup.musicToggle = &MakeToggle(s.h, o, "music_toggle", 100);
    popup.soundToggle = &MakeToggle(s.h, o, "sound_toggle", -100);
    popup.Initialize();
    popup.Show();
    s.h.Frames(1);
    EXPECT_TRUE(popup.musicToggle->IsOn());
    EXPECT_FALSE(popup.soundToggle->IsOn());
    EXPECT_EQ(popup.soundToggle->knob->anchoredPosition.x, -popup.soundToggle->knobTravel);
    s.h.Frames(4);

    std::vector<bool> reported;
    popup.musicToggle->OnValueChanged.Add([&](bool v) { reported.push_back(v); });
    s.h.Tap(popup.musicToggle->GetObject());
    EXPECT_FALSE(popup.musicToggle->IsOn());
    EXPECT_FALSE(s.sm->IsMusicOn());
    EXPECT_EQ(reported, std::vector<bool>{false});
    // The value, the switch and the report change with the tap itself, but the knob and the track
    // colour are checked only after 0.25 s, when the slide is over.
    s.h.Frames(2);
    EXPECT_EQ(popup.musicToggle->knob->anchoredPosition.x, -popup.musicToggle->knobTravel);  // the knob slid over
    EXPECT_EQ(popup.musicToggle->track->GetColor(), popup.musicToggle->offColor);
    s.h.Tap(popup.soundToggle->GetObject());
    EXPECT_TRUE(s.sm->IsSoundEffectsOn());
    EXPECT_EQ(s.sm->LoopingAudioSources().size(), 1u);  // the looping effect came back; music stays off
    EXPECT_EQ(s.sm->LoopingAudioSources()[0].soundInfo.id, "ambience");

    // Set from code: no report.
    popup.musicToggle->SetToggle(true);
    EXPECT_EQ(reported.size(), 1u);
    // No frame was stepped after SetToggle, so it puts the knob in place at once, unlike a tap.
    EXPECT_EQ(popup.musicToggle->knob->anchoredPosition.x, popup.musicToggle->knobTravel);
}

}  // namespace
}  // namespace Orvane
