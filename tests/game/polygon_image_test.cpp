/*
 * Checks the meshes that PolygonImage and GridImage build, comparing positions, texture
 * coordinates, colours and indices with values worked out by hand. A test sets up a component and
 * then either calls OnPopulateMesh on a VertexHelper of its own, or runs harness frames and reads
 * the mesh the component holds. The second way goes through the canvas, so rebuild counts are
 * checked there. Positions are relative to the pivot, which is why a centred piece or board has
 * negative coordinates.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Harness.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/PolygonImage.h"

namespace Orvane::Shardfit {
namespace {

using Testing::Harness;

TexturePtr Blank(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                                  PackRgba(255, 255, 255, 255));
    return Texture::FromPixels(w, h, px.data());
}

PolygonData Piece(Rect bounds, std::vector<TriangleData> triangles) {
    return PolygonData{bounds, std::move(triangles)};
}

// Texture coordinates are float fractions such as 1100 / 2000, so they are compared with a
// tolerance, while positions in whole units are compared exactly.
void ExpectUV(const UIVertex& v, Vector2 uv) {
    EXPECT_NEAR(v.uv0.x, uv.x, 1e-6f);
    EXPECT_NEAR(v.uv0.y, uv.y, 1e-6f);
}

class PolygonImageTest : public ::testing::Test {
protected:
    Harness h;
    PolygonImage* image = nullptr;
    void SetUp() override {
        h.Frames(1);
        image = &h.Rect("piece").AddComponent<PolygonImage>();
    }
    VertexHelper Build() {
        VertexHelper vh;
        image->OnPopulateMesh(vh);
        return vh;
    }
};

// The shorter side decides the scale: 1024 becomes 1000, so 2048 becomes 2000. The rect's own size
// is the piece's bounds times the cell size, here 1 x 200 each way and below 2 x 50 by 3 x 50.
TEST_F(PolygonImageTest, TheTextureIsScaledSoItsShorterSideSpansTheBoard) {
    image->SetTexture(Blank(1024, 2048));
    image->Setup(Piece({2, 3, 1, 1}, {}), 200, 1000);
    EXPECT_EQ(image->scaledTextureSize, (Vector2{1000, 2000}));
    EXPECT_EQ(image->Transform().sizeDelta, (Vector2{200, 200}));
    image->SetTexture(Blank(64, 64));
    image->Setup(Piece({0, 0, 2, 3}, {}), 50, 250);
    EXPECT_EQ(image->scaledTextureSize, (Vector2{250, 250}));
    EXPECT_EQ(image->Transform().sizeDelta, (Vector2{100, 150}));
}

TEST_F(PolygonImageTest, APieceSamplesThePictureWhereItBelongsInTheSolution) {
    image->SetTexture(Blank(1024, 2048));
    // A 5 x 5 board of 1000 units, the piece's solution corner at (2, 3).
    image->Setup(Piece({2, 3, 1, 1}, {TriangleData({0, 0}, {1, 1}, {1, 0})}), 200, 1000);
    VertexHelper vh = Build();
    ASSERT_EQ(vh.CurrentVertCount(), 3);
    // Corner (0, 0) lies at cell (2, 3) of the solution, which is (400, 600) in board units.
    // Across, 400 / 1000 is 0.4. The picture is 2000 high on a 1000 high board and centred, so 500
    // units hang over below: (600 + 500) / 2000 is 0.55.
    ExpectUV(vh.Vertices()[0], {0.4f, 0.55f});
    ExpectUV(vh.Vertices()[1], {0.6f, 0.65f});
    ExpectUV(vh.Vertices()[2], {0.6f, 0.55f});
    EXPECT_EQ(vh.Vertices()[1].position, (Vector3{100, 100, 0}));  // minus the centred pivot
}

TEST_F(PolygonImageTest, ASquareTextureMapsZeroToOneAcrossTheBoard) {
    image->SetTexture(Blank(256, 256));
    image->Setup(Piece({0, 0, 5, 5}, {TriangleData({0, 0}, {5, 5}, {5, 0})}), 200, 1000);
    VertexHelper vh = Build();
    ExpectUV(vh.Vertices()[0], {0, 0});
    ExpectUV(vh.Vertices()[1], {1, 1});
    ExpectUV(vh.Vertices()[2], {1, 0});
}

TEST_F(PolygonImageTest, EachTriangleGetsItsOwnThreeVerticesInOrder) {
    image->SetTexture(Blank(8, 8));
    // With the pivot in the lower-left corner, positions are simply grid points times the cell
    // size of 10, so (2, 1) becomes (20, 10).
    image->Transform().pivot = {0, 0};
    image->SetColor({0.5f, 1.2f, -0.1f, 1});
    image->Setup(Piece({0, 0, 2, 1}, {TriangleData({0, 1}, {2, 0}, {0, 0}), TriangleData({0, 1}, {2, 1}, {2, 0})}), 10,
                 20);
    VertexHelper vh = Build();
    ASSERT_EQ(vh.CurrentVertCount(), 6);
    EXPECT_EQ(vh.Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    const Vector3 expected[] = {{0, 10, 0}, {20, 0, 0}, {0, 0, 0}, {0, 10, 0}, {20, 10, 0}, {20, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vh.Vertices()[static_cast<std::size_t>(i)].position, expected[i]) << i;
        // 0.5 is 127.5, which goes to the even 128; 1.2 clamps to 255; -0.1 to 0.
        EXPECT_EQ(vh.Vertices()[static_cast<std::size_t>(i)].color, (Color32{128, 255, 0, 255})) << i;
    }
}

TEST_F(PolygonImageTest, NoPolygonDrawsNothingAndTheCanvasRebuildsAfterChanges) {
    h.Frames(1);
    EXPECT_EQ(image->Mesh().CurrentVertCount(), 0);
    image->SetTexture(Blank(8, 8));
    image->Setup(Piece({0, 0, 1, 1}, {TriangleData({0, 0}, {1, 1}, {1, 0})}), 100, 500);
    h.Frames(1);
    EXPECT_EQ(image->Mesh().CurrentVertCount(), 3);
    auto rebuilds = image->RebuildCount();
    h.Frames(2);
    EXPECT_EQ(image->RebuildCount(), rebuilds);  // nothing changed: no rebuild
    image->SetColor({1, 1, 1, 0.5f});            // a ghost's opacity
    h.Frames(1);
    EXPECT_EQ(image->RebuildCount(), rebuilds + 1);
    EXPECT_EQ(image->Mesh().Vertices()[0].color.a, 128);
}

TEST(GridImage, TooSmallAGridDrawsNothing) {
    Scene scene;
    GridImage& g = scene.CreateObject("grid").AddComponent<GridImage>();
    g.SetThickness(4);
    for (int size : {0, 1}) {
        // A size of 1 is a single cell without inner lines, so like 0 it has nothing to draw.
        g.SetGridSize(size);
        VertexHelper vh;
        vh.AddVert({1, 1, 0}, {}, {});  // the builder is cleared first
        g.OnPopulateMesh(vh);
        EXPECT_EQ(vh.CurrentVertCount(), 0) << size;
    }
}

TEST(GridImage, AGridBeyondTheLimitDrawsNothing) {
    Scene scene;
    GridImage& g = scene.CreateObject("grid").AddComponent<GridImage>();
    g.SetThickness(4);
    // Each of the size - 1 inner boundaries gives one vertical and one horizontal line of four
    // vertices, hence 8 * (size - 1). The limit itself still draws; for the largest int that
    // product would not even fit in an int.
    struct Case {
        std::int32_t size;
        int vertices;
    } cases[] = {{GridImage::kMaxGridSize, 8 * (GridImage::kMaxGridSize - 1)},
                 {GridImage::kMaxGridSize + 1, 0},
                 {std::numeric_limits<std::int32_t>::max(), 0}};
    for (const Case& c : cases) {
        g.SetGridSize(c.size);
        VertexHelper vh;
        g.OnPopulateMesh(vh);
        EXPECT_EQ(vh.CurrentVertCount(), c.vertices) << c.size;
    }
}

TEST(GridImage, InnerLinesAreThinQuadsAcrossTheBoard) {
    Harness h;
    h.Frames(1);
    GridImage& g = h.Rect("grid", nullptr, {1000, 1000}).AddComponent<GridImage>();
    g.SetColor({0.5f, 0.5f, 0.5f, 1});
    g.SetGridSize(5);
    g.SetThickness(4);
    EXPECT_EQ(g.GridSize(), 5);
    EXPECT_EQ(g.Thickness(), 4.f);
    h.Frames(1);
    const VertexHelper& vh = g.Mesh();
    ASSERT_EQ(vh.CurrentVertCount(), 32);
    ASSERT_EQ(vh.CurrentIndexCount(), 48);
    // Cells are 1000 / 5 = 200 wide, and a line of thickness 4 is centred on each inner boundary:
    // the first runs from 200 - 2 = 198 to 202.
    const float xs[] = {198, 398, 598, 798};
    for (int i = 0; i < 4; ++i) {
        // The lines alternate, vertical then horizontal for each boundary, so boundary i owns
        // vertices 8i to 8i + 7 and triangles 4i to 4i + 3.
        int b = 8 * i;
        // Vertical line: lower-left, lower-right, upper-left, upper-right, less the centred pivot.
        auto at = [&](int k) { return vh.Vertices()[static_cast<std::size_t>(b + k)].position; };
        EXPECT_EQ(at(0), (Vector3{xs[i] - 500, -500, 0}));
        EXPECT_EQ(at(1), (Vector3{xs[i] + 4 - 500, -500, 0}));
        EXPECT_EQ(at(2), (Vector3{xs[i] - 500, 500, 0}));
        EXPECT_EQ(at(3), (Vector3{xs[i] + 4 - 500, 500, 0}));
        // Horizontal line.
        EXPECT_EQ(at(4), (Vector3{-500, xs[i] - 500, 0}));
        EXPECT_EQ(at(7), (Vector3{500, xs[i] + 4 - 500, 0}));
        const auto& idx = vh.Indices();
        auto tri = [&](int t) { return std::vector<int>(idx.begin() + 3 * t, idx.begin() + 3 * t + 3); };
        EXPECT_EQ(tri(4 * i), (std::vector<int>{b, b + 1, b + 2}));
        EXPECT_EQ(tri(4 * i + 1), (std::vector<int>{b + 1, b + 3, b + 2}));
        EXPECT_EQ(tri(4 * i + 2), (std::vector<int>{b + 4, b + 5, b + 6}));
    }
    for (const UIVertex& v : vh.Vertices()) {
        EXPECT_EQ(v.color, (Color32{128, 128, 128, 255}));
        EXPECT_EQ(v.uv0, (Vector2{0, 0}));
    }
    auto rebuilds = g.RebuildCount();
    // Three cells have two inner boundaries, so 2 * 8 = 16 vertices replace the old 32 in one
    // rebuild.
    g.SetGridSize(3);
    h.Frames(1);
    EXPECT_EQ(g.RebuildCount(), rebuilds + 1);
    EXPECT_EQ(g.Mesh().CurrentVertCount(), 16);
}

}  // namespace
}  // namespace Orvane::Shardfit
