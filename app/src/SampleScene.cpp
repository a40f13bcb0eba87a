// The framework showcase: two screens with swipe and fade transitions and a back button, a popup
// that zooms in, a recycling list of a thousand rows, a progress bar, the settings popup with its
// toggles and a textured board of pieces with grid lines. "sample_tour" is the same scene playing
// itself through real pointer events, for screenshots and smoke runs.

#include "SampleScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvane/core/ObjectPool.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/SoundSynth.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/PolygonImage.h"
#include "orvane/ui/ColorUtils.h"
#include "orvane/ui/ProgressBar.h"
#include "orvane/ui/RecyclableListHandler.h"
#include "orvane/ui/SettingsPopup.h"

namespace Orvane::Shardfit {
namespace {

constexpr int kListRows = 1000;
const Color kInk{0.93f, 0.94f, 0.98f, 1};
const Color kAccent{1, 0.78f, 0.35f, 1};
const Color kCard{0.17f, 0.19f, 0.26f, 1};
const Color kButton{0.95f, 0.55f, 0.2f, 1};

// ---------------------------------------------------------------- building blocks

Object& MakeRect(Scene& s, const std::string& name, Object* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                 Vector2 size) {
    Object& o = s.CreateObject(name, parent);
    auto& t = o.Transform();
    t.anchorMin = anchorMin;
    t.anchorMax = anchorMax;
    t.anchoredPosition = pos;
    t.sizeDelta = size;
    return o;
}

Object& Stretched(Scene& s, const std::string& name, Object* parent) {
    return MakeRect(s, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Text& AddText(Object& o, const std::string& text, int size, Color colour, TextAnchor align = TextAnchor::MiddleCenter) {
    auto& t = o.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = size;
    t.SetColor(colour);
    t.alignment = align;
    t.raycastTarget = false;
    return t;
}

Text& Label(Scene& s, Object* parent, const std::string& name, const std::string& text, int size, Color colour,
            Vector2 anchor, Vector2 pos, Vector2 box, TextAnchor align = TextAnchor::MiddleCenter) {
    return AddText(MakeRect(s, name, parent, anchor, anchor, pos, box), text, size, colour, align);
}

Button& MakeButton(Scene& s, Object* parent, const std::string& name, const std::string& label, Vector2 anchor, Vector2 pos,
                   Vector2 size = {300, 130}, Color colour = kButton, int fontSize = 50) {
    Object& b = MakeRect(s, name, parent, anchor, anchor, pos, size);
    b.AddComponent<Panel>().SetColor(colour);
    auto& button = b.AddComponent<Button>();
    b.AddComponent<ButtonSound>().soundId = "click";
    AddText(Stretched(s, "label", &b), label, fontSize, Color::White()).bold = true;
    return button;
}

// ---------------------------------------------------------------- components of the showcase

// Follows the pointer while dragged, keeping the grab offset.
class Draggable : public Component, public IPointerDownHandler, public IDragHandler, public IBeginDragHandler, public IEndDragHandler {
    ORVANE_COMPONENT(Draggable)
public:
    void OnPointerDown(PointerEventData& e) override { offset_ = Transform().Position() - e.position; }
    void OnBeginDrag(PointerEventData&) override { GetObject().SetAsLastSibling(); }
    void OnDrag(PointerEventData& e) override { Transform().SetPosition(e.position + offset_); }
    void OnEndDrag(PointerEventData&) override {
        Vector2 p = Transform().anchoredPosition;
        Log::Info("[Sample] Piece dropped at " + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)));
    }

private:
    Vector2 offset_;
};

// One row of the long list: a coloured bar with its number.
class ShowcaseRow : public RecyclableListItem<int> {
    ORVANE_COMPONENT(ShowcaseRow)
public:
    Text* label = nullptr;
    Text* detail = nullptr;
    Panel* background = nullptr;
    ShowcaseRow() = default;
    ShowcaseRow(const ShowcaseRow& o) : RecyclableListItem<int>(o), label(o.label), detail(o.detail), background(o.background) {}
    void RemapReferences(const CloneMap& m) override {
        m.Remap(label);
        m.Remap(detail);
        m.Remap(background);
    }
    void Initialize(const int&) override { ++made; }
    void Setup(const int& n) override {
        const int number = n + 1;
        label->SetText("Row " + std::to_string(number));
        detail->SetText(number % 7 == 0 ? "a seventh" : (number % 2 ? "odd" : "even"));
        background->SetColor(HsvToColor(static_cast<float>(n) / 60.f, 0.45f, 0.62f));
    }
    void Removed() override {}
    static inline int made = 0;
};

// Owns the recycling list of the list screen.
class ShowcaseList : public Component {
    ORVANE_COMPONENT(ShowcaseList)
public:
    ShowcaseRow* rowTemplate = nullptr;
    ScrollRect* scroll = nullptr;
    Text* selection = nullptr;
    ShowcaseList() = default;
    ShowcaseList(const ShowcaseList& o) : Component(o), rowTemplate(o.rowTemplate), scroll(o.scroll), selection(o.selection) {}
    void RemapReferences(const CloneMap& m) override {
        m.Remap(rowTemplate);
        m.Remap(scroll);
        m.Remap(selection);
    }
    RecyclableListHandler<int>* Handler() const { return list_.get(); }

protected:
    void Start() override {
        std::vector<int> rows(kListRows);
        for (int i = 0; i < kListRows; ++i) rows[static_cast<std::size_t>(i)] = i;
        list_ = std::make_unique<RecyclableListHandler<int>>(std::move(rows), *rowTemplate, *scroll->content, *scroll);
        list_->OnListItemClicked = [this](const int& n) {
            selection->SetText("Tapped row " + std::to_string(n + 1));
            Log::Info("[Sample] Row " + std::to_string(n + 1) + " tapped");
            if (SoundManager::Exists()) SoundManager::Instance()->Play("coin");
        };
        list_->Setup();
    }

private:
    std::unique_ptr<RecyclableListHandler<int>> list_;
};

// Steps a progress bar toward a coin reward.
class ProgressDemo : public Component {
    ORVANE_COMPONENT(ProgressDemo)
public:
    ProgressBar* bar = nullptr;
    Text* caption = nullptr;
    ProgressDemo() = default;
    ProgressDemo(const ProgressDemo& o) : Component(o), bar(o.bar), caption(o.caption) {}
    void RemapReferences(const CloneMap& m) override {
        m.Remap(bar);
        m.Remap(caption);
    }
    void Advance() {
        int next = (step_ + 1) % (kSteps + 1);
        bar->SetProgressAnimated(Fraction(step_), Fraction(next), 0.6f, 0);
        step_ = next;
        caption->SetText(std::to_string(step_) + " of " + std::to_string(kSteps) + " levels to the next reward");
        if (SoundManager::Exists()) SoundManager::Instance()->Play(step_ == kSteps ? "coins_rewarded" : "coin");
    }

protected:
    void Start() override { bar->SetProgress(Fraction(step_)); }

private:
    static constexpr int kSteps = 5;
    static float Fraction(int s) { return static_cast<float>(s) / static_cast<float>(kSteps); }
    int step_ = 1;
};

// Plays the showcase through by itself with real pointer events ("sample_tour").
class ShowcaseTour : public Component {
    ORVANE_COMPONENT(ShowcaseTour)
public:
    std::vector<Object*> stops;  // popup, close, list, back, settings, music toggle, done
    ScrollRect* scroll = nullptr;
    ShowcaseTour() = default;
    ShowcaseTour(const ShowcaseTour& o) : Component(o), stops(o.stops), scroll(o.scroll) {}
    void RemapReferences(const CloneMap& m) override {
        for (auto*& s : stops) m.Remap(s);
        m.Remap(scroll);
    }

protected:
    void Start() override { StartRoutine(Run()); }

private:
    static Routine Tap(Object* o, const char* what) {
        Log::Info(std::string("[Tour] ") + what);
        Vector2 p = o->Transform().Position();
        Engine::Current()->PointerDown(p);
        co_await NextFrame();
        Engine::Current()->PointerUp(p);
        co_await NextFrame();
    }
    Routine Run() {
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[0], "open the popup"));  // t = 1 s
        co_await WaitSeconds(2.f);
        StartRoutine(Tap(stops[1], "close the popup"));  // t = 3 s
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[2], "page to the list"));  // t = 4 s
        co_await WaitSeconds(1.5f);
        Log::Info("[Tour] scroll the list");  // t = 5.5 s
        Vector2 p = scroll->Transform().Position();
        Engine& e = *Engine::Current();
        e.PointerDown(p);
        co_await NextFrame();
        for (int i = 1; i <= 12; ++i) {
            e.PointerMove(p + Vector2{0, 40.f * static_cast<float>(i)});
            co_await NextFrame();
        }
        e.PointerUp(p + Vector2{0, 480});
        co_await WaitSeconds(2.5f);
        StartRoutine(Tap(stops[3], "back to the first screen"));  // t = 8.5 s
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[4], "open the settings"));  // t = 9.5 s
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[5], "switch the music"));  // t = 10.5 s
        co_await WaitSeconds(1.5f);
        StartRoutine(Tap(stops[5], "switch the music back"));  // t = 12 s
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[6], "close the settings"));  // t = 13 s
        Log::Info("[Tour] done");
    }
};

// ---------------------------------------------------------------- the board of pieces

TriangleData Tri(Vector2 a, Vector2 b, Vector2 c) { return TriangleData(a, b, c); }

// Five pieces that tile a 4 x 4 board.
std::vector<PolygonData> SamplePieces() {
    return {
        {{0, 0, 2, 2}, {Tri({0, 0}, {2, 0}, {0, 2}), Tri({2, 0}, {2, 2}, {0, 2})}},
        {{2, 0, 2, 3}, {Tri({0, 0}, {2, 0}, {2, 3}), Tri({0, 0}, {2, 3}, {0, 2})}},
        {{0, 2, 2, 2}, {Tri({0, 0}, {2, 0}, {2, 2}), Tri({0, 0}, {2, 2}, {0, 2})}},
        {{2, 2, 2, 2}, {Tri({0, 0}, {2, 1}, {0, 2})}},
        {{2, 3, 2, 1}, {Tri({2, 0}, {2, 1}, {0, 1})}},
    };
}

void BuildBoard(Scene& s, Object& parent) {
    const float boardSize = 640;
    const int gridSize = 4;
    const float scale = boardSize / gridSize;
    Object& board = MakeRect(s, "board", &parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {boardSize, boardSize});
    board.AddComponent<Panel>().SetColor({0.1f, 0.11f, 0.15f, 1});
    TexturePtr picture = MakeBoardPicture(512);
    auto pieces = SamplePieces();
    const int n = static_cast<int>(pieces.size());
    for (int i = 0; i < n; ++i) {
        const PolygonData& piece = pieces[static_cast<std::size_t>(i)];
        Object& o = MakeRect(s, "piece_" + std::to_string(i), &board, {0, 0}, {0, 0}, {piece.gridBounds.x * scale, piece.gridBounds.y * scale}, {});
        o.Transform().pivot = {0, 0};
        auto& image = o.AddComponent<PolygonImage>();
        image.SetTexture(picture);
        image.SetColor(PieceTint(i, n));
        image.Setup(piece, scale, boardSize);
        if (i == n - 1) {
            // One piece lifted off its place: it carries its part of the picture wherever it goes.
            o.Transform().anchoredPosition += Vector2{95, -30};
            o.AddComponent<Draggable>();
        }
    }
    Object& grid = Stretched(s, "grid", &board);
    auto& g = grid.AddComponent<GridImage>();
    g.SetColor({0.02f, 0.02f, 0.05f, 0.6f});
    g.SetGridSize(gridSize);
    g.SetThickness(5);
    g.raycastTarget = false;
    grid.SetAsFirstSibling();
    grid.SetSiblingIndex(n);  // over the pieces in place, under the lifted one
}

// ---------------------------------------------------------------- popups

Object& PopupShell(Scene& s, Object& parent, const std::string& name, Vector2 panelSize, RectTransform*& container) {
    Object& o = Stretched(s, name, &parent);
    Object& dim = Stretched(s, "dim", &o);
    dim.AddComponent<Panel>().SetColor({0, 0, 0, 0.6f});
    Object& panel = MakeRect(s, "panel", &o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, panelSize);
    panel.AddComponent<Panel>().SetColor({0.22f, 0.24f, 0.33f, 1});
    container = &panel.Transform();
    return o;
}

ToggleSlider& MakeToggle(Scene& s, Object& parent, const std::string& name, const std::string& caption, float y) {
    Label(s, &parent, name + "_caption", caption, 54, kInk, {0.5f, 0.5f}, {-140, y}, {360, 100}, TextAnchor::MiddleLeft);
    Object& o = MakeRect(s, name, &parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, y}, {170, 80});
    Panel& track = o.AddComponent<Panel>();
    auto& toggle = o.AddComponent<ToggleSlider>();
    toggle.track = &track;
    toggle.knobTravel = 45;
    Object& knob = MakeRect(s, "knob", &o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {66, 66});
    knob.AddComponent<Panel>().raycastTarget = false;
    toggle.knob = &knob.Transform();
    return toggle;
}

// ---------------------------------------------------------------- the scene

void BuildShowcase(Scene& s, bool tour) {
    Object& root = Stretched(s, "sample", nullptr);
    root.AddComponent<Panel>().SetColor({0.09f, 0.1f, 0.14f, 1});

    // Managers wake once the scene data is in place, the save manager first.
    Object& managers = MakeRect(s, "managers", &root, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    managers.SetActive(false);
    managers.AddComponent<SaveManager>();
    auto& sounds = managers.AddComponent<SoundManager>();
    sounds.soundInfos = SoundSynth::DefaultSoundInfos();
    auto& popups = managers.AddComponent<PopupManager>();
    auto& screens = managers.AddComponent<ScreenManager>();

    Object& screenRoot = Stretched(s, "screens", &root);

    // The first screen: the board, the progress bar and the ways onward. Swipes.
    Object& mainObject = Stretched(s, "screen_main", &screenRoot);
    auto& mainScreen = mainObject.AddComponent<Screen>();
    mainScreen.id = "main";
    mainScreen.adjustForSafeArea = true;
    for (TransitionInfo* t : {&mainScreen.showTransition, &mainScreen.hideTransition}) {
        t->animate = true;
        t->animationType = TransitionInfo::Type::Swipe;
        t->animationDuration = 0.45f;
        t->animationStyle = UIAnimation::Style::EaseOut;
    }
    Label(s, &mainObject, "title", "Shardfit framework", 86, kAccent, {0.5f, 1}, {0, -130}, {1000, 140}).bold = true;
    Label(s, &mainObject, "subtitle", "Drag the lifted shard: it carries its part of the picture.", 38,
          {0.75f, 0.8f, 0.9f, 1}, {0.5f, 1}, {0, -225}, {1000, 80});
    Object& boardCard = MakeRect(s, "board_card", &mainObject, {0.5f, 1}, {0.5f, 1}, {0, -700}, {900, 860});
    boardCard.AddComponent<Panel>().SetColor(kCard);
    BuildBoard(s, boardCard);

    Object& progressCard = MakeRect(s, "progress_card", &mainObject, {0.5f, 1}, {0.5f, 1}, {0, -1300}, {900, 260});
    progressCard.AddComponent<Panel>().SetColor(kCard);
    Text& caption = Label(s, &progressCard, "caption", "1 of 5 levels to the next reward", 40, kInk, {0.5f, 1}, {0, -50}, {820, 70});
    Object& fill = MakeRect(s, "fill_area", &progressCard, {0.5f, 0.5f}, {0.5f, 0.5f}, {-120, -40}, {520, 46});
    fill.AddComponent<Panel>().SetColor({0.08f, 0.09f, 0.12f, 1});
    Object& barObject = MakeRect(s, "bar", &fill, {0, 0}, {0, 1}, {0, 0}, {46, 0});
    barObject.Transform().pivot = {0, 0.5f};
    barObject.AddComponent<Panel>().SetColor({0.35f, 0.85f, 0.5f, 1});
    auto& bar = progressCard.AddComponent<ProgressBar>();
    bar.barFillArea = &fill.Transform();
    bar.bar = &barObject.Transform();
    bar.minSize = 46;
    auto& progress = progressCard.AddComponent<ProgressDemo>();
    progress.bar = &bar;
    progress.caption = &caption;
    Button& advance = MakeButton(s, &progressCard, "advance_button", "Level done", {0.5f, 0.5f}, {300, -40}, {240, 100},
                                 {0.3f, 0.6f, 0.95f, 1}, 38);
    advance.onClick.Add([&progress] { progress.Advance(); });

    Label(s, &mainObject, "keys", "The back key closes a popup, goes back, or quits here.", 34, {0.6f, 0.65f, 0.75f, 1},
          {0.5f, 1}, {0, -1530}, {1000, 70});
    Button& popupButton = MakeButton(s, &mainObject, "popup_button", "Popup", {0.5f, 0}, {-310, 200});
    Button& settingsButton = MakeButton(s, &mainObject, "settings_button", "Settings", {0.5f, 0}, {0, 200});
    Button& listButton = MakeButton(s, &mainObject, "list_button", "List", {0.5f, 0}, {310, 200});

    // The second screen: a thousand rows with pooled items. Fades.
    Object& listObject = Stretched(s, "screen_list", &screenRoot);
    listObject.AddComponent<Panel>().SetColor({0.11f, 0.12f, 0.17f, 1});
    auto& listScreen = listObject.AddComponent<Screen>();
    listScreen.id = "list";
    for (TransitionInfo* t : {&listScreen.showTransition, &listScreen.hideTransition}) {
        t->animate = true;
        t->animationType = TransitionInfo::Type::Fade;
        t->animationDuration = 0.35f;
    }
    Label(s, &listObject, "title", "1,000 rows", 86, kAccent, {0.5f, 1}, {0, -130}, {900, 140}).bold = true;
    Text& selection = Label(s, &listObject, "selection", "Only the rows in view hold an item. Tap one.", 40,
                            {0.75f, 0.8f, 0.9f, 1}, {0.5f, 1}, {0, -225}, {1000, 80});
    Object& view = MakeRect(s, "scroll_view", &listObject, {0, 0}, {1, 1}, {0, -110}, {-120, -620});
    view.AddComponent<Panel>().SetColor({0.15f, 0.16f, 0.22f, 1});
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    Object& content = MakeRect(s, "content", &view, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    content.Transform().pivot = {0.5f, 1};
    auto& layout = content.AddComponent<VerticalLayoutGroup>();
    layout.fitHeight = true;
    layout.padding = {16, 16, 0, 0};
    scroll.content = &content.Transform();

    Object& rowObject = MakeRect(s, "row", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 118});
    rowObject.SetActive(false);
    Object& rowBackground = MakeRect(s, "background", &rowObject, {0, 0}, {1, 1}, {0, 0}, {0, -12});
    auto& rowPanel = rowBackground.AddComponent<Panel>();
    rowObject.AddComponent<Panel>().SetColor({0, 0, 0, 0});  // takes the taps across the whole row
    rowObject.AddComponent<Button>();
    auto& row = rowObject.AddComponent<ShowcaseRow>();
    row.background = &rowPanel;
    row.label = &AddText(MakeRect(s, "label", &rowObject, {0, 0}, {1, 1}, {40, 0}, {-80, 0}), "Row", 50, Color::White(),
                         TextAnchor::MiddleLeft);
    row.detail = &AddText(MakeRect(s, "detail", &rowObject, {0, 0}, {1, 1}, {-40, 0}, {-80, 0}), "", 36,
                          {1, 1, 1, 0.75f}, TextAnchor::MiddleRight);
    auto& listOwner = listObject.AddComponent<ShowcaseList>();
    listOwner.rowTemplate = &row;
    listOwner.scroll = &scroll;
    listOwner.selection = &selection;

    screens.screens = {&mainScreen, &listScreen};

    // The back button fades in away from the home screen.
    Object& back = MakeRect(s, "back_button", &root, {0, 1}, {0, 1}, {110, -130}, {140, 120});
    back.AddComponent<Panel>().SetColor({0.3f, 0.33f, 0.45f, 1});
    back.AddComponent<Button>();
    back.AddComponent<ButtonSound>().soundId = "click";
    back.AddComponent<ScreenBackButton>();
    AddText(Stretched(s, "label", &back), "<", 70, Color::White()).bold = true;

    // Popups over everything.
    Object& popupRoot = Stretched(s, "popups", &root);
    RectTransform* helloPanel = nullptr;
    Object& helloObject = PopupShell(s, popupRoot, "popup_hello", {820, 640}, helloPanel);
    auto& hello = helloObject.AddComponent<Popup>();
    hello.animType = Popup::AnimType::Zoom;
    hello.animDuration = 0.4f;
    hello.animContainer = helloPanel;
    Label(s, &helloPanel->GetObject(), "title", "Well done!", 80, kAccent, {0.5f, 1}, {0, -110}, {760, 120}).bold = true;
    Label(s, &helloPanel->GetObject(), "text", "This popup zoomed in. The back key or Close takes it away.", 42, kInk,
          {0.5f, 0.5f}, {0, 20}, {720, 160}).wrap = true;
    Button& close = MakeButton(s, &helloPanel->GetObject(), "close_button", "Close", {0.5f, 0}, {0, 110});
    close.onClick.Add([&hello] { hello.HideWithAction("close"); });

    RectTransform* settingsPanel = nullptr;
    Object& settingsObject = PopupShell(s, popupRoot, "popup_settings", {760, 640}, settingsPanel);
    auto& settings = settingsObject.AddComponent<SettingsPopup>();
    settings.animType = Popup::AnimType::Zoom;
    settings.animDuration = 0.35f;
    settings.animContainer = settingsPanel;
    Object& sp = settingsPanel->GetObject();
    Label(s, &sp, "title", "Settings", 80, kAccent, {0.5f, 1}, {0, -100}, {700, 120}).bold = true;
    settings.musicToggle = &MakeToggle(s, sp, "music_toggle", "Music", 60);
    settings.soundToggle = &MakeToggle(s, sp, "sound_toggle", "Sounds", -70);
    Button& done = MakeButton(s, &sp, "done_button", "Done", {0.5f, 0}, {0, 100});
    done.onClick.Add([&settings] { settings.Hide(false); });

    popups.popupInfos = {{"hello", &hello}, {"settings", &settings}};
    popupButton.onClick.Add([&popups] {
        popups.Show("hello", DataList{DataValue("from the first screen")}, [](bool cancelled, const std::optional<DataList>& out) {
            std::string action = out && !out->empty() && (*out)[0].Is<std::string>() ? *(*out)[0].Get<std::string>() : "";
            Log::Info(std::string("[Sample] Popup closed") + (cancelled ? " (cancelled)" : " with " + action));
        });
        if (SoundManager::Exists()) SoundManager::Instance()->Play("level-completed");
    });
    settingsButton.onClick.Add([&popups] { popups.Show("settings"); });
    listButton.onClick.Add([&screens] { screens.Show("list"); });

    if (tour) {
        auto& t = managers.AddComponent<ShowcaseTour>();
        t.stops = {&popupButton.GetObject(), &close.GetObject(),       &listButton.GetObject(),  &back,
                   &settingsButton.GetObject(), &settings.musicToggle->GetObject(), &done.GetObject()};
        t.scroll = &scroll;
    }
    managers.SetActive(true);
}

}  // namespace

void RegisterSampleScene() {
    Engine::RegisterScene("sample", [](Scene& s) { BuildShowcase(s, false); });
    Engine::RegisterScene("sample_tour", [](Scene& s) { BuildShowcase(s, true); });
}

}  // namespace Orvane::Shardfit
