#include "board/bottom_cell.h"

#include <algorithm>
#include <map>
#include <utility>

#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "supply/next_cell_spawner.h"

namespace tessel {
namespace {

constexpr float kLookDuration = 0.2f;
constexpr float kHighlightHeight = 0.35f;
constexpr float kHighlightScale = 1.05f;

bool FreeSlotFlag() {
    return MapController::instance && MapController::instance->hasLess3EmptyBottomCell;
}

float StartTimeOf(const BottomCell* cell) {
    return cell->hexaCellColumn ? cell->hexaCellColumn->startTime : 0.0f;
}

// A ranking key: the value of a member and whether larger values come first.
struct Key {
    int (*value)(const BottomCell*);
    bool descending;
};

int SameScore(const BottomCell* c) {
    return c->sameScore;
}
int DetachScore(const BottomCell* c) {
    return c->detachScore;
}
int MatchedScore(const BottomCell* c) {
    return c->matchedScore;
}
int ClearScore(const BottomCell* c) {
    return c->clearScore;
}
int ColorTypeAmount(const BottomCell* c) {
    return c->colorTypeAmount;
}

enum class TimeOrder { None, EarliestFirst, LatestFirst };

// Stable, so members equal on every key keep their order in the list.
void RankStable(std::vector<BottomCell*>& list, std::initializer_list<Key> keys, TimeOrder time) {
    std::vector<Key> k(keys);
    std::stable_sort(list.begin(), list.end(),
                     [&k, time](const BottomCell* a, const BottomCell* b) {
                         for (const Key& key : k) {
                             int va = key.value(a);
                             int vb = key.value(b);
                             if (va != vb) return key.descending ? va > vb : va < vb;
                         }
                         if (time != TimeOrder::None) {
                             float ta = StartTimeOf(a);
                             float tb = StartTimeOf(b);
                             if (ta != tb)
                                 return time == TimeOrder::EarliestFirst ? ta < tb : ta > tb;
                         }
                         return false;
                     });
}

}  // namespace

void BottomCell::Awake() {
    if (MapController::instance) MapController::instance->bottomCells.push_back(this);
}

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
    if (!meshRenderer || !material) return;
    meshRenderer->material = material;
    meshRenderer->materials = {material};
}

void BottomCell::ShowNormalLook() {
    highlighted_ = false;
    if (auto* spawner = NextCellSpawner::instance) SetPlateMaterial(spawner->matBottomCell);
    if (!cellView) return;
    auto& tweens = world().tweens();
    tweens.KillTarget(cellView);
    engine::DOLocalMoveY(cellView, 0.0f, kLookDuration).SetEase(engine::Ease::Linear);
    engine::DOScale(cellView, 1.0f, kLookDuration).SetEase(engine::Ease::Linear);
}

void BottomCell::ShowHighlightedLook() {
    // Asked for every frame while a stack hovers; restarting would only delay the same end state.
    if (highlighted_) return;
    highlighted_ = true;
    if (auto* spawner = NextCellSpawner::instance) SetPlateMaterial(spawner->matBottomCellSelected);
    if (!cellView) return;
    world().tweens().KillTarget(cellView);
    engine::DOLocalMoveY(cellView, kHighlightHeight, kLookDuration).SetEase(engine::Ease::OutBack);
    engine::DOScale(cellView, kHighlightScale, kLookDuration).SetEase(engine::Ease::Linear);
}

void BottomCell::ShowLockedLook() {
    if (auto* spawner = NextCellSpawner::instance) SetPlateMaterial(spawner->matBottomCellLocked);
}

void BottomCell::UpdateLockView(bool dataLocked) {
    isLocked = dataLocked;
    if (goLockView) goLockView->SetActive(dataLocked);
    UpdateChainLockView(dataLocked);
}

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
    std::vector<BottomCell*> matched;
    const int top = TopColor();
    if (top < 0) return matched;
    for (BottomCell* n : nextToCells) {
        if (!n->HasTiles() || n->hexaCellColumn->isMoving || n->isCompleteSorting) continue;
        if (n->TopColor() == top) matched.push_back(n);
    }
    return matched;
}

int BottomCell::GetCountColorTypes() const {
    if (!hexaCellColumn) return 0;
    const auto& colors = hexaCellColumn->listCellColors;
    int runs = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (i == 0 || colors[i] != colors[i - 1]) ++runs;
    }
    return runs;
}

void BottomCell::UpdateMatchedScore() {
    if (!hexaCellColumn) {
        sameScore = 0;
        matchedScore = 0;
        return;
    }
    const auto& colors = hexaCellColumn->listCellColors;
    auto holds = [&colors](int c) {
        return std::find(colors.begin(), colors.end(), c) != colors.end();
    };

    auto matched = GetMatchedCells();
    sameScore = static_cast<int>(matched->size());
    colorTypeAmount = 100 * GetCountColorTypes();

    // Neighbours' top colours found anywhere in this stack, each colour once; neighbours that
    // move or clear count here as well.
    matchedScore = 0;
    std::vector<int> counted;
    for (const BottomCell* n : nextToCells) {
        if (!n->HasTiles()) continue;
        int c = n->TopColor();
        if (std::find(counted.begin(), counted.end(), c) != counted.end()) continue;
        if (holds(c)) {
            ++matchedScore;
            counted.push_back(c);
        }
    }

    // How many neighbours could take this stack apart layer by layer, from the colour below the
    // last-found one downward, stopping at the first colour nobody offers.
    detachScore = 0;
    if (colors.size() >= 2) {
        std::vector<int> distinct;
        for (int c : colors) {
            if (std::find(distinct.begin(), distinct.end(), c) == distinct.end())
                distinct.push_back(c);
        }
        for (int i = static_cast<int>(distinct.size()) - 2; i >= 0; --i) {
            int offered = 0;
            for (const BottomCell* n : nextToCells) {
                if (!n->HasTiles() || n->hexaCellColumn->isMoving || n->isCompleteSorting) continue;
                if (n->TopColor() == distinct[i]) ++offered;
            }
            if (offered == 0) break;
            detachScore += offered;
        }
    }

    clearScore = matchedScore * 100 >= colorTypeAmount ? 1000 : 0;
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
    std::vector<BottomCell*> list = matchedColumns;
    const Key same{SameScore, true};
    if (hasLess3EmptyBottomCell) {
        // Short of room: prefer receivers that empty others.
        bool anyDetach =
            std::any_of(list.begin(), list.end(), [](auto* c) { return c->detachScore > 0; });
        bool anyClear =
            std::any_of(list.begin(), list.end(), [](auto* c) { return c->clearScore > 0; });
        if (anyDetach) {
            RankStable(list, {same, {DetachScore, false}, {MatchedScore, false}}, TimeOrder::None);
        } else if (anyClear) {
            RankStable(list, {same, {ClearScore, false}, {MatchedScore, false}}, TimeOrder::None);
        } else {
            RankStable(list, {same, {MatchedScore, false}, {ColorTypeAmount, true}},
                       TimeOrder::EarliestFirst);
        }
        return list;
    }
    auto first = std::find_if(list.begin(), list.end(), [](auto* c) { return c->clearScore > 0; });
    if (first != list.end() && (*first)->colorTypeAmount > 100) {
        RankStable(list, {same, {MatchedScore, false}, {ClearScore, false}},
                   TimeOrder::LatestFirst);
    } else {
        RankStable(list, {same, {MatchedScore, false}, {ColorTypeAmount, false}},
                   TimeOrder::LatestFirst);
    }
    return list;
}

BottomCell* BottomCell::GetSendColumnPriority(const std::vector<BottomCell*>& matchedColumns,
                                              bool hasLess3EmptyBottomCell) {
    if (matchedColumns.empty()) return nullptr;
    std::vector<BottomCell*> list = matchedColumns;
    RankStable(list, {{MatchedScore, true}, {ColorTypeAmount, true}},
               hasLess3EmptyBottomCell ? TimeOrder::LatestFirst : TimeOrder::None);
    return list.front();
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
    return SortStep(std::move(completion), true);
}

bool BottomCell::NothingToDo(const Completion& completion, bool ownsQueue) {
    isSorting = false;
    if (completion) completion();
    if (ownsQueue) ReleaseOwnQueue();
    return false;
}

void BottomCell::ReleaseOwnQueue() {
    if (nextCellTaskSort && activeSteps_ == 0) CheckJumpNeighbor(this);
}

bool BottomCell::SortStep(Completion completion, bool ownsQueue) {
    if (!hexaCellColumn || hexaCellColumn->isMoving) return NothingToDo(completion, ownsQueue);

    std::vector<BottomCell*> members = GetMatchedCells().value_or(std::vector<BottomCell*>{});
    members.push_back(this);
    for (BottomCell* m : members) m->UpdateMatchedScore();
    if (members.size() == 1) return NothingToDo(completion, ownsQueue);

    std::vector<BottomCell*> ordered = SortListJumpPriority(members);
    BottomCell* receiver = ordered.front();
    ordered.erase(ordered.begin());
    BottomCell* sender = GetSendColumnPriority(ordered);

    if ((sender != this && sender->isAnimationSorting) ||
        (receiver != this && receiver->isAnimationSorting)) {
        isSorting = false;
        if (completion) completion();
        if (ownsQueue) ReleaseOwnQueue();
        return true;
    }

    HexaCellColumn* from = sender->hexaCellColumn;
    std::vector<HexaCell*> run = from->GetLastHexaCells(true);
    // The emptied stack object goes at the end of the frame; its tiles are re-parented first.
    if (from->listHexaCells.empty()) sender->ResetValue();

    if (auto* mc = MapController::instance) mc->CancelAllInvokeTasks();

    isSorting = true;
    receiver->isSorting = true;
    sender->isSorting = true;
    sender->isAnimationSorting = true;
    receiver->isAnimationSorting = true;
    ++activeSteps_;
    if (receiver != this) ++receiver->activeSteps_;
    if (sender != this) ++sender->activeSteps_;

    glm::vec3 from3 = sender->gameObject()->position();
    glm::vec3 to3 = receiver->gameObject()->position();
    BottomCell* self = this;
    receiver->hexaCellColumn->SetLastHexaCells(
        from3, to3, std::move(run),
        [self, receiver, sender, completion = std::move(completion), ownsQueue] {
            self->ContinueChain(receiver, sender, completion, ownsQueue);
        });
    return true;
}

void BottomCell::ContinueChain(BottomCell* receiver, BottomCell* sender, Completion completion,
                               bool ownsQueue) {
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
                    --self->activeSteps_;
                    if (receiver != self) --receiver->activeSteps_;
                    if (sender != self) --sender->activeSteps_;
                    if (completion) completion();
                    self->CheckJumpNeighbor(sender);
                    self->CheckJumpNeighbor(receiver);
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
        if (!queued->isAnimationSorting) queued->UpdateHexaSort(nullptr);
    }
    if (auto* mc = MapController::instance) mc->CheckSortDone();
}

void BottomCell::ClearCacheTask() {
    CheckJumpNeighbor(this);
}

// ---- obstacles --------------------------------------------------------------------------------

void BottomCell::ReduceGiftStepToNeighbours() {
    for (BottomCell* n : nextToCells) {
        if (n->isLocked) n->CheckGiftLock();
    }
}

void BottomCell::CheckGiftLock() {
    if (giftHexa && onCheckGiftLock) onCheckGiftLock(*this);
}

// ---- neighbours -------------------------------------------------------------------------------

void ComputeNeighbours(const std::vector<BottomCell*>& cells) {
    std::map<std::pair<int, int>, BottomCell*> byPlace;
    for (BottomCell* c : cells) byPlace.emplace(std::make_pair(c->col, c->row), c);
    for (BottomCell* c : cells) {
        const bool odd = (c->col & 1) != 0;
        const int upperRow = odd ? c->row + 1 : c->row;
        const int lowerRow = odd ? c->row : c->row - 1;
        const std::pair<int, int> order[] = {
            {c->col, c->row + 1},    // up
            {c->col + 1, upperRow},  // upper right
            {c->col + 1, lowerRow},  // lower right
            {c->col, c->row - 1},    // down
            {c->col - 1, lowerRow},  // lower left
            {c->col - 1, upperRow},  // upper left
        };
        c->nextToCells.clear();
        for (const auto& place : order) {
            auto it = byPlace.find(place);
            if (it != byPlace.end() && it->second != c) c->nextToCells.push_back(it->second);
        }
    }
}

}  // namespace tessel
