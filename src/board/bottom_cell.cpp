/*
 * Runs one board slot: its looks, its scores, the sort steps it starts and the slot queued behind
 * it. Matching, scoring and the choice of a step are left to the rules core, which works on a
 * small local copy where index 0 is the slot itself; the copy's cell list leads back to the live
 * slots. A sort step sends one run from a sender to a receiver, then gives both a step of their
 * own, so a chain grows through nested completions. Step counters stay raised until that chain has
 * settled; then queued slots are released and the board is asked whether sorting is done.
 */
#include "board/bottom_cell.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "board/board_rules.h"
#include "board/board_snapshot.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/next_cell_spawner.h"
#include "engine/tweens.h"
#include "engine/world.h"

namespace tessel {
namespace {

constexpr float kLookDuration = 0.2f;
constexpr float kHighlightHeight = 0.35f;
constexpr float kHighlightScale = 1.05f;
constexpr float kRingPopFrom = 0.8f;

// Without a board controller the flag reads false, so the rankings use their rules for a board
// with room.
bool FreeSlotFlag() {
    return MapController::instance && MapController::instance->hasLess3EmptyBottomCell;
}

rules::Scores ScoresFromFields(const BottomCell* c) {
    rules::Scores s;
    s.same = c->sameScore;
    s.matched = c->matchedScore;
    s.detach = c->detachScore;
    s.clear = c->clearScore;
    s.typeAmount = c->colorTypeAmount;
    // The set-down time belongs to the stack, not the slot, which is why WriteScores has nothing
    // to store for it. A slot without a stack ranks with 0.
    s.startTime = c->hexaCellColumn ? c->hexaCellColumn->startTime : 0.0f;
    return s;
}

void WriteScores(BottomCell* c, const rules::Scores& s) {
    c->sameScore = s.same;
    c->matchedScore = s.matched;
    c->detachScore = s.detach;
    c->clearScore = s.clear;
    c->colorTypeAmount = s.typeAmount;
}

// The rankings read the scores as they stand in the slots' fields.
std::vector<rules::Member> MembersOf(const std::vector<BottomCell*>& list) {
    std::vector<rules::Member> members(list.size());
    // The id is the position in `list`. Ranking reorders the members, and the id is what leads
    // back to the slot afterwards.
    for (std::size_t i = 0; i < list.size(); ++i)
        members[i] = {static_cast<int>(i), ScoresFromFields(list[i])};
    return members;
}

}  // namespace

void BottomCell::Awake() {
    if (MapController::instance) MapController::instance->bottomCells.push_back(this);
}

// The board holds plain pointers, so a slot has to leave the list when it goes. Erasing a slot
// that was not listed changes nothing.
void BottomCell::OnDestroy() {
    if (auto* mc = MapController::instance) {
        auto& cells = mc->bottomCells;
        cells.erase(std::remove(cells.begin(), cells.end(), this), cells.end());
    }
}

void BottomCell::OnMouseDown() {
    if (onSlotPressed) onSlotPressed(*this);
}

// ---- looks ------------------------------------------------------------------------------------

void BottomCell::SetPlateMaterial(const engine::MaterialPtr& material) {
    // A missing renderer or material leaves the plate as it was.
    if (!meshRenderer || !material) return;
    meshRenderer->material = material;
    meshRenderer->materials = {material};
}

void BottomCell::ShowNormalLook() {
    // Lowered ahead of the early return, so the next highlight plays even when there is no cell
    // view.
    highlighted_ = false;
    if (auto* spawner = NextCellSpawner::instance) SetPlateMaterial(spawner->matBottomCell);
    if (goTargetRing) {
        world().tweens().KillTarget(goTargetRing);
        goTargetRing->SetActive(false);
    }
    if (!cellView) return;
    auto& tweens = world().tweens();
    // A highlight may still be lifting the plate; its tweens would pull against the two started
    // here. The new ones begin wherever the plate stands at that moment.
    tweens.KillTarget(cellView);
    engine::DOLocalMoveY(cellView, 0.0f, kLookDuration).SetEase(engine::Ease::Linear);
    engine::DOScale(cellView, 1.0f, kLookDuration).SetEase(engine::Ease::Linear);
}

void BottomCell::ShowHighlightedLook() {
    // Asked for every frame while a stack hovers; restarting would only delay the same end state.
    if (highlighted_) return;
    highlighted_ = true;
    if (auto* spawner = NextCellSpawner::instance) SetPlateMaterial(spawner->matBottomCellSelected);
    if (goTargetRing) {
        goTargetRing->SetActive(true);
        // The ring starts again from 0.8 on each new highlight, and OutBack carries it slightly
        // past full size before it settles.
        goTargetRing->SetLocalScale(kRingPopFrom);
        engine::DOScale(goTargetRing, 1.0f, kLookDuration).SetEase(engine::Ease::OutBack);
    }
    if (!cellView) return;
    world().tweens().KillTarget(cellView);
    engine::DOLocalMoveY(cellView, kHighlightHeight, kLookDuration).SetEase(engine::Ease::OutBack);
    engine::DOScale(cellView, kHighlightScale, kLookDuration).SetEase(engine::Ease::Linear);
}

// Changes the plate alone: the highlight flag, the ring and any running tween stay as they are.
void BottomCell::ShowLockedLook() {
    if (auto* spawner = NextCellSpawner::instance) SetPlateMaterial(spawner->matBottomCellLocked);
}

void BottomCell::UpdateLockView(bool dataLocked) {
    isLocked = dataLocked;
    if (goLockView) goLockView->SetActive(dataLocked);
    UpdateChainLockView(dataLocked);
}

// Sets the flag and the plate but does not touch `goLockView`; UpdateLockView switches that
// picture and then comes through here.
void BottomCell::UpdateChainLockView(bool dataLocked) {
    isLocked = dataLocked;
    if (dataLocked) {
        ShowLockedLook();
    } else if (auto* spawner = NextCellSpawner::instance) {
        SetPlateMaterial(spawner->matBottomCell);
    }
}

void BottomCell::UpdateGiftLockView(bool dataLocked) {
    UpdateChainLockView(dataLocked);
}

// Frees the slot at once, although the stack object itself lives on until the end of the frame.
// The detach, clear and colour-run scores, the queue link and the step counter are kept on purpose
// of use: SortStep calls this on an emptied sender in the middle of a step, and ContinueChain
// still needs the link and the counter.
void BottomCell::ResetValue() {
    matchedScore = 0;
    sameScore = 0;
    isLocked = false;
    isSorting = false;
    isHammerCell = false;
    isCompleteSorting = false;
    isAnimationSorting = false;
    if (hexaCellColumn) world().Destroy(hexaCellColumn->gameObject());
    hexaCellColumn = nullptr;
}

// ---- board terms ------------------------------------------------------------------------------

bool BottomCell::IsFree() const {
    // A stack object without tiles still occupies the slot, so IsFree and HasTiles can both be
    // false.
    return !hexaCellColumn && !isLocked;
}

bool BottomCell::HasTiles() const {
    return hexaCellColumn && !hexaCellColumn->listCellColors.empty();
}

int BottomCell::TopColor() const {
    return HasTiles() ? hexaCellColumn->listCellColors.back() : -1;
}

// ---- scores -----------------------------------------------------------------------------------

std::optional<std::vector<BottomCell*>> BottomCell::GetMatchedCells() const {
    if (!hexaCellColumn) return std::nullopt;
    BottomCell* self = const_cast<BottomCell*>(this);
    const LocalBoard local = LocalBoardAround(self, FreeSlotFlag());
    std::array<int, rules::kMaxNeighbours> matched{};
    // `matched` receives indices into the local copy, in neighbour order; just the first `n`
    // entries are filled.
    const int n = rules::MatchedNeighbours(local.state, 0, matched);
    std::vector<BottomCell*> out;
    for (int i = 0; i < n; ++i) out.push_back(local.cells[static_cast<std::size_t>(matched[i])]);
    return out;
}

// Counts runs, not distinct colours: 0,0,1,0 gives 3. The field `colorTypeAmount` holds the same
// count times 100.
int BottomCell::GetCountColorTypes() const {
    return hexaCellColumn ? rules::CountRuns(hexaCellColumn->listCellColors) : 0;
}

void BottomCell::UpdateMatchedScore() {
    if (!hexaCellColumn) {
        // The other three scores keep their last values here, so they may describe a stack that is
        // gone.
        sameScore = 0;
        matchedScore = 0;
        return;
    }
    const LocalBoard local = LocalBoardAround(this, FreeSlotFlag());
    WriteScores(this, rules::ScoresOf(local.state, 0));
}

// ---- rankings ---------------------------------------------------------------------------------

std::vector<BottomCell*> BottomCell::SortListJumpPriority(
    const std::vector<BottomCell*>& matchedColumns) const {
    return SortListJumpPriority(matchedColumns, FreeSlotFlag());
}

BottomCell* BottomCell::GetSendColumnPriority(
    const std::vector<BottomCell*>& matchedColumns) const {
    return GetSendColumnPriority(matchedColumns, FreeSlotFlag());
}

std::vector<BottomCell*> BottomCell::SortListJumpPriority(
    const std::vector<BottomCell*>& matchedColumns, bool hasLess3EmptyBottomCell) {
    std::vector<rules::Member> members = MembersOf(matchedColumns);
    rules::RankReceivers(members.data(), static_cast<int>(members.size()), hasLess3EmptyBottomCell);
    std::vector<BottomCell*> list;
    for (const rules::Member& m : members)
        list.push_back(matchedColumns[static_cast<std::size_t>(m.id)]);
    return list;
}

BottomCell* BottomCell::GetSendColumnPriority(const std::vector<BottomCell*>& matchedColumns,
                                              bool hasLess3EmptyBottomCell) {
    // The ranking's first member is read below, so an empty list has to leave here.
    if (matchedColumns.empty()) return nullptr;
    std::vector<rules::Member> members = MembersOf(matchedColumns);
    rules::RankSenders(members.data(), static_cast<int>(members.size()), hasLess3EmptyBottomCell);
    return matchedColumns[static_cast<std::size_t>(members.front().id)];
}

// ---- sort step and chains ---------------------------------------------------------------------
//
// A queued slot is released through CheckJumpNeighbor of its host. The chain end does that for
// the receiver and the sender of each step, which leaves two hosts whose queue nobody would
// release: the initiator of a chain that was neither receiver nor sender, and a slot whose own
// step found nothing to do or gave up. Their queued slots would keep `isSorting` raised and hold
// off the clearing scan and the loss check. So a step that is not itself part of an enclosing
// chain (`ownsQueue`) releases its initiator's queue when it ends, provided no other running step
// still involves the slot (`activeSteps_`); that step's own end then does it.

bool BottomCell::UpdateHexaSort(Completion completion) {
    // A step started from outside any chain owns its queue; the nested steps of ContinueChain pass
    // false.
    return SortStep(std::move(completion), true);
}

bool BottomCell::NothingToDo(const Completion& completion, bool ownsQueue) {
    // The flag drops before the completion runs, because inside a chain that completion goes
    // straight on to the next step or to the chain's end.
    isSorting = false;
    if (completion) completion();
    if (ownsQueue) ReleaseOwnQueue();
    return false;
}

void BottomCell::ReleaseOwnQueue() {
    // With no queued slot this does nothing at all, so it does not ask the board for CheckSortDone
    // either.
    if (nextCellTaskSort && activeSteps_ == 0) CheckJumpNeighbor(this);
}

bool BottomCell::SortStep(Completion completion, bool ownsQueue) {
    // A stack that is being dragged or is on its way takes no part as initiator; the completion
    // still runs, so an enclosing chain is not left hanging.
    if (!hexaCellColumn || hexaCellColumn->isMoving) return NothingToDo(completion, ownsQueue);

    const LocalBoard local = LocalBoardAround(this, FreeSlotFlag());
    const rules::StepPlan plan = rules::PlanSortStep(local.state, 0);
    // The members' scores stay readable on the slots, as the ranking saw them.
    for (int i = 0; i < plan.memberCount; ++i) {
        const rules::Member& m = plan.members[static_cast<std::size_t>(i)];
        WriteScores(local.cells[static_cast<std::size_t>(m.id)], m.s);
    }
    if (plan.kind == rules::StepPlan::Kind::Nothing) return NothingToDo(completion, ownsQueue);
    BottomCell* receiver = local.cells[static_cast<std::size_t>(plan.receiver)];
    BottomCell* sender = local.cells[static_cast<std::size_t>(plan.sender)];

    if (plan.kind == rules::StepPlan::Kind::GiveUp) {
        // Nothing moves here either, but the caller gets true, unlike in NothingToDo.
        isSorting = false;
        if (completion) completion();
        if (ownsQueue) ReleaseOwnQueue();
        return true;
    }

    HexaCellColumn* from = sender->hexaCellColumn;
    std::vector<HexaCell*> run = from->GetLastHexaCells(true);
    // The emptied stack object goes at the end of the frame; its tiles are re-parented first.
    if (from->listHexaCells.empty()) sender->ResetValue();

    // Calls the board had scheduled are dropped while tiles are in flight; the end of the chain
    // asks again through CheckSortDone.
    if (auto* mc = MapController::instance) mc->CancelAllInvokeTasks();

    // Raised after the ResetValue above, which would otherwise wipe the sender's flags when its
    // last run has left.
    isSorting = true;
    receiver->isSorting = true;
    sender->isSorting = true;
    sender->isAnimationSorting = true;
    receiver->isAnimationSorting = true;
    // Each slot counts once per step, even when the initiator is also the receiver or the sender.
    // ContinueChain lowers the counters under the same conditions, so the two places must change
    // together.
    ++activeSteps_;
    if (receiver != this) ++receiver->activeSteps_;
    if (sender != this) ++sender->activeSteps_;

    glm::vec3 from3 = sender->gameObject()->position();
    glm::vec3 to3 = receiver->gameObject()->position();
    BottomCell* self = this;
    // The callback keeps raw slot pointers, so all three slots have to outlive the jump.
    receiver->hexaCellColumn->SetLastHexaCells(
        from3, to3, std::move(run),
        [self, receiver, sender, completion = std::move(completion), ownsQueue] {
            self->ContinueChain(receiver, sender, completion, ownsQueue);
        });
    return true;
}

// Runs when the tiles have landed. The receiver's step goes first, and the sender's starts from
// its completion, so the innermost block runs after both sub-chains have ended.
void BottomCell::ContinueChain(BottomCell* receiver, BottomCell* sender, Completion completion,
                               bool ownsQueue) {
    // Lowered first, since CheckJumpNeighbor passes over a queued slot whose tiles are still in
    // flight.
    sender->isAnimationSorting = false;
    receiver->isAnimationSorting = false;
    BottomCell* self = this;
    receiver->SortStep(
        [self, receiver, sender, completion, ownsQueue] {
            sender->SortStep(
                [self, receiver, sender, completion, ownsQueue] {
                    self->isSorting = false;
                    receiver->isSorting = false;
                    sender->isSorting = false;
                    // The counters go down before any queue is released, because ReleaseOwnQueue
                    // acts at zero only.
                    --self->activeSteps_;
                    if (receiver != self) --receiver->activeSteps_;
                    if (sender != self) --sender->activeSteps_;
                    if (completion) completion();
                    self->CheckJumpNeighbor(sender);
                    self->CheckJumpNeighbor(receiver);
                    // When the initiator is the receiver or the sender, one of the two calls above
                    // has already released its queue.
                    if (ownsQueue && self != receiver && self != sender) self->ReleaseOwnQueue();
                },
                false);
        },
        false);
}

void BottomCell::CheckJumpNeighbor(BottomCell* cell) {
    if (BottomCell* queued = cell->nextCellTaskSort) {
        // Cleared before the queued step runs, so a release can never come back to this link.
        cell->nextCellTaskSort = nullptr;
        // A slot in flight loses its place in the queue without a step: it is receiver or sender
        // of a running one, and ContinueChain gives it its own step on landing.
        if (!queued->isAnimationSorting) queued->UpdateHexaSort(nullptr);
    }
    if (auto* mc = MapController::instance) mc->CheckSortDone();
}

// Unlike ReleaseOwnQueue, this ignores running steps and asks for CheckSortDone even with an empty
// queue.
void BottomCell::ClearCacheTask() {
    CheckJumpNeighbor(this);
}

// ---- obstacles --------------------------------------------------------------------------------

void BottomCell::ReduceGiftStepToNeighbours() {
    const LocalBoard local = LocalBoardAround(this, FreeSlotFlag());
    for (int n : rules::GiftNeighbours(local.state, 0))
        local.cells[static_cast<std::size_t>(n)]->CheckGiftLock();
}

void BottomCell::CheckGiftLock() {
    // The hook decides what a step costs the gift; slots without a gift are passed over.
    if (giftHexa && onCheckGiftLock) onCheckGiftLock(*this);
}

// ---- neighbours -------------------------------------------------------------------------------

void ComputeNeighbours(const std::vector<BottomCell*>& cells) {
    // Keyed by (col, row). If two slots share a place, emplace keeps the first: the second still
    // gets neighbours but appears in nobody's list.
    std::map<std::pair<int, int>, BottomCell*> byPlace;
    for (BottomCell* c : cells) byPlace.emplace(std::make_pair(c->col, c->row), c);
    for (BottomCell* c : cells) {
        // Emptied first, so the lists can be computed again without doubling.
        c->nextToCells.clear();
        for (const auto& place : rules::NeighbourPlaces(c->col, c->row)) {
            auto it = byPlace.find(place);
            if (it != byPlace.end() && it->second != c) c->nextToCells.push_back(it->second);
        }
    }
}

}  // namespace tessel
