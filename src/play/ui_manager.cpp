/*
 * Runs the gameplay screen from the start of a level to the way out of it. Button taps arrive as
 * operations registered by name in Awake, and board code can reach the screen through
 * BoardScreen::current. The end of a level sets isGameEnd and locks the board; a win is then paid
 * by NextLevel, while a loss leads to a revive, a retry or the home scene. Callbacks given to ads
 * are wrapped by guard_, which OnDestroy revokes, and delayed steps are named Invoke calls.
 * Actions that save several values together hold a StoreTransaction.
 */
#include "play/ui_manager.h"

#include <algorithm>
#include <string>

#include "board/bottom_cell.h"
#include "board/goal_process.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "data/analytics_event.h"
#include "data/event_name_const.h"
#include "data/game_session.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/heart_image.h"
#include "engine/operations.h"
#include "engine/render_components.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/analytics_backend.h"
#include "services/ad_bridge.h"
#include "ui/animation_popup.h"
#include "ui/scene_index.h"
#include "ui/sound_manager.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

constexpr float kHintPopDuration = 0.25f;

// The one-parameter integer form: the level travels as text, as on every such event.
void LogLevelEvent(const char* name) {
    AnalyticsEvent::LogEvent(name, "level_name", GameSession::level);
}

// A popup with its own animation leaves through OnHide and may stay active for a while, so callers
// must not count on it being inactive on return. One without it is switched off at once.
void HidePopup(engine::GameObject* popup) {
    if (!popup) return;
    if (auto* animation = popup->GetComponent<AnimationPopup>()) {
        animation->OnHide();
    } else {
        popup->SetActive(false);
    }
}

// Exactly one branch runs, so a call takes a life through the heart display or through the static
// function, not both.
void TakeLife() {
    if (HeartImage::instance) {
        HeartImage::instance->ReduceHeart();
    } else {
        HeartImage::TakeHeart();
    }
}

// Checks only that a column is present, not that it has tiles.
bool HoldsStack(const BottomCell* c) {
    return !c->isLocked && c->hexaCellColumn;
}

}  // namespace

void UIManager::Awake() {
    instance = this;
    BoardScreen::current = this;
    // Popups lock the board while they are open in this scene.
    AnimationPopup::onBoardLock = [](bool locked) {
        if (MapController::instance) MapController::instance->isLockControl = locked;
    };
    // Both captures are by value because the registered function outlives this scope. Passing this
    // as the owner lets OnDestroy drop all the registrations with one call, and the empty string
    // returned stands for success.
    auto bind = [this](const char* name, void (UIManager::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("UIManager.OnWinHomeTapped", &UIManager::OnWinHomeTapped);
    bind("UIManager.OnWinX2Tapped", &UIManager::OnWinX2Tapped);
    bind("UIManager.OnLoseReviveTapped", &UIManager::OnLoseReviveTapped);
    bind("UIManager.OnReviveCoinTapped", &UIManager::OnReviveCoinTapped);
    bind("UIManager.PopupLoseTryAgainTapped", &UIManager::PopupLoseTryAgainTapped);
    bind("UIManager.OnLoseLostItTapped", &UIManager::OnLoseLostItTapped);
    bind("UIManager.OnSettingHomeTapped", &UIManager::OnSettingHomeTapped);
    bind("UIManager.OnSettingSureHomeTapped", &UIManager::OnSettingSureHomeTapped);
    bind("UIManager.OnBoosterHammer", &UIManager::OnBoosterHammer);
    bind("UIManager.OnBoosterSwap", &UIManager::OnBoosterSwap);
    bind("UIManager.OnBoosterShuffle", &UIManager::OnBoosterShuffle);
    bind("UIManager.CancelHammer", &UIManager::CancelHammer);
    bind("UIManager.CancelSwap", &UIManager::CancelSwap);
    bind("UIManager.OnBoosterHintCancelTapped", &UIManager::OnBoosterHintCancelTapped);
    // Registered apart from the others because it takes an argument; a missing name is answered
    // with a message instead of the empty string.
    engine::Operations::Register("UIManager.LogEvent", this,
                                 [this](const engine::OperationArgs& args) {
                                     std::string name;
                                     if (!engine::Operations::StringArg(args, 0, name))
                                         return std::string("give the event name");
                                     LogEvent(name);
                                     return std::string();
                                 });
}

void UIManager::OnDestroy() {
    // An ad can end after the scene has changed, and its callback captures this, so the guard is
    // revoked before anything else is torn down.
    guard_.Revoke();
    engine::Operations::Unregister(this);
    // If a newer screen has already run Awake, the static pointers belong to it and must be left
    // alone. The lock hook goes with instance for the same reason.
    if (instance == this) {
        instance = nullptr;
        AnimationPopup::onBoardLock = nullptr;
    }
    if (BoardScreen::current == this) {
        BoardScreen::current = nullptr;
    }
}

// ---- level start ------------------------------------------------------------------------------

void UIManager::Start() {
    // A level that could not start has nothing to open.
    if (MapGenerator::instance && !MapGenerator::instance->levelStarted) return;
    ShowStartGoalPanel();
    if (ADBridge::instance) ADBridge::instance->ShowBanner();
    LogLevelStart();
}

void UIManager::ShowStartGoalPanel() {
    engine::GameObject* panel = goStartGoalPanel;
    if (!panel) return;
    panel->SetActive(true);
    // The panel's own animation: pops in, stays a moment, fades out. It never blocks the board.
    panel->SetLocalScale(0.0f);
    engine::DOScale(panel, 1.0f, kStartGoalFade).SetEase(engine::Ease::OutBack);
    // The hold is counted from this call, not from the end of the pop: the panel is at full size
    // from 0.3 s to 1.6 s and is switched off at about 1.9 s.
    Invoke("HideStartGoalPanel", kStartGoalHold, [this, panel] {
        engine::DOScale(panel, 0.0f, kStartGoalFade)
            .SetEase(engine::Ease::InBack)
            .OnComplete([panel] { panel->SetActive(false); });
    });
}

void UIManager::LogLevelStart() {
    const int level = GameSession::level;
    // The same event goes out twice, once with the level as a parameter and once bare.
    LogLevelEvent("play_level");
    AnalyticsEvent::LogEvent("play_level");
    const bool campaign = std::find(std::begin(kCampaignLevels), std::end(kCampaignLevels),
                                    level) != std::end(kCampaignLevels);
    // A milestone is reported only above the highest one stored, so replays stay silent. With 7
    // stored, levels 5 and 7 are skipped, 8 is not in the list, and 10 is reported and becomes the
    // stored value.
    if (campaign && UserData::lastLevelEventLoggedCampaign < level) {
        UserData::lastLevelEventLoggedCampaign = level;
        const std::string name = "play_level_" + std::to_string(level);
        AnalyticsEvent::LogEvent(name);
        SubmitSdkEvent(SdkChannel::Attribution, name, {});
    }
}

void UIManager::UpdateView(int level, int goalHexa) {
    const std::string title = "LEVEL " + std::to_string(level);
    // Each label is optional, so a screen laid out without one of them still gets the others.
    for (engine::Text* t : {textLevelMain, textLevelWin, textLevelStartGoal}) {
        if (t) t->text = title;
    }
    if (textStartGoalHexa) textStartGoalHexa->text = std::to_string(goalHexa);
}

// ---- win --------------------------------------------------------------------------------------

void UIManager::OnWin() {
    SoundManager::Play(kSoundWin);
    isGameEnd = true;
    // Listeners run inside Emit and already see isGameEnd set, but the lock below has not been
    // applied by this method yet.
    world().events().Emit(EventNameConst::levelWin);
    // The quest counts the win itself, before any reward is collected. Coins, level and streak
    // wait for NextLevel.
    UserData::IncreaseQuestAmount(EnumQuestType::completeLevel, 1);
    if (MapController::instance) MapController::instance->isLockControl = true;
    LogLevelEvent("level_win");
}

// Takes the field by reference because the delayed step clears it after destroying the effect. The
// argument must therefore be a member that lives as long as this object; the address of a local
// would be dangling when the timer fires. Each effect needs its own destroyCall name so that the
// two timers stay distinct.
void UIManager::ShowCoinFx(engine::GameObject*& fx, const char* destroyCall) {
    if (!fx) return;
    fx->SetActive(true);
    // Canvas effects play at a screen point: where the element is laid out.
    if (auto* rect = fx->GetComponent<engine::RectTransform>()) {
        const glm::vec2 at = rect->ScreenRect().center();
        fx->SetPosition({at.x, at.y, 0.0f});
    }
    std::vector<engine::ParticleEffect*> effects;
    fx->GetComponentsInChildren(effects);
    for (auto* e : effects) e->Play();
    engine::GameObject** slot = &fx;
    // A null field also ends collecting: the tap handlers return early when their effect is gone.
    Invoke(destroyCall, kCoinFxLifetime, [this, slot] {
        if (*slot) world().Destroy(*slot);
        *slot = nullptr;
    });
}

void UIManager::OnWinHomeTapped() {
    // A coin effect of either kind blocks both buttons, so a second tap while coins fly pays
    // nothing.
    const bool showing =
        (goFXCoin && goFXCoin->activeSelf()) || (goFXCoinX2 && goFXCoinX2->activeSelf());
    if (!goFXCoin || showing || isNextTapped) return;
    auto closed = guard_.Wrap([this] {
        ShowCoinFx(goFXCoin, "DestroyFXCoin");
        NextLevel(kWinCoins);
    });
    // With an ad layer the payout waits for the callback; without one it happens right here,
    // before the tap is logged.
    if (ADBridge::instance) {
        ADBridge::instance->ShowInterstitial("popup_win_home_tapped", closed, true);
    } else {
        closed();
    }
    AnalyticsEvent::LogEvent("popup_win_home_tapped");
    isNextTapped = true;
}

void UIManager::OnWinX2Tapped() {
    const bool showing =
        (goFXCoin && goFXCoin->activeSelf()) || (goFXCoinX2 && goFXCoinX2->activeSelf());
    if (!goFXCoinX2 || showing || isNextX2Tapped) return;
    auto completed = guard_.Wrap([this] {
        ShowCoinFx(goFXCoinX2, "DestroyFXCoinX2");
        NextLevel(kWinCoinsVideo);
    });
    // The reward sits only in the callback, so unlike the plain collect there is no payout when
    // there is no ad layer.
    if (ADBridge::instance) ADBridge::instance->ShowRewarded("popup_win_ad_x2", completed);
    AnalyticsEvent::LogEvent("popup_win_ad_x2_tapped");
    isNextX2Tapped = true;
}

void UIManager::NextLevel(int coinReward) {
    SoundManager::Play(kSoundNextLevel);
    // Opened before the first write and held to the end of the method, so that all the rewards and
    // the new level are saved as one group. A write moved above this line would fall outside it.
    StoreTransaction tx;
    UserData::coin += coinReward;
    UserData::piggyGold += coinReward;
    UserData::score += kWinScore;
    UserData::passKey += kWinPassKeys;
    // Credits the level's goal, not a count of tiles actually cleared: a goal of 230 adds 230.
    // Without a board it adds nothing.
    const int cleared = MapController::instance && MapController::instance->goalProcess
                            ? MapController::instance->goalProcess->goalTargetHexa
                            : 0;
    UserData::rewardedUpgradeHexaCount += cleared;
    UserData::IncreaseQuestAmount(EnumQuestType::collectCoin, coinReward);
    UserData::level += 1;
    UserData::spinTicket += kWinSpinTickets;
    // The streak grows with each won level whose reward is collected.
    UserData::winStreakAmount += 1;
    // Copied after the increment, so winning level 4 leaves both values at 5 and the next start
    // plays level 5.
    GameSession::level = UserData::level;
    // The coins are already saved; only the display waits. The counter starts at 1.6 s and the
    // home scene loads at 3 s, when the coin effect also ends.
    Invoke("CountUpCoins", kCountUpDelay, [] {
        if (CoinImage::instance) CoinImage::instance->RefreshWithAnimation();
        SoundManager::Play(kSoundCoinCount);
    });
    Invoke("LoadHome", kHomeDelay, [this] { world().LoadScene(SceneIndex::home); });
}

// ---- loss and revive --------------------------------------------------------------------------

void UIManager::OnLose() {
    SoundManager::Play(kSoundLose);
    isGameEnd = true;
    if (goPopupLose) {
        // From the start of its entrance, also when it is shown again after a revive.
        if (goPopupLose->activeSelf()) goPopupLose->SetActive(false);
        goPopupLose->SetActive(true);
    }
    // Popups write this same flag through onBoardLock, so the lock is applied after the lose popup
    // has been toggled.
    if (MapController::instance) MapController::instance->isLockControl = true;
    // An armed booster must not survive into a revive. CancelSwap also tells the board to leave
    // swap mode, which clearing the flag alone would not do.
    if (isUsingHammer) CancelHammer();
    if (isUsingSwap) CancelSwap();
    LogLevelEvent("level_lose");
}

void UIManager::OnLoseReviveTapped() {
    AnalyticsEvent::LogEvent("popup_lose_ad_revive_tapped");
    if (ADBridge::instance) {
        // The revive happens only in the callback; with no ad layer the tap is logged and nothing
        // else changes.
        ADBridge::instance->ShowRewarded("popup_lose_ad_revive",
                                         guard_.Wrap([this] { ExecuteReviveAction(); }));
    }
}

void UIManager::OnReviveCoinTapped() {
    // The exact price is enough: 100 coins leave 0, while 99 open the not-enough popup and keep
    // the loss in place.
    if (UserData::coin >= kRevivePrice) {
        // Covers the new tray and the charge. The unlocking and the strikes come from a timer,
        // after this transaction has closed.
        StoreTransaction tx;
        ExecuteReviveAction();
        UserData::coin -= kRevivePrice;
        if (CoinImage::instance) CoinImage::instance->Refresh();
        AnalyticsEvent::LogEvent("popup_lose_coin_revive_tapped");
    } else {
        if (goPopupCoinNotEnough) goPopupCoinNotEnough->SetActive(true);
        AnalyticsEvent::LogEvent("popup_lose_coin_revive_completed");
    }
}

void UIManager::ExecuteReviveAction() {
    // The new tray is dealt first because the strikes, 0.6 s later, are chosen from its top
    // colours. Until then the level still counts as ended and the board stays locked.
    if (NextCellSpawner::instance) NextCellSpawner::instance->RespawnNextColumns();
    HidePopup(goPopupLose);
    Invoke("Revive", kReviveDelay, [this] {
        if (MapController::instance) MapController::instance->isLockControl = false;
        isGameEnd = false;
        StrikeForRevive();
    });
}

void UIManager::StrikeForRevive() {
    MapController* mc = MapController::instance;
    if (!mc) return;
    std::vector<int> wanted;
    if (NextCellSpawner* spawner = NextCellSpawner::instance) {
        for (HexaCellColumn* c : spawner->listCols) {
            // The last colour in the list is the top of the stack. Empty stacks are skipped, as
            // back() on an empty vector is undefined.
            if (!c->listCellColors.empty()) wanted.push_back(c->listCellColors.back());
        }
    }
    for (BottomCell* cell : ChooseReviveStrikes(mc->bottomCells, wanted)) mc->DoHammer(cell, false);
}

// Looks for unlocked stacks whose top colour the new tray wants and strikes stacks beside one of
// them, rather than that stack itself. The result depends on the order and number of the shuffles,
// so adding, dropping or moving one changes what a given seed yields.
std::vector<BottomCell*> UIManager::ChooseReviveStrikes(const std::vector<BottomCell*>& cells,
                                                        const std::vector<int>& wanted) {
    std::vector<BottomCell*> unlocked;
    for (BottomCell* c : cells) {
        if (!c->isLocked) unlocked.push_back(c);
    }
    std::vector<BottomCell*> listColorInNeed;
    for (BottomCell* c : unlocked) {
        // HasTiles comes first so that the top colour is asked only of slots that have one.
        if (c->HasTiles() && std::find(wanted.begin(), wanted.end(), c->TopColor()) != wanted.end())
            listColorInNeed.push_back(c);
    }

    std::vector<BottomCell*> struck;
    // Nothing on the board matches the tray: two different unlocked slots are drawn at random,
    // empty ones included, or fewer if there are not two.
    if (listColorInNeed.empty()) {
        Utilities::Shuffle(unlocked);
        for (std::size_t i = 0; i < 2 && i < unlocked.size(); ++i) struck.push_back(unlocked[i]);
        return struck;
    }

    auto neighbours = [](BottomCell* c) {
        std::vector<BottomCell*> list;
        for (BottomCell* n : c->nextToCells) {
            if (HoldsStack(n)) list.push_back(n);
        }
        return list;
    };
    Utilities::Shuffle(listColorInNeed);
    BottomCell* first = listColorInNeed.front();
    std::vector<BottomCell*> around = neighbours(first);
    Utilities::Shuffle(around);
    // A first candidate with no stacks around it ends the choice with no strike, even if another
    // candidate has neighbours.
    if (around.empty()) return struck;
    BottomCell* hit = around.front();
    struck.push_back(hit);

    // Asks whether a wanted stack exists besides the first one and the one just struck. It only
    // selects the branch: the second strike is still sought around the first candidate. In a line
    // with tops 4, 6, 5 and 4 and 5 wanted, the middle is hit and the far end counts as the other
    // candidate, but the first has no second neighbour, so one strike remains.
    const bool otherCandidate = listColorInNeed.size() >= 2 &&
                                std::any_of(listColorInNeed.begin() + 1, listColorInNeed.end(),
                                            [hit](BottomCell* c) { return c != hit; });
    if (otherCandidate) {
        std::vector<BottomCell*> again = neighbours(first);
        Utilities::Shuffle(again);
        auto next =
            std::find_if(again.begin(), again.end(), [hit](BottomCell* c) { return c != hit; });
        if (next != again.end()) struck.push_back(*next);
    } else {
        std::vector<BottomCell*> all = unlocked;
        Utilities::Shuffle(all);
        // The slot shuffled into place 0 is passed over. With two slots, the order hit, other
        // gives a second strike on the other; the order other, hit finds only hit at place 1 and
        // adds none.
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (all[i] != hit) {
                struck.push_back(all[i]);
                break;
            }
        }
    }
    return struck;
}

void UIManager::PopupLoseTryAgainTapped() {
    // A retry costs a life: with none to pay, the player is offered a refill instead.
    if (!HeartImage::CanSpendHeart()) {
        if (HeartImage* hearts = HeartImage::instance; hearts && hearts->goPopupFillHeart)
            hearts->goPopupFillHeart->SetActive(true);
        return;
    }
    // The life and the streak are taken when the ad closes, not at the tap, and are saved together
    // just before the level is loaded again.
    auto closed = guard_.Wrap([this] {
        StoreTransaction tx;
        UserData::winStreakAmount = 0;
        TakeLife();
        AnalyticsEvent::LogEvent("popup_lose_try_again_tapped");
        world().LoadScene(SceneIndex::gameplay);
    });
    if (ADBridge::instance) {
        ADBridge::instance->ShowInterstitial("popup_refill_home_tapped", closed, true);
    } else {
        closed();
    }
}

void UIManager::OnLoseLostItTapped() {
    AnalyticsEvent::LogEvent("popup_lose_home_tapped");
    // A nonzero value means leaving costs only the streak: no life is taken and no confirmation is
    // asked. That single write needs no transaction.
    if (UserData::heartTimeUnlimit != 0) {
        auto closed = guard_.Wrap([this] {
            UserData::winStreakAmount = 0;
            world().LoadScene(SceneIndex::home);
        });
        if (ADBridge::instance) {
            ADBridge::instance->ShowInterstitial("popup_lose_home_tapped", closed, true);
        } else {
            closed();
        }
        return;
    }
    if (goPopupYouSure) goPopupYouSure->SetActive(true);
}

void UIManager::OnSettingHomeTapped() {
    AnalyticsEvent::LogEvent("popup_setting_home_tapped");
    // Skips the question and runs the confirmed exit directly.
    if (UserData::heartTimeUnlimit != 0) {
        OnSettingSureHomeTapped();
        return;
    }
    if (goPopupYouSure) goPopupYouSure->SetActive(true);
}

void UIManager::OnSettingSureHomeTapped() {
    // The exit shared by the confirmed and the unasked path; as with a retry, the cost is charged
    // only once the callback runs.
    auto closed = guard_.Wrap([this] {
        StoreTransaction tx;
        UserData::winStreakAmount = 0;
        TakeLife();
        world().LoadScene(SceneIndex::home);
    });
    if (ADBridge::instance) {
        ADBridge::instance->ShowInterstitial("popup_setting_home_tapped", closed, true);
    } else {
        closed();
    }
}

// ---- boosters ---------------------------------------------------------------------------------

void UIManager::StopBoosterAnimation() {
    engine::GameObject* hint = boosterAnimationSequencer;
    if (!hint) return;
    // The tween goes first: one still running would overwrite the scale set below. Full size is
    // restored so that the hint is not left shrunken when it is next shown.
    world().tweens().KillTarget(hint);
    hint->SetLocalScale(1.0f);
    hint->SetActive(false);
}

void UIManager::PlayBoosterAnimation(const char* hint) {
    StopBoosterAnimation();
    engine::GameObject* sequencer = boosterAnimationSequencer;
    if (!sequencer) return;
    // The hide timer of an earlier notice would otherwise keep running under this hint.
    CancelInvoke("HideBoosterNotice");
    // A notice hides the cancel button, so an armed booster has to bring it back.
    if (goBoosterHintCancel) goBoosterHintCancel->SetActive(true);
    if (textBoosterHint) textBoosterHint->text = hint;
    sequencer->SetActive(true);
    sequencer->SetLocalScale(0.0f);
    engine::DOScale(sequencer, 1.0f, kHintPopDuration).SetEase(engine::Ease::OutBack);
}

// One booster at a time: each was priced at its own tap against the same coins, and an armed
// one is paid only if used, so starting another disarms it for free.
void UIManager::OnBoosterHammer() {
    // Must come before the new hint is played, because cancelling stops the shared hint object and
    // would hide it again.
    if (isUsingSwap) CancelSwap();
    PlayBoosterAnimation("Tap a stack to smash it");
    isUsingHammer = true;
}

void UIManager::OnBoosterSwap() {
    if (isUsingHammer) CancelHammer();
    PlayBoosterAnimation("Drag a stack onto another slot");
    isUsingSwap = true;
    // Swap mode also has to reach the board, which then lets placed stacks be moved; the hammer
    // needs only its flag.
    if (MapController::instance) MapController::instance->DoSwap(true);
}

void UIManager::OnBoosterShuffle() {
    // A shuffle takes effect at once and is never armed. The transaction stays open through the
    // Emit below, so what listeners save during it joins the same group.
    StoreTransaction tx;
    if (isUsingHammer) CancelHammer();
    if (isUsingSwap) CancelSwap();
    if (NextCellSpawner::instance) NextCellSpawner::instance->RespawnNextColumns();
    UserData::IncreaseQuestAmount(EnumQuestType::useShuffle, 1);
    world().events().Emit(EventNameConst::useCompletedBoosterShuffle);
}

void UIManager::CancelHammer() {
    isUsingHammer = false;
    StopBoosterAnimation();
}

void UIManager::CancelSwap() {
    isUsingSwap = false;
    StopBoosterAnimation();
    if (MapController::instance) MapController::instance->DoSwap(false);
}

void UIManager::ResetSwapUI() {
    // Leaves isUsingSwap set: this fixes the stacks and hides the hint, and the mode itself lasts
    // until CancelSwap or a caller clears the flag.
    StopBoosterAnimation();
    if (MapController::instance) MapController::instance->DoSwap(false);
}

void UIManager::OnBoosterHintCancelTapped() {
    if (isUsingHammer) CancelHammer();
    if (isUsingSwap) CancelSwap();
}

void UIManager::ShowBoosterNotice(const char* text) {
    engine::GameObject* hint = boosterAnimationSequencer;
    // An armed booster keeps the hint; the notice is dropped, not queued.
    if (!hint || isUsingHammer || isUsingSwap) return;
    world().tweens().KillTarget(hint);
    if (textBoosterHint) textBoosterHint->text = text;
    if (goBoosterHintCancel) goBoosterHintCancel->SetActive(false);
    hint->SetActive(true);
    hint->SetLocalScale(0.0f);
    engine::DOScale(hint, 1.0f, kHintPopDuration).SetEase(engine::Ease::OutBack);
    // The 1.8 s are counted from here and include the 0.25 s pop.
    Invoke("HideBoosterNotice", kNoticeHold, [this] {
        // A booster armed meanwhile owns the hint now.
        if (isUsingHammer || isUsingSwap) return;
        StopBoosterAnimation();
    });
}

void UIManager::LogEvent(const std::string& eventName) {
    AnalyticsEvent::LogEvent("gameplay_" + eventName);
}

}  // namespace tessel
