#pragma once
// The first time a level holds an obstacle the player has not met (an ad-locked slot, a chain
// lock, a gift, the win-streak power-up), a small card at the top says in one line what it is
// and how it opens. Each kind is explained once: a stored flag per kind remembers it. The card
// never blocks the board; a tap or a few seconds put it away, and the next new kind follows.
// Its timing runs in its own frame update rather than on timed calls or tweens, so it never
// keeps the board from counting as at rest.
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Text;
}

namespace tessel {

enum class ObstacleKind : int { AdSlot = 0, ChainLock = 1, Gift = 2, WinStreak = 3 };

class ObstacleCard : public engine::Behaviour {
public:
    static constexpr float kShowDelay = 2.0f;  // after the level-start goal panel
    static constexpr float kHold = 5.0f;
    static constexpr float kPop = 0.25f;

    engine::GameObject* card = nullptr;
    engine::Text* textLine = nullptr;

    void Start() override;
    void Update() override;
    bool UpdateWanted() const override { return phase_ != Phase::Idle; }
    // The card's own tap.
    void OnCardTapped();

    // The kinds on the board now, in the order they are explained.
    std::vector<ObstacleKind> KindsOnBoard() const;
    static bool WasExplained(ObstacleKind kind);
    // "keynameObstacleExplained" followed by the kind's name.
    static std::string StoredKey(ObstacleKind kind);
    static const char* Line(ObstacleKind kind);
    const std::vector<ObstacleKind>& queued() const { return queue_; }

private:
    enum class Phase { Idle, Waiting, Showing, Hiding };
    void ShowNext();
    Phase phase_ = Phase::Idle;
    float elapsed_ = 0.0f;
    std::vector<ObstacleKind> queue_;
};

}  // namespace tessel
