#pragma once
// What the hammer and the swap do on the board once the gameplay screen has armed them: the
// hammer strike on a stack (also used without score by a revive), and the swap of a board stack
// onto another slot. Completed uses are announced with the boosters' named events, on which the
// buttons pay.
#include <glm/glm.hpp>

#include "engine/object.h"
#include "ui/life_guard.h"

namespace tessel {

class BottomCell;
class HexaCellColumn;
class MapController;
class BoardScreen;

class BoardBoosters : public engine::Behaviour {
public:
    static inline BoardBoosters* instance = nullptr;

    static constexpr float kStrikeDelay = 1.2f;
    static constexpr float kHammerLifetime = 1.5f;
    static constexpr float kHammerFxLifetime = 2.0f;

    void Awake() override;
    void OnDestroy() override;

    // The player's hammer on a board stack.
    void DoHammer(HexaCellColumn& column);
    // The strike on a slot; with hasScore the tiles count toward the goal and the hammer quest.
    void Strike(BottomCell& cell, bool hasScore);
    // Swap: target search, called off over an ad slot, the exchange before the set-down, and the
    // completion once the dragged stack has landed.
    void SwapTarget(HexaCellColumn& column, BottomCell* slot);
    void SwapCalledOff(HexaCellColumn& column);
    void ResetSwap(HexaCellColumn& column);
    void DoSwap(HexaCellColumn& column);

    // Where the hammer appears over a slot: its x and z, the height of its top tile.
    static glm::vec3 StrikePoint(const BottomCell& cell);

private:
    // No sort step or clear under way on the slot (or no stack left to strike).
    static bool Resting(const BottomCell& cell);
    void Land(BottomCell& target, glm::vec3 point, bool hasScore);
    MapController* Board() const;
    BoardScreen* Screen() const;
    void Settle(HexaCellColumn& column);
    LifeGuard guard_;
};

}  // namespace tessel
