#include "orvane/remote/APIIntergration.h"

#include <algorithm>
#include <limits>

#include "orvane/ads/DirectAdController.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Time.h"
#include "orvane/engine/Web.h"
#include "orvane/remote/RemoteAddress.h"

namespace Orvane {

Ref<APIIntergration> APIIntergration::instance;

namespace {

// Counts from outside the game may stand anywhere in the int32 range; they stop at its ends.
std::int32_t AddClamped(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Requests are logged by name: the addresses hold the token.
WebRequestPtr JsonPatch(std::string name, std::string url, std::string body) {
    WebRequestPtr r = WebRequest::Make("PATCH", std::move(url));
    r->name = std::move(name);
    r->headers.push_back({"Content-Type", "application/json"});
    r->body = std::move(body);
    return r;
}

}  // namespace

APIIntergration::APIIntergration(const APIIntergration& o)
    : Component(o),
      APIURL(o.APIURL),
      auth(o.auth),
      coinCount(o.coinCount),
      popupPanel(o.popupPanel),
      cointext(o.cointext),
      notificationURL(o.notificationURL),
      notificationLimit(o.notificationLimit) {}

void APIIntergration::RemapReferences(const CloneMap& m) {
    m.Remap(popupPanel);
    m.Remap(cointext);
}

void APIIntergration::Awake() {
    if (instance && instance != this) {
        GetObject().Destroy();
        return;
    }
    instance = this;
    GetObject().SetKeepAcrossSceneLoads(true);
}

void APIIntergration::Start() {
    if (instance != this) return;
    // Bound to this client: never called once it is destroyed, whichever of the two goes first.
    if (DirectAdController* ads = DirectAdController::Instance.Get())
        ads->OnInterstitialAdShowed.AddListener(*this, [this] { OnInterstitialAdShowed(); });
    CheckUser();
}

void APIIntergration::OnDestroy() {
    if (instance == this) instance.Reset();
}

bool APIIntergration::CheckSettings() {
    std::string why;
    LogLevel level = LogLevel::Warning;
    if (APIURL.empty() || auth.empty() || notificationURL.empty()) {
        why = "no database address, token or notification address is set";
        level = LogLevel::Info;
    } else if (!RemoteAddress::IsToken(auth)) {
        why = "the database token must be letters and digits";
    } else if (std::string r = RemoteAddress::Refusal(APIURL); !r.empty()) {
        why = "database address: " + r;
    } else if (std::string n = RemoteAddress::Refusal(notificationURL); !n.empty()) {
        why = "notification address: " + n;
    }
    usable_ = why.empty();
    if (!usable_ && !reported_) Log::Tagged(level, kTag, "Remote rewards are off: " + why);
    reported_ = reported_ || !usable_;
    return usable_;
}

std::string APIIntergration::UserAddress() const {
    std::string url = APIURL;
    if (url.back() != '/') url += '/';
    return url + "Users/" + RemoteAddress::EncodePathSegment(App::DeviceId()) + ".json?auth=" + auth;
}

void APIIntergration::CheckUser() {
    if (!CheckSettings()) return;
    StartRoutine(LookUpUser());
}

Routine APIIntergration::LookUpUser() {
    WebRequestPtr request = WebRequest::Make("GET", UserAddress());
    request->name = "user lookup";
    WebClient::Current().Send(request);
    co_await Wait(request);
    // A failed request has been logged by the web client (without its address).
    if (request->GetResult() != WebRequest::Result::Success) {
        userFound = false;
        co_return;
    }
    if (request->Text().size() > kMaxUserRecordBytes) {
        Log::Warning(kTag, "The answer to the user lookup (" + std::to_string(request->Text().size()) +
                               " bytes) is larger than a user record can be (at most " +
                               std::to_string(kMaxUserRecordBytes) + "); grants are off");
        userFound = false;
        co_return;
    }
    if (request->Text() == "null") {
        Log::Info("User Not Found");
        userFound = false;
        co_return;
    }
    // Anything but a record (an error page behind a proxy, a cut-off answer) must not stand in for
    // one: a grant would write its zeros over the real record.
    std::optional<User> read = User::FromJson(request->Text());
    if (!read) {
        Log::Warning(kTag, "The answer to the user lookup is not a user record; grants are off");
        userFound = false;
        co_return;
    }
    Log::Info("User Found");
    userFound = true;
    user = std::move(*read);
}

void APIIntergration::AddCoin() { AddCoin(coinCount); }

void APIIntergration::AddCoin(std::int32_t coin) {
    // The settings are checked again: they may have changed since the lookup.
    if (!userFound || !CheckSettings()) return;
    rewardCoin = coin;
    StartRoutine(Grant(coin));
}

Routine APIIntergration::Grant(std::int32_t amount) {
    co_await WaitSeconds(kGrantDelay);
    // Each grant keeps its own amount, should another one have started in the meantime.
    rewardCoin = amount;
    const std::int32_t total = AddClamped(user.coinCount, amount);
    StartRoutine(Notify(NotificationData(user.FCMToken, std::to_string(total), std::to_string(amount))));
    user.coinCount = total;
    if (popupCoroutine) StopRoutine(popupCoroutine);
    popupCoroutine = StartRoutine(ShowNotice());
    // The answer is not examined: the local record keeps the count, and the next update sends it.
    WebRequestPtr update = JsonPatch("user update", UserAddress(), user.ToJson());
    WebClient::Current().Send(update);
    co_await Wait(update);
}

Routine APIIntergration::Notify(NotificationData data) {
    WebRequestPtr request = JsonPatch("notification", notificationURL, data.ToJson());
    request->timeoutSeconds = notificationLimit;
    WebClient::Current().Send(request);
    co_await Wait(request);
    Log::Info("Result");
    Log::Info(WebRequest::ResultName(request->GetResult()));
}

void APIIntergration::SetNoticeAlpha(float alpha) {
    if (!popupPanel) return;
    if (CanvasGroup* group = popupPanel->GetComponent<CanvasGroup>()) group->alpha = alpha;
}

Routine APIIntergration::ShowNotice() {
    SetNoticeAlpha(1);
    if (cointext)
        cointext->SetText("You Got " + std::to_string(rewardCoin) + " Coins.\nTotal " + std::to_string(user.coinCount) +
                          " Coins");
    if (popupPanel) {
        popupPanel->SetActive(true);
        // Over everything, also over the roots of a scene loaded after this one.
        Object* top = popupPanel.Get();
        while (top->Parent()) top = top->Parent();
        top->SetAsLastSibling();
    }
    co_await WaitSeconds(kNoticeHold);
    float timer = 0;
    while (timer < 1) {
        co_await EndOfFrame();
        timer += Time::DeltaTime();
        SetNoticeAlpha(1 - std::min(timer, 1.f));
    }
    if (popupPanel) popupPanel->SetActive(false);
    popupCoroutine = 0;
}

void APIIntergration::OnInterstitialAdShowed() {
    if (userFound) user.GameIdentifier = AddClamped(user.GameIdentifier, 1);
}

}  // namespace Orvane
