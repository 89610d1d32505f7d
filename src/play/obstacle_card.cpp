/*
 * Runs the hint card as a small state machine stepped by the frame update. Start arms the wait,
 * Update then collects the kinds on the board whose flag is not yet stored, and ShowNext takes
 * them off the queue one at a time, with Hiding leading back to ShowNext until the queue is empty.
 * A single elapsed_ serves all the phases, so a change to Waiting, Showing or Hiding must also
 * reset it to zero.
 */
#include "play/obstacle_card.h"

#include <algorithm>
#include <cmath>

#include "board/bottom_cell.h"
#include "board/gift_hexa.h"
#include "board/level_data.h"
#include "board/lock_cell.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "boosters/win_streak_power.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"

namespace tessel {
namespace {

// These names end up in the stored keys, so renaming one makes WasExplained miss the old flag and
// the card show again.
const char* KindName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::AdSlot:
            return "AdSlot";
        case ObstacleKind::ChainLock:
            return "ChainLock";
        case ObstacleKind::Gift:
            return "Gift";
        case ObstacleKind::WinStreak:
            return "WinStreak";
    }
    return "";
}

}  // namespace

std::string ObstacleCard::StoredKey(ObstacleKind kind) {
    return std::string("keynameObstacleExplained") + KindName(kind);
}

bool ObstacleCard::WasExplained(ObstacleKind kind) {
    return Store().GetInt(StoredKey(kind), 0) == 1;
}

const char* ObstacleCard::Line(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::AdSlot:
            return "Locked slot: watch a video to open it";
        case ObstacleKind::ChainLock:
            return "Chain lock: clear the tiles it shows to open it";
        case ObstacleKind::Gift:
            return "Gift: clear stacks beside it to open it";
        case ObstacleKind::WinStreak:
            return "Win streak star: tap it for a free booster";
    }
    return "";
}

// Reports each kind once however many there are on the board, in a fixed order that the queue
// keeps. Without a MapController, ad slots are left out.
std::vector<ObstacleKind> ObstacleCard::KindsOnBoard() const {
    std::vector<ObstacleKind> kinds;
    bool adSlot = false;
    if (MapController* mc = MapController::instance) {
        for (const BottomCell* c : mc->bottomCells) {
            if (c->isLocked && c->cellState == EnumStateOfBottomCell::RV) adSlot = true;
        }
    }
    if (adSlot) kinds.push_back(ObstacleKind::AdSlot);
    if (!world().FindObjectsOfType<LockCell>().empty()) kinds.push_back(ObstacleKind::ChainLock);
    if (!world().FindObjectsOfType<GiftHexa>().empty()) kinds.push_back(ObstacleKind::Gift);
    if (!world().FindObjectsOfType<WinStreakPower>().empty())
        kinds.push_back(ObstacleKind::WinStreak);
    return kinds;
}

void ObstacleCard::Start() {
    if (card) card->SetActive(false);
    // A generator whose level has not started leaves the phase at Idle, where UpdateWanted is
    // false. With no generator at all the wait begins anyway.
    if (MapGenerator::instance && !MapGenerator::instance->levelStarted) return;
    phase_ = Phase::Waiting;
    elapsed_ = 0.0f;
}

void ObstacleCard::Update() {
    if (phase_ == Phase::Idle) return;
    elapsed_ += world().time().unscaledDeltaTime;
    switch (phase_) {
        case Phase::Waiting:
            if (elapsed_ < kShowDelay) return;
            queue_.clear();
            for (ObstacleKind kind : KindsOnBoard()) {
                if (!WasExplained(kind)) queue_.push_back(kind);
            }
            ShowNext();
            return;
        case Phase::Showing: {
            // Pops in with a little overshoot, like the game's popups.
            const float t = std::min(elapsed_ / kPop, 1.0f);
            const float pop = 1.0f + 0.12f * std::sin(t * 3.14159265f);
            if (card) card->SetLocalScale(t < 1.0f ? t * pop : 1.0f);
            // The hold counts from the card's appearance and includes the pop, so the card is up
            // for 5 seconds before it shrinks, not 5.25.
            if (elapsed_ >= kHold) {
                phase_ = Phase::Hiding;
                elapsed_ = 0.0f;
            }
            return;
        }
        case Phase::Hiding:
            // Shrinks linearly: 0.1 s into the 0.25 s hide the scale is 1 - 0.4 = 0.6. The max
            // keeps a long frame from giving a negative scale.
            if (card) card->SetLocalScale(std::max(0.0f, 1.0f - elapsed_ / kPop));
            if (elapsed_ < kPop) return;
            if (card) card->SetActive(false);
            ShowNext();
            return;
        case Phase::Idle:
            return;
    }
}

void ObstacleCard::ShowNext() {
    // Idle is set first so that both early exits end the run. Without a card the kind's flag is
    // not stored either.
    phase_ = Phase::Idle;
    if (queue_.empty() || !card) return;
    const ObstacleKind kind = queue_.front();
    queue_.erase(queue_.begin());
    // Shown is explained: the flag is stored as the card appears.
    Store().SetInt(StoredKey(kind), 1);
    if (textLine) textLine->text = Line(kind);
    card->SetActive(true);
    card->SetLocalScale(0.0f);
    phase_ = Phase::Showing;
    elapsed_ = 0.0f;
}

void ObstacleCard::OnCardTapped() {
    // A tap during Hiding is ignored; otherwise it would restart the shrink.
    if (phase_ != Phase::Showing) return;
    phase_ = Phase::Hiding;
    elapsed_ = 0.0f;
}

}  // namespace tessel
