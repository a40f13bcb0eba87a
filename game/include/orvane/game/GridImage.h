#pragma once
// The board's inner grid lines as thin quads (the outline is not drawn), and the light sweep that
// crosses a finished picture.

#include <cstdint>
#include <utility>

#include "orvane/engine/Graphic.h"

namespace Orvane::Shardfit {

class GridImage : public Graphic {
    ORVANE_COMPONENT(GridImage)
public:
    // Larger grids draw nothing: their cells are smaller than a pixel on any screen, and the mesh,
    // 8 vertices per line, would grow with whatever number a level file holds.
    static constexpr std::int32_t kMaxGridSize = 4096;

    std::int32_t GridSize() const { return gridSize_; }
    void SetGridSize(std::int32_t gridSize) {
        gridSize_ = gridSize;
        SetAllDirty();
    }
    float Thickness() const { return thickness_; }
    void SetThickness(float thickness) {
        thickness_ = thickness;
        SetAllDirty();
    }

    void OnPopulateMesh(VertexHelper& vh) override;
    // Where a line of the mesh lies for a screen scale of `pixelsPerUnit` and an origin `originPixels`
    // (the screen x or y of the local 0): its two edges in local units, on whole pixels and at least
    // one pixel apart, so every line of a big board is equally bright.
    static std::pair<float, float> SnappedLine(float centre, float thickness, float pixelsPerUnit, float originPixels);

protected:
    // A changed screen scale or position moves the pixel grid: the lines are snapped again.
    void LateUpdate() override;

private:
    std::int32_t gridSize_ = 0;
    float thickness_ = 0;
    float lastA_ = 0, lastD_ = 0, lastTx_ = 0, lastTy_ = 0;
};

// A soft diagonal band of light that crosses its rectangle once; put it under a clipping mask.
class LightSweep : public Graphic {
    ORVANE_COMPONENT(LightSweep)
public:
    float bandWidth = 0.35f;  // of the rectangle's width
    float peakAlpha = 0.55f;

    void Play(float duration, float delay);
    bool IsPlaying() const { return playing_; }
    float Progress() const { return progress_; }
    void OnPopulateMesh(VertexHelper& vh) override;

protected:
    void Update() override;

private:
    bool playing_ = false;
    float delay_ = 0, duration_ = 0, elapsed_ = 0, progress_ = 0;
};

}  // namespace Orvane::Shardfit
