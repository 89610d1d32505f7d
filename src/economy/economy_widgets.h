#pragma once
// The coin and lives counters and their popups, built in code for any screen.
#include <functional>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tessel {

class CoinImage;
class HeartImage;
class PopupMoreCoin;
class PopupRefillLives;

// "CoinImage" under `parent`; its "+" opens `popupMoreCoin` when given.
CoinImage* BuildCoinCounter(engine::World& world, engine::GameObject* parent, glm::vec2 anchor,
                            glm::vec2 position, engine::GameObject* popupMoreCoin);
// "HeartImage" under `parent`; its "+" is `goAddButton`, opening `popupRefillLives`.
HeartImage* BuildHeartCounter(engine::World& world, engine::GameObject* parent, glm::vec2 anchor,
                              glm::vec2 position, engine::GameObject* popupRefillLives);
// "PopupMoreCoin" (inactive); `onShop`, when given, adds the packs button.
PopupMoreCoin* BuildMoreCoinPopup(engine::World& world, engine::GameObject* canvas,
                                  std::function<void()> onShop = nullptr);
// "PopupRefillLives" (inactive); short of coins it opens `popupMoreCoin`.
PopupRefillLives* BuildRefillLivesPopup(engine::World& world, engine::GameObject* canvas,
                                        engine::GameObject* popupMoreCoin);

}  // namespace tessel
