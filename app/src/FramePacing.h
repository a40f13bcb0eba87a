#pragma once
// A development aid: with SHARDFIT_PACING_LOG=FILE, every frame's time is written to FILE when the
// scene ends, one line per frame: the milliseconds since the frame before, and what the board was
// doing ("drag" while a piece is held, "complete" for 2.5 s after a level ends: the fades, the sweep, the star's flight, "-" else).
// When a level is set up it prints, on stderr, where a drag of each piece starts and ends in window
// pixels ("plan INDEX FROM_X FROM_Y TO_X TO_Y", y downward), for a driver of a real window.

#include <string>
#include <vector>

#include "orvane/engine/Scene.h"
#include "orvane/game/GameArea.h"

namespace Orvane::Shardfit {

class FramePacing : public Component {
    ORVANE_COMPONENT(FramePacing)
public:
    std::string path;
    Ref<GameArea> gameArea;
    void RemapReferences(const CloneMap& m) override { m.Remap(gameArea); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<std::string> lines_;
    const void* plannedLevel_ = nullptr;
    float completeLeft_ = 0;
    static constexpr float kCompletionSeconds = 2.5f;  // fades, sweep, star flight and the popup's rise
};

// Adds the log to the scene when the variable is set.
void AddFramePacingIfAsked(Object& parent, GameArea& area);

}  // namespace Orvane::Shardfit
