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
    std::int64_t remainUnlimitSeconds = 0;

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
    void UpdateTimeUnlimit(std::int64_t expiredTimeSec, std::int64_t nowSec);
    void SetFullTime();
    void UpdateTextTime();
    void UpdateTextTimeUnlimit();

    // "Now" of the rules: whole Unix seconds, in 64 bits so that periods past 2038 keep their
    // order.
    static std::int64_t Now();
    // The texts: "29:59" / "Full", and "01m30s" / "--:--".
    static std::string FillText(int remainFillSeconds);
    static std::string UnlimitText(std::int64_t remainUnlimitSeconds);
    // The same rule as ReduceHeart on the stored values alone, for screens without a counter.
    static bool TakeHeart();
    // A play that costs a life may go ahead: a life is held, or an unlimited period is recorded.
    static bool CanSpendHeart();
};

}  // namespace tessel
