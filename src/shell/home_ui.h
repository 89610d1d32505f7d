#pragma once
// The home screen: the current level and the play button that starts it.
#include <optional>
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
}

namespace tessel {

class InternetChecker;

class HomeUI : public engine::Behaviour {
public:
    static inline HomeUI* instance = nullptr;
    // Whether the rating popup was offered during this run of the game.
    static inline bool popupRateShowed = false;
    // Whether the player has been told, during this run, that progress is not being saved.
    static inline bool saveProblemShowed = false;
    InternetChecker* internetChecker = nullptr;
    engine::GameObject* goPopupRate = nullptr;
    engine::Text* textLevel = nullptr;
    engine::Text* textHearts = nullptr;
    engine::Text* textCoins = nullptr;
    engine::Text* textNotice = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPlayTapped();
    void Refresh();
    void CheckShowPopupRate();
};

// The notice that progress cannot be saved, with its reason: once per run, and only while the
// store reports a problem; nullopt otherwise.
std::optional<std::string> TakeSaveProblemNotice();

void BuildHomeScene(engine::World& world);

}  // namespace tessel
