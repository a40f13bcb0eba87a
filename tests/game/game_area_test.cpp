// The play board through the real event system: tray and board layout, picking, dragging with the
// ghost, dropping, hints and the restore of a saved level.

#include <cmath>
#include <functional>

#include "GameTestScene.h"
#include "orvane/core/ObjectPool.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/game/GameArea.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/PolygonImage.h"

namespace Orvane::Shardfit {
namespace {

using Testing::GameScene;
using Testing::PackSpec;
using TestSupport::TempFolder;

// Three strips 3 x 1 on a 3 x 3 board, bottom to top.
const char* kThreeStrips = R"({"timestamp":"1700000000001","grid_size":3,"polygons":[)"
                           R"({"bounds":[0,0,3,1],"triangle_points":[0,1,3,0,0,0,0,1,3,1,3,0]},)"
                           R"({"bounds":[0,1,3,1],"triangle_points":[0,1,3,0,0,0,0,1,3,1,3,0]},)"
                           R"({"bounds":[0,2,3,1],"triangle_points":[0,1,3,0,0,0,0,1,3,1,3,0]}]})";

const std::vector<Color> kColors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                                    Color(0, 1, 1, 1)};

// The game scene plus a game area of 1000 x 1600 layout units in the middle of the canvas.
class Board {
public:
    explicit Board(const std::string& dataDir) : g(dataDir, {{"strips", "None", 0, 5, kThreeStrips}}) {
        Scene& s = g.S();
        Object& areaObject = s.CreateObject("game_area");
        areaObject.SetActive(false);
        areaObject.Transform().sizeDelta = Vector2(1000, 1600);
        Panel& hit = areaObject.AddComponent<Panel>();
        hit.SetColor(Color(0, 0, 0, 0));
        Object& board = s.CreateObject("board", &areaObject);
        Object& tray = s.CreateObject("tray", &areaObject);
        auto& grid = tray.AddComponent<GridLayoutGroup>();
        grid.spacing = Vector2(10, 10);
        grid.padding = Padding{20, 20, 20, 20};
        Object& piece = s.CreateObject("piece_template", &areaObject);
        piece.AddComponent<PolygonImage>();
        piece.SetActive(false);
        area = &areaObject.AddComponent<GameArea>();
        area->polygonImageTemplate = &piece;
        area->boardContainer = &board.Transform();
        area->polygonContainer = &grid;
        area->polygonColors = kColors;
        area->polygonTextures = {Texture::White()};
        area->hintMinAlpha = 0.2f;
        area->hintMaxAlpha = 0.8f;
        area->hintAnimCurve = AnimationCurve::Linear(0, 0, 1, 1);
        areaObject.SetActive(true);
        g.Frames(1);
        area->Initialize();
    }
    PackInfo& Pack() { return g.Pack("strips"); }
    LevelData& Level(int i) { return g.Level("strips", i); }
    void Start(int i) {
        ASSERT_TRUE(g.gm->StartLevel(Pack(), Level(i)));
        area->SetupLevel(*g.gm->ActiveLevelData(), *g.gm->ActiveLevelSaveData());
        g.Frames(1);
    }
    // A drag as a finger makes it: down, several moves, up, a frame for each.
    void Drag(Vector2 from, Vector2 to, int pointer = kMousePointerId, int steps = 6) {
        g.E().PointerDown(from, pointer);
        g.Frames(1);
        for (int i = 1; i <= steps; ++i) {
            g.E().PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointer);
            g.Frames(1);
        }
        g.E().PointerUp(to, pointer);
        g.Frames(1);
    }
    const PolygonObject& Piece(int i) { return area->PolygonObjects()[static_cast<std::size_t>(i)]; }

    GameScene g;
    GameArea* area = nullptr;
};

class GameAreaTest : public ::testing::Test {
protected:
    TempFolder data;
    CaptureSink log;
};

TEST(GameAreaShape, TrayGrowsARowThenAColumnInTurn) {
    struct Case {
        int pieces, columns, rows;
    };
    for (Case c : {Case{1, 5, 1},
                   {3, 5, 1},
                   {5, 5, 1},
                   {6, 5, 2},
                   {7, 5, 2},
                   {10, 5, 2},
                   {11, 6, 2},
                   {12, 6, 2},
                   {13, 6, 3},
                   {18, 6, 3},
                   {19, 7, 3},
                   {21, 7, 3},
                   {22, 7, 4},
                   {28, 7, 4}}) {
        std::int32_t cols = 0, rows = 0;
        GameArea::TrayShape(c.pieces, 5, cols, rows);
        EXPECT_EQ(cols, c.columns) << c.pieces;
        EXPECT_EQ(rows, c.rows) << c.pieces;
    }
}

TEST(GameAreaShape, FitFactorFollowsTheLargerMismatch) {
    EXPECT_FLOAT_EQ(GameArea::FitFactor({200, 375}, {400, 200}), 0.5f);
    EXPECT_FLOAT_EQ(GameArea::FitFactor({200, 375}, {200, 600}), 0.625f);
}

TEST_F(GameAreaTest, BoardOnTopTrayBelowPiecesTintedInTurnAndFittedToTheirCells) {
    Board b(data.Path());
    b.Start(3);
    EXPECT_EQ(b.area->boardContainer->Size(), Vector2(1000, 1000));
    EXPECT_EQ(b.area->boardContainer->anchoredPosition, Vector2(0, 300));
    EXPECT_EQ(b.area->polygonContainer->Transform().Size(), Vector2(1000, 575));
    EXPECT_EQ(b.area->polygonContainer->Transform().anchoredPosition, Vector2(0, -512.5f));
    EXPECT_FLOAT_EQ(b.area->PolygonScale(), 1000.f / 3.f);
    ASSERT_NE(b.area->Grid(), nullptr);
    EXPECT_EQ(b.area->Grid()->GridSize(), 3);
    ASSERT_EQ(b.area->PolygonObjects().size(), 3u);
    // Level index 3, five colours: piece 0 takes colour 3, piece 2 wraps round to colour 0.
    EXPECT_EQ(b.Piece(0).polygonImage->GetColor(), kColors[3]);
    EXPECT_EQ(b.Piece(2).polygonImage->GetColor(), kColors[0]);
    // Tray of 5 x 1 cells: (1000 - 4*10 - 40) / 5 = 184 wide, 575 - 40 = 535 high.
    EXPECT_EQ(b.area->polygonContainer->cellSize, Vector2(184, 535));
    const float f = GameArea::FitFactor({184, 535}, {1000, 1000.f / 3.f});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(b.Piece(i).isOnBoard);
        EXPECT_EQ(b.Piece(i).polygonImage->GetObject().Parent(), b.Piece(i).polygonContainerMarker);
        EXPECT_FLOAT_EQ(b.Piece(i).polygonContainerMarker->Transform().localScale.x, f);
    }
}

TEST_F(GameAreaTest, TrayPiecesCanBeKeptInsideTheirCells) {
    Board b(data.Path());
    b.area->keepTrayPiecesInsideCells = true;
    b.area->polygonsInRow = 1;  // one column of three rows: cells wider than tall
    b.Start(0);
    const Vector2 cell = b.area->polygonContainer->cellSize;
    for (int i = 0; i < 3; ++i) {
        const float f = b.Piece(i).polygonContainerMarker->Transform().localScale.x;
        const Vector2 piece = b.Piece(i).polygonImage->Transform().Size();
        EXPECT_LE(piece.x * f, cell.x + 0.01f) << i;
        EXPECT_LE(piece.y * f, cell.y + 0.01f) << i;
        EXPECT_LE(f, GameArea::FitFactor(cell, piece)) << i;
    }
}

TEST_F(GameAreaTest, ADragFromTheTrayLandsThePieceWithTheGhostShowingTheCell) {
    Board b(data.Path());
    b.Start(0);
    const Vector2 from = b.area->MarkerScreenPoint(1);
    const Vector2 to = b.area->SolutionScreenPoint(1);
    b.g.E().PointerDown(from);
    b.g.Frames(1);
    EXPECT_EQ(b.area->ActivePolygonIndex(), 1);
    EXPECT_FALSE(b.area->IsGhostShown());  // no valid position yet
    for (int i = 1; i <= 5; ++i) {
        b.g.E().PointerMove(from + (to - from) * (static_cast<float>(i) / 5.f));
        b.g.Frames(1);
    }
    EXPECT_TRUE(b.area->IsGhostShown());
    EXPECT_EQ(b.area->Ghost().gridPosition, Vector2(0, 1));
    b.g.E().PointerUp(to);
    b.g.Frames(1);
    EXPECT_TRUE(b.Piece(1).isOnBoard);
    EXPECT_EQ(b.Piece(1).gridPosition, Vector2(0, 1));
    EXPECT_EQ(b.Piece(1).polygonImage->GetObject().Parent(), &b.area->PlacedPolygonsContainer()->GetObject());
    EXPECT_FALSE(b.area->IsPointerActive());
    EXPECT_EQ(b.g.gm->ActiveLevelSaveData()->placedPositions.at(1), Vector2(0, 1));
    // The piece's lower-left corner sits on grid point (0, 1) of the board.
    Vector2 corners[4];
    b.Piece(1).polygonImage->Transform().GetWorldCorners(corners);
    Vector2 boardCorners[4];
    b.area->boardContainer->GetWorldCorners(boardCorners);
    const float cell = (boardCorners[2].x - boardCorners[0].x) / 3;
    EXPECT_NEAR(corners[0].x, boardCorners[0].x, 0.01f);
    EXPECT_NEAR(corners[0].y, boardCorners[0].y + cell, 0.01f);
}

TEST_F(GameAreaTest, AnOffBoardDropGoesBackToTheTrayAndIsReportedAsARemoval) {
    Board b(data.Path());
    b.Start(0);
    b.Drag(b.area->MarkerScreenPoint(0), b.area->SolutionScreenPoint(0));
    ASSERT_TRUE(b.Piece(0).isOnBoard);
    // Piece 1 dropped beside the board: refused.
    Vector2 boardCorners[4];
    b.area->boardContainer->GetWorldCorners(boardCorners);
    b.Drag(b.area->MarkerScreenPoint(1), Vector2(boardCorners[0].x - 300, boardCorners[1].y - 10));
    EXPECT_FALSE(b.Piece(1).isOnBoard);
    EXPECT_EQ(b.Piece(1).polygonImage->GetObject().Parent(), b.Piece(1).polygonContainerMarker);
    EXPECT_EQ(b.g.gm->ActiveLevelSaveData()->placedPositions.count(1), 0u);
    // Piece 0 picked up from the board and dropped in the tray: removed.
    const Vector2 onPiece0 = boardCorners[0] + (boardCorners[2] - boardCorners[0]) * Vector2(0.5f, 1.f / 6.f);
    b.Drag(onPiece0, b.area->MarkerScreenPoint(2));
    EXPECT_FALSE(b.Piece(0).isOnBoard);
    EXPECT_EQ(b.g.gm->ActiveLevelSaveData()->placedPositions.count(0), 0u);
}

TEST_F(GameAreaTest, PressesThatPickNothingHoldThePointerAndASecondFingerIsIgnored) {
    Board b(data.Path());
    b.Start(0);
    b.Drag(b.area->MarkerScreenPoint(0), b.area->SolutionScreenPoint(0));
    // A press on the empty upper part of the board picks nothing and does not look in the tray.
    Vector2 boardCorners[4];
    b.area->boardContainer->GetWorldCorners(boardCorners);
    const Vector2 empty = boardCorners[0] + (boardCorners[2] - boardCorners[0]) * Vector2(0.5f, 0.9f);
    b.g.E().PointerDown(empty, 0);
    b.g.Frames(1);
    EXPECT_TRUE(b.area->IsPointerActive());
    EXPECT_EQ(b.area->ActivePolygonIndex(), -1);
    // A second finger on a tray piece while the first is held: ignored.
    b.g.E().PointerDown(b.area->MarkerScreenPoint(2), 1);
    b.g.Frames(1);
    EXPECT_EQ(b.area->ActivePolygonIndex(), -1);
    b.g.E().PointerUp(b.area->MarkerScreenPoint(2), 1);
    b.g.Frames(1);
    EXPECT_TRUE(b.area->IsPointerActive());  // still the first finger's hold
    b.g.E().PointerUp(empty, 0);
    b.g.Frames(1);
    EXPECT_FALSE(b.area->IsPointerActive());
    // A press far below every marker still picks the nearest one's piece.
    Vector2 trayCorners[4];
    b.area->polygonContainer->Transform().GetWorldCorners(trayCorners);
    b.g.E().PointerDown(Vector2(trayCorners[3].x - 2, trayCorners[3].y + 2), 0);
    b.g.Frames(1);
    EXPECT_EQ(b.area->ActivePolygonIndex(), 2);
}

TEST_F(GameAreaTest, TheLastPieceCompletesTheLevelWithinItsReleaseAndLaterPressesAreIgnored) {
    Board b(data.Path());
    b.Start(0);
    for (int i = 0; i < 3; ++i) b.Drag(b.area->MarkerScreenPoint(i), b.area->SolutionScreenPoint(i));
    EXPECT_EQ(b.area->ActiveLevelData(), nullptr);
    EXPECT_TRUE(b.g.gm->IsLevelCompleted(b.Level(0)));
    b.g.Frames(40);  // the grid lines fade from the whole picture, and come back with the next level
    EXPECT_NEAR(b.area->Grid()->GetColor().a, 0, 1e-3);
    EXPECT_EQ(b.g.PopupOf("level_complete").shownWith.size(), 1u);
    Vector2 boardCorners[4];
    b.area->boardContainer->GetWorldCorners(boardCorners);
    b.g.E().PointerDown((boardCorners[0] + boardCorners[2]) * 0.5f);
    b.g.Frames(1);
    EXPECT_FALSE(b.area->IsPointerActive());
    b.Start(1);
    EXPECT_EQ(b.area->Grid()->GetColor(), b.area->gridLineColor);
}

// What the board looks like at the moment the last drop completes the level, and what a handler
// of the completion may do with it.
struct AtCompletion {
    static inline GameArea* area = nullptr;
    static inline bool ghostShown = false, held = false, called = false;
    static inline std::function<void()> then;
    static void Handle(const std::string&, const DataList&) {
        called = true;
        ghostShown = area->IsGhostShown();
        held = area->IsPointerActive();
        if (then) then();
    }
};

TEST_F(GameAreaTest, TheDropIsReportedBeforeTheGhostGoesBackAndTheHoldEnds) {
    for (const bool setUpAgain : {false, true}) {
        SCOPED_TRACE(setUpAgain ? "the completion sets up the next level at once" : "plain completion");
        Board b(data.Path());
        b.Start(0);
        AtCompletion::area = b.area;
        AtCompletion::called = AtCompletion::ghostShown = AtCompletion::held = false;
        AtCompletion::then = nullptr;
        if (setUpAgain) AtCompletion::then = [&b] { b.Start(1); };
        GameEventManager::Instance()->RegisterEventHandler(GameEventManager::ActiveLevelCompletedEventId,
                                                           EventHandler::Of(&AtCompletion::Handle));
        for (int i = 0; i < 3; ++i) b.Drag(b.area->MarkerScreenPoint(i), b.area->SolutionScreenPoint(i));
        GameEventManager::Instance()->UnRegisterEventHandler(GameEventManager::ActiveLevelCompletedEventId,
                                                             EventHandler::Of(&AtCompletion::Handle));
        AtCompletion::then = nullptr;
        ASSERT_TRUE(AtCompletion::called);
        EXPECT_TRUE(AtCompletion::ghostShown);
        EXPECT_TRUE(AtCompletion::held);
        EXPECT_FALSE(b.area->IsPointerActive());
        EXPECT_FALSE(b.area->IsGhostShown());
        if (setUpAgain) {
            // The new level's pieces all lie in the tray, none of their images given back by the
            // release that ended inside the set-up, and the next drag works.
            ASSERT_EQ(b.area->PolygonObjects().size(), 3u);
            for (const PolygonObject& piece : b.area->PolygonObjects()) {
                EXPECT_FALSE(piece.isOnBoard);
                ASSERT_TRUE(piece.polygonImage);
                EXPECT_TRUE(piece.polygonImage->GetObject().ActiveSelf());
                EXPECT_EQ(piece.polygonImage->GetObject().Parent(), piece.polygonContainerMarker);
            }
            b.Drag(b.area->MarkerScreenPoint(2), b.area->SolutionScreenPoint(2));
            EXPECT_TRUE(b.Piece(2).isOnBoard);
            EXPECT_EQ(b.g.gm->ActiveLevelSaveData()->placedPositions.count(2), 1u);
        }
    }
}

TEST_F(GameAreaTest, APieceDroppedOntoAnIdenticalPlacedPieceGoesBackToTheTray) {
    Board b(data.Path());
    b.Start(0);
    b.Drag(b.area->MarkerScreenPoint(0), b.area->SolutionScreenPoint(0));
    ASSERT_TRUE(b.Piece(0).isOnBoard);
    // The strips are identical: piece 1 dragged onto piece 0's cell shows no ghost and is refused.
    const Vector2 from = b.area->MarkerScreenPoint(1), to = b.area->BoardCellScreenPoint(1, Vector2(0, 0));
    b.g.E().PointerDown(from);
    b.g.Frames(1);
    for (int i = 1; i <= 5; ++i) {
        b.g.E().PointerMove(from + (to - from) * (static_cast<float>(i) / 5.f));
        b.g.Frames(1);
    }
    EXPECT_FALSE(b.area->IsGhostShown());
    b.g.E().PointerUp(to);
    b.g.Frames(1);
    EXPECT_FALSE(b.Piece(1).isOnBoard);
    EXPECT_EQ(b.g.gm->ActiveLevelSaveData()->placedPositions.count(1), 0u);
    // Beside it, it fits.
    b.Drag(b.area->MarkerScreenPoint(1), b.area->BoardCellScreenPoint(1, Vector2(0, 1)));
    EXPECT_TRUE(b.Piece(1).isOnBoard);
}

TEST_F(GameAreaTest, ASavedPieceOnTopOfAnEarlierOneStaysInTheTrayAndLeavesTheRecord) {
    Board b(data.Path());
    ASSERT_TRUE(b.g.gm->StartLevel(b.Pack(), b.Level(0)));
    LevelSaveData& record = *b.g.gm->ActiveLevelSaveData();
    // A save of a build that let pieces stack: all three strips at the bottom row.
    for (int i = 0; i < 3; ++i) record.placedPositions[i] = Vector2(0, 0);
    b.area->SetupLevel(*b.g.gm->ActiveLevelData(), record);
    EXPECT_TRUE(b.Piece(0).isOnBoard);
    EXPECT_FALSE(b.Piece(1).isOnBoard);
    EXPECT_FALSE(b.Piece(2).isOnBoard);
    EXPECT_EQ(record.placedPositions.size(), 1u);
    EXPECT_EQ(record.placedPositions.count(0), 1u);
    // The two left can still be placed, and only then is the level complete.
    b.Drag(b.area->MarkerScreenPoint(1), b.area->SolutionScreenPoint(1));
    EXPECT_FALSE(b.g.gm->IsLevelCompleted(b.Level(0)));
    b.Drag(b.area->MarkerScreenPoint(2), b.area->SolutionScreenPoint(2));
    EXPECT_TRUE(b.g.gm->IsLevelCompleted(b.Level(0)));
}

TEST_F(GameAreaTest, SavedPiecesAndHintsComeBackAndEachHintCallAddsAPulsingCopy) {
    Board b(data.Path());
    ASSERT_TRUE(b.g.gm->StartLevel(b.Pack(), b.Level(1)));
    LevelSaveData& record = *b.g.gm->ActiveLevelSaveData();
    record.placedPositions[2] = Vector2(0, 0);  // not its solution, restored without tests
    record.hintsDisplayed.insert(0);
    b.area->SetupLevel(*b.g.gm->ActiveLevelData(), record);
    EXPECT_TRUE(b.Piece(2).isOnBoard);
    EXPECT_EQ(b.Piece(2).gridPosition, Vector2(0, 0));
    ASSERT_EQ(b.area->HintPolygonObjects().size(), 1u);
    const PolygonObject hint = b.area->HintPolygonObjects()[0];
    EXPECT_EQ(hint.gridPosition, Vector2(0, 0));
    EXPECT_EQ(hint.polygonImage->GetObject().Parent(), &b.area->PolygonHintsContainer()->GetObject());
    b.area->DisplayHint(0);
    EXPECT_EQ(b.area->HintPolygonObjects().size(), 2u);
    // The pulse starts at the low end and moves back and forth between the two.
    b.g.Frames(1);
    const float start = hint.polygonImage->GetColor().a;
    EXPECT_NEAR(start, 0.2f, 0.05f);
    float highest = start, lowest = start;
    for (int i = 0; i < 150; ++i) {
        b.g.Frames(1);
        highest = std::max(highest, hint.polygonImage->GetColor().a);
        lowest = std::min(lowest, hint.polygonImage->GetColor().a);
    }
    EXPECT_NEAR(highest, 0.8f, 0.05f);
    EXPECT_NEAR(lowest, 0.2f, 0.05f);
    // A new set-up clears the copies and rebuilds from the record: pieces back, hints once.
    record.placedPositions.clear();
    b.area->SetupLevel(*b.g.gm->ActiveLevelData(), record);
    EXPECT_EQ(b.area->HintPolygonObjects().size(), 1u);
    EXPECT_FALSE(b.Piece(2).isOnBoard);
    EXPECT_TRUE(
        UIAnimation::GetAnimation(b.area->HintPolygonObjects()[0].polygonImage->GetObject(), UIAnimation::Type::Color));
}

TEST_F(GameAreaTest, PieceImagesComeFromThePoolAndAreReusedAcrossLevels) {
    Board b(data.Path());
    b.Start(0);
    b.Drag(b.area->MarkerScreenPoint(0), b.area->SolutionScreenPoint(0));
    b.Start(1);
    b.Start(2);
    Object* pool = b.area->GetObject().FindChild("polygon_image_pool");
    ASSERT_NE(pool, nullptr);
    // Three pieces and one ghost at the most were ever out at once.
    std::size_t images = 0;
    for (Object* o : b.g.S().Roots()) {
        std::vector<PolygonImage*> found;
        o->GetComponentsInChildren(found, true);
        images += found.size();
    }
    EXPECT_LE(images, 1u + 4u);  // the template and the pooled images
}

}  // namespace
}  // namespace Orvane::Shardfit
