#pragma once
// The offer popup: one bundle of coins and boosters, granted at once when chosen. It stays open
// afterwards. Its unlimited-lives time, if any, is not granted.
#include "economy/data_model_reward.h"
#include "engine/object.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward;

class PopupOffer : public engine::Behaviour {
public:
    DataModelReward dataModelReward;
    // The reward display of the scene the popup sits in.
    PopupQuestGiftReward* popupQuestGiftReward = nullptr;
    int packId = 9;
    engine::Button* button = nullptr;

    PopupOffer();
    ~PopupOffer() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnChooseTapped();
};

// "PopupOffer" under `canvas`, inactive, with the bundle of the packs asset; `reward` is the
// scene's reward display. Null, with a log line, when the asset is missing or broken.
engine::GameObject* BuildPopupOffer(engine::World& world, engine::GameObject* canvas,
                                    PopupQuestGiftReward* reward);

}  // namespace tessel
