#pragma once
// Lives: at most five, one back every 30 minutes of real time (also while the game is closed),
// or unlimited for a granted period. The counter of the home and gameplay screens owns every
// rule; the stored start of the running refill period carries the count across launches.
#include <cstdint>
#include <string>

#include "engine/object.h"

namespace engine {
class Text;
}

namespace tessel {

class HeartImage : public engine::Behaviour {
public:
    static inline HeartImage* instance = nullptr;

    static constexpr int kMaxHeart = 5;
    static constexpr int fullFillSeconds = 1800;

    engine::Text* textTime = nullptr;
    engine::Text* textHeartAmount = nullptr;
    engine::GameObject* goAddButton = nullptr;
    engine::GameObject* goPopupFillHeart = nullptr;
    engine::GameObject* goHeartUnlimit = nullptr;
    int remainFillSeconds = 0;
    int remainUnlimitSeconds = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Takes one life; false when none was taken (no lives, or an unlimited period recorded).
    bool ReduceHeart();
    void UpdateView();
    // Grants unlimited lives for `rewardSeconds` without touching a counter on screen.
    static void IncreaseLimitHeartSeconds(int rewardSeconds);
    void IncreaseHeartUnlimitSeconds(int rewardSeconds);
    void SetupHeartTimer();
    void OnAddTapped();

    void ReduceRemainSeconds();
    void ReduceRemainUnlimitSeconds();
    void UpdateTimeReduce();
    void UpdateTimeUnlimit(int expiredTimeSec, int nowSec);
    void SetFullTime();
    void UpdateTextTime();
    void UpdateTextTimeUnlimit();

    // "Now" of the rules: Unix seconds truncated to a 32-bit signed integer.
    static int32_t Now();
    // The texts: "29:59" / "Full", and "01m30s" / "--:--".
    static std::string FillText(int remainFillSeconds);
    static std::string UnlimitText(int remainUnlimitSeconds);
    // The same rule as ReduceHeart on the stored values alone, for screens without a counter.
    static bool TakeHeart();
    // A play that costs a life may go ahead: a life is held, or an unlimited period is recorded.
    static bool CanSpendHeart();
};

}  // namespace tessel
