// The program's side of the page (web/site/page.js): the frame loop on the page's animation frames,
// the page's visibility as an app going to the background and back, the frame report the page
// keeps for tests, and gestures performed by a driver of the page.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "orvane/engine/Gesture.h"
#include "orvane/engine/Platform.h"

namespace Orvane {
namespace {

struct Loop {
    std::function<bool()> frame;
    bool running = false;
};

Loop& TheLoop() {
    static Loop loop;
    return loop;
}

// clang-format off
EM_JS(void, shardfit_frame_drawn, (double workMs), {
  if (window.shardfit && window.shardfit.onFrame) window.shardfit.onFrame(workMs);
});
// clang-format on

// clang-format off
EM_JS(void, shardfit_loop_ended, (), {
  if (window.shardfit) window.shardfit.ended = true;
});
// clang-format on

// One frame; once the frame function says the run is over, the loop stops for good.
void RunOneFrame() {
    Loop& loop = TheLoop();
    if (!loop.running) return;
    const double start = emscripten_get_now();
    const bool goOn = loop.frame();
    shardfit_frame_drawn(emscripten_get_now() - start);
    if (!goOn) {
        loop.running = false;
        emscripten_cancel_main_loop();
        shardfit_loop_ended();
    }
}

// A hidden page is a phone app in the background: the game pauses (and saves) at once, in a frame
// run now, since a hidden page gets no animation frames and may be closed without another.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    SDL_Event e{};
    e.type = event->hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    if (event->hidden) RunOneFrame();
    return EM_FALSE;
}

}  // namespace

// The browser's allocator grows one linear memory; nothing to tune.
void Platform::ReturnLargeBlocksWhenFreed() {}

void Platform::RunFrames(const std::function<bool()>& frame, const std::function<void()>& /*betweenFrames*/) {
    Loop& loop = TheLoop();
    loop.frame = frame;
    loop.running = true;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    // Never returns: the page calls RunOneFrame before each repaint; the stack below stays.
    emscripten_set_main_loop(&RunOneFrame, 0, EM_TRUE);
}

namespace {

// Publishes a gesture for the page's driver (window.shardfit.gesture, in page CSS pixels).
// clang-format off
EM_JS(void, shardfit_offer_gesture, (int id, int drag, double fromX, double fromY, double toX, double toY, int moves), {
  const s = window.shardfit;
  const from = s.toPage(fromX, fromY), to = s.toPage(toX, toY);
  s.gesture = { id, kind: drag ? 'drag' : 'tap', from, to, moves };
});
// clang-format on

// clang-format off
EM_JS(int, shardfit_page_drives_gestures, (), {
  return window.shardfit && window.shardfit.drivesGestures ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, shardfit_clear_gesture, (int id), {
  const s = window.shardfit;
  if (s.gesture && s.gesture.id === id) s.gesture = null;
});
// clang-format on

int g_offered = 0;    // the last gesture handed to the page
int g_performed = 0;  // the last the page says it performed

class PageGestureDriver final : public GestureDriver {
public:
    WaitUntil Perform(const Gesture& g) override {
        const int id = ++g_offered;
        shardfit_offer_gesture(id, g.kind == Gesture::Kind::Drag ? 1 : 0, g.from.x, g.from.y, g.to.x, g.to.y, g.moves);
        return WaitUntil([id] {
            if (g_performed < id) return false;
            shardfit_clear_gesture(id);
            return true;
        });
    }
};

}  // namespace

// A page that drives gestures says so before the program starts (window.shardfit.drivesGestures).
GestureDriver* Platform::OutsideGestureDriver() {
    static const bool driven = shardfit_page_drives_gestures() != 0;
    static PageGestureDriver driver;
    return driven ? &driver : nullptr;
}

}  // namespace Orvane

// From the page: the gesture with this id was performed; its last events are queued.
extern "C" EMSCRIPTEN_KEEPALIVE void shardfit_gesture_done(int id) {
    if (id > Orvane::g_performed) Orvane::g_performed = id;
}
