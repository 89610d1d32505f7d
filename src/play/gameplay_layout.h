#pragma once
// Every placement, size and colour of the gameplay scene, in one place.
#include <glm/glm.hpp>

namespace tessel::gameplay_layout {

// Board camera: orthographic, looking down at the board from the tray side. Sized and aimed
// so that on a 9:16 screen the tray sits just above the booster bar and the tallest board of
// the sixty (seven rows) ends under the goal count; wide boards grow the size further.
inline constexpr glm::vec3 kCameraEuler{60.0f, 0.0f, 0.0f};
inline constexpr float kCameraSize = 13.0f;
inline constexpr float kCameraDistance = 40.0f;
inline constexpr glm::vec3 kCameraLookAt{0.0f, 0.0f, 3.6f};
inline constexpr glm::vec4 kBackground{0.50f, 0.62f, 0.96f, 1.0f};

// Framing at level start: the tray's near edge and the head room for stacks above a slot.
inline constexpr float kFramingTrayDepth = 1.0f;
inline constexpr float kFramingStackHeight = 1.6f;

// The drag surface at board height (its top face is y = 0); see-through, over the sky.
inline constexpr glm::vec3 kPlaneSize{80.0f, 0.1f, 80.0f};
inline constexpr glm::vec4 kPlaneColor{0.86f, 0.80f, 0.70f, 0.0f};

// Tray below the board: 4 in front of row 0, so no level's board has to be moved clear of it.
inline constexpr glm::vec3 kTrayPosition{0.0f, 0.0f, -4.0f};

// Slots and tiles.
// Corner radius of the pick hexagon: neighbours 2 apart (up) and 2.06 apart (aslant) must
// touch, or a release in the sliver between them finds no slot. An apothem of 1.04 overlaps both.
inline constexpr float kSlotRadius = 1.2f;
inline constexpr float kSlotHeight = 0.2f;
inline constexpr float kLockIconY = 0.2f;
inline constexpr glm::vec2 kLockIconSize{1.1f, 1.1f};
inline constexpr float kTileFaceOffset = 0.126f;
inline constexpr glm::vec2 kTileFaceSize{1.2f, 1.2f};
// The drop target's glow ring: flat on the slot, wide enough to show round a held stack.
inline constexpr float kTargetRingY = 0.3f;
inline constexpr float kTargetRingSize = 3.8f;
inline constexpr glm::vec4 kTargetRingColor{1.0f, 0.62f, 0.05f, 1.0f};
inline constexpr glm::vec3 kStackColliderSize{2.0f, 0.26f, 2.0f};
inline constexpr glm::vec3 kAdMarkOffset{0.0f, 0.6f, 0.0f};
inline constexpr float kAdMarkSize = 0.7f;
inline constexpr glm::vec4 kAdMarkColor{1.0f, 0.85f, 0.25f, 1.0f};

// Obstacles on slots.
inline constexpr float kChainLockIconY = 0.35f;
inline constexpr glm::vec2 kChainLockIconSize{1.5f, 1.5f};
inline constexpr glm::vec3 kChainCostOffset{0.0f, 0.45f, -0.3f};
inline constexpr float kChainCostSize = 0.6f;
inline constexpr glm::vec4 kChainColor{0.95f, 0.76f, 0.3f, 1.0f};
inline constexpr glm::vec4 kChainCostColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec3 kGiftStepScale{0.92f, 0.85f, 0.92f};
inline constexpr glm::vec4 kGiftIce{0.62f, 0.86f, 1.0f, 1.0f};
inline constexpr glm::vec4 kGiftSafe{0.38f, 0.45f, 0.62f, 1.0f};
inline constexpr glm::vec4 kGiftCrate{0.86f, 0.36f, 0.52f, 1.0f};
inline constexpr glm::vec4 kGiftThorn{0.36f, 0.58f, 0.30f, 1.0f};
inline constexpr glm::vec2 kGiftIconSize{1.1f, 1.1f};
inline constexpr glm::vec4 kGiftIceIcon{0.18f, 0.42f, 0.85f, 1.0f};
inline constexpr glm::vec4 kGiftSafeIcon{1.0f, 0.84f, 0.3f, 1.0f};
inline constexpr glm::vec4 kGiftCrateIcon{1.0f, 0.9f, 0.45f, 1.0f};
inline constexpr glm::vec4 kGiftThornIcon{0.85f, 1.0f, 0.7f, 1.0f};

// The hammer: it hangs over the struck stack, swings back and comes down as the strike lands,
// bounces a little off the stack and rings. A steel drum head with darker faces and a shine
// along its top, on a wooden handle with a red grip.
inline constexpr float kHammerHover = 1.4f;
inline constexpr float kHammerRaise = 50.0f;   // degrees swung back before the blow
inline constexpr float kHammerBlow = 75.0f;    // where the blow ends
inline constexpr float kHammerRecoil = 12.0f;  // degrees it bounces back off the stack
inline constexpr float kHammerHandleLength = 2.0f;
inline constexpr float kHammerHandleWidth = 0.26f;
inline constexpr float kHammerGripLength = 0.6f;
inline constexpr float kHammerGripWidth = 0.34f;
inline constexpr float kHammerHeadLength = 1.5f;
inline constexpr float kHammerHeadWidth = 0.72f;
inline constexpr float kHammerFaceLength = 0.12f;
inline constexpr float kHammerFaceWidth = 0.8f;
inline constexpr glm::vec3 kHammerCollarSize{0.34f, 0.16f, 0.34f};
inline constexpr glm::vec3 kHammerShineSize{1.05f, 0.05f, 0.12f};
inline constexpr glm::vec4 kHammerHead{0.62f, 0.66f, 0.74f, 1.0f};
inline constexpr glm::vec4 kHammerFace{0.40f, 0.43f, 0.50f, 1.0f};
inline constexpr glm::vec4 kHammerShine{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kHammerHandle{0.70f, 0.46f, 0.24f, 1.0f};
inline constexpr glm::vec4 kHammerGrip{0.86f, 0.26f, 0.28f, 1.0f};
inline constexpr float kHammerMetalGloss = 0.9f;

// Where the win confetti is thrown from: the middle of the board, a little above the slots.
inline constexpr glm::vec3 kConfettiPosition{0.0f, 0.5f, 2.0f};
inline constexpr glm::vec4 kConfettiColor{1.0f, 0.85f, 0.3f, 1.0f};

// The win-streak power-up, beside the tray; its three skins.
inline constexpr glm::vec3 kWinStreakPosition{4.7f, 0.6f, -4.0f};
inline constexpr glm::vec2 kWinStreakSize{1.5f, 1.5f};
inline constexpr glm::vec3 kWinStreakBaseSize{1.5f, 0.25f, 1.5f};
inline constexpr glm::vec4 kWinStreakBase{0.36f, 0.28f, 0.52f, 1.0f};
inline constexpr glm::vec3 kWinStreakVolume{1.4f, 1.2f, 1.4f};
inline constexpr glm::vec4 kSkin1{0.90f, 0.52f, 0.24f, 1.0f};
inline constexpr glm::vec4 kSkin2{0.72f, 0.80f, 0.95f, 1.0f};
inline constexpr glm::vec4 kSkin3{1.0f, 0.80f, 0.20f, 1.0f};
// The level's free boosters offered by the power-up.
inline constexpr int kHammerWinAmount = 1;
inline constexpr int kSwapWinAmount = 1;
inline constexpr int kShuffleWinAmount = 1;

// Canvas (layout units of a 1080 x 1920 reference screen).
inline constexpr glm::vec2 kReference{1080.0f, 1920.0f};

// Top bar: settings, lives, coins; then the level title, the goal bar and its count.
inline constexpr glm::vec2 kSettingButtonPos{90.0f, -90.0f};
inline constexpr glm::vec2 kSettingButtonSize{120.0f, 120.0f};
inline constexpr glm::vec2 kOfferButtonPos{90.0f, -240.0f};
inline constexpr glm::vec2 kOfferButtonSize{120.0f, 120.0f};
inline constexpr glm::vec2 kHeartCounterPos{345.0f, -90.0f};
inline constexpr glm::vec2 kCoinCounterPos{-190.0f, -90.0f};
inline constexpr glm::vec2 kLevelTitlePos{0.0f, -178.0f};
inline constexpr glm::vec2 kLevelTitleSize{600.0f, 72.0f};
inline constexpr float kLevelTitleFont = 56.0f;
// The goal bar fills from the left up to its marker; the count stands right of the bar, so the
// marker never passes over its digits.
inline constexpr glm::vec2 kGoalBarPos{-80.0f, -245.0f};
inline constexpr glm::vec2 kGoalBarSize{260.0f, 30.0f};
inline constexpr float kGoalBarScale = 1.5f;
inline constexpr float kGoalFillInset = 4.0f;
inline constexpr glm::vec2 kGoalMarkerSize{34.0f, 34.0f};
inline constexpr float kGoalMarkerOutline = 4.0f;
inline constexpr glm::vec2 kGoalCountPos{225.0f, -245.0f};
inline constexpr glm::vec2 kGoalCountSize{190.0f, 60.0f};
inline constexpr float kGoalCountFont = 44.0f;

// The hint shown while the hammer or the swap is armed: over the level title and the goal bar,
// which the board is framed below, so it never covers a slot.
inline constexpr glm::vec2 kHintPos{0.0f, -208.0f};
inline constexpr glm::vec2 kHintSize{860.0f, 124.0f};
inline constexpr glm::vec4 kHintColor{0.09f, 0.07f, 0.20f, 0.97f};

// The card that explains a new obstacle once: where the hint shows, over the title and goal.
inline constexpr glm::vec2 kObstacleCardSize{960.0f, 124.0f};
inline constexpr glm::vec4 kObstacleCardColor{0.98f, 0.95f, 0.90f, 1.0f};
inline constexpr glm::vec2 kObstacleIconPos{70.0f, 0.0f};
inline constexpr float kObstacleIcon = 60.0f;
inline constexpr glm::vec2 kObstacleTextPos{40.0f, 0.0f};
inline constexpr glm::vec2 kObstacleTextSize{820.0f, 100.0f};
inline constexpr float kObstacleFont = 40.0f;
inline constexpr unsigned kObstacleGlyph = 0xF05A;  // an "i" in a circle

// Booster bar above the banner.
inline constexpr float kBoosterBarY = 268.0f;
inline constexpr float kBoosterSpacing = 290.0f;
inline constexpr glm::vec2 kBoosterSize{184.0f, 184.0f};
inline constexpr float kBoosterIcon = 92.0f;
inline constexpr float kBoosterBadge = 74.0f;
inline constexpr glm::vec2 kPriceBadgeSize{170.0f, 62.0f};
// The price pill rides on the button's lower edge, lifted so it stays clear of the banner.
inline constexpr glm::vec2 kPriceBadgePos{0.0f, 20.0f};
inline constexpr int kBoosterPrice = 50;
inline constexpr unsigned kHammerGlyph = 0xF0E3;
inline constexpr unsigned kSwapGlyph = 0xF0EC;
inline constexpr unsigned kShuffleGlyph = 0xF074;

// Inside a booster button.
inline constexpr glm::vec2 kBoosterIconPos{0.0f, 8.0f};
inline constexpr float kBoosterOutline = 6.0f;
inline constexpr glm::vec2 kBadgeOffset{-14.0f, -14.0f};
inline constexpr float kBadgeFont = 44.0f;
inline constexpr glm::vec2 kPriceCoinPos{34.0f, 0.0f};
inline constexpr float kPriceCoinIcon = 40.0f;
inline constexpr glm::vec2 kPriceTextPos{18.0f, 0.0f};
inline constexpr glm::vec2 kPriceTextSize{110.0f, 60.0f};
inline constexpr float kPriceFont = 42.0f;

// Inside the booster hint.
inline constexpr glm::vec2 kHintTextPos{-50.0f, 0.0f};
inline constexpr glm::vec2 kHintTextSize{680.0f, 90.0f};
inline constexpr float kHintFont = 44.0f;
inline constexpr glm::vec2 kHintCancelPos{-56.0f, 0.0f};
inline constexpr float kHintCancelSize = 88.0f;

// Level-start goal panel (positions from its centre).
inline constexpr glm::vec2 kStartPanelPos{0.0f, 120.0f};
inline constexpr glm::vec2 kStartPanelSize{760.0f, 440.0f};
inline constexpr float kStartPanelRadius = 48.0f;
inline constexpr glm::vec2 kStartTitlePos{0.0f, 120.0f};
inline constexpr glm::vec2 kStartTitleSize{640.0f, 90.0f};
inline constexpr float kStartTitleFont = 68.0f;
inline constexpr glm::vec2 kStartLabelPos{0.0f, 20.0f};
inline constexpr glm::vec2 kStartLabelSize{640.0f, 70.0f};
inline constexpr float kStartLabelFont = 44.0f;
inline constexpr glm::vec2 kStartTilesPos{-110.0f, -100.0f};
inline constexpr float kStartTilesIcon = 84.0f;
inline constexpr glm::vec2 kStartGoalPos{50.0f, -100.0f};
inline constexpr glm::vec2 kStartGoalSize{300.0f, 100.0f};
inline constexpr float kStartGoalFont = 80.0f;

// Popup text and buttons shared by every card.
inline constexpr glm::vec2 kInfoSize{760.0f, 80.0f};
inline constexpr float kInfoFont = 50.0f;
inline constexpr float kWideButtonFont = 62.0f;
inline constexpr float kNarrowButtonFont = 54.0f;

// Win popup (positions from the card's centre).
inline constexpr float kWinStarSpacing = 170.0f;
inline constexpr float kWinStarY = 260.0f;
inline constexpr float kWinStarTopY = 300.0f;
inline constexpr float kWinStarSize = 120.0f;
inline constexpr float kWinStarTopSize = 150.0f;
inline constexpr glm::vec2 kWinTextPos{0.0f, 130.0f};
inline constexpr glm::vec2 kWinTextSize{760.0f, 100.0f};
inline constexpr float kWinTextFont = 72.0f;
inline constexpr glm::vec2 kWinGoalIconPos{-90.0f, 20.0f};
inline constexpr glm::vec2 kWinGoalPos{40.0f, 20.0f};
inline constexpr glm::vec2 kWinRewardIconPos{-90.0f, -90.0f};
inline constexpr glm::vec2 kWinRewardPos{40.0f, -90.0f};
inline constexpr float kWinRowIcon = 64.0f;
inline constexpr glm::vec2 kWinRowSize{260.0f, 90.0f};
inline constexpr float kWinRowFont = 64.0f;
inline constexpr glm::vec2 kWinX2Pos{0.0f, -250.0f};
inline constexpr glm::vec2 kWinCollectPos{0.0f, -410.0f};
// Where the coins fly from (canvas centre offsets): the two reward buttons.
inline constexpr glm::vec2 kFXCoinPos{0.0f, -410.0f};
inline constexpr glm::vec2 kFXCoinX2Pos{0.0f, -250.0f};

// Lose popup: a low, compact card under a light dimming, so the board that lost stays in view
// above it. Positions from the card's centre; the card's bottom rests above the banner.
inline constexpr float kLoseCardBottom = 165.0f;  // from the screen's bottom edge
inline constexpr float kLoseDimAlpha = 0.45f;
inline constexpr glm::vec2 kLoseIconPos{-250.0f, 176.0f};
inline constexpr float kLoseIcon = 80.0f;
inline constexpr glm::vec2 kLoseInfoPos{40.0f, 176.0f};
inline constexpr glm::vec2 kLoseInfoSize{560.0f, 70.0f};
inline constexpr float kLoseInfoFont = 46.0f;
inline constexpr glm::vec2 kLoseGoalLabelPos{-60.0f, 108.0f};
inline constexpr glm::vec2 kLoseGoalLabelSize{200.0f, 60.0f};
inline constexpr glm::vec2 kLoseGoalPos{70.0f, 108.0f};
inline constexpr glm::vec2 kLoseGoalSize{200.0f, 60.0f};
inline constexpr float kLoseGoalFont = 48.0f;
inline constexpr float kLoseColumnX = 205.0f;
inline constexpr glm::vec2 kLoseReviveAdPos{-kLoseColumnX, -5.0f};
inline constexpr glm::vec2 kLoseReviveCoinPos{kLoseColumnX, -5.0f};
inline constexpr glm::vec2 kLoseTryAgainPos{-kLoseColumnX, -165.0f};
inline constexpr glm::vec2 kLoseLeavePos{kLoseColumnX, -165.0f};
inline constexpr glm::vec2 kLoseReviveButton{400.0f, 140.0f};
inline constexpr glm::vec2 kLoseSmallButton{400.0f, 120.0f};
inline constexpr float kLoseButtonFont = 50.0f;
inline constexpr float kLoseSmallFont = 44.0f;

// Coins-not-enough popup.
inline constexpr glm::vec2 kNoCoinIconPos{0.0f, 130.0f};
inline constexpr float kNoCoinIcon = 150.0f;
inline constexpr glm::vec2 kNoCoinInfoPos{0.0f, -10.0f};
inline constexpr float kNoCoinInfoFont = 56.0f;
inline constexpr glm::vec2 kNoCoinButtonPos{0.0f, -170.0f};

// Leave-level question.
inline constexpr glm::vec2 kSureIconPos{0.0f, 140.0f};
inline constexpr float kSureIcon = 120.0f;
inline constexpr glm::vec2 kSureInfoPos{0.0f, 10.0f};
inline constexpr glm::vec2 kSureInfoSize{720.0f, 130.0f};
inline constexpr float kSureInfoFont = 46.0f;
inline constexpr glm::vec2 kSureLeavePos{-160.0f, -190.0f};
inline constexpr glm::vec2 kSureStayPos{160.0f, -190.0f};
inline constexpr glm::vec2 kSureButtonSize{290.0f, 130.0f};

// Settings popup: one row per switch, then the home button.
inline constexpr glm::vec2 kSettingRowSize{680.0f, 120.0f};
inline constexpr float kSettingSoundY = 210.0f;
inline constexpr float kSettingMusicY = 70.0f;
inline constexpr float kSettingVibrationY = -70.0f;
inline constexpr glm::vec2 kSettingIconPos{50.0f, 0.0f};
inline constexpr float kSettingIcon = 64.0f;
inline constexpr glm::vec2 kSettingLabelPos{260.0f, 0.0f};
inline constexpr glm::vec2 kSettingLabelSize{300.0f, 90.0f};
inline constexpr float kSettingLabelFont = 52.0f;
inline constexpr float kSwitchKnob = 74.0f;
inline constexpr glm::vec2 kSettingHomePos{0.0f, -260.0f};
// Room at the bottom of the card for a screen's own button (the gameplay screen's home button).
inline constexpr float kSettingButtonRoom = 260.0f;
// The card sits above the middle, leaving room below it for the pass-code and developer panels.
inline constexpr float kSettingCardY = 230.0f;
inline constexpr glm::vec2 kSettingHiddenSpotPos{80.0f, -80.0f};  // from the card's top left
inline constexpr glm::vec2 kSettingHiddenSpotSize{150.0f, 150.0f};
inline constexpr glm::vec2 kPassPanelPos{0.0f, -600.0f};  // from the card's centre
inline constexpr glm::vec2 kPassPanelSize{980.0f, 220.0f};
inline constexpr glm::vec2 kPassInputPos{-150.0f, 0.0f};
inline constexpr glm::vec2 kPassInputSize{600.0f, 120.0f};
inline constexpr glm::vec2 kPassOkPos{320.0f, 0.0f};
inline constexpr glm::vec2 kPassOkSize{260.0f, 120.0f};
inline constexpr float kInputFont = 52.0f;
inline constexpr glm::vec2 kDebugPanelPos{0.0f, -770.0f};
inline constexpr glm::vec2 kDebugPanelSize{980.0f, 600.0f};
inline constexpr glm::vec2 kDebugTitlePos{0.0f, 245.0f};
inline constexpr glm::vec2 kDebugTitleSize{900.0f, 70.0f};
inline constexpr float kDebugTitleFont = 44.0f;
inline constexpr float kDebugColumnX = 235.0f;
inline constexpr float kDebugRow1Y = 120.0f;
inline constexpr float kDebugRow2Y = -30.0f;
inline constexpr float kDebugRow3Y = -180.0f;
inline constexpr glm::vec2 kDebugButtonSize{440.0f, 120.0f};
inline constexpr float kDebugButtonFont = 38.0f;
inline constexpr glm::vec4 kDebugPanelColor{0.16f, 0.13f, 0.28f, 0.96f};
inline constexpr glm::vec4 kInputColor{1.0f, 1.0f, 1.0f, 1.0f};

// Win-streak free-booster popup.
inline constexpr glm::vec2 kStreakInfoPos{0.0f, 150.0f};
inline constexpr float kStreakEntrySpacing = 250.0f;
inline constexpr float kStreakEntryY = -60.0f;
inline constexpr glm::vec2 kStreakEntryIconPos{0.0f, 30.0f};
inline constexpr float kStreakEntryIcon = 96.0f;
inline constexpr glm::vec2 kStreakFreePos{0.0f, 45.0f};
inline constexpr glm::vec2 kStreakFreeSize{200.0f, 60.0f};
inline constexpr float kStreakFreeFont = 44.0f;

// Popups.
inline constexpr glm::vec2 kWinPopupSize{880.0f, 1060.0f};
inline constexpr glm::vec2 kLosePopupSize{880.0f, 580.0f};
inline constexpr glm::vec2 kSmallPopupSize{800.0f, 660.0f};
inline constexpr glm::vec2 kSettingPopupSize{800.0f, 900.0f};
inline constexpr glm::vec2 kStreakPopupSize{880.0f, 640.0f};
inline constexpr glm::vec2 kWideButton{640.0f, 150.0f};
inline constexpr glm::vec2 kNarrowButton{440.0f, 120.0f};
inline constexpr glm::vec2 kSwitchSize{200.0f, 96.0f};
inline constexpr glm::vec2 kStreakEntrySize{220.0f, 250.0f};

// Colours.
inline constexpr glm::vec4 kBarColor{0.29f, 0.25f, 0.33f, 1.0f};
inline constexpr glm::vec4 kMarkerColor{1.0f, 0.78f, 0.18f, 1.0f};
inline constexpr glm::vec4 kGoalFillColor{0.42f, 0.86f, 0.38f, 1.0f};
inline constexpr glm::vec4 kMarkerOutline{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTextOutline{0.2f, 0.16f, 0.24f, 1.0f};
inline constexpr glm::vec4 kPopupColor{0.98f, 0.95f, 0.90f, 1.0f};
inline constexpr glm::vec4 kPopupText{0.29f, 0.25f, 0.33f, 1.0f};
inline constexpr glm::vec4 kBoosterFace{0.99f, 0.97f, 0.93f, 1.0f};
inline constexpr glm::vec4 kBoosterGlyph{0.36f, 0.28f, 0.52f, 1.0f};
inline constexpr glm::vec4 kBadgeColor{0.93f, 0.33f, 0.36f, 1.0f};
inline constexpr glm::vec4 kStarColor{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 kSwitchOn{0.36f, 0.80f, 0.36f, 1.0f};
inline constexpr glm::vec4 kSwitchOff{0.66f, 0.64f, 0.70f, 1.0f};
inline constexpr glm::vec4 kHeaderWin{0.36f, 0.80f, 0.36f, 1.0f};
inline constexpr glm::vec4 kHeaderLose{0.93f, 0.33f, 0.36f, 1.0f};
inline constexpr glm::vec4 kHeaderInfo{0.25f, 0.56f, 0.96f, 1.0f};
inline constexpr glm::vec4 kHeaderStreak{1.0f, 0.62f, 0.20f, 1.0f};

}  // namespace tessel::gameplay_layout
