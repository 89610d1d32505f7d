#pragma once
// A stack of tiles: the container (colours and tiles always change together), its pick volume,
// the drag from the tray with its target search, the release, the set-down, the landing routine
// that hands the slot to sorting, the queue behind sorting neighbours and the tile jump.
#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "board/board_timing.h"
#include "engine/object.h"

namespace engine {
class Collider;
}

namespace tessel {

class BottomCell;
class HexaCell;

class HexaCellColumn : public engine::Behaviour {
public:
    std::vector<int> listCellColors;
    std::vector<HexaCell*> listHexaCells;
    bool isMoveLocked = false;
    bool isMoving = false;
    float startTime = 0;
    BottomCell* lastBottomCell = nullptr;
    glm::vec3 initPosition{0.0f};
    BottomCell* selectedBottomCell = nullptr;
    engine::Collider* boxCollider = nullptr;
    engine::GameObject* _transform = nullptr;
    static constexpr float localSpacingY = 0.25f;
    static constexpr float unitColliderHeightWithHexa = 0.26f;
    static constexpr float jumpAnimationDuration = timing::kJump;
    static constexpr int maxCheckStepJump = 8;
    int amountCellCheck = 0;

    void Awake() override;
    void Start() override;
    // The drag step, every frame while the pointer that pressed on the stack is held.
    void OnMouseDrag() override;
    // The release.
    void OnMouseUp() override;

    // Container.
    void AddHexa(HexaCell* hexa);
    glm::vec3 GetHexaNextPosition() const;
    void SetHexaNextPosition(HexaCell* hexa);
    // The top run, uppermost first; with forceRemove also taken off both lists.
    std::vector<HexaCell*> GetLastHexaCells(bool forceRemove);
    int TopRunLength() const;
    void UpdateColliderHeight();
    glm::vec3 GetNextPosition() const;
    void ResetPosition();

    // Placement.
    void CheckBottomCell();
    void SetHexaColumnToBottom();
    void ResetHexaToInitPosition();
    static void SetBottomColor(BottomCell* cell, bool isNormal);
    // Release over a locked ad slot: handed to MapController::onAdSlotDrop.
    void ShowVideoUnlockCellWithDrop();

    // Landing and queueing.
    void CheckJump();
    void AddNextTaskSortCell(BottomCell* cell, BottomCell* nextCell);
    void DoJumpTask(BottomCell* nextCell);

    // Tile jump onto this stack.
    void SetLastHexaCells(glm::vec3 currentPos, glm::vec3 targetPos, std::vector<HexaCell*> hexas,
                          std::function<void()> actionCompleted);
    static glm::vec3 GetJumpRotation(glm::vec3 current, glm::vec3 target);
    static int GetDir(float v);
};

}  // namespace tessel
