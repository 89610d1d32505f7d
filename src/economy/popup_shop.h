#pragma once
// The packs screen (the home screen's left tab): one cell per authored pack. Choosing a cell
// grants its pack at once and shows what was received; the starter pack is granted once, and
// the other cells stay open while ads are on.
#include <vector>

#include "economy/pack_reward.h"
#include "engine/events.h"
#include "engine/object.h"

namespace engine {
class Button;
class Text;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward;
class PopupShop;

class ShopPackController : public engine::Behaviour {
public:
    PackRewardData packRewardData;
    PopupShop* popupShop = nullptr;
    engine::Button* button = nullptr;

    void UpdateView();
    void UpdateButtonAvailable();
    // Whether the cell can be chosen now: the starter pack until it has been granted, any
    // other pack while ads are on.
    bool IsAvailable() const;
    void GrantReward();
    // The cell's button: the pack-number rule, the pack's contents, then the cell locks if it
    // must. A cell that is not available grants nothing.
    void OnChooseTapped();
};

class PopupShop : public engine::Behaviour {
public:
    std::vector<ShopPackController*> listCells;
    PopupQuestGiftReward* giftReward = nullptr;

    PopupShop();
    ~PopupShop() override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateView();

private:
    engine::EventBus::Token noAdsToken_{};
    bool listening_ = false;
};

// The packs screen filling `parent` (the home screen's packs tab), with the cells of the packs
// asset. Null, with a log line, when the asset is missing or broken.
engine::GameObject* BuildPopupShop(engine::World& world, engine::GameObject* parent,
                                   PopupQuestGiftReward* reward);

}  // namespace tessel
