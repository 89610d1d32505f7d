#pragma once
// The reward display: the panel that shows what the player has just received, one row per
// non-zero amount, with a celebration. It grants nothing itself; the caller pays the reward.
#include <functional>

#include "economy/data_model_reward.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class ParticleEffect;
class Text;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward : public engine::Behaviour {
public:
    DataModelReward giftConfig;
    std::function<void()> actionClose;

    // Rows in display order; each is the row object and its amount text. goRowShuffle may be
    // null (a display without it skips shuffle amounts).
    engine::GameObject* goRowHammer = nullptr;
    engine::GameObject* goRowSwap = nullptr;
    engine::GameObject* goRowCoin = nullptr;
    engine::GameObject* goRowUnlimitHeart = nullptr;
    engine::GameObject* goRowShuffle = nullptr;
    engine::Text* textHammer = nullptr;
    engine::Text* textSwap = nullptr;
    engine::Text* textCoin = nullptr;
    engine::Text* textUnlimitHeart = nullptr;
    engine::Text* textShuffle = nullptr;
    engine::ParticleEffect* fxCelebration = nullptr;
    // Rows are stacked around this height, one spacing apart.
    float rowCentreY = 0.0f;
    float rowSpacing = 0.0f;

    PopupQuestGiftReward();
    ~PopupQuestGiftReward() override;

    void OnEnable() override;
    void OnDestroy() override;

    // Fills the rows from giftConfig and keeps onClose for the close button.
    void UpdateView(std::function<void()> onClose);
    void OnCloseTapped();

    // What callers do: put the reward in, bring the panel to the front, show and fill it.
    void Show(const DataModelReward& reward, std::function<void()> onClose = nullptr);
};

// "PopupQuestGiftReward" under `canvas`, inactive; its button calls OnCloseTapped and closes it.
PopupQuestGiftReward* BuildPopupQuestGiftReward(engine::World& world, engine::GameObject* canvas);

}  // namespace tessel
