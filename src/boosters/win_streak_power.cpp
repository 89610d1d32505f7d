/*
 * Places the win-streak power-up on the board, picks its skin by the streak and opens the
 * free-booster popup on a tap. The spawner makes one check shortly after Start and instantiates
 * the template if a streak and some allowance exist. From then on the power-up listens for the win
 * and for completed boosters, and shrinks to nothing when its use is over.
 */
#include "boosters/win_streak_power.h"

#include "board/map_controller.h"
#include "data/event_name_const.h"
#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/world.h"

namespace tessel {

void SkeletonAnimation::SetSkin(const std::string& skin) {
    // The name is kept even when the skin has no colour or no renderer is set; the drawn colour
    // then stays as it was.
    initialSkinName = skin;
    auto it = skinColors.find(skin);
    if (renderer && it != skinColors.end()) renderer->color = it->second;
}

std::string WinStreakPower::SkinFor(int streak) {
    if (streak >= 3) return "skin3";
    if (streak == 2) return "skin2";
    return "skin1";
}

void WinStreakPower::Awake() {
    auto& events = world().events();
    winToken_ = events.Listen(EventNameConst::levelWin, [this] { OnWin(); });
    // BoosterButton lowers the allowance on these same events, so CheckAmount sees the last one
    // spent only if the button's listener has run before it.
    hammerToken_ =
        events.Listen(EventNameConst::useCompletedBoosterHammer, [this] { CheckAmount(); });
    swapToken_ = events.Listen(EventNameConst::useCompletedBoosterSwap, [this] { CheckAmount(); });
    shuffleToken_ =
        events.Listen(EventNameConst::useCompletedBoosterShuffle, [this] { CheckAmount(); });
    listening_ = true;
    engine::Operations::Register("WinStreakPower.OnTapped", this,
                                 [this](const engine::OperationArgs&) {
                                     OnTapped();
                                     return std::string();
                                 });
    UpdateView();
}

void WinStreakPower::StopListening() {
    // OnDisable and OnDestroy both come here; the flag makes the second call do nothing.
    if (!listening_) return;
    auto& events = world().events();
    events.StopListening(EventNameConst::levelWin, winToken_);
    events.StopListening(EventNameConst::useCompletedBoosterHammer, hammerToken_);
    events.StopListening(EventNameConst::useCompletedBoosterSwap, swapToken_);
    events.StopListening(EventNameConst::useCompletedBoosterShuffle, shuffleToken_);
    listening_ = false;
}

void WinStreakPower::OnDisable() {
    StopListening();
}

void WinStreakPower::OnDestroy() {
    StopListening();
    engine::Operations::Unregister(this);
}

void WinStreakPower::UpdateView() {
    if (skeletonAnimation) skeletonAnimation->SetSkin(SkinFor(UserData::winStreakAmount));
}

bool WinStreakPower::HasNoBooster() const {
    MapController* mc = MapController::instance;
    // No map counts as nothing to offer, so a tap is ignored and CheckAmount shrinks the power-up.
    if (!mc) return true;
    return mc->hammerWinAmount <= 0 && mc->swapWinAmount <= 0 && mc->shuffleWinAmount <= 0;
}

void WinStreakPower::Shrink() {
    // Replaces a shrink already under way, as when a win follows the last free booster. The object
    // is scaled to 0, not destroyed.
    world().tweens().KillTarget(gameObject());
    engine::DOScale(gameObject(), 0.0f, kShrinkDuration).SetEase(engine::Ease::Linear);
}

void WinStreakPower::CheckAmount() {
    if (HasNoBooster()) Shrink();
}

void WinStreakPower::OnWin() {
    Shrink();
}

void WinStreakPower::Hide() {
    Shrink();
}

void WinStreakPower::OnMouseDown() {
    OnTapped();
}

void WinStreakPower::OnTapped() {
    MapController* mc = MapController::instance;
    // The popup holds this lock while it is open, so a tap cannot open it a second time.
    if (!mc || mc->isLockControl || HasNoBooster()) return;
    if (mc->goPopupWinStreakBooster) mc->goPopupWinStreakBooster->SetActive(true);
}

void WinStreakPowerSpawner::Start() {
    Invoke("CheckWinStreak", kCheckDelay, [this] { CheckWinStreak(); });
}

void WinStreakPowerSpawner::CheckWinStreak() {
    // One power-up per spawner: once it is set, another call does nothing.
    if (spawned || UserData::winStreakAmount < 1) return;
    MapController* mc = MapController::instance;
    // The same test as HasNoBooster, repeated here because no power-up exists yet to ask.
    if (!mc || (mc->hammerWinAmount <= 0 && mc->swapWinAmount <= 0 && mc->shuffleWinAmount <= 0))
        return;
    // An unknown template name leaves the board without a power-up.
    if (!world().HasTemplate(powerTemplate)) return;
    engine::GameObject* object = nullptr;
    {
        engine::World::Construction scope(world());
        object = world().Instantiate(powerTemplate, nullptr);
        if (object) object->SetPosition(position);
    }
    if (object) spawned = object->GetComponent<WinStreakPower>();
}

}  // namespace tessel
