#pragma once
// A booster's button on the gameplay screen: the held count, or the coin price when none is
// held. A use is paid only when the board reports it completed: one from the stock, the price
// in coins, or one from the level's win-streak allowance.
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/object.h"
#include "ui/action.h"

namespace engine {
class Text;
}

namespace tessel {

enum class EnumBoosterType : int { hammer = 0, swap = 1, shuffle = 2 };

// "hammer", "swap", "shuffle": the names analytics events are built from.
const char* EnumBoosterTypeName(EnumBoosterType type);
// The completion event of a booster ("useCompletedBoosterHammer", ...).
const char* CompletionEventName(EnumBoosterType type);

class BoosterButton : public engine::Behaviour {
public:
    EnumBoosterType enumBoosterType = EnumBoosterType::hammer;
    Action actionStart;
    Action actionNotEnoughCoin;
    int coinPrice = 50;
    engine::Text* textPrice = nullptr;
    engine::Text* textAmount = nullptr;
    int amount = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    int CurrentAmount() const;
    void UpdateView();
    void OnClick();
    void ReduceDataBooster();
    void ReduceBoosterAmount();
    void SetupEvents();

    // The live button of a type, or null.
    static BoosterButton* Find(EnumBoosterType type);

private:
    engine::EventBus::Token completedToken_ = 0;
    engine::EventBus::Token refreshToken_ = 0;
    static inline std::vector<BoosterButton*> live_;
};

}  // namespace tessel
