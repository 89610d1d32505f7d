#pragma once
// The home screen: the current level and the play button, the lives and coin counters, the
// spin tickets, the win streak, the badges of what waits for the player, settings, and three
// screens under a tab bar (packs on the left, home in the middle, leaderboard on the right).
//
// Features that live in their own rooms hang on here through plain hooks and the fields of
// their screens, so each of them only adds its own popup: the taps of the spin, piggy bank,
// season pass, quest and daily-gift buttons call the hooks below; the badges ask the hooks
// when they are redrawn; the packs and leaderboard screens are `rectShop` and `rectRank`.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Image;
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace tessel {

class InternetChecker;
class PopupQuestGiftReward;

class HomeUI : public engine::Behaviour {
public:
    static inline HomeUI* instance = nullptr;
    // Whether the rating popup was offered during this run of the game.
    static inline bool popupRateShowed = false;
    // Whether the player has been told, during this run, that progress is not being saved.
    static inline bool saveProblemShowed = false;

    static constexpr int kTicketsForSpin = 5;
    static constexpr int kPiggyGoldForBadge = 300;
    static constexpr int kPassKeysForBadge = 4;
    static constexpr float kTicketBarSeconds = 0.3f;
    static constexpr float kTabSlideSeconds = 0.2f;
    static constexpr float kSetupScreenDelay = 0.1f;

    // The home scene's reward display; it belongs to the quests' room.
    PopupQuestGiftReward* giftReward = nullptr;
    InternetChecker* internetChecker = nullptr;
    engine::GameObject* goButtonNoAds = nullptr;
    engine::GameObject* goNotiSummerPass = nullptr;
    engine::GameObject* goPopupRate = nullptr;
    engine::GameObject* goNotiSpin = nullptr;
    engine::GameObject* goNotiPig = nullptr;
    engine::GameObject* goNotiQuest = nullptr;
    engine::GameObject* goNotiDailyGift = nullptr;
    engine::RectTransform* rectScreenHolder = nullptr;
    engine::RectTransform* rectHome = nullptr;
    engine::RectTransform* rectShop = nullptr;
    engine::RectTransform* rectRank = nullptr;
    // Per tab, what marks it selected and what marks it unselected; each plays from its start.
    std::array<std::function<void()>, 3> listTabTabOnAnimations;
    std::array<std::function<void()>, 3> listTabTabOffAnimations;
    engine::Text* textLevel = nullptr;
    engine::Text* textAmountTicketSpin = nullptr;
    engine::Image* imageAmountTicketSpin = nullptr;
    engine::Text* textAmountWinStreak = nullptr;
    engine::Image* imageAmountWinStreak = nullptr;
    int selectedTab = 1;
    float screenWidth = 0.0f;
    std::array<float, 3> listScreenX{0.0f, 0.0f, 0.0f};
    std::array<engine::GameObject*, 3> listGoScreens{nullptr, nullptr, nullptr};
    engine::Text* textNotice = nullptr;
    engine::GameObject* goPopupSetting = nullptr;
    engine::GameObject* goPopupWinStreak = nullptr;

    // Hooks for the features that hang on the home screen; unset ones do nothing (a badge
    // without its hook stays hidden).
    std::function<void()> onHomeCreated;  // once, on the screen's first frame, before the badges
    std::function<void()> onQuestTapped;
    std::function<void()> onDailyGiftTapped;
    std::function<bool()> questBadge;
    std::function<bool()> dailyGiftBadge;
    std::function<void()> onSpinTapped;
    std::function<void()> onPiggyTapped;
    std::function<void()> onOfferTapped;
    std::function<void()> onSeasonPassTapped;
    // With it the no-ads button opens the packs' offer instead of removing ads at once.
    std::function<void()> onNoAdsTapped;
    // Told the tab whose screen has just slid into view (0 packs, 1 home, 2 leaderboard).
    std::function<void(int)> onTabShown;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnPlayTapped();
    void OnTabTapped(int index);
    void OnNoAdsTapped();
    void OnSpinTapped();
    void OnPiggyTapped();
    void OnOfferTapped();
    void OnSeasonPassTapped();
    void OnQuestTapped();
    void OnDailyGiftTapped();
    void OnWinStreakTapped();
    void OnSettingTapped();

    void RefreshTicket();
    void RefreshNotiPiggyBank();
    void UpdateViewButtonNoAds();
    void CheckSummerPassNoti();
    void RefreshWinStreak();
    // Redraws the quest and daily-gift badges from their hooks.
    void RefreshBadges();
    void SetupScreen();
    void CheckShowPopupRate();

private:
    uint64_t noAdsToken_ = 0;
    bool listening_ = false;
};

// The notice that progress cannot be saved, with its reason: once per run, and only while the
// store reports a problem; nullopt otherwise.
std::optional<std::string> TakeSaveProblemNotice();
// The streak shown on the home screen and in its popup: 0..3.
int ClampedWinStreak();

// The home scene's layout asset and the element and text names it must hold.
inline constexpr const char* kHomeLayoutAsset = "Layouts/Home";
const std::vector<std::string>& HomeLayoutElements();
const std::vector<std::string>& HomeLayoutTexts();

void BuildHomeScene(engine::World& world);

}  // namespace tessel
