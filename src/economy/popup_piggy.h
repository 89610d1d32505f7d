#pragma once
// The piggy bank: it fills with the coins of won levels and, once it holds 300, pays them out
// in one go and starts again from empty (gold above 300 is dropped).
#include <functional>

#include "engine/object.h"

namespace engine {
class Button;
class Image;
class Text;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward;

class PopupPiggyBank : public engine::Behaviour {
public:
    static constexpr int maxGoldAmount = 300;

    engine::Text* textProgress = nullptr;
    engine::Image* imageValue = nullptr;
    engine::Button* button = nullptr;
    PopupQuestGiftReward* giftReward = nullptr;
    // Run after a payout, so the home screen can redraw its piggy badge.
    std::function<void()> actionPiggyChanged;

    PopupPiggyBank();
    ~PopupPiggyBank() override;

    void OnEnable() override;
    void OnDestroy() override;

    void UpdateView();
    // Pays out a full bank; a bank that is not full (a second press before the view refreshed
    // finds it empty) pays nothing.
    void OnChooseTapped();
};

// "PopupPiggyBank" under `canvas`, inactive.
engine::GameObject* BuildPopupPiggyBank(engine::World& world, engine::GameObject* canvas,
                                        PopupQuestGiftReward* reward);

}  // namespace tessel
