/*
 * Simulates an ad SDK whose loads, shows and rewards follow a clock and a seeded random generator
 * instead of a network. A worker thread runs tasks from a queue ordered by due time, on a clock
 * that moves when the host calls Advance. Listeners and load callbacks run on that thread;
 * presenter calls belong to the main thread, which the worker reaches through PostMain and
 * RunMainThreadTasks. Ads and tasks share a Core and one Record per ad, whose state, guarded by
 * the Core's mutex, decides whether a late close or reward still counts.
 */
#include "orvane/ads/TestAdSdk.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "orvane/engine/Engine.h"
#include "orvane/engine/Time.h"

namespace Orvane {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
        case AdFormat::AppOpen: return "App open";
    }
    return "?";
}

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

namespace {

// A full-screen ad goes from Loading to Loaded, Showing and Closed; a banner has no show step and
// goes from Loading to Showing. Destroyed makes a pending banner load or reward drop out.
enum class RecordState { Loading, Loaded, Failed, Showing, Closed, Destroyed };

const char* RecordStateName(RecordState s) {
    switch (s) {
        case RecordState::Loading: return "Loading";
        case RecordState::Loaded: return "Ready";
        case RecordState::Failed: return "Failed";
        case RecordState::Showing: return "Showing";
        case RecordState::Closed: return "Shown";
        case RecordState::Destroyed: return "Destroyed";
    }
    return "?";
}

bool IsRewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

// One ad the SDK made: its state and listener, guarded by the core's lock.
struct Record {
    AdFormat format;
    std::string adUnitId;
    RecordState state = RecordState::Loading;
    std::string failure;
    AdListener listener;
};

}  // namespace

struct TestAdSdk::Core {
    explicit Core(const TestAdSdkSettings& s) : settings(s), rng(s.seed) {}

    // Guards everything below but the main-thread queue and the presenter.
    mutable std::mutex mutex;
    std::condition_variable cv;
    TestAdSdkSettings settings;
    Rng rng;
    // Engine time as last given to Advance. Delays count from it, so a task with a delay does not
    // fall due between two Advance calls.
    double now = 0;
    bool stop = false;
    // True while the worker runs a task without the lock. That task has already left the queue, so
    // Advance would miss it by looking at HasDue alone.
    bool running = false;
    // Second part of the key in tasks: two tasks due at 5.0 with numbers 7 and 8 both fit in the
    // map and run in that order.
    std::uint64_t nextSeq = 0;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> tasks;  // by (due, order)
    bool initialized = false;
    bool pauseOnBackground = false;
    RequestConfiguration configuration;
    std::vector<std::string> lastKeywords;
    std::function<void(AppState)> appStateListener;
    // Ads are added and not removed, so the inspector can still report one that was destroyed.
    std::vector<std::shared_ptr<Record>> records;  // in request order

    std::mutex mainMutex;
    std::vector<std::function<void()>> mainTasks;

    // Main thread only. A presenter that is a component is read through its Ref.
    IAdPresenter* presenter = nullptr;
    bool presenterIsComponent = false;
    Ref<const Component> presenterComponent;
    std::shared_ptr<Record> onScreen;  // the full-screen ad the presenter shows
    std::shared_ptr<Record> bannerShown;

    // The presenter; none once a presenter component is destroyed, which then counts as detached.
    IAdPresenter* Presenter() {
        if (presenter && presenterIsComponent && !presenterComponent) SetPresenter(nullptr);
        return presenter;
    }
    // Detaching also forgets the ads on show; otherwise Show would go on refusing with "Another ad
    // is showing." after the presenter had gone. A presenter that is not a component is held as a
    // bare pointer, so its owner must detach it before it dies.
    void SetPresenter(IAdPresenter* p) {
        presenter = p;
        // The views of the game are a component, whose end nobody else reports to the SDK.
        const auto* component = dynamic_cast<const Component*>(p);
        presenterIsComponent = component != nullptr;
        presenterComponent = component;
        if (!p) {
            onScreen = nullptr;
            bannerShown = nullptr;
        }
    }

    // Any thread: runs `task` on the SDK's thread `delay` seconds of engine time from now.
    void Schedule(double delay, std::function<void()> task) {
        // The mutex is not recursive, so callers must have released it. Negative delays count as
        // 0: at now = 10, a delay of 1.5 is due at 11.5 and one of -1 at 10. A task without a
        // delay is due at once and can run before the next Advance.
        std::lock_guard lock(mutex);
        // After Shutdown new tasks are dropped, since no thread is left to run them; ads the game
        // still holds may go on calling in.
        if (stop) return;
        tasks.emplace(std::make_pair(now + std::max(0.0, delay), nextSeq++), std::move(task));
        cv.notify_all();
        // The host reads the new due time in the frame this wakes (an idle loop sleeps otherwise).
        Engine::Wake();
    }
    bool HasDue() const { return !tasks.empty() && tasks.begin()->first.first <= now; }

    void ThreadLoop() {
        std::unique_lock lock(mutex);
        while (true) {
            cv.wait(lock, [&] { return stop || HasDue(); });
            if (stop) break;
            // Extracting takes the task off the queue and keeps it alive while it runs. It has to
            // run unlocked, because tasks lock this mutex themselves and schedule more work.
            auto node = tasks.extract(tasks.begin());
            running = true;
            lock.unlock();
            node.mapped()();
            lock.lock();
            running = false;
            cv.notify_all();
        }
        running = false;
        cv.notify_all();
    }

    // Queues the work without waiting for it. The main thread may be blocked in Advance until the
    // current task ends, so a worker that waited here would hang both.
    void PostMain(std::function<void()> task) {
        {
            std::lock_guard lock(mainMutex);
            mainTasks.push_back(std::move(task));
        }
        Engine::Wake();
    }

    // Returns a copy, so the callback runs without the lock and may set a new listener or call
    // back into the ad.
    AdListener ListenerOf(const Record& r) const {
        std::lock_guard lock(mutex);
        return r.listener;
    }
    // Raises one listener callback on the SDK's thread, now.
    template <class Pick, class... Args>
    void Raise(const std::shared_ptr<Record>& r, Pick pick, Args... args) {
        // The listener is read when the task runs, so one set after the event was raised still
        // hears it. Capturing this is enough: the queue belongs to this Core, and the worker
        // thread holds a reference to it.
        Schedule(0, [this, r, pick, args...] {
            AdListener l = ListenerOf(*r);
            auto& fn = l.*pick;
            if (fn) fn(args...);
        });
    }
};

namespace {

class TestFullScreenAd final : public FullScreenAd {
public:
    TestFullScreenAd(std::shared_ptr<TestAdSdk::Core> core, std::shared_ptr<Record> record)
        : core_(std::move(core)), record_(std::move(record)) {}

    AdFormat Format() const override { return record_->format; }
    bool CanShowAd() const override {
        std::lock_guard lock(core_->mutex);
        return record_->state == RecordState::Loaded;
    }
    void SetListener(AdListener listener) override {
        std::lock_guard lock(core_->mutex);
        record_->listener = std::move(listener);
    }
    // Raises no onClosed. The new state also stops a reward that is still counting down, since
    // that task asks for Showing. onScreen is compared after the call to Presenter, which clears
    // it if the presenter component is gone.
    void Destroy() override {
        bool wasShowing = false;
        {
            std::lock_guard lock(core_->mutex);
            wasShowing = record_->state == RecordState::Showing;
            record_->state = RecordState::Destroyed;
        }
        IAdPresenter* presenter = core_->Presenter();
        if (wasShowing && core_->onScreen == record_) {
            core_->onScreen = nullptr;
            if (presenter) presenter->HideFullScreen();
        }
    }

    // Main thread, as the controller calls it.
    void Show(std::function<void(const AdReward&)> onReward) override {
        auto& core = *core_;
        IAdPresenter* presenter = core.Presenter();
        std::string failure;
        double rewardAt = 0;
        {
            std::lock_guard lock(core.mutex);
            // Drawn before the checks, so each Show call uses up one number whatever its result,
            // and later draws do not depend on why a show was refused.
            const bool fails = core.rng.NextDouble() < core.settings.showFailureRate;
            // The first matching reason wins. An ad object is made for a filled load alone, so
            // what passes the state checks is Loaded. A refusal leaves the state as it was: an ad
            // refused for want of a presenter can be shown later.
            if (record_->state == RecordState::Closed || record_->state == RecordState::Showing) {
                failure = "The ad has already been shown.";
            } else if (record_->state == RecordState::Destroyed) {
                failure = "The ad has been destroyed.";
            } else if (core.onScreen) {
                failure = "Another ad is showing.";
            } else if (!presenter) {
                failure = "No presenter is attached to the test SDK.";
            } else if (fails) {
                failure = "The test SDK failed to show the ad (simulated).";
            } else {
                record_->state = RecordState::Showing;
                // An absolute time for the view: at now = 12 with a countdown of 5 it is 17. It
                // stays 0 for formats without a reward.
                if (IsRewarded(record_->format)) rewardAt = core.now + core.settings.rewardCountdownSeconds;
            }
        }
        if (!failure.empty()) {
            core.Raise(record_, &AdListener::onFailedToShow, AdError{1, failure});
            return;
        }
        // Set before the presenter is called, so a close from within ShowFullScreen finds the ad
        // to clear.
        core.onScreen = record_;
        IAdPresenter::FullScreenView view;
        view.format = record_->format;
        view.adUnitId = record_->adUnitId;
        view.rewardAmount = core.settings.rewardAmount;
        view.rewardType = core.settings.rewardType;
        view.rewardAt = rewardAt;
        // Callbacks kept by the presenter or the queue hold the core weakly; a strong reference in
        // a queued task would make the core own itself. The record is held strongly, so it
        // outlives the ad object.
        std::weak_ptr<TestAdSdk::Core> weak = core_;
        std::shared_ptr<Record> record = record_;
        view.onClose = [weak, record] {
            // The presenter may drop this callback while hiding: work on copies.
            auto c = weak.lock();
            std::shared_ptr<Record> r = record;
            if (!c) return;
            {
                std::lock_guard lock(c->mutex);
                // A second close, or one after Destroy, ends here, so onClosed is raised at most
                // once per ad.
                if (r->state != RecordState::Showing) return;
                r->state = RecordState::Closed;
            }
            IAdPresenter* p = c->Presenter();
            if (c->onScreen == r) c->onScreen = nullptr;
            if (p) p->HideFullScreen();
            c->Raise(r, &AdListener::onClosed);
        };
        view.onClick = [weak, record] {
            if (auto c = weak.lock()) c->Raise(record, &AdListener::onClicked);
        };
        presenter->ShowFullScreen(view);
        // The queue keeps these in order, so the listener hears opened, then impression, then paid
        // if a value is set.
        core.Raise(record_, &AdListener::onOpened);
        core.Raise(record_, &AdListener::onImpression);
        if (core.settings.paidValueMicros > 0)
            core.Raise(record_, &AdListener::onPaid,
                       AdValue{core.settings.paidCurrencyCode, core.settings.paidValueMicros});
        if (IsRewarded(record_->format)) {
            AdReward reward{core.settings.rewardType, core.settings.rewardAmount};
            // The reward is settled when the countdown ends, not when the ad closes. With 5
            // seconds, closing after 4 changes the state and the task returns, while closing after
            // 6 comes too late to undo the grant.
            core.Schedule(core.settings.rewardCountdownSeconds, [weak, record, reward, onReward] {
                auto c = weak.lock();
                if (!c) return;
                {
                    std::lock_guard lock(c->mutex);
                    if (record->state != RecordState::Showing) return;  // closed before the reward
                }
                if (onReward) onReward(reward);
                // onReward has just run on the worker, but the presenter belongs to the main
                // thread. The ad may close before this task runs there, hence the onScreen check.
                c->PostMain([weak, record] {
                    auto m = weak.lock();
                    IAdPresenter* p = m ? m->Presenter() : nullptr;
                    if (p && m->onScreen == record) p->RewardGranted();
                });
            });
        }
    }

private:
    std::shared_ptr<TestAdSdk::Core> core_;
    std::shared_ptr<Record> record_;
};

class TestBannerView final : public BannerView {
public:
    TestBannerView(std::shared_ptr<TestAdSdk::Core> core, std::shared_ptr<Record> record, AdSize size,
                   AdPosition position)
        : core_(std::move(core)), record_(std::move(record)), size_(size), position_(position) {}

    void SetListener(AdListener listener) override {
        std::lock_guard lock(core_->mutex);
        record_->listener = std::move(listener);
    }
    // A fill sets Showing, tells the listener and then puts the banner up on the main thread. The
    // result is drawn now and not after the delay, so it follows the order of calls and not their
    // timing.
    void LoadAd(const AdRequest& request) override {
        auto& core = *core_;
        bool fill;
        double delay;
        {
            std::lock_guard lock(core.mutex);
            core.lastKeywords = request.keywords;
            core.rng.NextDouble();  // banners are never answered empty, but draw as every load does
            fill = core.rng.NextDouble() < core.settings.fillRate;
            delay = core.settings.loadDelaySeconds;
            record_->state = RecordState::Loading;
        }
        std::weak_ptr<TestAdSdk::Core> weak = core_;
        std::shared_ptr<Record> record = record_;
        IAdPresenter::BannerSpec banner{record_->adUnitId, size_, position_, {}};
        banner.onClick = [weak, record] {
            if (auto c = weak.lock()) c->Raise(record, &AdListener::onClicked);
        };
        core.Schedule(delay, [weak, record, fill, banner] {
            auto c = weak.lock();
            if (!c) return;
            {
                std::lock_guard lock(c->mutex);
                // The banner can be destroyed during the delay, or between this task and the
                // main-thread one, so both look for Destroyed.
                if (record->state == RecordState::Destroyed) return;
                record->state = fill ? RecordState::Showing : RecordState::Failed;
                if (!fill) record->failure = "No fill.";
            }
            AdListener l = c->ListenerOf(*record);
            if (!fill) {
                if (l.onLoadFailed) l.onLoadFailed(AdError{3, "No fill."});
                return;
            }
            if (l.onLoaded) l.onLoaded();
            c->PostMain([weak, record, banner] {
                auto m = weak.lock();
                IAdPresenter* p = m ? m->Presenter() : nullptr;
                // Without a presenter the banner still counts as loaded, but no impression is
                // raised.
                if (!p) return;
                {
                    std::lock_guard lock(m->mutex);
                    if (record->state == RecordState::Destroyed) return;
                }
                m->bannerShown = record;
                p->ShowBanner(banner);
                m->Raise(record, &AdListener::onImpression);
            });
        });
    }
    void Destroy() override {
        {
            std::lock_guard lock(core_->mutex);
            record_->state = RecordState::Destroyed;
        }
        IAdPresenter* presenter = core_->Presenter();
        // A newer banner may have taken this one's place in bannerShown; that one must stay up.
        if (core_->bannerShown == record_) {
            core_->bannerShown = nullptr;
            if (presenter) presenter->HideBanner();
        }
    }

private:
    std::shared_ptr<TestAdSdk::Core> core_;
    std::shared_ptr<Record> record_;
    AdSize size_;
    AdPosition position_;
};

}  // namespace

// The thread gets its own reference to the core, so the core lives at least as long as ThreadLoop.
TestAdSdk::TestAdSdk(const TestAdSdkSettings& settings) : core_(std::make_shared<Core>(settings)) {
    thread_ = std::thread([core = core_] { core->ThreadLoop(); });
}

TestAdSdk::~TestAdSdk() { Shutdown(); }

// The host and the destructor both call this; the joinable test skips the second join. It must not
// run on the worker, which cannot join itself. Main tasks are cleared after the join because a
// task that was still running may post one.
void TestAdSdk::Shutdown() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
        core_->tasks.clear();
        core_->cv.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(core_->mainMutex);
        core_->mainTasks.clear();
    }
    core_->SetPresenter(nullptr);
}

void TestAdSdk::SetiOSAppPauseOnBackground(bool pause) {
    std::lock_guard lock(core_->mutex);
    core_->pauseOnBackground = pause;
}

void TestAdSdk::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(core_->mutex);
    core_->configuration = configuration;
}

// The flag is set before onComplete runs on the worker, so the callback sees IsInitialized as
// true. The lock is released by then, or that query would block.
void TestAdSdk::Initialize(std::function<void()> onComplete) {
    std::weak_ptr<Core> weak = core_;
    core_->Schedule(core_->settings.initializeDelaySeconds, [weak, onComplete = std::move(onComplete)] {
        if (auto c = weak.lock()) {
            std::lock_guard lock(c->mutex);
            c->initialized = true;
        }
        if (onComplete) onComplete();
    });
}

void TestAdSdk::SetAppStateListener(std::function<void(AppState)> listener) {
    std::lock_guard lock(core_->mutex);
    core_->appStateListener = std::move(listener);
}

// The result is drawn when the request is made. With emptyResponseRate 0.1 and fillRate 0.8, draws
// of 0.3 and 0.9 give NoFill, while 0.05 and 0.5 give Empty, which wins over a fill. Empty calls
// back with neither ad nor error, so the caller must handle both missing. The callback runs on the
// worker.
void TestAdSdk::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, AdLoadCallback callback) {
    enum class Outcome { Fill, NoFill, Empty };
    auto record = std::make_shared<Record>();
    record->format = format;
    record->adUnitId = adUnitId;
    Outcome outcome;
    double delay;
    {
        std::lock_guard lock(core_->mutex);
        core_->lastKeywords = request.keywords;
        core_->records.push_back(record);
        // Two draws for every load, whatever the first gives, so one setting never shifts the other.
        const bool empty = core_->rng.NextDouble() < core_->settings.emptyResponseRate;
        const bool fill = core_->rng.NextDouble() < core_->settings.fillRate;
        outcome = empty ? Outcome::Empty : fill ? Outcome::Fill : Outcome::NoFill;
        delay = core_->settings.loadDelaySeconds;
    }
    std::weak_ptr<Core> weak = core_;
    core_->Schedule(delay, [weak, record, outcome, callback = std::move(callback)] {
        auto c = weak.lock();
        if (!c) return;
        {
            std::lock_guard lock(c->mutex);
            record->state = outcome == Outcome::Fill ? RecordState::Loaded : RecordState::Failed;
            if (outcome == Outcome::NoFill) record->failure = "No fill.";
            if (outcome == Outcome::Empty) record->failure = "No response.";
        }
        if (!callback) return;
        switch (outcome) {
            case Outcome::Fill: callback(std::make_shared<TestFullScreenAd>(c, record), std::nullopt); break;
            case Outcome::NoFill: callback(nullptr, AdError{3, "No fill."}); break;
            case Outcome::Empty: callback(nullptr, std::nullopt); break;
        }
    });
}

std::shared_ptr<BannerView> TestAdSdk::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    auto record = std::make_shared<Record>();
    record->format = AdFormat::Banner;
    record->adUnitId = adUnitId;
    {
        std::lock_guard lock(core_->mutex);
        core_->records.push_back(record);
    }
    return std::make_shared<TestBannerView>(core_, record, size, position);
}

// The presenter gets a function and not a list, so each call reads the current rows. The callback
// reports whether the inspector could be opened and does not wait for it to close.
void TestAdSdk::OpenAdInspector(std::function<void(std::optional<AdError>)> callback) {
    std::optional<AdError> error;
    if (IAdPresenter* presenter = core_->Presenter()) {
        std::weak_ptr<Core> weak = core_;
        presenter->ShowInspector([weak] {
            auto c = weak.lock();
            return c ? TestAdSdk::Rows(*c) : std::vector<AdInspectorRow>{};
        });
    } else {
        error = AdError{1, "No presenter is attached to the test SDK."};
    }
    core_->Schedule(0, [callback = std::move(callback), error] {
        if (callback) callback(error);
    });
}

// Without a presenter no form is shown and onAnswer is not called. An answer goes through the
// queue, so it arrives on the worker like the load callbacks.
void TestAdSdk::ShowConsentForm(std::function<void(bool)> onAnswer) {
    IAdPresenter* presenter = core_->Presenter();
    if (!presenter) return;
    std::weak_ptr<Core> weak = core_;
    presenter->ShowConsentForm([weak, onAnswer = std::move(onAnswer)](bool personalized) {
        if (auto c = weak.lock())
            c->Schedule(0, [onAnswer, personalized] {
                if (onAnswer) onAnswer(personalized);
            });
    });
}

void TestAdSdk::RunOnMainThread(std::function<void()> task) { core_->PostMain(std::move(task)); }

void TestAdSdk::SetPresenter(IAdPresenter* presenter) { core_->SetPresenter(presenter); }

// Blocks until no due task is left, counting those that running tasks add without a delay. The
// clock does not go backwards: 4.8 after 5.0 leaves it at 5.0. It must not be called from a task,
// since it would wait for that same task to end.
void TestAdSdk::Advance(double now) {
    std::unique_lock lock(core_->mutex);
    if (core_->stop) return;
    core_->now = std::max(core_->now, now);
    core_->cv.notify_all();
    core_->cv.wait(lock, [&] { return core_->stop || (!core_->HasDue() && !core_->running); });
}

double TestAdSdk::NextDue() const {
    std::lock_guard lock(core_->mutex);
    return core_->tasks.empty() ? std::numeric_limits<double>::infinity() : core_->tasks.begin()->first.first;
}

// Swapping the queue out lets tasks run without mainMutex and post more; those wait for the next
// call.
void TestAdSdk::RunMainThreadTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(core_->mainMutex);
        tasks.swap(core_->mainTasks);
    }
    for (auto& t : tasks) t();
}

void TestAdSdk::NotifyAppPaused(bool paused) {
    std::weak_ptr<Core> weak = core_;
    core_->Schedule(0, [weak, paused] {
        auto c = weak.lock();
        if (!c) return;
        // Copied under the lock and called after it is released, so the listener may call back
        // into the SDK.
        std::function<void(AppState)> listener;
        {
            std::lock_guard lock(c->mutex);
            listener = c->appStateListener;
        }
        if (listener) listener(paused ? AppState::Background : AppState::Foreground);
    });
}

bool TestAdSdk::IsInitialized() const {
    std::lock_guard lock(core_->mutex);
    return core_->initialized;
}

const RequestConfiguration& TestAdSdk::Configuration() const { return core_->configuration; }

std::vector<std::string> TestAdSdk::LastRequestKeywords() const {
    std::lock_guard lock(core_->mutex);
    return core_->lastKeywords;
}

std::vector<AdInspectorRow> TestAdSdk::InspectorRows() const { return Rows(*core_); }

// Gives one row per format, describing the ad of that format requested last, because later records
// overwrite earlier ones in the loop. A filled interstitial followed by an unfilled one reads
// "Failed: No fill.".
std::vector<AdInspectorRow> TestAdSdk::Rows(const Core& core) {
    std::lock_guard lock(core.mutex);
    std::vector<AdInspectorRow> rows;
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                       AdFormat::AppOpen}) {
        const Record* latest = nullptr;
        for (const auto& r : core.records)
            if (r->format == f) latest = r.get();
        AdInspectorRow row{AdFormatName(f), latest ? latest->adUnitId : "", "Not requested"};
        if (latest) {
            row.state = RecordStateName(latest->state);
            if (latest->state == RecordState::Failed) row.state += ": " + latest->failure;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---------------------------------------------------------------- host

Ref<TestAdSdkHost> TestAdSdkHost::current_;

void TestAdSdkHost::Awake() {
    state_->sdk = std::make_unique<TestAdSdk>(settings);
    // The first host becomes the current one while it lives; a further host still makes its own
    // SDK.
    if (!current_) current_ = this;
}

void TestAdSdkHost::Update() {
    TestAdSdk* sdk = Sdk();
    if (!sdk) return;
    // Advance comes first, so what its tasks post for the main thread runs in the same frame.
    // NextDue is read last, so it takes in tasks added by both steps.
    sdk->Advance(Time::TimeSinceStart());
    sdk->RunMainThreadTasks();
    // The SDK's clock is the engine's: an idle loop wakes when its next task is due.
    Engine::RequestWakeUp(sdk->NextDue());
}

void TestAdSdkHost::OnApplicationPause(bool paused) {
    if (TestAdSdk* sdk = Sdk()) sdk->NotifyAppPaused(paused);
}

// The registration reads empty by itself once this host is destroyed.
void TestAdSdkHost::OnDestroy() {
    // Ads that the game still holds keep the core alive after this, but the worker has ended and
    // their events are dropped.
    if (TestAdSdk* sdk = Sdk()) sdk->Shutdown();
}

}  // namespace Orvane
