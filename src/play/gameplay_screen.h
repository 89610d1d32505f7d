#pragma once
// The gameplay screen's canvas, built in code: the top bar (settings, lives, coins), the level
// title and goal bar, the booster bar, the level-start goal panel, the booster hint, and every
// popup of the screen.
namespace engine {
class GameObject;
class RectTransform;
class World;
}  // namespace engine

namespace tessel {

class GoalProcess;
class UIManager;

struct GameplayScreen {
    engine::GameObject* canvas = nullptr;
    UIManager* ui = nullptr;
    GoalProcess* goal = nullptr;
    engine::GameObject* popupWin = nullptr;
    engine::GameObject* popupWinStreakBooster = nullptr;
    // The lowest part of the top bar and the booster bar, between which the board is framed.
    engine::RectTransform* topBarBottom = nullptr;
    engine::RectTransform* boosterBar = nullptr;
};

GameplayScreen BuildGameplayScreen(engine::World& world);

}  // namespace tessel
