#include "TestAdViews.h"

#include <cmath>
#include <cstdio>

#include "orvane/core/SafeAreaPanel.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Time.h"
#include "orvane/ui/Build.h"

namespace Orvane::Shardfit {

namespace {

// Test ads look like test ads: a neutral page with a gold "Test ad" mark, not the game's look.
const Color kPage{0.07f, 0.075f, 0.09f, 1};
// Dark text for the kPaper surfaces; text lying straight on kPage takes theme colours instead.
const Color kInk{0.11f, 0.12f, 0.14f, 1};
const Color kPaper{0.96f, 0.96f, 0.95f, 1};

// Prints up to 15 significant digits without trailing zeros, so 10.0 reads "10" and 0.1 reads
// "0.1" rather than showing binary rounding. The longest result, with sign, point and exponent,
// stays well under 32 characters.
std::string Number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", x);
    return text;
}

// The gold mark every test ad carries.
void TestAdMark(Object& parent, Vector2 anchor, Vector2 pivot, Vector2 position, const Theme& th) {
    // Not a raycast target, so the mark does not take pointer hits from what lies beneath it. This
    // matters on the banner, whose whole surface is one button.
    Object& mark = ui::MakePanel({.name = "test_ad_mark",
                                  .parent = &parent,
                                  .anchor = anchor,
                                  .pivot = pivot,
                                  .position = position,
                                  .size = {200, 64},
                                  .color = th.accent,
                                  .radius = 12,
                                  .raycastTarget = false});
    // The anchors span the mark from corner to corner, so the label follows the mark's size
    // without numbers of its own.
    ui::MakeText({.name = "label",
                  .parent = &mark,
                  .anchorMin = {0, 0},
                  .anchorMax = {1, 1},
                  .text = "Test ad",
                  .role = TextRole::Body,
                  .bold = true,
                  .color = th.onAccent});
}

// The round "X" at the top right of a test ad's view.
PressableButton& MakeCloseCross(Object& parent) {
    // Anchor and pivot are both the top right corner, so the position is the gap between the two
    // corners: 40 units in from the right and 40 down. The caller adds the listener.
    return ui::MakeButton({.name = "close_button",
                           .parent = &parent,
                           .anchor = Vector2{1, 1},
                           .pivot = {1, 1},
                           .position = {-40, -40},
                           .size = {112, 112},
                           .label = "X",
                           .style = ui::ButtonStyle::Round,
                           .sound = ""});
}

}  // namespace

Ref<TestAdViews> TestAdViews::current_;

// The first instance to wake becomes the current one; a later one leaves it in place while that
// reference is still set.
void TestAdViews::Awake() {
    if (!current_) current_ = this;
}

// Only runs the close callback; it does not hide the page itself. HideFullScreen does that, and it
// clears onClose, which would destroy the function while it is still running if the stored one
// were called directly. Without a callback nothing happens and the page stays up.
void TestAdViews::CloseFullScreen() {
    // Closing drops the stored callback: run a copy.
    if (auto closing = state_->onClose) closing();
}

// Dropping the row source also stops RefreshInspector, which returns at once without one, and
// frees what the function captured. Works before the inspector was ever built.
void TestAdViews::CloseInspector() {
    if (state_->inspector) state_->inspector->SetActive(false);
    state_->inspectorRows = nullptr;
}

// Returns true when a view used up the key. The order is consent form, full-screen ad, inspector,
// and one press deals with one view only. A banner does not take the key, so with just a banner up
// the result is false.
bool TestAdViews::TakeBackKey() {
    // The consent form lies above the others and needs an answer.
    if (ConsentFormShown()) return true;
    // The key counts as taken even if the ad has no close callback, so it does not fall through to
    // the inspector or the game.
    if (FullScreenShown()) {
        CloseFullScreen();
        return true;
    }
    if (InspectorShown()) {
        CloseInspector();
        return true;
    }
    return false;
}

// Sibling order is changed only when another root lies last, because Update calls this each frame
// and would otherwise reorder the roots each time. An object with a parent is left where it is, as
// its order among the roots is not its own to set.
void TestAdViews::BringToFront() {
    Object& root = GetObject();
    if (root.Parent()) return;
    const auto& roots = root.GetScene().Roots();
    if (!roots.empty() && roots.back() != &root) root.SetAsLastSibling();
}

// ---------------------------------------------------------------- full-screen ads

void TestAdViews::BuildFullScreen() {
    // Runs its body once; later calls return at the stored page. The texts that vary start empty
    // and are filled by ShowFullScreen.
    State& st = *state_;
    if (st.fullScreen) return;
    const Theme& th = DefaultTheme();
    Object& page = ui::MakePanel({.name = "test_ad_fullscreen",
                                  .parent = &GetObject(),
                                  .anchorMin = {0, 0},
                                  .anchorMax = {1, 1},
                                  .color = kPage,
                                  .radius = 0});
    st.fullScreen = page;
    // Both x anchors sit at the middle, so the width is the fixed reference width; the y anchors
    // span the page, so a size of 0 means full height. On a wider screen the content stays in a
    // centred column while the page colour fills the rest.
    Object& column = ui::MakeRect({.name = "column",
                                   .parent = &page,
                                   .anchorMin = {0.5f, 0},
                                   .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    TestAdMark(column, {0, 1}, {0, 1}, {48, -56}, th);
    // Starts right of the mark: that runs from 48 to 248, so 272 leaves a gap of 24. Moving or
    // widening the mark means moving this too.
    st.kindText = &ui::MakeText({.name = "kind",
                                 .parent = &column,
                                 .anchor = Vector2{0, 1},
                                 .pivot = {0, 1},
                                 .position = {272, -56},
                                 .size = {520, 64},
                                 .text = "",
                                 .role = TextRole::Body,
                                 .color = th.mutedText,
                                 .align = TextAnchor::MiddleLeft});
    PressableButton& close = MakeCloseCross(column);
    // The buttons' listeners end with the views, which a button may outlive.
    close.onClick.AddListener(*this, [this] { CloseFullScreen(); });
    st.close = close;

    // The centre is at 55% of the column's height, slightly above the middle, with the countdown
    // line below it near the bottom edge.
    Object& card = ui::MakePanel({.name = "creative",
                                  .parent = &column,
                                  .anchor = Vector2{0.5f, 0.55f},
                                  .size = {920, 920},
                                  .color = kPaper,
                                  .radius = th.cardRadius,
                                  .gradientBottom = Color(0.86f, 0.88f, 0.92f, 1),
                                  .shadow = true,
                                  .raycastTarget = false});
    // Pinned to the card's top edge: x anchors 0 to 1 with width 0 give the card's full width, and
    // 24 is the height.
    ui::MakePanel({.name = "stripe",
                   .parent = &card,
                   .anchorMin = {0, 1},
                   .anchorMax = {1, 1},
                   .pivot = {0.5f, 1},
                   .size = {0, 24},
                   .color = th.accent,
                   .radius = 0,
                   .raycastTarget = false});
    st.headline = &ui::MakeText({.name = "headline",
                                 .parent = &card,
                                 .anchor = Vector2{0.5f, 1},
                                 .pivot = {0.5f, 1},
                                 .position = {0, -120},
                                 .size = {820, 200},
                                 .text = "",
                                 .role = TextRole::Display,
                                 .bold = true,
                                 .color = kInk,
                                 .wrap = true});
    ui::MakeText({.name = "body",
                  .parent = &card,
                  .anchor = Vector2{0.5f, 0.5f},
                  .position = {0, -20},
                  .size = {800, 240},
                  .text = "This is a test ad from the game's own test SDK. Nothing is tracked and nothing is paid.",
                  .role = TextRole::Body,
                  .color = Color(0.32f, 0.34f, 0.4f, 1),
                  .wrap = true});
    st.unitText = &ui::MakeText({.name = "ad_unit",
                                 .parent = &card,
                                 .anchor = Vector2{0.5f, 0},
                                 .pivot = {0.5f, 0},
                                 .position = {0, 220},
                                 .size = {820, 56},
                                 .text = "",
                                 .role = TextRole::Caption,
                                 .color = Color(0.45f, 0.47f, 0.52f, 1)});
    PressableButton& learn = ui::MakeButton({.name = "learn_more_button",
                                             .parent = &card,
                                             .anchor = Vector2{0.5f, 0},
                                             .pivot = {0.5f, 0},
                                             .position = {0, 64},
                                             .size = {480, th.buttonHeight},
                                             .label = "Learn more",
                                             .sound = ""});
    // Calls a copy, since the click may lead to HideFullScreen, which clears the stored function
    // during the call. The callback is read at click time, so this one listener serves each later
    // ad.
    learn.onClick.AddListener(*this, [this] {
        if (auto click = state_->onClick) click();
    });
    st.countdown = &ui::MakeText({.name = "countdown",
                                  .parent = &column,
                                  .anchor = Vector2{0.5f, 0},
                                  .pivot = {0.5f, 0},
                                  .position = {0, 180},
                                  .size = {900, 96},
                                  .text = "",
                                  .role = TextRole::Title,
                                  .bold = true,
                                  .color = th.accent});
    page.SetActive(false);
}

// The state is set before RefreshCountdown reads it, and the page is activated last, so it appears
// with its new texts. Callbacks of an ad still showing are replaced without being called.
void TestAdViews::ShowFullScreen(const FullScreenView& view) {
    BuildFullScreen();
    State& st = *state_;
    st.shownFormat = view.format;
    st.rewardAt = view.rewardAt;
    st.rewardAmount = view.rewardAmount;
    st.rewardType = view.rewardType;
    st.rewardGranted = false;
    st.onClose = view.onClose;
    st.onClick = view.onClick;
    // No countdown value is ever -1, so the next refresh writes the text even if the new ad starts
    // at the same second as the last one showed.
    st.shownSecond = -1;
    const bool rewarded = view.format == AdFormat::Rewarded || view.format == AdFormat::RewardedInterstitial;
    st.kindText->SetText(std::string(AdFormatName(view.format)) + (rewarded ? " \u00b7 watch to earn" : ""));
    // App open is tested first, then the two rewarded formats; the remaining formats get "Nice
    // work!".
    st.headline->SetText(view.format == AdFormat::AppOpen ? "Welcome back!"
                         : rewarded                       ? "Watch to earn a reward"
                                                          : "Nice work!");
    st.unitText->SetText("Ad unit: " + (view.adUnitId.empty() ? std::string("(none)") : view.adUnitId));
    // Must come before RefreshCountdown, which skips an inactive countdown. It looks at the text's
    // own active flag, so the page being still hidden at this point does not matter.
    st.countdown->GetObject().SetActive(rewarded);
    RefreshCountdown();
    st.fullScreen->SetActive(true);
    BringToFront();
}

// Called from outside when the reward is given; the countdown reaching 0 does not grant it.
// Resetting the shown second makes the refresh replace the countdown text at once instead of
// waiting for Update.
void TestAdViews::RewardGranted() {
    state_->rewardGranted = true;
    state_->shownSecond = -1;
    RefreshCountdown();
}

// Hides without running onClose, so it can be called from inside that callback. Clearing both
// functions releases their captures and keeps a late click from reaching an ad that is gone.
void TestAdViews::HideFullScreen() {
    if (state_->fullScreen) state_->fullScreen->SetActive(false);
    state_->onClose = nullptr;
    state_->onClick = nullptr;
}

// Writes text only when it changes. shownSecond holds the second on screen, -1 for "write again"
// and -2 once the granted line is up. Does nothing before the page is built or for formats without
// a reward.
void TestAdViews::RefreshCountdown() {
    State& st = *state_;
    if (!st.countdown || !st.countdown->GetObject().ActiveSelf()) return;
    if (st.rewardGranted) {
        // An amount of 10 of type "coins" reads "Reward granted: 10 coins". The -2 then spares
        // later frames from building the same string.
        if (st.shownSecond != -2)
            st.countdown->SetText("Reward granted: " + Number(st.rewardAmount) + " " + st.rewardType);
        st.shownSecond = -2;
        return;
    }
    // Rounds up, so the last part of a second still shows 1, and stops at 0 once the time has
    // passed. With rewardAt 30 and the clock at 27.4, ceil(2.6) gives 3.
    const int seconds = std::max(0, static_cast<int>(std::ceil(st.rewardAt - Time::TimeSinceStart())));
    // In that example the wake-up is asked for at 30 - 2 = 28, when ceil(2.0) first gives 2. It is
    // requested before the early return below, so a frame that comes sooner and still shows 3 asks
    // for it too. At 0 there is nothing left to count and no request is made.
    if (seconds > 0) Engine::RequestWakeUp(st.rewardAt - (seconds - 1));  // when the shown second changes
    if (seconds == st.shownSecond) return;
    st.shownSecond = seconds;
    st.countdown->SetText("Reward in " + std::to_string(seconds) + " s");
}

// ---------------------------------------------------------------- banner

void TestAdViews::BuildBanner() {
    // Built once at the top edge; ShowBanner sets the real edge on each show, so these anchors are
    // only a start.
    State& st = *state_;
    if (st.banner) return;
    const Theme& th = DefaultTheme();
    Object& banner = ui::MakePanel({.name = "test_ad_banner",
                                    .parent = &GetObject(),
                                    .anchorMin = {0, 1},
                                    .anchorMax = {1, 1},
                                    .pivot = {0.5f, 1},
                                    .size = {0, 150},
                                    .color = kPaper,
                                    .radius = 0,
                                    .gradientBottom = Color(0.88f, 0.89f, 0.92f, 1)});
    st.banner = banner;
    // The whole banner is the button. The callback is copied before the call because HideBanner,
    // which may run during it, clears the stored one.
    banner.AddComponent<Button>().onClick.AddListener(*this, [this] {
        if (auto click = state_->onBannerClick) click();
    });
    Object& column = ui::MakeRect({.name = "column",
                                   .parent = &banner,
                                   .anchorMin = {0.5f, 0},
                                   .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    TestAdMark(column, {0, 0.5f}, {0, 0.5f}, {32, 0}, th);
    // With stretched anchors the size is added to the column's, so -320 makes the text 320
    // narrower than the column, and the shift to the right keeps it clear of the mark, which ends
    // at 32 + 200 = 232.
    st.bannerText = &ui::MakeText({.name = "message",
                                   .parent = &column,
                                   .anchorMin = {0, 0},
                                   .anchorMax = {1, 1},
                                   .position = {140, 0},
                                   .size = {-320, 0},
                                   .text = "",
                                   .role = TextRole::Body,
                                   .bold = true,
                                   .color = kInk,
                                   .align = TextAnchor::MiddleLeft});
    banner.SetActive(false);
}

// Can be called again while a banner is up: callback, text and edge are simply replaced. The
// requested size appears only in the text, as in "This is a 320x50 test banner."; the drawn height
// stays the one from BuildBanner.
void TestAdViews::ShowBanner(const BannerSpec& banner) {
    BuildBanner();
    State& st = *state_;
    st.onBannerClick = banner.onClick;
    st.bannerText->SetText("This is a " + std::to_string(banner.size.width) + "x" + std::to_string(banner.size.height) +
                           " test banner.");
    // Anchors and pivot move to the same edge together, which keeps the banner flush with it and
    // inside the screen. Changing only one of them would push it off the edge. A position other
    // than Top means the bottom.
    auto& rt = st.banner->Transform();
    const bool top = banner.position == AdPosition::Top;
    rt.anchorMin = {0, top ? 1.f : 0.f};
    rt.anchorMax = {1, top ? 1.f : 0.f};
    rt.pivot = {0.5f, top ? 1.f : 0.f};
    st.banner->SetActive(true);
    BringToFront();
    // The screens make room for it, as they would for the SDK's banner on a device.
    const CanvasInfo& canvas = GetObject().GetScene().Canvas();
    // Both y anchors are equal, so sizeDelta.y is the full height in canvas units; the scale
    // factor turns it into screen pixels. 150 units at a factor of 1.5 reserve 225. A factor of 0,
    // as before a first layout, counts as 1 so that the room is not lost.
    SafeAreaPanel::SetBanner(rt.sizeDelta.y * (canvas.scaleFactor > 0 ? canvas.scaleFactor : 1.f), top);
}

void TestAdViews::HideBanner() {
    // Checked before the banner is switched off, since afterwards it would no longer count as
    // active and the reserved room would stay. Hiding when no banner is up leaves the safe area
    // untouched.
    if (state_->banner && state_->banner->ActiveSelf()) SafeAreaPanel::SetBanner(0, false);
    if (state_->banner) state_->banner->SetActive(false);
    state_->onBannerClick = nullptr;
}

// ---------------------------------------------------------------- inspector

void TestAdViews::BuildInspector() {
    // Makes the page with a fixed set of empty rows; RefreshInspector fills them and does not add
    // more.
    State& st = *state_;
    if (st.inspector) return;
    const Theme& th = DefaultTheme();
    Object& page = ui::MakePanel({.name = "test_ad_inspector",
                                  .parent = &GetObject(),
                                  .anchorMin = {0, 0},
                                  .anchorMax = {1, 1},
                                  .color = kPage,
                                  .radius = 0});
    st.inspector = page;
    Object& column = ui::MakeRect({.name = "column",
                                   .parent = &page,
                                   .anchorMin = {0.5f, 0},
                                   .anchorMax = {0.5f, 1},
                                   .size = {th.referenceSize.x, 0}});
    ui::MakeText({.name = "title",
                  .parent = &column,
                  .anchor = Vector2{0, 1},
                  .pivot = {0, 1},
                  .position = {48, -56},
                  .size = {800, 96},
                  .text = "Ad inspector",
                  .role = TextRole::Display,
                  .bold = true,
                  .align = TextAnchor::MiddleLeft});
    ui::MakeText({.name = "subtitle",
                  .parent = &column,
                  .anchor = Vector2{0, 1},
                  .pivot = {0, 1},
                  .position = {48, -160},
                  .size = {960, 56},
                  .text = "Test SDK: every ad of this build is a test ad",
                  .role = TextRole::Caption,
                  .color = th.mutedText,
                  .align = TextAnchor::MiddleLeft});
    PressableButton& close = MakeCloseCross(column);
    close.onClick.AddListener(*this, [this] { CloseInspector(); });
    st.inspectorClose = close;
    // The vector holds one entry per row built below, and its index is the row's index, so
    // leftovers from an earlier build must not stay in front.
    st.inspectorLines.clear();
    // Rows are 176 apart and 152 high, which leaves gaps of 24. The tops lie at 260, 436, 612, 788
    // and 964 below the column's top. A sixth format needs a higher limit here, or it is not
    // listed.
    for (int i = 0; i < 5; ++i) {
        Object& row = ui::MakePanel({.name = "row_" + std::to_string(i),
                                     .parent = &column,
                                     .anchor = Vector2{0.5f, 1},
                                     .pivot = {0.5f, 1},
                                     .position = {0, -260.f - static_cast<float>(i) * 176.f},
                                     .size = {984, 152},
                                     .color = th.surface,
                                     .radius = th.buttonRadius,
                                     .raycastTarget = false});
        // No reference is kept to this text: RefreshInspector finds it by the child name "format",
        // so the name must match there. It fills the upper half of the row and the state text the
        // lower half.
        ui::MakeText({.name = "format",
                      .parent = &row,
                      .anchorMin = {0, 0.5f},
                      .anchorMax = {1, 1},
                      .position = {40, -4},
                      .size = {-80, 0},
                      .text = "",
                      .role = TextRole::Title,
                      .bold = true,
                      .align = TextAnchor::MiddleLeft});
        st.inspectorLines.emplace_back(&ui::MakeText({.name = "state",
                                                      .parent = &row,
                                                      .anchorMin = {0, 0},
                                                      .anchorMax = {1, 0.5f},
                                                      .position = {40, 8},
                                                      .size = {-80, 0},
                                                      .text = "",
                                                      .role = TextRole::Body,
                                                      .color = th.mutedText,
                                                      .align = TextAnchor::MiddleLeft}));
    }
    page.SetActive(false);
}

// Takes a function rather than a list, because the states change while the page is open and Update
// asks for them again each frame. The first refresh comes before activation, so old rows are not
// shown.
void TestAdViews::ShowInspector(std::function<std::vector<AdInspectorRow>()> rows) {
    BuildInspector();
    state_->inspectorRows = std::move(rows);
    RefreshInspector();
    state_->inspector->SetActive(true);
    BringToFront();
}

void TestAdViews::RefreshInspector() {
    if (!state_->inspectorRows) return;
    // Asks once per refresh and works on that copy, so the rows agree with each other within a
    // frame.
    const std::vector<AdInspectorRow> rows = state_->inspectorRows();
    const Theme& th = DefaultTheme();
    const std::vector<Ref<Text>>& lines = state_->inspectorLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The reference can be empty if the text is gone; that row is skipped. The format text is
        // reached through the state text's parent, so it must be tested first.
        Text* state = lines[i].Get();
        if (!state) continue;
        Text* format = state->GetObject().Parent()->FindChild("format")->GetComponent<Text>();
        // Fewer rows than lines: the spare lines are blanked so that they do not keep text from an
        // earlier refresh. Rows beyond the last line are dropped.
        if (i >= rows.size()) {
            format->SetText("");
            state->SetText("");
            continue;
        }
        format->SetText(rows[i].format);
        // The unit id follows after a dot only when there is one, so a row without an id shows
        // just its state.
        state->SetText(rows[i].state + (rows[i].adUnitId.empty() ? "" : "  \u00b7  " + rows[i].adUnitId));
        // The colour depends on the exact state words, capitals included; renaming a state at its
        // source turns its row back to the muted colour.
        state->SetColor(rows[i].state == "Ready" || rows[i].state == "Showing" ? th.success : th.mutedText);
    }
}

// ---------------------------------------------------------------- consent form

void TestAdViews::BuildConsent() {
    // Built once, with a mostly opaque dark sheet over the screen and the form as a card in it.
    // There is no close cross, and TakeBackKey swallows the key, so the two buttons are the ways
    // for a player to leave it.
    State& st = *state_;
    if (st.consent) return;
    const Theme& th = DefaultTheme();
    Object& form = ui::MakePanel({.name = "test_consent_form",
                                  .parent = &GetObject(),
                                  .anchorMin = {0, 0},
                                  .anchorMax = {1, 1},
                                  .color = Color(0.02f, 0.03f, 0.05f, 0.8f),
                                  .radius = 0});
    st.consent = form;
    Object& card = ui::MakePanel({.name = "form",
                                  .parent = &form,
                                  .size = {940, 1040},
                                  .color = kPaper,
                                  .radius = th.cardRadius,
                                  .shadow = true});
    TestAdMark(card, {0, 1}, {0, 1}, {40, -40}, th);
    ui::MakeText({.name = "title",
                  .parent = &card,
                  .anchor = Vector2{0.5f, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -140},
                  .size = {840, 96},
                  .text = "Your choice on ads",
                  .role = TextRole::Display,
                  .bold = true,
                  .color = kInk});
    ui::MakeText(
        {.name = "message",
         .parent = &card,
         .anchor = Vector2{0.5f, 1},
         .pivot = {0.5f, 1},
         .position = {0, -260},
         .size = {820, 360},
         .text = "Shardfit and its ad partners would like to use data from this device to choose the ads you see. "
                 "Without your consent you still see ads, only less suited to you. You can change this at any time.",
         .role = TextRole::Body,
         .color = Color(0.3f, 0.32f, 0.38f, 1),
         .wrap = true});
    // Shared by both buttons. The form is hidden and the callback moved out before the call, so
    // the callback may show the form again without its new callback being wiped afterwards, and a
    // second tap finds nothing to run. The explicit nullptr is needed because a moved-from
    // std::function is not guaranteed to be empty.
    auto answer = [this](bool personalized) {
        if (state_->consent) state_->consent->SetActive(false);
        auto cb = std::move(state_->onConsent);
        state_->onConsent = nullptr;
        if (cb) cb(personalized);
    };
    PressableButton& yes = ui::MakeButton({.name = "consent_button",
                                           .parent = &card,
                                           .anchor = Vector2{0.5f, 0},
                                           .pivot = {0.5f, 0},
                                           .position = {0, 200},
                                           .size = {760, th.buttonHeight},
                                           .label = "Consent"});
    // The lambda is copied into each listener, as the local variable ends with this method.
    yes.onClick.AddListener(*this, [answer] { answer(true); });
    st.consentYes = yes;
    PressableButton& no = ui::MakeButton({.name = "do_not_consent_button",
                                          .parent = &card,
                                          .anchor = Vector2{0.5f, 0},
                                          .pivot = {0.5f, 0},
                                          .position = {0, 56},
                                          .size = {760, th.buttonHeight},
                                          .label = "Do not consent",
                                          .style = ui::ButtonStyle::Secondary});
    no.onClick.AddListener(*this, [answer] { answer(false); });
    st.consentNo = no;
    form.SetActive(false);
}

// The callback gets true for consent and false for refusal, at most once per call. Calling this
// again before an answer replaces the waiting callback without running it.
void TestAdViews::ShowConsentForm(std::function<void(bool)> onAnswer) {
    BuildConsent();
    state_->onConsent = std::move(onAnswer);
    state_->consent->SetActive(true);
    BringToFront();
}

// Costs next to nothing while no view is up. Otherwise the object is moved to the front each
// frame, because another root may have been added or moved last since the view was shown.
void TestAdViews::Update() {
    const bool shown = FullScreenShown() || BannerShown() || InspectorShown() || ConsentFormShown();
    if (!shown) return;
    BringToFront();
    // Called without a test of its own, since RefreshCountdown returns early where there is no
    // active countdown. The inspector is tested first so that its row function is not asked for
    // nothing.
    RefreshCountdown();
    if (InspectorShown()) RefreshInspector();
}

}  // namespace Orvane::Shardfit
