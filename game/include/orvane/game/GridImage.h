#pragma once
// The board's inner grid lines as thin quads; the outline is not drawn.

#include <cstdint>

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

private:
    std::int32_t gridSize_ = 0;
    float thickness_ = 0;
};

}  // namespace Orvane::Shardfit
