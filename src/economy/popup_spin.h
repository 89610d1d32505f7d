#pragma once
// The lucky wheel. Five tickets (one per won level) start a turn that spends every ticket held;
// the slice is drawn before the wheel moves, then the wheel speeds up, settles at zero, arms and
// slows down over nearly twenty turns onto the drawn slice, and its reward is paid and shown.
// The wheel moves by fixed angles per frame, so a turn lasts about 9 to 10 s at 60 frames per
// second.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/data_model_reward.h"
#include "engine/object.h"

namespace engine {
class Assets;
class Button;
class Image;
class Text;
class World;
}  // namespace engine

namespace tessel {

class PopupQuestGiftReward;
class SpinLightAnimation;

struct LuckySpinData {
    std::vector<DataModelReward> dataModelRewards;
    std::vector<float> percentRewards;
};

struct LuckySpinLoadResult {
    std::optional<LuckySpinData> data;
    std::vector<std::string> errors;
};

inline constexpr const char* kLuckySpinAsset = "LuckySpin";

// Eight records of coins, hammers or swaps (one kind each: a slice shows one), and at most
// eight weights from 0 with a positive total.
LuckySpinLoadResult ParseLuckySpin(std::string_view text, std::string_view fileName);
LuckySpinLoadResult LoadLuckySpin(const engine::Assets& assets);
std::vector<std::string> ValidateLuckySpinFile(const std::filesystem::path& assetsRoot);

class PopupSpin : public engine::Behaviour {
public:
    static constexpr int kTicketsPerTurn = 5;

    engine::Text* textAmountTicket = nullptr;
    engine::Image* imageAmountTicket = nullptr;
    std::vector<DataModelReward> dataModelRewards;
    engine::GameObject* targetTranform = nullptr;
    engine::Button* btnStart = nullptr;
    engine::Button* btnHide = nullptr;
    SpinLightAnimation* lightAnimation = nullptr;
    // The reward display of the scene.
    PopupQuestGiftReward* giftReward = nullptr;
    // Run after tickets were spent, so the home screen can redraw its ticket counter.
    std::function<void()> actionTicketChanged;

    bool rotate = false;
    bool rotationRoundEnd = false;
    bool rotationEffectBegin = false;
    float rotationAngle = 0.0f;
    float rotationSpeed = 100.0f;
    int rewardId = 1;
    int rotationRound = 0;
    int configCountId = 8;
    int configRoundStart = 0;
    int configRoundEnd = 20;
    float angleStop = 0.0f;
    std::vector<float> percentRewards{5, 13, 5, 25, 20, 2, 20, 10};

    // Frames the last turn took, from the start to the reward (for the balance notes).
    int lastTurnFrames = 0;

    PopupSpin();
    ~PopupSpin() override;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // The start button: a press while it is locked does nothing.
    void OnStartTapped();
    void OnHideTapped();
    void StartSpin();
    void RefreshTicket();
    void CheckStartButton();
    bool StartedSpin();
    void CheckHasReward();
    void SetAngleStop();
    bool LuckySpinRotation(int targetId);
    void OnSpinCompleted();
    void ShowReward();
    // The record a drawn slice pays.
    const DataModelReward* DrawnReward() const;

    // The wheel's Z angle in [0, 360).
    float WheelAngle() const { return wheelAngle_; }

    static int ChooseRandom(const std::vector<float>& probs);

private:
    // Turning by x rotates the wheel by -x degrees about Z: clockwise as the player sees it.
    void Turn(float degrees);

    float wheelAngle_ = 0.0f;
    int turnFrames_ = 0;
};

// The wheel popup under `canvas`, inactive (activating it shows it), with the records of the
// lucky spin asset. Null, with a log line, when the asset is missing or broken.
engine::GameObject* BuildPopupSpin(engine::World& world, engine::GameObject* canvas,
                                   PopupQuestGiftReward* reward);

}  // namespace tessel
