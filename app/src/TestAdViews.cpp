#include "TestAdViews.h"

#include <cmath>
#include <cstdio>

#include "orvane/engine/Time.h"
#include "orvane/ui/Build.h"

namespace Orvane::Shardfit {

namespace {

// Test ads look like test ads: a neutral page with a gold "Test ad" mark, not the game's look.
const Color kPage{0.07f, 0.075f, 0.09f, 1};
const Color kInk{0.11f, 0.12f, 0.14f, 1};
const Color kPaper{0.96f, 0.96f, 0.95f, 1};

std::string Number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
}

// The gold mark every test ad carries.
void TestAdMark(Object& parent, Vector2 anchor, Vector2 pivot, Vector2 position, const Theme& th) {
    Object& mark = ui::MakePanel({.name = "test_ad_mark", .parent = &parent, .anchor = anchor, .pivot = pivot, .position = position,
                                  .size = {200, 64}, .color = th.accent, .radius = 12, .raycastTarget = false});
    ui::MakeText({.name = "label", .parent = &mark, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .text = "Test ad", .role = TextRole::Body,
                  .bold = true, .color = th.onAccent});
}

}  // namespace

TestAdViews::~TestAdViews() {
    if (current_ == this) current_ = nullptr;
}

void TestAdViews::Awake() {
    if (!current_) current_ = this;
}

void TestAdViews::OnDestroy() {
    if (current_ == this) current_ = nullptr;
}

void TestAdViews::BringToFront() {
    Object& root = GetObject();
    if (root.Parent()) return;
    const auto& roots = root.GetScene().Roots();
    if (!roots.empty() && roots.back() != &root) root.SetAsLastSibling();
}

// ---------------------------------------------------------------- full-screen ads

void TestAdViews::BuildFullScreen() {
    if (fullScreen_) return;
    const Theme& th = DefaultTheme();
    fullScreen_ = &ui::MakePanel({.name = "test_ad_fullscreen", .parent = &GetObject(), .anchorMin = {0, 0}, .anchorMax = {1, 1},
                                  .color = kPage, .radius = 0});
    Object& column = ui::MakeRect({.name = "column", .parent = fullScreen_, .anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    TestAdMark(column, {0, 1}, {0, 1}, {48, -56}, th);
    kindText_ = &ui::MakeText({.name = "kind", .parent = &column, .anchor = Vector2{0, 1}, .pivot = {0, 1}, .position = {272, -56},
                               .size = {520, 64}, .text = "", .role = TextRole::Body, .color = th.mutedText, .align = TextAnchor::MiddleLeft});
    PressableButton& close = ui::MakeButton({.name = "close_button", .parent = &column, .anchor = Vector2{1, 1}, .pivot = {1, 1},
                                             .position = {-40, -40}, .size = {112, 112}, .label = "X", .style = ui::ButtonStyle::Round,
                                             .onClick = [this] {
                                                 // Closing drops the stored callback: run a copy.
                                                 if (auto closing = onClose_) closing();
                                             },
                                             .sound = ""});
    close_ = &close;
    closeLabel_ = close.label;

    Object& card = ui::MakePanel({.name = "creative", .parent = &column, .anchor = Vector2{0.5f, 0.55f}, .size = {920, 920},
                                  .color = kPaper, .radius = th.cardRadius, .gradientBottom = Color(0.86f, 0.88f, 0.92f, 1), .shadow = true,
                                  .raycastTarget = false});
    ui::MakePanel({.name = "stripe", .parent = &card, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 24},
                   .color = th.accent, .radius = 0, .raycastTarget = false});
    headline_ = &ui::MakeText({.name = "headline", .parent = &card, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -120},
                               .size = {820, 200}, .text = "", .role = TextRole::Display, .bold = true, .color = kInk, .wrap = true});
    ui::MakeText({.name = "body", .parent = &card, .anchor = Vector2{0.5f, 0.5f}, .position = {0, -20}, .size = {800, 240},
                  .text = "This is a test ad from the game's own test SDK. Nothing is tracked and nothing is paid.",
                  .role = TextRole::Body, .color = Color(0.32f, 0.34f, 0.4f, 1), .wrap = true});
    unitText_ = &ui::MakeText({.name = "ad_unit", .parent = &card, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 220},
                               .size = {820, 56}, .text = "", .role = TextRole::Caption, .color = Color(0.45f, 0.47f, 0.52f, 1)});
    PressableButton& learn = ui::MakeButton({.name = "learn_more_button", .parent = &card, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0},
                                             .position = {0, 64}, .size = {480, th.buttonHeight}, .label = "Learn more",
                                             .onClick = [this] {
                                                 if (auto click = onClick_) click();
                                             },
                                             .sound = ""});
    learnMore_ = &learn;
    countdown_ = &ui::MakeText({.name = "countdown", .parent = &column, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 180},
                                .size = {900, 96}, .text = "", .role = TextRole::Title, .bold = true, .color = th.accent});
    fullScreen_->SetActive(false);
}

void TestAdViews::ShowFullScreen(const FullScreenView& view) {
    BuildFullScreen();
    shownFormat_ = view.format;
    rewardAt_ = view.rewardAt;
    rewardAmount_ = view.rewardAmount;
    rewardType_ = view.rewardType;
    rewardGranted_ = false;
    onClose_ = view.onClose;
    onClick_ = view.onClick;
    shownSecond_ = -1;
    const bool rewarded = view.format == AdFormat::Rewarded || view.format == AdFormat::RewardedInterstitial;
    kindText_->SetText(std::string(AdFormatName(view.format)) + (rewarded ? " \u00b7 watch to earn" : ""));
    headline_->SetText(view.format == AdFormat::AppOpen ? "Welcome back!" : rewarded ? "Watch to earn a reward" : "Nice work!");
    unitText_->SetText("Ad unit: " + (view.adUnitId.empty() ? std::string("(none)") : view.adUnitId));
    countdown_->GetObject().SetActive(rewarded);
    RefreshCountdown();
    fullScreen_->SetActive(true);
    BringToFront();
}

void TestAdViews::RewardGranted() {
    rewardGranted_ = true;
    shownSecond_ = -1;
    RefreshCountdown();
}

void TestAdViews::HideFullScreen() {
    if (fullScreen_) fullScreen_->SetActive(false);
    onClose_ = nullptr;
    onClick_ = nullptr;
}

void TestAdViews::RefreshCountdown() {
    if (!countdown_ || !countdown_->GetObject().ActiveSelf()) return;
    if (rewardGranted_) {
        if (shownSecond_ != -2) countdown_->SetText("Reward granted: " + Number(rewardAmount_) + " " + rewardType_);
        shownSecond_ = -2;
        return;
    }
    const int seconds = std::max(0, static_cast<int>(std::ceil(rewardAt_ - Time::TimeSinceStart())));
    if (seconds == shownSecond_) return;
    shownSecond_ = seconds;
    countdown_->SetText("Reward in " + std::to_string(seconds) + " s");
}

// ---------------------------------------------------------------- banner

void TestAdViews::BuildBanner() {
    if (banner_) return;
    const Theme& th = DefaultTheme();
    banner_ = &ui::MakePanel({.name = "test_ad_banner", .parent = &GetObject(), .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                              .size = {0, 150}, .color = kPaper, .radius = 0, .gradientBottom = Color(0.88f, 0.89f, 0.92f, 1)});
    banner_->AddComponent<Button>().onClick.Add([this] {
        if (auto click = onBannerClick_) click();
    });
    Object& column = ui::MakeRect({.name = "column", .parent = banner_, .anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    TestAdMark(column, {0, 0.5f}, {0, 0.5f}, {32, 0}, th);
    bannerText_ = &ui::MakeText({.name = "message", .parent = &column, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .position = {140, 0},
                                 .size = {-320, 0}, .text = "", .role = TextRole::Body, .bold = true, .color = kInk,
                                 .align = TextAnchor::MiddleLeft});
    banner_->SetActive(false);
}

void TestAdViews::ShowBanner(const BannerSpec& banner) {
    BuildBanner();
    onBannerClick_ = banner.onClick;
    bannerText_->SetText("This is a " + std::to_string(banner.size.width) + "x" + std::to_string(banner.size.height) + " test banner.");
    auto& rt = banner_->Transform();
    const bool top = banner.position == AdPosition::Top;
    rt.anchorMin = {0, top ? 1.f : 0.f};
    rt.anchorMax = {1, top ? 1.f : 0.f};
    rt.pivot = {0.5f, top ? 1.f : 0.f};
    banner_->SetActive(true);
    BringToFront();
}

void TestAdViews::HideBanner() {
    if (banner_) banner_->SetActive(false);
    onBannerClick_ = nullptr;
}

// ---------------------------------------------------------------- inspector

void TestAdViews::BuildInspector() {
    if (inspector_) return;
    const Theme& th = DefaultTheme();
    inspector_ = &ui::MakePanel({.name = "test_ad_inspector", .parent = &GetObject(), .anchorMin = {0, 0}, .anchorMax = {1, 1},
                                 .color = kPage, .radius = 0});
    Object& column = ui::MakeRect({.name = "column", .parent = inspector_, .anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    ui::MakeText({.name = "title", .parent = &column, .anchor = Vector2{0, 1}, .pivot = {0, 1}, .position = {48, -56}, .size = {800, 96},
                  .text = "Ad inspector", .role = TextRole::Display, .bold = true, .align = TextAnchor::MiddleLeft});
    ui::MakeText({.name = "subtitle", .parent = &column, .anchor = Vector2{0, 1}, .pivot = {0, 1}, .position = {48, -160}, .size = {960, 56},
                  .text = "Test SDK: every ad of this build is a test ad", .role = TextRole::Caption, .color = th.mutedText,
                  .align = TextAnchor::MiddleLeft});
    PressableButton& close = ui::MakeButton({.name = "close_button", .parent = &column, .anchor = Vector2{1, 1}, .pivot = {1, 1},
                                             .position = {-40, -40}, .size = {112, 112}, .label = "X", .style = ui::ButtonStyle::Round,
                                             .onClick = [this] {
                                                 inspector_->SetActive(false);
                                                 inspectorRows_ = nullptr;
                                             },
                                             .sound = ""});
    inspectorClose_ = &close;
    for (int i = 0; i < 5; ++i) {
        Object& row = ui::MakePanel({.name = "row_" + std::to_string(i), .parent = &column, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1},
                                     .position = {0, -260.f - static_cast<float>(i) * 176.f}, .size = {984, 152}, .color = th.surface,
                                     .radius = th.buttonRadius, .raycastTarget = false});
        ui::MakeText({.name = "format", .parent = &row, .anchorMin = {0, 0.5f}, .anchorMax = {1, 1}, .position = {40, -4}, .size = {-80, 0},
                      .text = "", .role = TextRole::Title, .bold = true, .align = TextAnchor::MiddleLeft});
        inspectorLines_.push_back(&ui::MakeText({.name = "state", .parent = &row, .anchorMin = {0, 0}, .anchorMax = {1, 0.5f},
                                                 .position = {40, 8}, .size = {-80, 0}, .text = "", .role = TextRole::Body,
                                                 .color = th.mutedText, .align = TextAnchor::MiddleLeft}));
    }
    inspector_->SetActive(false);
}

void TestAdViews::ShowInspector(std::function<std::vector<AdInspectorRow>()> rows) {
    BuildInspector();
    inspectorRows_ = std::move(rows);
    RefreshInspector();
    inspector_->SetActive(true);
    BringToFront();
}

void TestAdViews::RefreshInspector() {
    if (!inspectorRows_) return;
    const std::vector<AdInspectorRow> rows = inspectorRows_();
    const Theme& th = DefaultTheme();
    for (std::size_t i = 0; i < inspectorLines_.size(); ++i) {
        Text* state = inspectorLines_[i];
        Text* format = state->GetObject().Parent()->FindChild("format")->GetComponent<Text>();
        if (i >= rows.size()) {
            format->SetText("");
            state->SetText("");
            continue;
        }
        format->SetText(rows[i].format);
        state->SetText(rows[i].state + (rows[i].adUnitId.empty() ? "" : "  \u00b7  " + rows[i].adUnitId));
        state->SetColor(rows[i].state == "Ready" || rows[i].state == "Showing" ? th.success : th.mutedText);
    }
}

// ---------------------------------------------------------------- consent form

void TestAdViews::BuildConsent() {
    if (consent_) return;
    const Theme& th = DefaultTheme();
    consent_ = &ui::MakePanel({.name = "test_consent_form", .parent = &GetObject(), .anchorMin = {0, 0}, .anchorMax = {1, 1},
                               .color = Color(0.02f, 0.03f, 0.05f, 0.8f), .radius = 0});
    Object& card = ui::MakePanel({.name = "form", .parent = consent_, .size = {940, 1040}, .color = kPaper, .radius = th.cardRadius,
                                  .shadow = true});
    TestAdMark(card, {0, 1}, {0, 1}, {40, -40}, th);
    ui::MakeText({.name = "title", .parent = &card, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -140}, .size = {840, 96},
                  .text = "Your choice on ads", .role = TextRole::Display, .bold = true, .color = kInk});
    ui::MakeText({.name = "message", .parent = &card, .anchor = Vector2{0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -260},
                  .size = {820, 360},
                  .text = "Shardfit and its ad partners would like to use data from this device to choose the ads you see. "
                          "Without your consent you still see ads, only less suited to you. You can change this at any time.",
                  .role = TextRole::Body, .color = Color(0.3f, 0.32f, 0.38f, 1), .wrap = true});
    auto answer = [this](bool personalized) {
        consent_->SetActive(false);
        auto cb = std::move(onConsent_);
        onConsent_ = nullptr;
        if (cb) cb(personalized);
    };
    consentYes_ = &ui::MakeButton({.name = "consent_button", .parent = &card, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0},
                                   .position = {0, 200}, .size = {760, th.buttonHeight}, .label = "Consent",
                                   .onClick = [answer] { answer(true); }});
    consentNo_ = &ui::MakeButton({.name = "do_not_consent_button", .parent = &card, .anchor = Vector2{0.5f, 0}, .pivot = {0.5f, 0},
                                  .position = {0, 56}, .size = {760, th.buttonHeight}, .label = "Do not consent",
                                  .style = ui::ButtonStyle::Secondary, .onClick = [answer] { answer(false); }});
    consent_->SetActive(false);
}

void TestAdViews::ShowConsentForm(std::function<void(bool)> onAnswer) {
    BuildConsent();
    onConsent_ = std::move(onAnswer);
    consent_->SetActive(true);
    BringToFront();
}

void TestAdViews::Update() {
    const bool shown = FullScreenShown() || BannerShown() || InspectorShown() || ConsentFormShown();
    if (!shown) return;
    BringToFront();
    RefreshCountdown();
    if (InspectorShown()) RefreshInspector();
}

}  // namespace Orvane::Shardfit
