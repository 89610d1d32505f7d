#pragma once
// Opens the leaderboard and the season pass on a canvas of their own, by driver operations
// ("PopupRank.Show", "PopupRank.Hide", "UISeasonScene.Show", "UISeasonScene.Hide"), so scripts
// and screenshots reach them wherever the home screen puts them.
#include "engine/object.h"

namespace tessel {

class ProgressionScreens : public engine::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;

    engine::GameObject* ShowRank();
    engine::GameObject* ShowSeason();
    void HideAll();

private:
    engine::GameObject* Canvas();
};

// Adds the component to a new object that survives scene loads.
void CreateProgressionScreens(engine::World& world);

}  // namespace tessel
