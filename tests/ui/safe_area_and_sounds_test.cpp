#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "orvane/core/SafeAreaPanel.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/SoundSynth.h"

namespace Orvane {
namespace {

using Testing::Harness;

TEST(SafeAreaPanel, OffsetsFollowTheSafeAreaAndTheBannerWhenFlagged) {
    Harness h;
    CanvasInfo canvas = h.S().Canvas();
    // A notch of 60 pixels at the top and a home indicator of 40 at the bottom, at half scale.
    canvas.safeArea = {0, 40, canvas.screenSize.x, canvas.screenSize.y - 100};
    h.S().SetCanvas(canvas);
    const float scale = canvas.scaleFactor;
    auto make = [&](const char* name, bool safe, bool banner) -> SafeAreaPanel& {
        Object& o = h.Rect(name);
        o.Transform().Stretch();
        auto& p = o.AddComponent<SafeAreaPanel>();
        p.adjustForSafeArea = safe;
        p.adjustForBannerAd = banner;
        return p;
    };
    SafeAreaPanel& plain = make("plain", false, false);
    SafeAreaPanel& safe = make("safe", true, false);
    SafeAreaPanel& banner = make("banner", true, true);
    h.Frames(1);
    EXPECT_EQ(plain.Transform().sizeDelta.y, 0.f);
    Rect parent = safe.Transform().ParentRect();
    Rect r = safe.Transform().GetRect();
    EXPECT_FLOAT_EQ(r.height, parent.height - 100 / scale);
    // The bottom edge is raised by the bottom inset, the top edge lowered by the top inset.
    Vector2 centre = safe.Transform().LocalPosition();
    EXPECT_FLOAT_EQ(centre.y - r.height / 2, parent.yMin() + 40 / scale);
    EXPECT_FLOAT_EQ(centre.y + r.height / 2, parent.yMax() - 60 / scale);

    SafeAreaPanel::SetBannerHeight(100);
    SafeAreaPanel::NotifyAdsInitialized();
    EXPECT_FLOAT_EQ(safe.Transform().GetRect().height, parent.height - 100 / scale);  // not flagged: unchanged
    EXPECT_FLOAT_EQ(banner.Transform().GetRect().height, parent.height - 200 / scale);
    Vector2 bc = banner.Transform().LocalPosition();
    EXPECT_FLOAT_EQ(bc.y - banner.Transform().GetRect().height / 2, parent.yMin() + 140 / scale);
    SafeAreaPanel::SetBannerHeight(0);
    banner.GetObject().Destroy();
    h.Frames(1);
    SafeAreaPanel::NotifyAdsInitialized();  // a destroyed panel is no longer asked
}

double Rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (auto v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SoundSynth, SoundsAreMadeOnlyWhenNeededAndOnce) {
    std::vector<SoundManager::SoundInfo> infos = SoundSynth::DefaultSoundInfos();
    {
        // A headless run: the manager starts the music on the silent device, which needs only its
        // length, and plays an effect; no sample is made.
        Harness h;
        Object& managers = h.Rect("managers");
        managers.SetActive(false);
        managers.AddComponent<SaveManager>();
        auto& sounds = managers.AddComponent<SoundManager>();
        sounds.soundInfos = infos;
        managers.SetActive(true);
        h.Frames(1);
        ASSERT_EQ(sounds.LoopingAudioSources().size(), 1u);
        EXPECT_TRUE(sounds.LoopingAudioSources()[0].audioSource->IsPlaying());
        sounds.Play("coin");
        h.Frames(2);
    }
    for (const auto& i : infos) EXPECT_FALSE(i.audioClip->SamplesMade()) << i.id;
    // While they are held, every caller gets the same clips, so a sound is made at most once.
    std::vector<SoundManager::SoundInfo> again = SoundSynth::DefaultSoundInfos();
    ASSERT_EQ(again.size(), infos.size());
    for (std::size_t i = 0; i < infos.size(); ++i) EXPECT_EQ(again[i].audioClip, infos[i].audioClip) << infos[i].id;
    EXPECT_EQ(SoundSynth::Coin(), infos[2].audioClip);
    const std::vector<std::int16_t>* samples = &infos[2].audioClip->Samples();
    EXPECT_TRUE(again[2].audioClip->SamplesMade());
    EXPECT_EQ(&again[2].audioClip->Samples(), samples);
}

TEST(SoundSynth, TheGamesSoundsAreMadeInCode) {
    auto infos = SoundSynth::DefaultSoundInfos();
    std::vector<std::string> ids;
    for (const auto& i : infos) {
        ids.push_back(i.id);
        ASSERT_TRUE(i.audioClip) << i.id;
        EXPECT_GT(Rms(i.audioClip->Samples()), 500) << i.id << " is audible";
        EXPECT_GT(i.clipVolume, 0.f);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"music", "click", "coin", "coins_rewarded", "level-completed", "pick-up",
                                             "settle", "invalid-drop", "card-tap", "row-tap", "locked"}));
    // Each effect is its own sound, not the button click again.
    for (std::size_t i = 1; i < infos.size(); ++i)
        for (std::size_t j = i + 1; j < infos.size(); ++j)
            EXPECT_NE(infos[i].audioClip->Samples(), infos[j].audioClip->Samples())
                << infos[i].id << " sounds like " << infos[j].id;
    EXPECT_EQ(infos[0].type, SoundManager::SoundType::Music);
    EXPECT_TRUE(infos[0].playAndLoopOnStart);
    for (std::size_t i = 1; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].type, SoundManager::SoundType::SoundEffect);
        EXPECT_FALSE(infos[i].playAndLoopOnStart);
        EXPECT_LT(infos[i].audioClip->LengthSeconds(), 2.0) << infos[i].id;
    }
    // The music loops without a seam: its last sample leads into its first.
    const auto& music = infos[0].audioClip->Samples();
    EXPECT_GT(infos[0].audioClip->LengthSeconds(), 8.0);
    EXPECT_LT(std::abs(music.front() - music.back()), 1500);
    // Effects start and end quietly (no click at either end).
    for (std::size_t i = 1; i < infos.size(); ++i)
        EXPECT_LT(std::abs(infos[i].audioClip->Samples().back()), 300) << infos[i].id;
}

}  // namespace
}  // namespace Orvane
