#pragma once
// Greys a coin-priced button while the player holds fewer coins than its price. The button stays
// tappable: its own action still runs and tells the player what is missing.
#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Image;
}

namespace tessel {

class AffordableButton : public engine::Behaviour {
public:
    int price = 0;
    engine::Image* face = nullptr;
    glm::vec4 readyColor{1.0f};

    void OnEnable() override { Refresh(); }
    // Coins change under an open popup (a video, a purchase): the look follows.
    void Update() override { Refresh(); }
    void Refresh();
    bool affordable() const { return affordable_; }

private:
    bool affordable_ = true;
};

}  // namespace tessel
