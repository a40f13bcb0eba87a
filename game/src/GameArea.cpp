/*
 * Runs the play field of a level: a square board on top, a tray of loose pieces below, and the
 * dragging of pieces between them. SetupLevel lays out both areas, takes piece images from a pool,
 * puts each piece in the tray and then restores saved placements and hints. A press lifts a piece
 * and prepares a ghost of it, a drag shows the ghost where the piece would land, and the release
 * settles the piece on the board or sends it back and reports the outcome to GameManager. Pieces
 * take their final place at once, while short motions advanced by Update change just how they are
 * drawn. The handlers share state_, where activePolygon is -1 while no piece is held.
 */
#include "orvane/game/GameArea.h"

#include <cmath>
#include <limits>

#include "orvane/core/SoundManager.h"
#include "orvane/core/UIAnimation.h"
#include "orvane/engine/Time.h"
#include "orvane/game/GameEventManager.h"
#include "orvane/game/GameManager.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/PolygonImage.h"

namespace Orvane::Shardfit {

// Covers the references set from outside. The objects that Initialize builds are kept in state_
// and are not remapped here.
void GameArea::RemapReferences(const CloneMap& m) {
    m.Remap(polygonImageTemplate);
    m.Remap(boardContainer);
    m.Remap(polygonContainer);
}

// The listening flag pairs this with the registration in Initialize, so an area that was not
// initialized unregisters nothing. Exists is asked first because the manager may already be gone.
void GameArea::OnDestroy() {
    if (state_->listening) {
        if (auto* events = GameEventManager::Exists() ? GameEventManager::Instance() : nullptr)
            events->UnRegisterEventHandler(GameEventManager::ActiveLevelCompletedEventId,
                                           EventHandler::Of(this, &GameArea::OnActiveLevelCompleted));
        state_->listening = false;
    }
}

// Runs its body once: an existing pool means the work is done. With a template or container unset
// it returns without a pool, and SetupLevel tries again later and gives up if there is still none.
void GameArea::Initialize() {
    if (state_->pool || !polygonImageTemplate || !boardContainer || !polygonContainer) return;
    state_->polygonObjects.clear();
    state_->hintPolygonObjects.clear();
    RectTransform& poolContainer = ObjectPool::CreatePoolContainer(Transform(), "polygon_image_pool");
    state_->pool =
        std::make_unique<ObjectPool>(*polygonImageTemplate, 2, &poolContainer, ObjectPool::PoolBehaviour::ActiveState);

    Scene& scene = GetObject().GetScene();
    // Makes a child that fills the board, so positions relative to its centre are positions
    // relative to the board's centre, which MoveOntoBoard relies on. The containers are made in
    // the order placed pieces, hints, sweep.
    auto makeFill = [&](const char* name) -> RectTransform& {
        Object& o = scene.CreateObject(name);
        o.SetParent(&boardContainer->GetObject(), false);
        o.Transform().Stretch();
        return o.Transform();
    };
    state_->placedPolygonsContainer = &makeFill("placed_polygons_container");
    state_->polygonHintsContainer = &makeFill("polygon_hints_container");
    // Remembered because PlayCompletion fades the tray out, and SetupLevel needs the original
    // colour to bring it back.
    if (auto* tray = polygonContainer->GetObject().GetComponent<Graphic>()) state_->trayColor = tray->GetColor();
    // The light that crosses the finished picture, clipped to the board, over the pieces.
    RectTransform& sweepArea = makeFill("sweep_container");
    sweepArea.GetObject().AddComponent<RectMask>();
    Object& sweep = scene.CreateObject("light_sweep");
    sweep.SetParent(&sweepArea.GetObject(), false);
    sweep.Transform().Stretch();
    state_->sweep = &sweep.AddComponent<LightSweep>();
    state_->sweep->raycastTarget = false;
    if (showGridLines) {
        state_->gridImage = &state_->placedPolygonsContainer->GetObject().AddComponent<GridImage>();
        state_->gridImage->SetColor(gridLineColor);
        state_->gridImage->SetThickness(gridLineThickness);
        state_->gridImage->raycastTarget = false;
    }
    if (auto* events = GameEventManager::Instance()) {
        events->RegisterEventHandler(GameEventManager::ActiveLevelCompletedEventId,
                                     EventHandler::Of(this, &GameArea::OnActiveLevelCompleted));
        state_->listening = true;
    }
}

// The board is a square as wide as the area, at its top; the tray gets the height that is left.
// With W 1000, H 1600 and S 50 the board's centre is at y 300, spanning -200 to 800, and the tray
// is 550 high with its centre at -525, spanning -800 to -250.
void GameArea::LayoutContainers() {
    const Vector2 size = Transform().Size();
    const float W = size.x, H = size.y, S = spaceBetweenContainers;
    for (RectTransform* rt : {boardContainer.Get(), &polygonContainer->Transform()}) {
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f, 0.5f);
    }
    boardContainer->sizeDelta = Vector2(W, W);
    boardContainer->anchoredPosition = Vector2(0, H / 2 - W / 2);
    const float trayH = H - S - W;
    polygonContainer->Transform().sizeDelta = Vector2(W, trayH);
    polygonContainer->Transform().anchoredPosition = Vector2(0, trayH / 2 - H / 2);
}

void GameArea::Clear() {
    // Motions go first, as they point at images that are about to return to the pool; Update would
    // otherwise go on changing the drawing of an image that has been given to another piece.
    state_->motions.clear();
    for (PolygonObject& p : state_->polygonObjects)
        if (p.polygonImage) UIAnimation::DestroyAllAnimations(p.polygonImage->GetObject());
    // The images go back before the markers are destroyed, since the image of a tray piece is a
    // child of its marker.
    if (state_->pool) state_->pool->ReturnAllObjectsToPool();
    // Out of the tray's layout now; the objects go at the end of the frame.
    for (PolygonObject& p : state_->polygonObjects)
        if (p.polygonContainerMarker) {
            p.polygonContainerMarker->SetActive(false);
            p.polygonContainerMarker->Destroy();
        }
    for (PolygonObject& p : state_->hintPolygonObjects)
        if (p.polygonImage) UIAnimation::DestroyAllAnimations(p.polygonImage->GetObject());
    state_->polygonObjects.clear();
    state_->hintPolygonObjects.clear();
    state_->ghost = PolygonObject{};
    state_->ghostTaken = false;
    // isPointerActive is left as it is. A finger still down after this has no effect, because
    // OnDrag and OnPointerUp test for -1, and lifting it ends the hold as usual.
    state_->activePolygon = -1;
}

void GameArea::ReleasePictures() {
    Clear();
    // While this list is empty, CreatePolygonObject assigns no texture, so pieces made before it
    // is filled again are drawn without a picture.
    polygonTextures.clear();
    // Pooled pieces too: an image keeps its texture while it waits to be taken again.
    std::vector<PolygonImage*> images;
    GetObject().GetComponentsInChildren(images, true);
    for (PolygonImage* image : images) image->SetTexture(nullptr);
}

// Grows the grid by a row and a column in turn until every piece has a cell. Five pieces with 2
// columns go from 2x1 to 2x2 to 3 columns by 2 rows. Both results are at least 1, even for no
// pieces, so LayoutTray can divide by them. The product is taken in 64 bits to avoid overflow.
void GameArea::TrayShape(std::int32_t pieceCount, std::int32_t columns, std::int32_t& outColumns,
                         std::int32_t& outRows) {
    std::int32_t cols = std::max<std::int32_t>(columns, 1), rows = 1;
    bool addRow = true;
    while (static_cast<std::int64_t>(cols) * rows < pieceCount) {
        if (addRow)
            ++rows;
        else
            ++cols;
        addRow = !addRow;
    }
    outColumns = cols;
    outRows = rows;
}

// Scales by the axis where cell and piece differ most. A 300x150 piece in a 100x100 cell gives
// 1/3. A small piece can outgrow the cell on the other axis: 50x90 gives 2 and a height of 180,
// which keepTrayPiecesInsideCells prevents in PlaceInTray. A piece without extent on the chosen
// axis gives 1.
float GameArea::FitFactor(Vector2 cell, Vector2 piece) {
    if (std::fabs(cell.x - piece.x) > std::fabs(cell.y - piece.y)) return piece.x > 0 ? cell.x / piece.x : 1;
    return piece.y > 0 ? cell.y / piece.y : 1;
}

// Needs the tray size set by LayoutContainers, and must run before PlaceInTray, which reads
// cellSize. Spacing lies between cells, hence one less than their count: a width of 1000 with 4
// columns, spacing 10 and padding 20 on both sides gives (1000 - 30 - 40) / 4 = 232.5.
void GameArea::LayoutTray(std::size_t pieceCount) {
    std::int32_t cols = 0, rows = 0;
    TrayShape(static_cast<std::int32_t>(pieceCount), polygonsInRow, cols, rows);
    GridLayoutGroup& grid = *polygonContainer;
    grid.constraintCount = cols;
    const Vector2 size = grid.Transform().Size();
    const Padding& pad = grid.padding;
    grid.cellSize = Vector2(
        (size.x - grid.spacing.x * static_cast<float>(cols - 1) - pad.left - pad.right) / static_cast<float>(cols),
        (size.y - grid.spacing.y * static_cast<float>(rows - 1) - pad.top - pad.bottom) / static_cast<float>(rows));
}

// Builds the tray piece, its ghost and its hint alike. When the pool gives no image, the result
// has an index but a null image, which callers must test for.
PolygonObject GameArea::CreatePolygonObject(std::int32_t index) {
    PolygonObject piece;
    piece.index = index;
    PolygonImage* image = state_->pool->GetObject<PolygonImage>();
    if (!image) return piece;
    // Adding the level index makes neighbouring levels start at different colours and textures.
    // With 5 colours, piece 4 of level index 3 takes colour 7 % 5 = 2. The choice depends on piece
    // and level alone, so a ghost or hint looks like its tray piece.
    const std::size_t rotation =
        static_cast<std::size_t>(index) + static_cast<std::size_t>(std::max(state_->activeLevelData->LevelIndex(), 0));
    Color tint = polygonColors.empty() ? Color::White() : polygonColors[rotation % polygonColors.size()];
    tint.a = 1;
    image->SetColor(tint);
    if (!polygonTextures.empty()) image->SetTexture(polygonTextures[rotation % polygonTextures.size()]);
    const std::vector<PolygonData>& datas = state_->activeLevelData->PolygonDatas();
    image->Setup(datas[static_cast<std::size_t>(index)], state_->polygonScale, boardContainer->Size().x);
    // A pooled image may still carry the scale, drawing and outline of its last use, so all of
    // them are reset here.
    image->Transform().localScale = Vector3(1, 1, 1);
    image->ResetDrawing();
    if (auto* outline = image->GetObject().GetComponent<PolygonOutline>()) outline->SetEnabled(false);
    // Presses go to the game area underneath, which decides what a press picks.
    image->raycastTarget = false;
    piece.polygonImage = image;
    return piece;
}

// The order matters: the containers get their sizes first, then the scale and the tray cells are
// derived from them, then the pieces are made, and saved placements come last because they move
// pieces that must already exist. levelData is kept by pointer and has to outlive its use as the
// active level.
void GameArea::SetupLevel(LevelData& levelData, const LevelSaveData& levelSaveData) {
    if (!state_->pool) Initialize();
    if (!state_->pool) return;
    state_->activeLevelData = &levelData;
    LayoutContainers();
    Clear();
    const std::int32_t gridSize = std::max(levelData.GridSize(), 1);
    // Board units per grid cell: a board 1000 wide with a grid of 8 gives 125. The lower bound of
    // 1 on the grid size keeps this from dividing by zero.
    state_->polygonScale = boardContainer->Size().x / static_cast<float>(gridSize);
    if (auto* tray = polygonContainer->GetObject().GetComponent<Graphic>()) {
        // A completion fade may still be running on the tray or the grid lines. It is stopped
        // before the colour is restored, or it would go on fading over the new level.
        UIAnimation::DestroyAllAnimations(tray->GetObject());
        tray->SetColor(state_->trayColor);
    }
    if (state_->gridImage) {
        UIAnimation::DestroyAllAnimations(state_->gridImage->GetObject());
        state_->gridImage->SetColor(gridLineColor);
        state_->gridImage->SetGridSize(levelData.GridSize());
    }
    const std::size_t pieces = levelData.PolygonDatas().size();
    LayoutTray(pieces);
    state_->polygonObjects.reserve(pieces);
    PlaceInTray();
    // Saved positions come back without the drag's board test, but a piece that would cover one
    // restored before it (a save of a build that let pieces stack) stays in the tray and leaves the
    // record, so that the level cannot be completed by pieces on top of each other.
    GameManager* gm = GameManager::Instance();
    // Compares addresses: corrections are reported just when the data passed in is the manager's
    // own active record, so restoring from other data does not change that record.
    const bool ownRecord = gm && gm->ActiveLevelSaveData() == &levelSaveData;
    for (std::size_t i = 0; i < pieces; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (auto placed = levelSaveData.placedPositions.find(index); placed != levelSaveData.placedPositions.end()) {
            PolygonObject& piece = state_->polygonObjects[i];
            // Pieces are restored in index order, so of two overlapping saved pieces the one with
            // the lower index keeps its place.
            if (Placement::CanPlaceActivePolygonOnGridAt(levelData.PolygonDatas(), state_->polygonObjects, piece,
                                                         placed->second)) {
                MoveOntoBoard(piece, placed->second, false);
            } else if (ownRecord) {
                gm->PolygonRemovedFromBoard(index);
            }
        }
        if (levelSaveData.hintsDisplayed.count(index)) DisplayHint(index);
    }
}

// Expects polygonObjects to be empty, as Clear leaves it, because other methods use a piece's
// index as its position in that list.
void GameArea::PlaceInTray() {
    // Starts at the largest float and shrinks to the smallest fit factor, which becomes the common
    // scale of the tray pieces when polygonsFitCell is off.
    state_->polygonContainerScale = std::numeric_limits<float>::max();
    Scene& scene = GetObject().GetScene();
    const std::size_t pieces = state_->activeLevelData->PolygonDatas().size();
    for (std::size_t i = 0; i < pieces; ++i) {
        state_->polygonObjects.push_back(CreatePolygonObject(static_cast<std::int32_t>(i)));
        PolygonObject& piece = state_->polygonObjects.back();
        Object& marker = scene.CreateObject("polygon_marker");
        marker.SetParent(&polygonContainer->GetObject(), false);
        piece.polygonContainerMarker = &marker;
        // The marker is made even when there is no image, so later pieces keep the tray cell that
        // belongs to their index.
        if (!piece.polygonImage) continue;
        const Vector2 pieceSize = piece.polygonImage->Transform().Size();
        float f = FitFactor(polygonContainer->cellSize, pieceSize);
        if (keepTrayPiecesInsideCells && pieceSize.x > 0 && pieceSize.y > 0)
            f = std::min({f, polygonContainer->cellSize.x / pieceSize.x, polygonContainer->cellSize.y / pieceSize.y});
        // With polygonsFitCell on, the marker carries the piece's own scale and the image stays at
        // 1 beneath it; otherwise the markers stay unscaled and the images share one scale.
        if (polygonsFitCell)
            marker.Transform().localScale = Vector3(f, f, 1);
        else
            state_->polygonContainerScale = std::min(state_->polygonContainerScale, f);
    }
    // The markers get their cells now, so tray distances are right before the first frame.
    ForceRebuildLayoutImmediate(polygonContainer->Transform());
    // A second pass, since the common scale is known only after all pieces have been measured.
    for (PolygonObject& piece : state_->polygonObjects) MoveToMarker(piece);
}

// Makes the piece a centred child of its marker and marks it as off the board. The outline becomes
// the plain tray edge, so a hint mark has to be put back afterwards by MarkHintedTrayPieces.
void GameArea::MoveToMarker(PolygonObject& piece) {
    if (!piece.polygonImage || !piece.polygonContainerMarker) return;
    RectTransform& rt = piece.polygonImage->Transform();
    piece.polygonImage->GetObject().SetParent(piece.polygonContainerMarker.Get(), false);
    rt.anchorMin = rt.anchorMax = Vector2(0.5f, 0.5f);
    rt.anchoredPosition = Vector2(0, 0);
    const float s = polygonsFitCell ? 1.f : state_->polygonContainerScale;
    rt.localScale = Vector3(s, s, 1);
    piece.isOnBoard = false;
    piece.polygonImage->SetDrawTransform(TrayDrawScale(piece), {0, 0});
    piece.polygonImage->SetShadowAlpha(0);
    SetOutline(piece, trayEdgeColor);
}

Vector2 GameArea::TrayDrawScale(const PolygonObject& piece) const {
    // A sliver fitted to its cell along its long side may be a hair thin across: its thin side is
    // drawn at least kMinTrayThickness thick (never past the cell), so it can be seen and picked.
    if (!piece.polygonImage || !piece.polygonContainerMarker) return {1, 1};
    const RectTransform& rt = piece.polygonImage->Transform();
    const float tray = polygonContainer->Transform().LossyScale().x;
    // Written as a negated comparison so that NaN is caught along with zero and negative scales
    // before the division below.
    if (!(tray > 0)) return {1, 1};
    const Vector2 size = rt.Size() * (rt.LossyScale() / tray);  // in the tray's layout units
    const Vector2 cell = polygonContainer->cellSize;
    Vector2 scale{1, 1};
    // Each axis is stretched on its own. If the minimum were 20, a piece 5 thick in a wider cell
    // would be drawn 4 times as thick, while its long side stayed as it was.
    if (size.x > 0 && size.x < std::min(kMinTrayThickness, cell.x))
        scale.x = std::min(kMinTrayThickness, cell.x) / size.x;
    if (size.y > 0 && size.y < std::min(kMinTrayThickness, cell.y))
        scale.y = std::min(kMinTrayThickness, cell.y) / size.y;
    return scale;
}

// A colour with zero alpha switches the outline off, which is how callers remove it.
void GameArea::SetOutline(const PolygonObject& piece, const Color& color) {
    if (!piece.polygonImage) return;
    auto* outline = piece.polygonImage->GetObject().GetComponent<PolygonOutline>();
    if (!outline) return;
    outline->SetColor(color);
    outline->SetEnabled(color.a > 0);
}

// gridPosition is the cell of the piece's lower left corner. Used for placed pieces, for hints and
// for the ghost; it sets the flags of the object passed in and reports nothing to GameManager.
void GameArea::MoveOntoBoard(PolygonObject& piece, Vector2 gridPosition, bool hint) {
    if (!piece.polygonImage) return;
    RectTransform* container = (hint ? state_->polygonHintsContainer : state_->placedPolygonsContainer).Get();
    Object& image = piece.polygonImage->GetObject();
    if (image.Parent() != &container->GetObject()) image.SetParent(&container->GetObject(), true);
    RectTransform& rt = image.Transform();
    rt.localScale = Vector3(1, 1, 1);
    const Vector2 size = rt.Size();
    const Vector2 board = boardContainer->Size();
    // Centre relative to the board's centre; the container fills the board.
    const Vector2 centre(gridPosition.x * state_->polygonScale + size.x / 2 - board.x / 2,
                         gridPosition.y * state_->polygonScale + size.y / 2 - board.y / 2);
    rt.anchorMin = rt.anchorMax = Vector2(0.5f, 0.5f);
    // anchoredPosition places the pivot, so the way from pivot to centre is taken off. A pivot at
    // the lower left corner moves the example to (-200, -300).
    rt.anchoredPosition = centre - (Vector2(0.5f, 0.5f) - rt.pivot) * size;
    piece.isOnBoard = true;
    piece.gridPosition = gridPosition;
}

// Shows a pulsing copy of the piece at its solution cell. The copy goes into hintPolygonObjects
// and not polygonObjects, so it does not count among the pieces that placement tests or presses
// look at. Bad indices are ignored.
void GameArea::DisplayHint(std::int32_t polygonIndex) {
    if (!state_->pool || !state_->activeLevelData) return;
    const std::vector<PolygonData>& datas = state_->activeLevelData->PolygonDatas();
    if (polygonIndex < 0 || static_cast<std::size_t>(polygonIndex) >= datas.size()) return;
    PolygonObject hint = CreatePolygonObject(polygonIndex);
    if (!hint.polygonImage) return;
    const Color tint = hint.polygonImage->GetColor();
    Color from = tint, to = tint;
    from.a = hintMinAlpha;
    to.a = hintMaxAlpha;
    if (Ref<UIAnimation> pulse = UIAnimation::Color(*hint.polygonImage, from, to, hintAnimDuration)) {
        pulse->style = UIAnimation::Style::Custom;
        pulse->animationCurve = hintAnimCurve;
        pulse->loopType = UIAnimation::LoopType::Reverse;
        pulse->startOnFirstFrame = true;
        pulse->Play();
    }
    const Rect& bounds = datas[static_cast<std::size_t>(polygonIndex)].gridBounds;
    MoveOntoBoard(hint, Vector2(bounds.x, bounds.y), true);
    state_->hintPolygonObjects.push_back(hint);
    // The copy must be in the list by now, since the marking walks that list.
    MarkHintedTrayPieces();
}

void GameArea::MarkHintedTrayPieces() {
    // The tray piece of each hint wears the hint's colour, so the player sees which one to take.
    for (const PolygonObject& hint : state_->hintPolygonObjects) {
        if (hint.index < 0 || static_cast<std::size_t>(hint.index) >= state_->polygonObjects.size()) continue;
        const PolygonObject& piece = state_->polygonObjects[static_cast<std::size_t>(hint.index)];
        // A piece on the board needs no mark, and the one in the player's hand has had its outline
        // removed on purpose.
        if (!piece.isOnBoard && state_->activePolygon != hint.index) SetOutline(piece, hintMarkColor);
    }
}

void GameArea::OnActiveLevelCompleted(const std::string& /*eventId*/, const DataList& /*data*/) {
    // Without level data, new presses and drags are ignored, so the finished picture cannot be
    // taken apart while it is shown.
    state_->activeLevelData = nullptr;
    PlayCompletion();
}

void GameArea::PlayCompletion() {
    auto fadeTo = [](Graphic& g, Color to, float duration) {
        if (Ref<UIAnimation> fade = UIAnimation::Color(g, g.GetColor(), to, duration)) {
            fade->style = UIAnimation::Style::EaseOut;
            fade->Play();
        }
    };
    // The picture is whole: the grid lines, the pieces' tints and the hints fade away from it, so
    // no seam is left, and a light crosses it.
    if (state_->gridImage) {
        Color clear = state_->gridImage->GetColor();
        clear.a = 0;
        fadeTo(*state_->gridImage, clear, kGridFadeDuration);
    }
    for (PolygonObject& piece : state_->polygonObjects) {
        if (!piece.polygonImage) continue;
        SetOutline(piece, Color::Clear());
        // Fading the tint to white lets the texture show in its own colours; the alpha stays as it
        // is.
        fadeTo(*piece.polygonImage, Color(1, 1, 1, piece.polygonImage->GetColor().a), kTintFadeDuration);
    }
    for (PolygonObject& hint : state_->hintPolygonObjects) {
        if (!hint.polygonImage) continue;
        // The endless pulse has to stop first, or it would keep writing the colour that this fade
        // is changing.
        UIAnimation::DestroyAllAnimations(hint.polygonImage->GetObject());
        Color clear = hint.polygonImage->GetColor();
        clear.a = 0;
        fadeTo(*hint.polygonImage, clear, kTintFadeDuration);
    }
    // Reduced motion leaves out the crossing light but keeps the colour fades.
    if (state_->sweep && !reducedMotion) state_->sweep->Play(kSweepDuration, kSweepDelay);
    // The empty tray steps back, leaving the picture alone on the screen.
    if (auto* tray = polygonContainer ? polygonContainer->GetObject().GetComponent<Graphic>() : nullptr) {
        Color clear = state_->trayColor;
        clear.a = 0;
        fadeTo(*tray, clear, kTintFadeDuration);
    }
}

// The reverse of the scaling in MoveOntoBoard, measured from the board's lower left corner. With a
// board rect starting at -400 and 100 units per cell, local (-150, 50) becomes (2.5, 4.5); the
// result is not rounded.
Vector2 GameArea::BoardLocalToGrid(Vector2 local) const {
    const Rect r = boardContainer->GetRect();
    return Vector2((local.x - r.x) / state_->polygonScale, (local.y - r.y) / state_->polygonScale);
}

void GameArea::OnPointerDown(PointerEventData& e) {
    if (state_->isPointerActive || !state_->activeLevelData) return;
    // Claimed even if nothing gets picked below, so a second finger is ignored until the first one
    // is lifted.
    state_->isPointerActive = true;
    state_->activePointerId = e.pointerId;

    std::int32_t picked = -1;
    Vector2 local;
    // The board has priority: a press there that hits no piece picks nothing and does not go on to
    // the tray.
    if (RectangleContainsScreenPoint(*boardContainer, e.position)) {
        if (ScreenPointToLocalPointInRectangle(*boardContainer, e.position, local)) {
            const int at = Placement::GetSelectedPolygonOnBoard(state_->activeLevelData->PolygonDatas(),
                                                                state_->polygonObjects, BoardLocalToGrid(local));
            if (at >= 0) picked = at;
        }
    } else if (RectTransform& tray = polygonContainer->Transform(); RectangleContainsScreenPoint(tray, e.position)) {
        if (ScreenPointToLocalPointInRectangle(tray, e.position, local)) {
            const Rect r = tray.GetRect();
            // Measured from the tray's top left corner, with y negative downwards, to compare with
            // the markers' anchored positions.
            const Vector2 topLeft(local.x - r.x, local.y - (r.y + r.height));
            float best = std::numeric_limits<float>::max();
            std::int32_t nearest = -1;
            for (std::size_t i = 0; i < state_->polygonObjects.size(); ++i) {
                const Object* marker = state_->polygonObjects[i].polygonContainerMarker.Get();
                if (!marker) continue;
                const Vector2 d = marker->Transform().anchoredPosition - topLeft;
                const float dist = std::sqrt(d.x * d.x + d.y * d.y);
                if (dist < best) {
                    best = dist;
                    nearest = static_cast<std::int32_t>(i);
                }
            }
            // The nearest marker decides, so a press between cells still picks a piece. If that
            // marker's piece is on the board, nothing is picked; the next nearest is not tried.
            if (nearest >= 0 && !state_->polygonObjects[static_cast<std::size_t>(nearest)].isOnBoard) picked = nearest;
        }
    }
    if (picked < 0) return;
    PolygonObject& lifted = state_->polygonObjects[static_cast<std::size_t>(picked)];
    // Taken before the piece changes parent, scale and board flag, since the lifting motion starts
    // from this look.
    const DrawnPiece before = DrawnOf(lifted);
    // GameManager is not told about the lift; the record changes on release.
    lifted.isOnBoard = false;
    MakeActive(picked);
    FollowPointer(e.position);
    // It grows from its tray size to a little over board size as it rises to the finger.
    SetOutline(lifted, Color::Clear());
    // Comes after FollowPointer because the starting offset is measured from the place the piece
    // has now.
    StartMotion(lifted, before, {liftScale, liftScale}, 1, growDuration);
    PlaySound(pickUpSoundId);

    state_->ghost = CreatePolygonObject(state_->polygonObjects[static_cast<std::size_t>(picked)].index);
    state_->ghostTaken = state_->ghost.polygonImage != nullptr;
    if (state_->ghostTaken) {
        Color c = state_->ghost.polygonImage->GetColor();
        c.a = polygonGhostAlpha;
        state_->ghost.polygonImage->SetColor(c);
        SetOutline(state_->ghost, ghostEdgeColor);
        // Stays hidden until OnDrag finds a cell where the piece can land.
        state_->ghost.polygonImage->GetObject().SetActive(false);
    }
}

// Hangs the piece under the whole area, outside tray and board, at the scale it has on the board.
// FollowPointer then sets its position.
void GameArea::MakeActive(std::int32_t index) {
    state_->activePolygon = index;
    PolygonObject& piece = state_->polygonObjects[static_cast<std::size_t>(index)];
    if (!piece.polygonImage) return;
    Object& image = piece.polygonImage->GetObject();
    image.SetParent(&GetObject(), true);
    image.Transform().localScale = Vector3(1, 1, 1);
}

void GameArea::FollowPointer(Vector2 screenPoint) {
    if (state_->activePolygon < 0) return;
    PolygonImage* image = state_->polygonObjects[static_cast<std::size_t>(state_->activePolygon)].polygonImage.Get();
    if (!image) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(Transform(), screenPoint, local)) return;
    RectTransform& rt = image->Transform();
    const Vector2 size = rt.Size();
    // The piece floats with its lower edge at the finger so that the hand does not cover it: a
    // height of 300 and a finger at y -200 put the centre at -50.
    const Vector2 centre(local.x, local.y + size.y * rt.localScale.y / 2);
    // The image's anchors sit at the area's centre; its anchored position moves its pivot.
    const Rect area = Transform().GetRect();
    rt.anchorMin = rt.anchorMax = Vector2(0.5f, 0.5f);
    rt.anchoredPosition = centre - area.center() - (Vector2(0.5f, 0.5f) - rt.pivot) * size;
}

// The caller must make sure that a piece is held and a level is active, as neither is checked
// here.
bool GameArea::TryGetValidGridPosition(Vector2& gridPosition) const {
    const PolygonObject& piece = state_->polygonObjects[static_cast<std::size_t>(state_->activePolygon)];
    if (!piece.polygonImage) return false;
    const RectTransform& rt = piece.polygonImage->Transform();
    Placement::DragLayout layout;
    // The held piece is a child of the area, so its centre goes through world space to reach the
    // board's coordinates.
    layout.pieceCentre = boardContainer->InverseTransformPoint(rt.TransformPoint(rt.GetRect().center()));
    layout.boardSize = boardContainer->Size();
    layout.pieceSize = rt.Size();
    layout.polygonScale = state_->polygonScale;
    return Placement::TryGetValidGridPosition(layout, state_->activeLevelData->PolygonDatas(), state_->polygonObjects,
                                              piece, gridPosition);
}

void GameArea::OnDrag(PointerEventData& e) {
    if (!state_->isPointerActive || e.pointerId != state_->activePointerId || state_->activePolygon < 0 ||
        !state_->activeLevelData)
        return;
    FollowPointer(e.position);
    Vector2 cell;
    if (!state_->ghostTaken) return;
    Object& ghostObject = state_->ghost.polygonImage->GetObject();
    if (TryGetValidGridPosition(cell)) {
        if (!ghostObject.ActiveSelf()) ghostObject.SetActive(true);
        // The ghost is moved just when its cell changes. isOnBoard covers the first time, when its
        // gridPosition does not yet mean anything.
        if (!state_->ghost.isOnBoard || !(state_->ghost.gridPosition == cell))
            MoveOntoBoard(state_->ghost, cell, false);
    } else if (ghostObject.ActiveSelf()) {
        ghostObject.SetActive(false);
    }
}

void GameArea::OnPointerUp(PointerEventData& e) {
    if (!state_->isPointerActive || e.pointerId != state_->activePointerId) return;
    if (state_->activePolygon >= 0 && state_->activeLevelData) {
        PolygonObject& piece = state_->polygonObjects[static_cast<std::size_t>(state_->activePolygon)];
        const std::int32_t index = piece.index;
        Vector2 cell;
        // Asked before anything moves, because the answer comes from where the piece is being
        // held.
        const bool valid = TryGetValidGridPosition(cell);
        GameManager* gm = GameManager::Instance();
        // The report comes first, then the ghost goes back and the hold ends. A completion inside
        // the report may set up the next level: that set-up has already taken every image back
        // (ghostTaken is false then) and `piece` is not touched after it.
        const DrawnPiece before = DrawnOf(piece);
        if (valid) {
            MoveOntoBoard(piece, cell, false);
            StartMotion(piece, before, {1, 1}, 0, settleDuration);
            PlaySound(placedSoundId);
            if (onPieceSettled) onPieceSettled();
            if (gm) gm->PolygonPlacedOnBoard(index, cell);
        } else {
            // In its tray cell at once; only its drawing glides there.
            MoveToMarker(piece);
            StartMotion(piece, before, TrayDrawScale(piece), 0, glideDuration);
            PlaySound(invalidDropSoundId);
            // MoveToMarker has just repainted the outline, so a hinted piece needs its mark again.
            MarkHintedTrayPieces();
            if (gm) gm->PolygonRemovedFromBoard(index);
        }
        if (state_->ghostTaken) {
            ObjectPool::ReturnObjectToPool(state_->ghost.polygonImage->GetObject());
            state_->ghost = PolygonObject{};
            state_->ghostTaken = false;
        }
    }
    // Outside the block above, so that a press that picked nothing, or whose piece was cleared
    // away, also ends its hold.
    state_->isPointerActive = false;
    state_->activePolygon = -1;
}

void GameArea::PlaySound(const std::string& id) const {
    if (id.empty()) return;
    if (auto* sounds = SoundManager::Instance()) sounds->Play(id);
}

// Records how a piece looks right now in world terms, including a motion still under way, so the
// next motion can start without a jump. The scale is read from the x axis alone.
GameArea::DrawnPiece GameArea::DrawnOf(const PolygonObject& piece) const {
    DrawnPiece d;
    d.onBoard = piece.isOnBoard;
    if (!piece.polygonImage) return d;
    const RectTransform& rt = piece.polygonImage->Transform();
    d.centre = rt.TransformPoint(piece.polygonImage->DrawnCentre());
    d.scale = rt.LossyScale().x * piece.polygonImage->DrawScale().x;
    return d;
}

// Expects the piece to be in its final place already; what moves is its drawing, from the recorded
// look to the resting one.
void GameArea::StartMotion(const PolygonObject& piece, const DrawnPiece& from, Vector2 toScale, float toShadow,
                           float duration) {
    PolygonImage* image = piece.polygonImage.Get();
    if (!image) return;
    // One motion per image: a piece caught in mid-glide drops the old motion and starts from its
    // current look.
    std::erase_if(state_->motions, [image](const State::Motion& m) { return m.image.Get() == image; });
    const RectTransform& rt = image->Transform();
    const float lossy = rt.LossyScale().x;
    // Jumps straight to the end state. This also guarantees that stored motions have a positive
    // duration, which Update divides by.
    if (reducedMotion || duration <= 0 || !(lossy > 0)) {
        image->SetDrawTransform(toScale, {0, 0});
        image->SetShadowAlpha(toShadow);
        return;
    }
    State::Motion m;
    m.image = image;
    // The recorded scale relative to the new one: a piece drawn at 0.4 in the tray whose image now
    // has scale 1 starts at 0.4.
    const float s = from.scale / lossy;
    m.fromScale = Vector2(s, s);
    // The world distance between the old and new centres, turned into the image's own units, in
    // which the drawing offset is given.
    m.fromOffset = rt.WorldMatrix().Inverse().ApplyVector(from.centre - rt.TransformPoint(rt.GetRect().center()));
    m.toScale = toScale;
    m.fromShadow = image->ShadowAlpha();
    m.toShadow = toShadow;
    m.duration = duration;
    image->SetDrawTransform(m.fromScale, m.fromOffset);
    state_->motions.push_back(m);
}

void GameArea::Update() {
    if (state_->motions.empty()) return;
    const float dt = Time::DeltaTime();
    // A motion is dropped when its image is gone or its time is up. In its last step t is capped
    // at 1, so the drawing ends exactly on the target with no offset left.
    std::erase_if(state_->motions, [dt](State::Motion& m) {
        PolygonImage* image = m.image.Get();
        if (!image) return true;
        m.elapsed += dt;
        const float t = std::min(1.f, m.elapsed / m.duration);
        // Halfway in time, t 0.5 gives 1 - 0.125 = 0.875 of the way.
        const float e = 1 - (1 - t) * (1 - t) * (1 - t);  // ease out: quick at first, soft at the end
        image->SetDrawTransform(m.fromScale + (m.toScale - m.fromScale) * e, m.fromOffset * (1 - e));
        image->SetShadowAlpha(m.fromShadow + (m.toShadow - m.fromShadow) * e);
        return t >= 1;
    });
}

// Element i belongs to piece i, the order GlideFrom relies on.
std::vector<GameArea::DrawnPiece> GameArea::DrawnPieces() const {
    std::vector<DrawnPiece> out;
    out.reserve(state_->polygonObjects.size());
    for (const PolygonObject& p : state_->polygonObjects) out.push_back(DrawnOf(p));
    return out;
}

// Meant for a look recorded with DrawnPieces before the pieces were put back. Those that were on
// the board and now lie in the tray glide there; the others stay still, and entries without a
// matching piece are ignored.
void GameArea::GlideFrom(const std::vector<DrawnPiece>& before) {
    for (std::size_t i = 0; i < before.size() && i < state_->polygonObjects.size(); ++i) {
        PolygonObject& piece = state_->polygonObjects[i];
        if (!before[i].onBoard || piece.isOnBoard) continue;
        StartMotion(piece, before[i], TrayDrawScale(piece), 0, glideDuration);
    }
}

bool GameArea::IsGhostShown() const {
    return state_->ghostTaken && state_->ghost.polygonImage && state_->ghost.polygonImage->GetObject().ActiveSelf();
}

// A marker keeps its cell while its piece is on the board, so this also works for placed pieces. A
// bad index gives a default Vector2.
Vector2 GameArea::MarkerScreenPoint(std::int32_t polygonIndex) const {
    if (polygonIndex < 0 || static_cast<std::size_t>(polygonIndex) >= state_->polygonObjects.size()) return {};
    const Object* marker = state_->polygonObjects[static_cast<std::size_t>(polygonIndex)].polygonContainerMarker.Get();
    if (!marker) return {};
    return marker->Transform().TransformPoint(marker->Transform().GetRect().center());
}

Vector2 GameArea::BoardCellScreenPoint(std::int32_t polygonIndex, Vector2 gridPosition) const {
    if (!state_->activeLevelData || polygonIndex < 0 ||
        static_cast<std::size_t>(polygonIndex) >= state_->activeLevelData->PolygonDatas().size())
        return {};
    const Rect& bounds = state_->activeLevelData->PolygonDatas()[static_cast<std::size_t>(polygonIndex)].gridBounds;
    const Rect board = boardContainer->GetRect();
    // The dragged piece floats with its lower edge at the finger: the finger goes to the middle of
    // the piece's lower edge at that cell.
    const Vector2 lowerMiddle(board.x + (gridPosition.x + bounds.width / 2) * state_->polygonScale,
                              board.y + gridPosition.y * state_->polygonScale);
    return boardContainer->TransformPoint(lowerMiddle);
}

// The solution cell is the lower left corner of the piece's gridBounds, the same cell DisplayHint
// uses.
Vector2 GameArea::SolutionScreenPoint(std::int32_t polygonIndex) const {
    if (!state_->activeLevelData || polygonIndex < 0 ||
        static_cast<std::size_t>(polygonIndex) >= state_->activeLevelData->PolygonDatas().size())
        return {};
    const Rect& bounds = state_->activeLevelData->PolygonDatas()[static_cast<std::size_t>(polygonIndex)].gridBounds;
    return BoardCellScreenPoint(polygonIndex, Vector2(bounds.x, bounds.y));
}

}  // namespace Orvane::Shardfit
