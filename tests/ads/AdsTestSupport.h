#pragma once
// A headless engine for the advertising tests, a presenter that records what the test SDK shows,
// and the settings every test starts from.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TempPath.h"
#include "orvane/ads/DirectAdController.h"
#include "orvane/ads/MobileAdsManager.h"
#include "orvane/ads/MobileAdsSettings.h"
#include "orvane/ads/TestAdSdk.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Prefs.h"
#include "orvane/engine/Time.h"

namespace Orvane::AdsTest {

// Records the presenter calls; the test closes and clicks as a player would.
class FakePresenter : public IAdPresenter {
public:
    std::vector<FullScreenView> shown;
    int hidden = 0, rewardsGranted = 0, bannersShown = 0, bannersHidden = 0;
    bool onScreen = false;
    std::function<std::vector<AdInspectorRow>()> inspectorRows;
    std::function<void(bool)> consentAnswer;

    void ShowFullScreen(const FullScreenView& view) override {
        shown.push_back(view);
        onScreen = true;
    }
    void RewardGranted() override { ++rewardsGranted; }
    void HideFullScreen() override {
        ++hidden;
        onScreen = false;
    }
    void ShowBanner(const BannerSpec&) override { ++bannersShown; }
    void HideBanner() override { ++bannersHidden; }
    void ShowInspector(std::function<std::vector<AdInspectorRow>()> rows) override { inspectorRows = std::move(rows); }
    void ShowConsentForm(std::function<void(bool)> onAnswer) override { consentAnswer = std::move(onAnswer); }

    void Close() {
        ASSERT_FALSE(shown.empty());
        shown.back().onClose();
    }
    void Click() { shown.back().onClick(); }
};

inline std::size_t CountContaining(const CaptureSink& log, const std::string& part) {
    std::size_t n = 0;
    for (const LogLine& l : log.Lines())
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

// The engine, a clean data folder and the shared settings reset for each test.
class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        App::ResetQuit();
        Log::SetConsole(false);
        EngineOptions o;
        o.headless = true;
        o.dataDir = data_.Path();
        o.fixedFrameTime = 0.1f;  // ten frames a second keeps the waits short
        engine_ = std::make_unique<Engine>(o);
        MobileAdsSettings::SetShared(MobileAdsSettings{});
        mainThread_ = std::this_thread::get_id();
    }
    void TearDown() override {
        engine_.reset();
        MobileAdsSettings::ResetShared();
        Time::SetUtcSource({});
        Log::SetConsole(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(engine_->Step());
    }
    // Steps until the condition holds (at most `frames`); true when it did.
    template <class F>
    bool Until(F condition, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            if (!engine_->Step()) return condition();
        }
        return condition();
    }
    Scene& S() { return engine_->GetScene(); }
    // Seconds of engine time as frames.
    int FramesFor(double seconds) const { return static_cast<int>(seconds / 0.1 + 0.5); }

    // The SDK on its host and the recording presenter.
    TestAdSdk& MakeSdk(const TestAdSdkSettings& s) {
        Object& root = S().CreateObject("TestAdSdk");
        root.SetActive(false);
        root.SetKeepAcrossSceneLoads(true);
        auto& host = root.AddComponent<TestAdSdkHost>();
        host.settings = s;
        root.SetActive(true);
        host.Sdk()->SetPresenter(&presenter_);
        return *host.Sdk();
    }
    DirectAdController& MakeController(IAdsSdk& sdk, const std::string& name = "DirectAdController") {
        Object& o = S().CreateObject(name);
        o.SetActive(false);
        auto& c = o.AddComponent<DirectAdController>();
        c.sdk = &sdk;
        c.settings.interstitialAdUnitId = "test/interstitial";
        c.settings.rewardedAdUnitId = "test/rewarded";
        c.settings.rewardedInterstitialAdUnitId = "test/rewarded-interstitial";
        c.settings.appOpenAdUnitId = "test/app-open";
        c.settings.bannerAdUnitId = "test/banner";
        c.settings.keyword = "puzzle";
        c.settings.testDeviceIds = {"EMULATOR", "device-1"};
        o.SetActive(true);
        return c;
    }
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

    TestSupport::TempFolder data_;
    std::unique_ptr<Engine> engine_;
    FakePresenter presenter_;
    CaptureSink log_;
    std::thread::id mainThread_;
};

}  // namespace Orvane::AdsTest
