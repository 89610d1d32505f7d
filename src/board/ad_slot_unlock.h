#pragma once
// Ad-locked slots: a tap on one, or a stack dropped onto one, offers a rewarded video that opens
// the slot for the rest of the level.
#include "engine/object.h"
#include "ui/life_guard.h"

namespace tessel {

class BottomCell;
class HexaCellColumn;

class AdSlotUnlock : public engine::Behaviour {
public:
    static inline AdSlotUnlock* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // A press on a slot.
    void OnSlotPressed(BottomCell& cell);
    // A stack released over a locked ad slot (outside swap mode).
    void OnStackDropped(HexaCellColumn& column, BottomCell& cell);

    static void Unlock(BottomCell& cell);

private:
    LifeGuard guard_;
};

}  // namespace tessel
