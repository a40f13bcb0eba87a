// The framework showcase: screens with swipe and fade transitions and back buttons, a popup that
// zooms in, a recycling list of a thousand rows, a progress bar with counters that count up, the
// settings popup with its toggles, a textured board of pieces with grid lines, and the UI kit
// screen. "sample_tour" is the same scene playing itself through real pointer events, for
// screenshots and smoke runs.

#include "SampleScene.h"

#include <memory>
#include <string>
#include <vector>

#include "KitScreen.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/SaveManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/core/SoundSynth.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Log.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/PolygonImage.h"
#include "orvane/ui/Build.h"
#include "orvane/ui/ColorUtils.h"
#include "orvane/ui/RecyclableListHandler.h"
#include "orvane/ui/RowLayout.h"
#include "orvane/ui/SettingsPopup.h"

namespace Orvane::Shardfit {
namespace {

constexpr int kListRows = 1000;

// Lets the showcase run without a SoundManager: the request is then dropped silently.
void PlaySound(const std::string& id) {
    if (SoundManager::Exists()) SoundManager::Instance()->Play(id);
}

// ---------------------------------------------------------------- components of the showcase

// Follows the pointer while dragged, keeping the grab offset.
class Draggable : public Component,
                  public IPointerDownHandler,
                  public IDragHandler,
                  public IBeginDragHandler,
                  public IEndDragHandler {
    ORVANE_COMPONENT(Draggable)
public:
    // Keeps the vector from the pointer to the piece, which OnDrag adds back, so the piece does
    // not jump to the pointer. A piece at (300, 200) pressed at (320, 230) stores (-20, -30); with
    // the pointer at (400, 300) it stands at (380, 270). OnDrag relies on this having run first
    // for the same press.
    void OnPointerDown(PointerEventData& e) override { offset_ = Transform().Position() - e.position; }
    // The last sibling is drawn on top, so the piece passes over its neighbours while it moves.
    void OnBeginDrag(PointerEventData&) override { GetObject().SetAsLastSibling(); }
    void OnDrag(PointerEventData& e) override { Transform().SetPosition(e.position + offset_); }
    // The piece stays where it is let go; nothing snaps. The log gives the position relative to
    // the anchor, cut to whole units toward zero, so -37.5 reads as -37.
    void OnEndDrag(PointerEventData&) override {
        Vector2 p = Transform().anchoredPosition;
        Log::Info("[Sample] Piece dropped at " + std::to_string(static_cast<int>(p.x)) + ", " +
                  std::to_string(static_cast<int>(p.y)));
    }

private:
    Vector2 offset_;
};

// One row of the long list: a card with a coloured swatch, its number and a note.
class ShowcaseRow : public RecyclableListItem<int> {
    ORVANE_COMPONENT(ShowcaseRow)
public:
    Ref<Text> label;
    Ref<Text> detail;
    Ref<Graphic> swatch;
    ShowcaseRow() = default;
    // A copy of the template starts with references to the template's own texts and swatch.
    // Mapping them to the copied children is what makes each pooled row write to itself; a
    // reference added to this class has to be added here too.
    void RemapReferences(const CloneMap& m) override {
        m.Remap(label);
        m.Remap(detail);
        m.Remap(swatch);
    }
    // Only counts the items created, across all lists since the counter is static. The content
    // waits for Setup, because one item serves many rows in turn.
    void Initialize(const int&) override { ++made; }
    // Overwrites the label, the note and the colour on each call, as a reused item still shows its
    // previous row. n counts from 0 and the label from 1: n = 13 gives "Row 14", and the test for
    // sevenths comes first, so it reads "a seventh" and not "even".
    void Setup(const int& n) override {
        const int number = n + 1;
        label->SetText("Row " + std::to_string(number));
        detail->SetText(number % 7 == 0 ? "a seventh" : (number % 2 ? "odd" : "even"));
        // The hue advances by 1/60 per row and is not wrapped here: n = 90 passes 1.5, so the
        // colours count on HsvToColor taking hues above 1.
        swatch->SetColor(HsvToColor(static_cast<float>(n) / 60.f, 0.5f, 0.95f));
    }
    // Nothing to undo, since the next Setup replaces all that a row shows.
    void Removed() override {}
    static inline int made = 0;
};

// Owns the recycling list of the list screen.
class ShowcaseList : public Component {
    ORVANE_COMPONENT(ShowcaseList)
public:
    Ref<ShowcaseRow> rowTemplate;
    Ref<ScrollRect> scroll;
    Ref<Text> selection;
    ShowcaseList() = default;
    // Written out because the handler sits in a unique_ptr and cannot be copied. A copy takes the
    // three references and starts with no handler; its own Start makes one.
    ShowcaseList(const ShowcaseList& o)
        : Component(o), rowTemplate(o.rowTemplate), scroll(o.scroll), selection(o.selection) {}
    void RemapReferences(const CloneMap& m) override {
        m.Remap(rowTemplate);
        m.Remap(scroll);
        m.Remap(selection);
    }
    // Null until Start has run. The list keeps ownership, so the pointer is good only while this
    // component lives.
    RecyclableListHandler<int>* Handler() const { return list_.get(); }

protected:
    // Makes the data, the values 0 to 999, and hands it to the handler with the row to copy, the
    // content to fill and the scroll view to follow. The references are used without a check, so
    // BuildListScreen has to set all three before the first start.
    void Start() override {
        std::vector<int> rows(kListRows);
        for (int i = 0; i < kListRows; ++i) rows[static_cast<std::size_t>(i)] = i;
        list_ = std::make_unique<RecyclableListHandler<int>>(std::move(rows), *rowTemplate, *scroll->content, *scroll);
        // Set before Setup so that the callback is in place when the first rows appear. Capturing
        // this is sound because the handler belongs to this component. The row value counts from
        // 0, hence the + 1 in both messages.
        list_->OnListItemClicked = [this](const int& n) {
            selection->SetText("Tapped row " + std::to_string(n + 1));
            Log::Info("[Sample] Row " + std::to_string(n + 1) + " tapped");
            PlaySound("coin");
        };
        list_->Setup();
    }

private:
    std::unique_ptr<RecyclableListHandler<int>> list_;
};

// Steps a progress bar toward a reward; every level pays coins and a full bar a star.
class ProgressDemo : public Component {
    ORVANE_COMPONENT(ProgressDemo)
public:
    Ref<ProgressBar> bar;
    Ref<Text> caption;
    Ref<Text> fraction;
    Ref<NumberCounter> coins;
    Ref<NumberCounter> stars;
    ProgressDemo() = default;
    // Copies the references but not step_, which falls back to its initial 1, so a copied card
    // starts its progress afresh.
    ProgressDemo(const ProgressDemo& o)
        : Component(o), bar(o.bar), caption(o.caption), fraction(o.fraction), coins(o.coins), stars(o.stars) {}
    void RemapReferences(const CloneMap& m) override {
        m.Remap(bar);
        m.Remap(caption);
        m.Remap(fraction);
        m.Remap(coins);
        m.Remap(stars);
    }
    // Moves one step on, wrapping from 5 to 0, and pays 25 coins on each call, the wrapping one
    // included; only the step that fills the bar adds a star. From step 1 with 120 coins and 7
    // stars, four calls reach 5/5 with 220 coins and 8 stars, and a fifth shows 0/5 with 245
    // coins.
    void Advance() {
        int next = (step_ + 1) % (kSteps + 1);
        // Needs the old step as the start of the animation, so it runs before step_ is changed. On
        // the wrap the bar runs back from 1 to 0.
        bar->SetProgressAnimated(Fraction(step_), Fraction(next), 0.6f, 0);
        step_ = next;
        Describe();
        coins->SetValue(coins->Value() + 25);
        if (step_ == kSteps) stars->SetValue(stars->Value() + 1);
        PlaySound(step_ == kSteps ? "coins_rewarded" : "coin");
    }

protected:
    // Brings the bar and both texts in line with step_, replacing whatever they were built with:
    // step 1 of 5 fills the bar to 0.2.
    void Start() override {
        bar->SetProgress(Fraction(step_));
        Describe();
    }

private:
    static constexpr int kSteps = 5;
    // The casts matter: in whole numbers 2 / 5 would be 0 and the bar would stay empty until the
    // last step.
    static float Fraction(int s) { return static_cast<float>(s) / static_cast<float>(kSteps); }
    void Describe() {
        caption->SetText(step_ == kSteps ? "Reward reached!" : "Next reward");
        fraction->SetText(std::to_string(step_) + "/" + std::to_string(kSteps));
    }
    // Runs from 0 (empty) to kSteps (full), both included, which makes six states for five steps.
    int step_ = 1;
};

// Plays the showcase through by itself with real pointer events ("sample_tour").
class ShowcaseTour : public Component {
    ORVANE_COMPONENT(ShowcaseTour)
public:
    // Run picks these by fixed index from 0 to 6, so the list needs all seven entries in this
    // order. The toggle at index 5 is tapped twice.
    std::vector<Ref<Object>> stops;  // popup, close, list, back, settings, music toggle, done
    Ref<ScrollRect> scroll;
    ShowcaseTour() = default;
    void RemapReferences(const CloneMap& m) override {
        for (Ref<Object>& s : stops) m.Remap(s);
        m.Remap(scroll);
    }

protected:
    void Start() override { StartRoutine(Run()); }

private:
    // A press and a release one frame apart at the centre of the object. The Ref is taken by value
    // because the routine goes on after the caller's argument is gone. If the object no longer
    // exists, the step is logged and skipped, and the tour carries on.
    static Routine Tap(Ref<Object> o, const char* what) {
        Log::Info(std::string("[Tour] ") + what);
        if (!o) co_return;
        // The point is worked out once and used for both events, so the release lands where the
        // press did even if the object moves in between.
        Vector2 p = o->Transform().WorldRect().center();
        Engine::Current()->PointerDown(p);
        co_await NextFrame();
        Engine::Current()->PointerUp(p);
        co_await NextFrame();
    }
    // Starts the taps as routines of their own and does not wait for them, so their frames add
    // nothing to the pauses here. The pauses also have to outlast the transitions, the longest
    // screen swipe being 0.45 s: a tap aims at where its target is at that moment, and during a
    // slide that is not its resting place.
    Routine Run() {
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[0], "open the popup"));  // t = 1 s
        co_await WaitSeconds(2.f);
        StartRoutine(Tap(stops[1], "close the popup"));  // t = 3 s
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[2], "page to the list"));  // t = 4 s
        co_await WaitSeconds(1.5f);
        Log::Info("[Tour] scroll the list");  // t = 5.5 s
        Vector2 p = scroll->Transform().WorldRect().center();
        Engine& e = *Engine::Current();
        e.PointerDown(p);
        co_await NextFrame();
        // Twelve moves of 40 drag the list by 480, one per frame, so the scroll view sees a steady
        // drag and not one jump. The release repeats the last point, so it adds no movement.
        // Unlike the taps this runs inline, and its 13 frames come on top of the pauses.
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
        // The second tap puts the toggle back to the state it had before the tour.
        StartRoutine(Tap(stops[5], "switch the music back"));  // t = 12 s
        co_await WaitSeconds(1.f);
        StartRoutine(Tap(stops[6], "close the settings"));  // t = 13 s
        Log::Info("[Tour] done");
    }
};

// Pages to a screen once the screen manager has shown the home screen ("sample_kit").
class OpenScreen : public Component {
    ORVANE_COMPONENT(OpenScreen)
public:
    std::string screenId;
    OpenScreen() = default;

protected:
    void Start() override {
        // Does nothing when there is no screen manager. screenId has to be set before the
        // component starts, which BuildShowcase does while the managers are inactive.
        if (ScreenManager* sm = ScreenManager::Instance()) sm->Show(screenId);
    }
};

// ---------------------------------------------------------------- the board of pieces

TriangleData Tri(Vector2 a, Vector2 b, Vector2 c) { return TriangleData(a, b, c); }

// Five pieces that tile a 4 x 4 board.
std::vector<PolygonData> SamplePieces() {
    // Each piece is its bounds on the grid (x, y, width, height) and triangles measured from the
    // bounds' lower left corner. The last triangle, (2, 0), (2, 1), (0, 1) in bounds at (2, 3),
    // covers (4, 3), (4, 4), (2, 4) of the board. The bounds of neighbours overlap but the
    // triangles do not: their areas are 4, 5, 4, 2 and 1, the 16 cells of the board.
    return {
        {{0, 0, 2, 2}, {Tri({0, 0}, {2, 0}, {0, 2}), Tri({2, 0}, {2, 2}, {0, 2})}},
        {{2, 0, 2, 3}, {Tri({0, 0}, {2, 0}, {2, 3}), Tri({0, 0}, {2, 3}, {0, 2})}},
        {{0, 2, 2, 2}, {Tri({0, 0}, {2, 0}, {2, 2}), Tri({0, 0}, {2, 2}, {0, 2})}},
        {{2, 2, 2, 2}, {Tri({0, 0}, {2, 1}, {0, 2})}},
        {{2, 3, 2, 1}, {Tri({2, 0}, {2, 1}, {0, 1})}},
    };
}

void BuildBoard(Object& parent, const Theme& theme, float boardSize) {
    const int gridSize = 4;
    // Units per grid cell: a board of 800 gives 200.
    const float scale = boardSize / gridSize;
    // A dark well the pieces sit in.
    ui::MakePanel({.name = "board_well",
                   .parent = &parent,
                   .position = {0, 0},
                   .size = {boardSize + 2 * theme.grid, boardSize + 2 * theme.grid},
                   .color = Shade(theme.background, 0.7f),
                   .radius = theme.buttonRadius,
                   .raycastTarget = false});
    Object& board = ui::MakeRect({.name = "board", .parent = &parent, .size = {boardSize, boardSize}});
    // Ties the lifted piece's offset to the board's size, with 640 as the size where it is exactly
    // (95, -30). At 800 the factor is 1.25 and the offset (118.75, -37.5).
    const float lift = boardSize / 640;
    TexturePtr picture = MakeBoardPicture(512);
    auto pieces = SamplePieces();
    const int n = static_cast<int>(pieces.size());
    for (int i = 0; i < n; ++i) {
        const PolygonData& piece = pieces[static_cast<std::size_t>(i)];
        // Anchor and pivot at the lower left make the position the grid corner times the scale, so
        // the piece at (2, 3) goes to (400, 600) on a board of 800.
        Object& o = ui::MakeRect({.name = "piece_" + std::to_string(i),
                                  .parent = &board,
                                  .anchor = Vector2{0, 0},
                                  .pivot = {0, 0},
                                  .position = {piece.gridBounds.x * scale, piece.gridBounds.y * scale}});
        auto& image = o.AddComponent<PolygonImage>();
        image.SetTexture(picture);
        image.SetColor(PieceTint(i, n));
        // All pieces share one texture. Setup gets the whole board's size beside the cell size,
        // from which a piece can find its own part of the picture.
        image.Setup(piece, scale, boardSize);
        if (i == n - 1) {
            // One piece lifted off its place: it carries its part of the picture wherever it goes.
            o.Transform().anchoredPosition += Vector2{95, -30} * lift;
            o.AddComponent<Draggable>();
        }
    }
    Object& grid = ui::Fill(board, "grid");
    auto& g = grid.AddComponent<GridImage>();
    g.SetColor({0.02f, 0.02f, 0.05f, 0.6f});
    g.SetGridSize(gridSize);
    g.SetThickness(5);
    // The grid covers the whole board, so it has to let the pointer through or the lifted piece
    // could not be grabbed.
    g.raycastTarget = false;
    grid.SetSiblingIndex(n);  // over the pieces in place, under the lifted one
}

// ---------------------------------------------------------------- screens

struct MainScreen {
    // Plain pointers into the object tree, not owned here. The four buttons are handed out without
    // handlers because what they open is connected later, in BuildShowcase, where the managers are
    // at hand; the tour also needs some of them as stops.
    Screen* screen;
    PressableButton* popup;
    PressableButton* settings;
    PressableButton* list;
    PressableButton* kit;
};

// Lays the body out from the bottom up: the row of actions, a hint line, the progress card, and
// the board's card in what is left. The level button is wired here, as its target is on this
// screen; the other buttons go back to the caller.
MainScreen BuildMainScreen(Object& screens, const Theme& theme) {
    ui::ScreenFrame frame =
        ui::MakeScreenFrame({.name = "screen_main", .parent = &screens, .id = "main", .title = "Shardfit"});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Swipe, 0.45f);
    MainScreen m{frame.screen, nullptr, nullptr, nullptr, nullptr};
    Object& body = *frame.body;

    m.settings = &ui::MakeButton({.name = "settings_button",
                                  .parent = frame.topBar,
                                  .anchor = Vector2{0, 0.5f},
                                  .pivot = {0, 0.5f},
                                  .label = "\u2699",
                                  .icon = "icons/settings.png",
                                  .style = ui::ButtonStyle::Round});
    NumberCounter& stars =
        ui::MakeCounter({.name = "stars", .parent = frame.topRight, .icon = "icons/star.png", .value = 7});
    NumberCounter& coins =
        ui::MakeCounter({.name = "coins", .parent = frame.topRight, .icon = "icons/coin.png", .value = 120});

    const float pad = theme.grid * 3;
    // From the bottom: the actions, the hint, the progress card; the board's card takes the rest.
    const float actionsTop = theme.buttonHeight + theme.grid * 2;
    const float hintTop = actionsTop + 56 + theme.grid;
    const float progressHeight = 240;
    // The progress card starts one grid above hintTop and is 240 high, so the second grid counted
    // here is the gap between it and the board's card.
    const float boardBottom = hintTop + progressHeight + theme.grid * 2;
    // Stretched over the body, then shortened by boardBottom and moved up by half of it, which
    // raises the lower edge and leaves the upper one in place. With boardBottom = 500 the card
    // loses 500 of height and its centre rises 250.
    Object& boardCard = ui::MakePanel({.name = "board_card",
                                       .parent = &body,
                                       .anchorMin = {0, 0},
                                       .anchorMax = {1, 1},
                                       .position = {0, boardBottom * 0.5f},
                                       .size = {0, -boardBottom},
                                       .shadow = true});
    ui::MakeText({.name = "pack",
                  .parent = &boardCard,
                  .anchorMin = {0, 1},
                  .anchorMax = {1, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -pad},
                  .size = {-2 * pad, 64},
                  .text = "First Steps",
                  .role = TextRole::Title,
                  .bold = true,
                  .align = TextAnchor::MiddleLeft});
    // Takes the same box as the pack name; the opposite alignment keeps the two apart on one line.
    ui::MakeText({.name = "level",
                  .parent = &boardCard,
                  .anchorMin = {0, 1},
                  .anchorMax = {1, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -pad},
                  .size = {-2 * pad, 64},
                  .text = "Level 3",
                  .bold = true,
                  .color = theme.accent,
                  .align = TextAnchor::MiddleRight});
    // Cutting 204 and moving down by 10 leaves 112 free above for the titles and 92 below for the
    // subtitle.
    Object& boardSlot = ui::MakeRect({.name = "board_slot",
                                      .parent = &boardCard,
                                      .anchorMin = {0, 0},
                                      .anchorMax = {1, 1},
                                      .position = {0, -10},
                                      .size = {0, -204}});
    // The board has a fixed size and does not shrink with the slot, so a change to the cards below
    // must still leave room for 800 and its well.
    BuildBoard(boardSlot, theme, 800);
    ui::MakeText({.name = "subtitle",
                  .parent = &boardCard,
                  .anchorMin = {0, 0},
                  .anchorMax = {1, 0},
                  .pivot = {0.5f, 0},
                  .position = {0, pad * 0.75f},
                  .size = {-2 * pad, 56},
                  .text = "Drag the lifted shard: it carries its picture.",
                  .role = TextRole::Caption,
                  .color = theme.mutedText});

    Object& progressCard = ui::MakePanel({.name = "progress_card",
                                          .parent = &body,
                                          .anchorMin = {0, 0},
                                          .anchorMax = {1, 0},
                                          .pivot = {0.5f, 0},
                                          .position = {0, hintTop + theme.grid},
                                          .size = {0, progressHeight},
                                          .shadow = true});
    Text& caption = ui::MakeText({.name = "caption",
                                  .parent = &progressCard,
                                  .anchor = Vector2{0, 1},
                                  .pivot = {0, 1},
                                  .position = {pad, -pad},
                                  .size = {400, 56},
                                  .text = "Next reward",
                                  .bold = true,
                                  .align = TextAnchor::MiddleLeft});
    // The right pivot at pad + 520 lines the end of the text up with the end of the bar, which
    // starts at pad and is 520 wide.
    Text& fraction = ui::MakeText({.name = "fraction",
                                   .parent = &progressCard,
                                   .anchor = Vector2{0, 1},
                                   .pivot = {1, 1},
                                   .position = {pad + 520, -pad},
                                   .size = {160, 56},
                                   .text = "1/5",
                                   .bold = true,
                                   .color = theme.accent,
                                   .align = TextAnchor::MiddleRight});
    ProgressBar& bar = ui::MakeProgressBar({.name = "bar",
                                            .parent = &progressCard,
                                            .anchor = Vector2{0, 0},
                                            .pivot = {0, 0},
                                            .position = {pad, pad + 24},
                                            .size = {520, 36}});
    // The references are filled in right after the component is added, because its Start reads the
    // bar and the texts without checking them.
    auto& progress = progressCard.AddComponent<ProgressDemo>();
    progress.bar = &bar;
    progress.caption = &caption;
    progress.fraction = &fraction;
    progress.coins = &coins;
    progress.stars = &stars;
    // The handler refers to the component on the progress card, which is also the button's parent,
    // so the two belong to one branch of the tree.
    ui::MakeButton({.name = "advance_button",
                    .parent = &progressCard,
                    .anchor = Vector2{1, 0.5f},
                    .pivot = {1, 0.5f},
                    .position = {-pad, 0},
                    .size = {336, theme.buttonHeight},
                    .label = "Level done",
                    .icon = "icons/tick.png",
                    .style = ui::ButtonStyle::Success,
                    .onClick = [&progress] { progress.Advance(); },
                    .labelRole = TextRole::Body});

    ui::MakeText({.name = "keys",
                  .parent = &body,
                  .anchorMin = {0, 0},
                  .anchorMax = {1, 0},
                  .pivot = {0.5f, 0},
                  .position = {0, actionsTop},
                  .size = {0, 56},
                  .text = "The back key closes a popup, goes back, or quits here.",
                  .role = TextRole::Caption,
                  .color = theme.mutedText});
    Object& row = ui::MakeRect({.name = "actions",
                                .parent = &body,
                                .anchorMin = {0, 0},
                                .anchorMax = {1, 0},
                                .pivot = {0.5f, 0},
                                .size = {0, theme.buttonHeight}});
    row.AddComponent<RowLayout>().spacing = theme.grid * 2;
    // A third of the reference width after the margins and the row's two gaps of two grids, hence
    // the four grids. With a width of 1080, a margin of 30 and a grid of 15 it would be (1080 - 60
    // - 60) / 3 = 320. A change to the row's spacing or number of buttons has to be made here too.
    const Vector2 third{(theme.referenceSize.x - 2 * theme.safeMargin - 4 * theme.grid) / 3, theme.buttonHeight};
    m.list = &ui::MakeButton(
        {.name = "list_button", .parent = &row, .size = third, .label = "List", .style = ui::ButtonStyle::Secondary});
    m.kit = &ui::MakeButton(
        {.name = "kit_button", .parent = &row, .size = third, .label = "UI kit", .style = ui::ButtonStyle::Secondary});
    m.popup = &ui::MakeButton({.name = "popup_button",
                               .parent = &row,
                               .size = third,
                               .label = "Play",
                               .icon = "icons/play.png",
                               .style = ui::ButtonStyle::Primary});
    return m;
}

struct ListScreen {
    // Borrowed pointers like those of the main screen; back and scroll are there for the tour.
    Screen* screen;
    PressableButton* back;
    ScrollRect* scroll;
};

// Makes the screen, a single template row and the component that owns the list. No data rows are
// made here: ShowcaseList creates the handler when it starts and the handler works from the
// template.
ListScreen BuildListScreen(Object& screens, Object& templates, const Theme& theme) {
    ui::ScreenFrame frame = ui::MakeScreenFrame(
        {.name = "screen_list", .parent = &screens, .id = "list", .title = "1,000 rows", .backButton = true});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Fade, 0.35f, UIAnimation::Style::Linear);
    Text& selection = ui::MakeText({.name = "selection",
                                    .parent = frame.body,
                                    .anchorMin = {0, 1},
                                    .anchorMax = {1, 1},
                                    .pivot = {0.5f, 1},
                                    .size = {0, 64},
                                    .text = "Only the rows in view hold an item. Tap one.",
                                    .color = theme.mutedText});
    // Shortened by 88 and moved down by 44, so only the upper edge moves: 64 for the selection
    // line and 24 of gap.
    ui::VerticalList list =
        ui::MakeVerticalList({.name = "scroll_view", .parent = frame.body, .position = {0, -44}, .size = {0, -88}});

    // The row every pooled item is copied from, kept inactive out of sight.
    Object& rowObject = ui::MakeRect({.name = "row", .parent = &templates, .size = {900, 128}});
    rowObject.SetActive(false);
    ui::MakePanel({.name = "background",
                   .parent = &rowObject,
                   .anchorMin = {0, 0},
                   .anchorMax = {1, 1},
                   .size = {0, -theme.grid},
                   .color = theme.raised,
                   .radius = theme.buttonRadius,
                   .raycastTarget = false});
    // The background panel ignores the pointer, so this invisible one on the row itself is what a
    // tap hits, beside the Button that turns it into a click.
    rowObject.AddComponent<Panel>().SetColor(Color::Clear());  // takes the taps across the whole row
    rowObject.AddComponent<Button>();
    auto& row = rowObject.AddComponent<ShowcaseRow>();
    const float swatch = 56;
    Object& swatchObject = ui::MakePanel({.name = "swatch",
                                          .parent = &rowObject,
                                          .anchor = Vector2{0, 0.5f},
                                          .position = {theme.grid * 2 + swatch * 0.5f, 0},
                                          .size = {swatch, swatch},
                                          .radius = 16,
                                          .raycastTarget = false});
    row.swatch = swatchObject.GetComponent<RoundedRect>();
    // The swatch ends at two grids + 56, so the label starts two grids after it. Moving the label
    // by half of textLeft and narrowing it by the whole shifts its left edge alone.
    const float textLeft = theme.grid * 3 + swatch + theme.grid;
    row.label = &ui::MakeText({.name = "label",
                               .parent = &rowObject,
                               .anchorMin = {0, 0},
                               .anchorMax = {1, 1},
                               .position = {textLeft * 0.5f, 0},
                               .size = {-textLeft, 0},
                               .text = "Row",
                               .role = TextRole::Title,
                               .bold = true,
                               .align = TextAnchor::MiddleLeft});
    // The same trick at the other side: the text ends four grids short of the row's right edge.
    row.detail = &ui::MakeText({.name = "detail",
                                .parent = &rowObject,
                                .anchorMin = {0, 0},
                                .anchorMax = {1, 1},
                                .position = {-theme.grid * 2, 0},
                                .size = {-theme.grid * 4, 0},
                                .text = "",
                                .color = theme.mutedText,
                                .align = TextAnchor::MiddleRight});
    // Sits on the screen's root and needs its three references before it starts. The template
    // reference also means that the templates object has to live as long as the list.
    auto& owner = frame.root->AddComponent<ShowcaseList>();
    owner.rowTemplate = &row;
    owner.scroll = list.scroll;
    owner.selection = &selection;
    return {frame.screen, frame.back, list.scroll};
}

// ---------------------------------------------------------------- popups

struct HelloPopup {
    Popup* popup;
    PressableButton* close;
};

HelloPopup BuildHelloPopup(Object& popups, const Theme& theme) {
    ui::PopupFrame frame =
        ui::MakePopupFrame({.name = "popup_hello", .parent = &popups, .title = "Well done!", .size = {840, 720}});
    frame.title->SetColor(theme.accent);
    frame.title->fontSize = theme.displaySize;
    Popup& hello = ui::AddPopup(frame, 0.4f);
    // Three stars earned, the middle one raised.
    for (int i = 0; i < 3; ++i) {
        // The middle star is larger and its centre 16 higher, which puts all three on one base
        // line: -112 - 68 and -96 - 84 are both -180.
        const float big = i == 1 ? 168.f : 136.f;
        ui::MakeImage({.name = "star_" + std::to_string(i),
                       .parent = frame.body,
                       .anchor = Vector2{0.5f, 1},
                       .position = {static_cast<float>(i - 1) * 176.f, i == 1 ? -96.f : -112.f},
                       .size = {big, big},
                       .asset = "icons/star.png"});
    }
    ui::MakeText({.name = "text",
                  .parent = frame.body,
                  .anchorMin = {0, 0},
                  .anchorMax = {1, 0},
                  .pivot = {0.5f, 0},
                  .size = {0, 160},
                  .text = "This popup zoomed in. The back key or Close takes it away.",
                  .color = theme.mutedText,
                  .wrap = true});
    PressableButton& close = ui::MakeButton(
        {.name = "close_button", .parent = frame.buttons, .size = {400, theme.buttonHeight}, .label = "Close"});
    // The action name reaches the callback given to Show as the first value of its output, where
    // BuildShowcase logs it.
    close.onClick.Add([&hello] { hello.HideWithAction("close"); });
    return {&hello, &close};
}

// done is an output: it is pointed at the Done button so that the caller can hand it to the tour.
SettingsPopup& BuildSettingsPopup(Object& popups, const Theme& theme, PressableButton*& done) {
    ui::PopupFrame frame =
        ui::MakePopupFrame({.name = "popup_settings", .parent = &popups, .title = "Settings", .size = {800, 640}});
    auto& settings = ui::AddPopup<SettingsPopup>(frame, 0.35f);
    // Captures the frame and the theme by reference, which is fine because it is called only
    // inside this function.
    auto toggleRow = [&](const std::string& name, const std::string& caption, float y) {
        return &ui::MakeToggleRow(
            {.name = name, .parent = frame.body, .caption = caption, .y = y, .height = 128, .theme = &theme});
    };
    settings.musicToggle = toggleRow("music_toggle", "Music", 0);
    // One row height of 128 plus two grids below the first; the 128 must match the height passed
    // in toggleRow.
    settings.soundToggle = toggleRow("sound_toggle", "Sounds", -128 - theme.grid * 2);
    done = &ui::MakeButton(
        {.name = "done_button", .parent = frame.buttons, .size = {400, theme.buttonHeight}, .label = "Done"});
    done->onClick.Add([&settings] { settings.Hide(false); });
    return settings;
}

// ---------------------------------------------------------------- the scene

void BuildShowcase(Scene& s, bool tour, bool startOnKit = false) {
    // Order matters here: managers are added to an inactive object, screens and popups are built
    // and listed with them, buttons and tour are connected, and the managers are activated last.
    // Activated earlier, they could wake to empty lists.
    const Theme& theme = DefaultTheme();
    Object& root = ui::MakeRoot(s, "sample");

    // Managers wake once the scene data is in place, the save manager first.
    Object& managers = ui::MakeRect({.name = "managers", .parent = &root});
    managers.SetActive(false);
    managers.AddComponent<SaveManager>();
    auto& sounds = managers.AddComponent<SoundManager>();
    sounds.soundInfos = SoundSynth::DefaultSoundInfos();
    auto& popups = managers.AddComponent<PopupManager>();
    auto& screens = managers.AddComponent<ScreenManager>();
    Object& templates = ui::MakeRect({.name = "templates", .parent = &root});

    // Made before the popups' parent, so that popups, as the later sibling, are drawn over the
    // screens.
    Object& screenRoot = ui::Fill(root, "screens");
    MainScreen main = BuildMainScreen(screenRoot, theme);
    ListScreen list = BuildListScreen(screenRoot, templates, theme);
    Screen& kit = BuildKitScreen(screenRoot, theme);
    screens.screens = {main.screen, list.screen, &kit};

    // Popups over everything.
    Object& popupRoot = ui::Fill(root, "popups");
    HelloPopup hello = BuildHelloPopup(popupRoot, theme);
    PressableButton* done = nullptr;
    SettingsPopup& settings = BuildSettingsPopup(popupRoot, theme, done);
    Popup& kitPopup = BuildKitPopup(popupRoot, theme);
    // These ids are the strings passed to Show, here and on the kit screen; a renamed id has to
    // change in both places.
    popups.popupInfos = {{"hello", hello.popup}, {"settings", &settings}, {kKitPopupId, &kitPopup}};

    // The handlers hold references to the manager components, which stay in the scene under the
    // same root as the buttons.
    main.popup->onClick.Add([&popups] {
        popups.Show(
            "hello", DataList{DataValue("from the first screen")},
            [](bool cancelled, const std::optional<DataList>& out) {
                // The output may be missing, empty or start with something other than a string, so
                // each is tested in turn before the value is read. The Close button yields
                // "close"; anything unusable gives an empty action.
                std::string action =
                    out && !out->empty() && (*out)[0].Is<std::string>() ? *(*out)[0].Get<std::string>() : "";
                Log::Info(std::string("[Sample] Popup closed") + (cancelled ? " (cancelled)" : " with " + action));
            });
        PlaySound("level-completed");
    });
    main.settings->onClick.Add([&popups] { popups.Show("settings"); });
    main.list->onClick.Add([&screens] { screens.Show("list"); });
    main.kit->onClick.Add([&screens] { screens.Show("kit"); });

    // Comes after all screens and popups are built, as it needs pointers into each of them. The
    // entries follow the order described at ShowcaseTour::stops.
    if (tour) {
        auto& t = managers.AddComponent<ShowcaseTour>();
        t.stops = {&main.popup->GetObject(), &hello.close->GetObject(),   &main.list->GetObject(),
                   &list.back->GetObject(),  &main.settings->GetObject(), &settings.musicToggle->GetObject(),
                   &done->GetObject()};
        t.scroll = list.scroll;
    }
    if (startOnKit) managers.AddComponent<OpenScreen>().screenId = "kit";
    managers.SetActive(true);
}

}  // namespace

void RegisterSampleScene() {
    // Both names build the same scene. The lambdas run when a scene is built, not at registration,
    // so each build makes a fresh set of objects.
    for (const char* name : {"sample", "showcase"})
        Engine::RegisterScene(name, [](Scene& s) { BuildShowcase(s, false); });
    Engine::RegisterScene("sample_tour", [](Scene& s) { BuildShowcase(s, true); });
    Engine::RegisterScene("sample_kit", [](Scene& s) { BuildShowcase(s, false, true); });
}

}  // namespace Orvane::Shardfit
