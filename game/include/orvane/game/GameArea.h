#pragma once
// The play area of the game screen: the square board on top and the tray of pieces below it.
// Pieces are dragged between tray and board one pointer at a time; a drop snaps to the grid by the
// placement rules, and every placement or removal is reported to the game manager, which decides
// completion. Hints are pulsing copies of pieces at their solution places.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvane/core/DataList.h"
#include "orvane/core/ObjectPool.h"
#include "orvane/engine/AnimationCurve.h"
#include "orvane/engine/NotCopied.h"
#include "orvane/engine/Ref.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Ui.h"
#include "orvane/game/GridImage.h"
#include "orvane/game/LevelData.h"
#include "orvane/game/Placement.h"
#include "orvane/game/PolygonImage.h"
#include "orvane/game/SavedProgress.h"

namespace Orvane::Shardfit {

// One piece of the level on the board, in the tray or being dragged; also a ghost or a hint copy.
struct PolygonObject {
    std::int32_t index = 0;
    Ref<PolygonImage> polygonImage;      // borrowed from the game area's pool
    Ref<Object> polygonContainerMarker;  // the piece's tray cell; none for ghosts and hints
    bool isOnBoard = false;
    Vector2 gridPosition{0, 0};
};

class GameArea : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    ORVANE_COMPONENT(GameArea)
public:
    // Scene settings.
    Ref<Object> polygonImageTemplate;
    Ref<RectTransform> boardContainer;
    Ref<GridLayoutGroup> polygonContainer;
    float spaceBetweenContainers = 25;
    bool showGridLines = true;
    Color gridLineColor = Color::White();
    float gridLineThickness = 4;
    std::int32_t polygonsInRow = 5;
    bool polygonsFitCell = true;
    // Shrinks a tray piece further where its fit factor leaves it wider or taller than its cell, so
    // tray pieces never overlap one another.
    bool keepTrayPiecesInsideCells = false;
    float polygonGhostAlpha = 0.5f;
    std::vector<Color> polygonColors;
    std::vector<TexturePtr> polygonTextures;
    float hintMinAlpha = 0.5f;
    float hintMaxAlpha = 0.5f;
    AnimationCurve hintAnimCurve;
    float hintAnimDuration = 1;
    // Sounds of a piece picked up, landing on the board and dropped where it cannot lie; empty plays none.
    std::string pickUpSoundId = "pick-up";
    std::string placedSoundId = "settle";
    std::string invalidDropSoundId = "invalid-drop";
    // Called when a piece settles on the board (the scene's short vibration); none does nothing.
    std::function<void()> onPieceSettled;

    // Motion of the drawn pieces only; the pieces themselves move at once, as the placement rules say.
    float liftScale = 1.05f;       // a dragged piece's drawn size
    float growDuration = 0.12f;    // tray size to board size on pick-up
    float settleDuration = 0.15f;  // a drop on the board eases into its cell
    float glideDuration = 0.2f;    // a piece going back to its tray cell
    // No glides, no sweep: pieces are drawn where they are.
    bool reducedMotion = false;
    // Opacity of the ghost's light edge and of the mark on a hinted tray piece.
    Color ghostEdgeColor = Color(1, 1, 1, 0.9f);
    Color hintMarkColor = Color(1.f, 0.84f, 0.35f, 1);
    // A faint light edge on tray pieces, so a dark piece reads against the tray.
    Color trayEdgeColor = Color(1, 1, 1, 0.35f);
    // The thinnest a tray piece is drawn across, in layout units.
    static constexpr float kMinTrayThickness = 28;

    static constexpr float kGridFadeDuration = 0.35f;
    static constexpr float kTintFadeDuration = 0.35f;
    static constexpr float kSweepDelay = 0.3f;
    static constexpr float kSweepDuration = 0.7f;

    GameArea() = default;
    void RemapReferences(const CloneMap& m) override;

    void Initialize();
    void SetupLevel(LevelData& levelData, const LevelSaveData& levelSaveData);
    void DisplayHint(std::int32_t polygonIndex);
    // Clears the board and drops every piece's picture and polygonTextures (SetupLevel needs new ones).
    void ReleasePictures();
    void OnActiveLevelCompleted(const std::string& eventId, const DataList& data);

    // Where each piece is drawn now, in screen pixels, for a rebuild that should not jump (reset).
    struct DrawnPiece {
        Vector2 centre;
        float scale = 1;
        bool onBoard = false;
    };
    std::vector<DrawnPiece> DrawnPieces() const;
    // After a rebuild of the same level: every piece glides from where it was drawn to where it is.
    void GlideFrom(const std::vector<DrawnPiece>& before);
    // Whether any piece is still gliding, lifting or settling, and whether the completion sweep runs.
    bool IsMoving() const { return !state_->motions.empty(); }
    LightSweep* Sweep() const { return state_->sweep.Get(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    // Read-only views for screens, autoplay and tests.
    bool IsInitialized() const { return state_->pool != nullptr; }
    LevelData* ActiveLevelData() const { return state_->activeLevelData; }
    const std::vector<PolygonObject>& PolygonObjects() const { return state_->polygonObjects; }
    const std::vector<PolygonObject>& HintPolygonObjects() const { return state_->hintPolygonObjects; }
    const PolygonObject& Ghost() const { return state_->ghost; }
    bool IsGhostShown() const;
    bool IsPointerActive() const { return state_->isPointerActive; }
    std::int32_t ActivePolygonIndex() const { return state_->activePolygon; }
    float PolygonScale() const { return state_->polygonScale; }
    float PolygonContainerScale() const { return state_->polygonContainerScale; }
    RectTransform* PlacedPolygonsContainer() const { return state_->placedPolygonsContainer.Get(); }
    RectTransform* PolygonHintsContainer() const { return state_->polygonHintsContainer.Get(); }
    GridImage* Grid() const { return state_->gridImage.Get(); }
    // Screen point of a tray marker's centre, and of a piece's solution place (where a drag of the
    // piece must end for it to land there): for autoplay and tests.
    Vector2 MarkerScreenPoint(std::int32_t polygonIndex) const;
    Vector2 SolutionScreenPoint(std::int32_t polygonIndex) const;
    Vector2 BoardCellScreenPoint(std::int32_t polygonIndex, Vector2 gridPosition) const;

    // Tray columns and rows for n pieces, starting from `columns` columns.
    static void TrayShape(std::int32_t pieceCount, std::int32_t columns, std::int32_t& outColumns,
                          std::int32_t& outRows);
    // Factor that fits a piece of size (w, h) into a tray cell (cw, ch).
    static float FitFactor(Vector2 cell, Vector2 piece);

protected:
    void OnDestroy() override;
    void Update() override;

private:
    void LayoutContainers();
    void Clear();
    void LayoutTray(std::size_t pieceCount);
    PolygonObject CreatePolygonObject(std::int32_t index);
    void PlaceInTray();
    void MoveToMarker(PolygonObject& piece);
    void MoveOntoBoard(PolygonObject& piece, Vector2 gridPosition, bool hint);
    void MakeActive(std::int32_t index);
    void FollowPointer(Vector2 screenPoint);
    bool TryGetValidGridPosition(Vector2& gridPosition) const;
    Vector2 BoardLocalToGrid(Vector2 local) const;
    DrawnPiece DrawnOf(const PolygonObject& piece) const;
    // Starts a drawn motion of the piece from where it was drawn to its place, ending at that drawn
    // scale and shadow.
    void StartMotion(const PolygonObject& piece, const DrawnPiece& from, Vector2 toScale, float toShadow,
                     float duration);
    Vector2 TrayDrawScale(const PolygonObject& piece) const;
    void SetOutline(const PolygonObject& piece, const Color& color);
    void PlaySound(const std::string& id) const;
    void MarkHintedTrayPieces();
    void PlayCompletion();

    // Run-time state; a copied game area starts uninitialised.
    struct State {
        std::unique_ptr<ObjectPool> pool;
        Ref<RectTransform> placedPolygonsContainer;
        Ref<RectTransform> polygonHintsContainer;
        Ref<GridImage> gridImage;
        LevelData* activeLevelData = nullptr;  // owned by the catalogue for the whole run
        std::vector<PolygonObject> polygonObjects;
        std::vector<PolygonObject> hintPolygonObjects;
        float polygonContainerScale = 1;
        float polygonScale = 1;
        bool isPointerActive = false;
        std::int32_t activePointerId = 0;
        std::int32_t activePolygon = -1;  // index into polygonObjects, -1 for none
        PolygonObject ghost;
        bool ghostTaken = false;
        bool listening = false;
        struct Motion {
            Ref<PolygonImage> image;
            Vector2 fromScale{1, 1}, fromOffset{0, 0}, toScale{1, 1};
            float fromShadow = 0, toShadow = 0;
            float elapsed = 0, duration = 0;
        };
        std::vector<Motion> motions;
        Ref<LightSweep> sweep;
        Color trayColor = Color::White();
    };
    NotCopied<State> state_;
};

}  // namespace Orvane::Shardfit
