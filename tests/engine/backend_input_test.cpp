// SDL events to engine input: coordinates, pointer ids, filtered synthetic events, keys, app state.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/SdlInput.h"

namespace Orvane {
namespace {

using Kind = InputEvent::Kind;

// Fields not set here stay zero. `which` names the device: 0 stands for an ordinary mouse, while
// SDL_TOUCH_MOUSEID marks an event SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

// The motion's button state stays zero even in drags, so the translator has to remember from
// earlier button events whether the left button is held.
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// `x` and `y` are fractions of the window from its top-left corner, not pixels. Fingers share
// touch device 1 unless a test passes another.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the keycode is filled in, not the scancode, so a key is recognised by `sym` alone.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// SDL puts every window change under one event type and tells them apart by this second code. The
// event's data fields stay zero.
SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class InputTranslation : public ::testing::Test {
protected:
    // Window and output have the same size, so the scale is 1 and expected positions show only the
    // y flip and the half-pixel shift: y 20 becomes 200 - 20.5 = 179.5.
    void SetUp() override { input.SetSizes(100, 200, 100, 200); }
    // All events go through the fixture's one translator, so held pointers and pause state carry
    // over from event to event and between calls. Dropped events leave no gap in the result, which
    // is why tests check its size before indexing.
    std::vector<InputEvent> Feed(std::initializer_list<SDL_Event> events) {
        std::vector<InputEvent> out;
        for (const SDL_Event& e : events) input.Translate(e, out);
        return out;
    }
    SdlInputTranslator input;
};

void ExpectPointer(const InputEvent& ev, Kind kind, int id, Vector2 pos) {
    EXPECT_EQ(ev.kind, kind);
    EXPECT_EQ(ev.pointerId, id);
    EXPECT_FLOAT_EQ(ev.position.x, pos.x);
    EXPECT_FLOAT_EQ(ev.position.y, pos.y);
}

struct MouseCase {
    const char* name;
    // SDL reports the mouse in window points while the engine works in output pixels; output
    // divided by window gives the scale.
    int windowW, windowH, outputW, outputH;
    int x, y;        // SDL window point, top-left origin
    Vector2 expect;  // pixel centre, y up
};

class MouseCoordinates : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseCoordinates, FlipAndScaleToOutputPixels) {
    const MouseCase& c = GetParam();
    SdlInputTranslator input;
    input.SetSizes(c.windowW, c.windowH, c.outputW, c.outputH);
    std::vector<InputEvent> out;
    input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y), out);
    ASSERT_EQ(out.size(), 1u);
    ExpectPointer(out[0], Kind::PointerDown, kMousePointerId, c.expect);
}

// The half is added before scaling, which the HighDpi row pins down: at scale 2, x is (10 + 0.5) *
// 2 = 21 and y is 400 - (20 + 0.5) * 2 = 359. Adding it afterwards would give 20.5 and 359.5.
INSTANTIATE_TEST_SUITE_P(Sizes, MouseCoordinates,
                         ::testing::Values(MouseCase{"TopLeft", 100, 200, 100, 200, 0, 0, {0.5f, 199.5f}},
                                           MouseCase{"BottomRight", 100, 200, 100, 200, 99, 199, {99.5f, 0.5f}},
                                           MouseCase{"Inside", 100, 200, 100, 200, 10, 20, {10.5f, 179.5f}},
                                           MouseCase{"HighDpi", 100, 200, 200, 400, 10, 20, {21, 359}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputTranslation, MouseDragIsDownMovesUp) {
    // The first move comes before the press and the last one after the release, so five events
    // give three.
    const auto out = Feed({MouseMove(5, 5), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), MouseMove(30, 40),
                           MouseButton(SDL_MOUSEBUTTONUP, 50, 60), MouseMove(70, 80)});
    ASSERT_EQ(out.size(), 3u);  // moves count only while the button is held
    ExpectPointer(out[0], Kind::PointerDown, kMousePointerId, {10.5f, 179.5f});
    ExpectPointer(out[1], Kind::PointerMove, kMousePointerId, {30.5f, 159.5f});
    ExpectPointer(out[2], Kind::PointerUp, kMousePointerId, {50.5f, 139.5f});
    EXPECT_EQ(input.PointersDown(), 0);
}

TEST_F(InputTranslation, IgnoresOtherButtonsAndUnpairedUps) {
    // A release without a press must give nothing, or the game would see the end of a press that
    // never began.
    const auto out = Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                           MouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_RIGHT),
                           MouseButton(SDL_MOUSEBUTTONUP, 1, 1),  // pressed outside the window
                           MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_MIDDLE)});
    EXPECT_TRUE(out.empty());
}

// Touch screens make SDL send mouse events for each touch and vice versa; counting both would
// press twice with two pointer ids.
TEST_F(InputTranslation, SyntheticEventsAreDropped) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.which = SDL_TOUCH_MOUSEID;
    // A non-zero amount makes `which` the reason for dropping this event, rather than an empty
    // scroll.
    wheel.wheel.preciseY = 1;
    const auto out = Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                           MouseMove(12, 12, SDL_TOUCH_MOUSEID),
                           MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), wheel,
                           Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
                           Finger(SDL_FINGERMOTION, 0, 0.6f, 0.5f, SDL_MOUSE_TOUCHID),
                           Finger(SDL_FINGERUP, 0, 0.6f, 0.5f, SDL_MOUSE_TOUCHID)});
    EXPECT_TRUE(out.empty());
    // An empty result alone would not reveal a press that was counted without being reported.
    EXPECT_EQ(input.PointersDown(), 0);
}

TEST_F(InputTranslation, TouchPositionsComeFromNormalisedCoordinates) {
    // The output is twice the window, and touches scale by the output: 0.25 gives x = 0.25 * 200 =
    // 50 and y = 400 - 0.25 * 400 = 300. No half pixel is added, and 1.0 lands exactly on the edge
    // at 200.
    input.SetSizes(100, 200, 200, 400);
    const auto out = Feed({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), Finger(SDL_FINGERMOTION, 7, 0.5f, 1.0f),
                           Finger(SDL_FINGERUP, 7, 1.0f, 0.0f)});
    ASSERT_EQ(out.size(), 3u);
    ExpectPointer(out[0], Kind::PointerDown, 0, {50, 300});
    ExpectPointer(out[1], Kind::PointerMove, 0, {100, 0});
    ExpectPointer(out[2], Kind::PointerUp, 0, {200, 400});
}

TEST_F(InputTranslation, TouchIdsFollowTheOrderOfGoingDownAndAreReused) {
    struct Step {
        SDL_Event event;
        Kind kind;
        int id;
    };
    // The steps depend on each other. Lifting finger 100 frees id 0 for finger 400; lifting 300
    // and 200 frees 2 and 1, so finger 500 takes 1 and the finger on device 2 takes 2.
    const std::vector<Step> steps = {
        {Finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f), Kind::PointerDown, 0},
        {Finger(SDL_FINGERDOWN, 200, 0.2f, 0.2f), Kind::PointerDown, 1},
        {Finger(SDL_FINGERDOWN, 300, 0.3f, 0.3f), Kind::PointerDown, 2},
        {Finger(SDL_FINGERMOTION, 200, 0.2f, 0.3f), Kind::PointerMove, 1},
        {Finger(SDL_FINGERUP, 100, 0.1f, 0.1f), Kind::PointerUp, 0},
        {Finger(SDL_FINGERDOWN, 400, 0.4f, 0.4f), Kind::PointerDown, 0},  // lowest free id
        {Finger(SDL_FINGERUP, 300, 0.3f, 0.3f), Kind::PointerUp, 2},
        {Finger(SDL_FINGERUP, 200, 0.2f, 0.2f), Kind::PointerUp, 1},
        {Finger(SDL_FINGERDOWN, 500, 0.5f, 0.5f), Kind::PointerDown, 1},
        {Finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f, 2), Kind::PointerDown, 2},  // same finger id, other device
        {Finger(SDL_FINGERMOTION, 400, 0.4f, 0.5f), Kind::PointerMove, 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::vector<InputEvent> out;
        input.Translate(steps[i].event, out);
        // Stops at the first wrong count, since later ids depend on every earlier step.
        ASSERT_EQ(out.size(), 1u) << "step " << i;
        EXPECT_EQ(out[0].kind, steps[i].kind) << "step " << i;
        EXPECT_EQ(out[0].pointerId, steps[i].id) << "step " << i;
    }
    // Still down are finger 400 with id 0, finger 500 with id 1 and the second device's finger 100
    // with id 2.
    EXPECT_EQ(input.PointersDown(), 3);
}

TEST_F(InputTranslation, UnknownFingersAreIgnored) {
    // Neither a move nor a lift may hand out an id; only going down does that.
    EXPECT_TRUE(Feed({Finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), Finger(SDL_FINGERUP, 9, 0.5f, 0.5f)}).empty());
}

TEST_F(InputTranslation, MouseAndTouchAtOnceKeepTheirIds) {
    const auto out = Feed({MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].pointerId, kMousePointerId);
    // The held mouse takes no place in the touch numbering, so the first finger still gets 0, yet
    // both count as pointers down.
    EXPECT_EQ(out[1].pointerId, 0);
    EXPECT_EQ(input.PointersDown(), 2);
}

TEST_F(InputTranslation, BackKey) {
    struct Case {
        SDL_Event event;
        bool back;
    };
    // Back fires on the first key-down only. If repeats or releases counted too, one press would
    // go back several times.
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), true},     {Key(SDL_KEYDOWN, SDLK_AC_BACK), true},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE, 1), false},  // auto-repeat
        {Key(SDL_KEYUP, SDLK_ESCAPE), false},      {Key(SDL_KEYUP, SDLK_AC_BACK), false},
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE), false}, {Key(SDL_KEYDOWN, SDLK_a), false},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> out;
        input.Translate(c.event, out);
        if (c.back) {
            ASSERT_EQ(out.size(), 1u) << c.event.key.keysym.sym;
            EXPECT_EQ(out[0].kind, Kind::BackKey);
        } else {
            // The type is printed as well because Escape appears in several rows and the keycode
            // alone would not tell which one failed.
            EXPECT_TRUE(out.empty()) << c.event.key.keysym.sym << " type " << c.event.type;
        }
    }
}

// A phone minimises the window and sends the app to the background for one switch; the game must
// see one pause (one save) and one resume, and no resume without a pause.
TEST_F(InputTranslation, PauseAndResumeOncePerSwitch) {
    // Seven events give four. The first restore has no pause to end; then the background notice
    // and the minimise make one pause, the restore and the foreground notice one resume. The last
    // pair shows that minimising alone also pauses, and that the state is ready for another
    // switch.
    const auto out =
        Feed({Window(SDL_WINDOWEVENT_RESTORED),  // un-maximise: not a resume
              Plain(SDL_APP_WILLENTERBACKGROUND), Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED),
              Plain(SDL_APP_DIDENTERFOREGROUND), Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)});
    std::vector<Kind> kinds;
    for (const auto& e : out) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Pause, Kind::Resume, Kind::Pause, Kind::Resume}));
}

TEST_F(InputTranslation, ClosingTheWindowQuitsOnce) {
    // SDL follows the closing of the last window with its own SDL_QUIT, so one click on the close
    // button can bring both events.
    const auto out = Feed({Window(SDL_WINDOWEVENT_CLOSE), Plain(SDL_QUIT), Plain(SDL_APP_TERMINATING)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Quit);
}

TEST_F(InputTranslation, ResizeReportsTheOutputSize) {
    // The resize event built here carries no size, so the reported one comes from SetSizes, which
    // must be called before the event is translated. It is the output's 600 by 1000, not the
    // window's 300 by 500.
    input.SetSizes(300, 500, 600, 1000);
    const auto out = Feed({Window(SDL_WINDOWEVENT_SIZE_CHANGED)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Resize);
    EXPECT_EQ(out[0].position, (Vector2{600, 1000}));
}

TEST_F(InputTranslation, WheelUpIsPositiveAndFlippedDevicesAreCorrected) {
    SDL_Event up{};
    up.type = SDL_MOUSEWHEEL;
    // The whole-number `y` stays zero, so the expected 1.5 can only come from the precise field.
    up.wheel.preciseY = 1.5f;
    up.wheel.mouseX = 10;
    up.wheel.mouseY = 20;
    SDL_Event flipped = up;
    // A flipped device reports both axes with the opposite sign, so (1, -2) has to come out as
    // (-1, 2).
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    flipped.wheel.preciseY = -2;
    flipped.wheel.preciseX = 1;
    const auto out = Feed({up, flipped});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, Kind::Wheel);
    EXPECT_EQ(out[0].delta, (Vector2{0, 1.5f}));
    // The wheel's mouse position goes through the same flip and half-pixel shift as a click.
    EXPECT_EQ(out[0].position, (Vector2{10.5f, 179.5f}));
    EXPECT_EQ(out[1].delta, (Vector2{-1, 2}));
}

}  // namespace
}  // namespace Orvane
