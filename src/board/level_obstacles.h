#pragma once
// Obstacles of a level: chain locks and gifts placed on slots at level start from the level
// record's "Obstacles" member, and the link through which a cleared neighbour steps a gift down.
#include <map>
#include <string>

#include "board/level_data.h"
#include "engine/object.h"
#include "engine/render_components.h"

namespace tessel {

class BottomCell;
class GiftHexa;
class LockCell;
class MapGenerator;

class LevelObstacles : public engine::Behaviour {
public:
    static inline LevelObstacles* instance = nullptr;

    std::string lockCellTemplate = "Gameplay/LockCell";
    std::string giftTemplate = "Gameplay/GiftHexa";
    std::string giftStepTemplate = "Gameplay/GiftStep";
    std::string giftStepFxTemplate = "Gameplay/FX/GiftStep";
    // The look of a gift's step pictures by its kind (ice, safe, crate...): the material and
    // the picture on each step's top (the template's own look for kinds not listed).
    struct GiftLook {
        engine::MaterialPtr material;
        std::string icon;
        glm::vec4 iconColor{1.0f};
    };
    std::map<EnumStateOfBottomCell, GiftLook> giftLooks;

    void Awake() override;
    void OnDestroy() override;

    // Every obstacle of the level on its slot; called once the slots exist.
    void PlaceObstacles(const MapDataLevelConfigSO& level);
    LockCell* PlaceChainLock(BottomCell& cell, int cost);
    GiftHexa* PlaceGift(BottomCell& cell, EnumStateOfBottomCell kind, int steps);
};

}  // namespace tessel
