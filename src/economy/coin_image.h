#pragma once
// The coin counter of the home and gameplay screens. Every feature that changes the stored coins
// asks it to redraw: at once, or counting up to the new amount.
#include <cstdint>

#include "engine/object.h"

namespace engine {
class Text;
}

namespace tessel {

class CoinImage : public engine::Behaviour {
public:
    // The counter that most recently became active.
    static inline CoinImage* instance = nullptr;

    engine::Text* textCoin = nullptr;

    static constexpr float kCountStepSeconds = 0.068f;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();
    void RefreshWithAnimation();
    // Shows start, start + 1, ... end, one value every 68 ms of game time; nothing when end <
    // start.
    void RunText(int start, int end);

    // The number currently shown (0 when the text is not a number).
    int ShownAmount() const;
    bool isCounting() const;

private:
    std::uint64_t coinsEarnedToken_ = 0;
    int next_ = 0;
    int end_ = 0;
};

}  // namespace tessel
