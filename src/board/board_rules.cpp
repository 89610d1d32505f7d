#include "board/board_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <queue>

#include "board/board_timing.h"

namespace tessel::rules {

// ---- stack ------------------------------------------------------------------------------------

bool Stack::Holds(int c) const {
    for (int i = 0; i < runs; ++i) {
        if (color[i] == c) return true;
    }
    return false;
}

bool Stack::Assign(const std::vector<int>& colors) {
    // Counted in locals: a store to the byte-sized colours may alias any field, which would
    // otherwise reload the counts after every tile. Boards are copied out many times a drop.
    int r = 0;
    int last = -1;
    uint16_t n = 0;
    for (int c : colors) {
        if (c < 0 || c > 255) {
            *this = Stack{};
            return false;
        }
        if (r > 0 && last == c) {
            ++count[r - 1];
        } else {
            if (r == kMaxRuns) {
                *this = Stack{};
                return false;
            }
            color[r] = static_cast<uint8_t>(c);
            count[r] = 1;
            ++r;
            last = c;
        }
        ++n;
    }
    runs = static_cast<uint8_t>(r);
    tiles = n;
    return true;
}

std::vector<int> Stack::Colors() const {
    std::vector<int> out;
    out.reserve(tiles);
    for (int i = 0; i < runs; ++i) out.insert(out.end(), count[i], color[i]);
    return out;
}

int Stack::TakeTopRun() {
    if (runs == 0) return 0;
    const int n = count[runs - 1];
    --runs;
    tiles = static_cast<uint16_t>(tiles - n);
    return n;
}

void Stack::Push(int c, int n) {
    if (n <= 0) return;
    if (runs > 0 && color[runs - 1] == c) {
        count[runs - 1] = static_cast<uint16_t>(count[runs - 1] + n);
    } else if (runs < kMaxRuns) {
        color[runs] = static_cast<uint8_t>(c);
        count[runs] = static_cast<uint16_t>(n);
        ++runs;
    } else {
        return;
    }
    tiles = static_cast<uint16_t>(tiles + n);
}

// ---- board ------------------------------------------------------------------------------------

BoardState BoardState::FromPlaces(const std::vector<std::pair<int, int>>& rowCol) {
    BoardState b;
    for (const auto& [row, col] : rowCol) {
        Slot s;
        s.row = row;
        s.col = col;
        b.slots.push_back(s);
    }
    ComputeNeighbours(b);
    return b;
}

int BoardState::IndexOf(int row, int col) const {
    for (int i = 0; i < size(); ++i) {
        if (slots[i].row == row && slots[i].col == col) return i;
    }
    return -1;
}

std::string BoardState::Text() const {
    std::string s;
    for (const Slot& slot : slots) {
        if (!s.empty()) s += ' ';
        s += std::to_string(slot.row) + "," + std::to_string(slot.col) + ":";
        if (slot.locked) s += 'L';
        for (int c : slot.stack.Colors()) s += static_cast<char>('0' + c);
    }
    return s;
}

// ---- neighbours -------------------------------------------------------------------------------

std::array<std::pair<int, int>, kMaxNeighbours> NeighbourPlaces(int col, int row) {
    const bool odd = (col & 1) != 0;
    const int upperRow = odd ? row + 1 : row;
    const int lowerRow = odd ? row : row - 1;
    return {{{col, row + 1},
             {col + 1, upperRow},
             {col + 1, lowerRow},
             {col, row - 1},
             {col - 1, lowerRow},
             {col - 1, upperRow}}};
}

void ComputeNeighbours(BoardState& board) {
    std::map<std::pair<int, int>, int> byPlace;  // (col, row) -> slot
    for (int i = 0; i < board.size(); ++i)
        byPlace.emplace(std::make_pair(board.slots[i].col, board.slots[i].row), i);
    for (int i = 0; i < board.size(); ++i) {
        Slot& s = board.slots[i];
        s.nextCount = 0;
        for (const auto& place : NeighbourPlaces(s.col, s.row)) {
            auto it = byPlace.find(place);
            if (it != byPlace.end() && it->second != i)
                s.next[s.nextCount++] = static_cast<int16_t>(it->second);
        }
    }
}

// ---- matching and scores ----------------------------------------------------------------------

int CountRuns(const std::vector<int>& colors) {
    int runs = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (i == 0 || colors[i] != colors[i - 1]) ++runs;
    }
    return runs;
}

bool MatchEligible(const Slot& s) {
    return s.HasTiles() && !s.moving && !s.clearing;
}

int MatchedNeighbours(const BoardState& board, int x, std::array<int, kMaxNeighbours>& out) {
    const Slot& me = board.slots[x];
    const int top = me.TopColor();
    if (top < 0) return 0;
    int n = 0;
    for (int k = 0; k < me.nextCount; ++k) {
        const Slot& other = board.slots[me.next[k]];
        if (MatchEligible(other) && other.stack.top() == top) out[n++] = me.next[k];
    }
    return n;
}

Scores ScoresOf(const BoardState& board, int x) {
    Scores s;
    const Slot& slot = board.slots[x];
    const Stack& me = slot.stack;
    s.startTime = slot.startTime;
    const int top = slot.TopColor();
    // Neighbours' top colours found anywhere in this stack, each colour once; neighbours that
    // move or clear count here as well.
    int counted[kMaxNeighbours];
    int nCounted = 0;
    for (int k = 0; k < slot.nextCount; ++k) {
        const Slot& n = board.slots[slot.next[k]];
        if (!n.HasTiles()) continue;
        const int c = n.stack.top();
        if (top >= 0 && c == top && MatchEligible(n)) ++s.same;
        if (std::find(counted, counted + nCounted, c) != counted + nCounted) continue;
        if (me.Holds(c)) {
            ++s.matched;
            counted[nCounted++] = c;
        }
    }
    s.typeAmount = 100 * me.runs;
    // How many neighbours could take this stack apart layer by layer, from the colour below the
    // last-found one downward, stopping at the first colour nobody offers.
    if (me.tiles >= 2) {
        int distinct[Stack::kMaxRuns];
        int nd = 0;
        for (int i = 0; i < me.runs; ++i) {
            if (std::find(distinct, distinct + nd, me.color[i]) == distinct + nd)
                distinct[nd++] = me.color[i];
        }
        for (int i = nd - 2; i >= 0; --i) {
            int offered = 0;
            for (int k = 0; k < slot.nextCount; ++k) {
                const Slot& n = board.slots[slot.next[k]];
                if (MatchEligible(n) && n.stack.top() == distinct[i]) ++offered;
            }
            if (offered == 0) break;
            s.detach += offered;
        }
    }
    s.clear = s.matched * 100 >= s.typeAmount ? 1000 : 0;
    return s;
}

// ---- rankings ---------------------------------------------------------------------------------

namespace {

enum class TimeOrder { None, EarliestFirst, LatestFirst };
enum class KeyId { Same, Detach, Matched, Clear, TypeAmount };

struct Key {
    KeyId id;
    bool descending;
};

int ValueOf(const Scores& s, KeyId id) {
    switch (id) {
        case KeyId::Same:
            return s.same;
        case KeyId::Detach:
            return s.detach;
        case KeyId::Matched:
            return s.matched;
        case KeyId::Clear:
            return s.clear;
        case KeyId::TypeAmount:
            return s.typeAmount;
    }
    return 0;
}

bool Before(const Member& a, const Member& b, const Key* keys, int n, TimeOrder time) {
    for (int i = 0; i < n; ++i) {
        const int va = ValueOf(a.s, keys[i].id);
        const int vb = ValueOf(b.s, keys[i].id);
        if (va != vb) return keys[i].descending ? va > vb : va < vb;
    }
    if (time != TimeOrder::None && a.s.startTime != b.s.startTime) {
        return time == TimeOrder::EarliestFirst ? a.s.startTime < b.s.startTime
                                                : a.s.startTime > b.s.startTime;
    }
    return false;
}

// Stable insertion sort: seven members at most.
void Rank(Member* m, int n, std::initializer_list<Key> keys, TimeOrder time) {
    const Key* k = keys.begin();
    const int nk = static_cast<int>(keys.size());
    for (int i = 1; i < n; ++i) {
        Member v = m[i];
        int j = i - 1;
        while (j >= 0 && Before(v, m[j], k, nk, time)) {
            m[j + 1] = m[j];
            --j;
        }
        m[j + 1] = v;
    }
}

}  // namespace

void RankReceivers(Member* m, int n, bool less3) {
    const Key same{KeyId::Same, true};
    if (less3) {
        // Short of room: prefer receivers that empty others.
        bool anyDetach = false, anyClear = false;
        for (int i = 0; i < n; ++i) {
            anyDetach |= m[i].s.detach > 0;
            anyClear |= m[i].s.clear > 0;
        }
        if (anyDetach) {
            Rank(m, n, {same, {KeyId::Detach, false}, {KeyId::Matched, false}}, TimeOrder::None);
        } else if (anyClear) {
            Rank(m, n, {same, {KeyId::Clear, false}, {KeyId::Matched, false}}, TimeOrder::None);
        } else {
            Rank(m, n, {same, {KeyId::Matched, false}, {KeyId::TypeAmount, true}},
                 TimeOrder::EarliestFirst);
        }
        return;
    }
    const Member* first = nullptr;
    for (int i = 0; i < n && !first; ++i) {
        if (m[i].s.clear > 0) first = &m[i];
    }
    if (first && first->s.typeAmount > 100) {
        Rank(m, n, {same, {KeyId::Matched, false}, {KeyId::Clear, false}}, TimeOrder::LatestFirst);
    } else {
        Rank(m, n, {same, {KeyId::Matched, false}, {KeyId::TypeAmount, false}},
             TimeOrder::LatestFirst);
    }
}

void RankSenders(Member* m, int n, bool less3) {
    Rank(m, n, {{KeyId::Matched, true}, {KeyId::TypeAmount, true}},
         less3 ? TimeOrder::LatestFirst : TimeOrder::None);
}

// ---- one sort step ----------------------------------------------------------------------------

namespace {

StepPlan PlanWithMatches(const BoardState& board, int x,
                         const std::array<int, kMaxNeighbours>& matched, int n) {
    StepPlan plan;
    for (int i = 0; i < n; ++i) plan.members[i].id = matched[i];
    plan.members[n].id = x;
    plan.memberCount = n + 1;
    for (int i = 0; i < plan.memberCount; ++i)
        plan.members[i].s = ScoresOf(board, plan.members[i].id);
    if (n == 0) return plan;

    std::array<Member, kMaxNeighbours + 1> order = plan.members;
    RankReceivers(order.data(), plan.memberCount, board.hasLess3EmptyBottomCell);
    RankSenders(order.data() + 1, plan.memberCount - 1, board.hasLess3EmptyBottomCell);
    plan.receiver = order[0].id;
    plan.sender = order[1].id;
    const Slot& r = board.slots[plan.receiver];
    const Slot& s = board.slots[plan.sender];
    const bool inFlight = (plan.sender != x && s.animating) || (plan.receiver != x && r.animating);
    plan.kind = inFlight ? StepPlan::Kind::GiveUp : StepPlan::Kind::Move;
    return plan;
}

}  // namespace

StepPlan PlanSortStep(const BoardState& board, int x) {
    const Slot& me = board.slots[x];
    if (!me.hasStack || me.moving) return {};
    std::array<int, kMaxNeighbours> matched{};
    const int n = MatchedNeighbours(board, x, matched);
    return PlanWithMatches(board, x, matched, n);
}

void ResetSlot(Slot& s) {
    s.hasStack = false;
    s.stack = Stack{};
    s.startTime = 0;
    s.locked = false;
    s.sorting = false;
    s.hammer = false;
    s.clearing = false;
    s.animating = false;
    s.moving = false;
}

int ApplyJump(BoardState& board, int sender, int receiver) {
    Slot& from = board.slots[sender];
    Slot& to = board.slots[receiver];
    const int c = from.stack.top();
    const int n = from.stack.TakeTopRun();
    to.stack.Push(c, n);
    if (from.stack.empty()) ResetSlot(from);
    return n;
}

// ---- board-wide checks ------------------------------------------------------------------------

int CountFreeSlots(const BoardState& board) {
    int n = 0;
    for (const Slot& s : board.slots) n += s.IsFree();
    return n;
}

bool LessThanThreeFree(const BoardState& board) {
    // Asked after every landing and clear: the answer is known at the third free slot.
    int n = 0;
    for (const Slot& s : board.slots) {
        if (s.IsFree() && ++n == 3) return false;
    }
    return true;
}

bool AnySorting(const BoardState& board) {
    return std::any_of(board.slots.begin(), board.slots.end(),
                       [](const Slot& s) { return s.sorting; });
}

bool AnyClearing(const BoardState& board) {
    return std::any_of(board.slots.begin(), board.slots.end(),
                       [](const Slot& s) { return s.clearing; });
}

bool HasRoom(const BoardState& board) {
    return std::any_of(board.slots.begin(), board.slots.end(),
                       [](const Slot& s) { return !s.locked && !s.HasTiles(); });
}

bool IsLost(const BoardState& board) {
    return !AnySorting(board) && !AnyClearing(board) && !HasRoom(board);
}

bool ClearingScan(const BoardState& board, std::vector<int>& toClear) {
    toClear.clear();
    for (int i = 0; i < board.size(); ++i) {
        const Slot& s = board.slots[i];
        if (s.sorting) {
            // A chain still running asks again when it ends.
            toClear.clear();
            return false;
        }
        if (s.clearing || s.hammer || !s.hasStack) continue;
        if (s.stack.tiles >= kCompleteRun && s.stack.topRun() >= kCompleteRun) toClear.push_back(i);
    }
    return true;
}

// ---- goal, gifts and locks --------------------------------------------------------------------

int GoalAfterCredit(int current, int amount, int target) {
    return std::min(target, current + amount);
}

bool GoalReached(int current, int target) {
    return current >= target;
}

int GiftNeighbours(const BoardState& board, int cleared, std::array<int, kMaxNeighbours>& out) {
    const Slot& s = board.slots[cleared];
    int n = 0;
    for (int k = 0; k < s.nextCount; ++k) {
        if (board.slots[s.next[k]].locked) out[n++] = s.next[k];
    }
    return n;
}

std::vector<int> GiftNeighbours(const BoardState& board, int cleared) {
    std::array<int, kMaxNeighbours> found{};
    const int n = GiftNeighbours(board, cleared, found);
    return {found.begin(), found.begin() + n};
}

int GiftStepsAfterHit(int steps) {
    return steps > 0 ? steps - 1 : 0;
}

bool GiftBreaks(int steps) {
    return steps <= 0;
}

bool ChainLockOpens(int cost, int goalCount) {
    return goalCount >= cost;
}

float LatestStartTime(const BoardState& board) {
    float t = 0;
    for (const Slot& s : board.slots) {
        if (s.hasStack) t = std::max(t, s.startTime);
    }
    return t;
}

int TilesOnBoard(const BoardState& board) {
    int n = 0;
    for (const Slot& s : board.slots) n += s.stack.tiles;
    return n;
}

// ---- a whole drop -----------------------------------------------------------------------------
//
// The timed board spreads a drop over frames: the landing, run jumps of half a second, the scan
// 0.08 s after a chain ends, clears whose tiles shrink one after the other, gift steps at each
// clear's burst, goal credit a second later, re-sorts when a clear ends, free-slot recounts at the
// next frame's queue pass and the loss check 0.6 s after it was last asked for. What the drop
// ends in depends on the order of these, so they are played here on an agenda of frames. Within
// a frame the engine runs the queued actions first, then timed calls, then tween completions;
// a key orders events the same way. A chain of sort steps is worked out in one go when it
// starts, its timed consequences entered with the frames they come at.

namespace {

int FramesFor(float seconds) {
    if (seconds <= 0) return 0;
    return static_cast<int>(std::ceil(seconds / timing::kFrame - 1e-3f));
}

enum Phase : int64_t { kQueue = 0, kCalls = 1, kTweens = 2 };

int64_t KeyOf(int64_t frame, Phase phase) {
    return frame * 4 + phase;
}
int64_t FrameOf(int64_t key) {
    return key / 4;
}

class Resolver {
public:
    Resolver(BoardState& board, DropOutcome& out) : b_(board), out_(out) {
        // Reused from drop to drop: the bot plays out dozens of drops for each one it makes.
        static thread_local std::vector<Event> agenda;
        static thread_local std::vector<uint64_t> giftVersion;
        static thread_local std::vector<int> clears;
        agenda.clear();
        // Only a gift's latest view is compared with its count, so the counts go on from drop
        // to drop instead of being cleared.
        if (giftVersion.size() < b_.slots.size()) giftVersion.resize(b_.slots.size(), 0);
        agenda_ = &agenda;
        giftVersion_ = &giftVersion;
        clears_ = &clears;
    }

    void Land(int slot) {
        // The release cancels the controller's calls; the stack lands after its move and asks
        // for the free-slot recount, which runs at the next frame's queue pass.
        const int64_t landed = KeyOf(FramesFor(timing::kSetDown), kTweens);
        Push(KeyOf(FrameOf(landed) + 1, kQueue), Kind::Recount);
        bool moved = false;
        Chain(slot, landed, moved);
        if (!moved) RequestLoss(landed);
        Run();
        // Nothing left to happen: the last loss check has looked at the board as it rests.
        if (!ended_ && !HasRoomNow()) out_.lost = true;
    }

private:
    enum class Kind { Recount, Scan, Loss, Burst, GiftView, Credit, ShrinkEnd };
    struct Event {
        int64_t key;
        uint64_t seq;
        Kind kind;
        int slot;
        int count;
        uint64_t version;
        bool operator>(const Event& o) const { return key != o.key ? key > o.key : seq > o.seq; }
    };

    void Push(int64_t key, Kind kind, int slot = -1, int count = 0, uint64_t version = 0) {
        agenda_->push_back({key, seq_++, kind, slot, count, version});
        std::push_heap(agenda_->begin(), agenda_->end(), std::greater<>());
    }
    bool Empty() const { return agenda_->empty(); }
    const Event& Top() const { return agenda_->front(); }
    Event Pop() {
        std::pop_heap(agenda_->begin(), agenda_->end(), std::greater<>());
        Event e = agenda_->back();
        agenda_->pop_back();
        return e;
    }

    // Some slot of a chain still sorting at `key`: chains only ever extend the latest end.
    bool Sorting(int64_t key) const { return sortingUntil_ > key; }
    bool HasRoomNow() const { return HasRoom(b_); }

    void RequestScan(int64_t now) {
        ++scanVersion_;
        Push(KeyOf(FrameOf(now) + FramesFor(timing::kScanDelay), kCalls), Kind::Scan, -1, 0,
             scanVersion_);
    }
    void RequestLoss(int64_t now) {
        ++lossVersion_;
        lossPending_ = true;
        Push(KeyOf(FrameOf(now) + FramesFor(timing::kLossCheckDelay), kCalls), Kind::Loss, -1, 0,
             lossVersion_);
    }
    // A sort step that moves tiles cancels the controller's pending scan and loss check.
    void CancelCalls() {
        ++scanVersion_;
        ++lossVersion_;
        lossPending_ = false;
        lossOwed_ = false;
    }
    // The loss check as the controller runs it: credits on their way hold it until they land.
    void CheckLoss(int64_t key) {
        if (lossHolds_ > 0) {
            lossOwed_ = true;
            return;
        }
        if (!Sorting(key) && !AnyClearing(b_) && !HasRoomNow()) {
            out_.lost = true;
            ended_ = true;
        }
    }
    void ReleaseLoss(int64_t key) {
        if (lossHolds_ > 0) --lossHolds_;
        if (lossHolds_ > 0 || !lossOwed_) return;
        lossOwed_ = false;
        if (!lossPending_) CheckLoss(key);
    }

    // Events that do not depend on running chains, handled up to `key` so that a chain worked
    // out ahead sees the free-slot flag, the gifts and the goal as they are at each step.
    void Catch(int64_t key) {
        while (!Empty() && Top().key < key && !ended_) {
            const Kind kind = Top().kind;
            if (kind != Kind::Recount && kind != Kind::GiftView && kind != Kind::Credit &&
                kind != Kind::Burst)
                break;
            Handle(Pop());
        }
    }

    // A sort step on x at `key` and everything chained from it; returns the key at which it
    // ends (its completion runs then).
    int64_t Chain(int x, int64_t key, bool& moved) {
        Catch(key);
        if (ended_) return key;
        // Most landings touch no stack of their colour: no plan (and none of its scores) then.
        const Slot& me = b_.slots[x];
        if (!me.hasStack || me.moving) return key;
        std::array<int, kMaxNeighbours> matched{};
        const int matches = MatchedNeighbours(b_, x, matched);
        if (matches == 0) return key;
        const StepPlan plan = PlanWithMatches(b_, x, matched, matches);
        if (plan.kind != StepPlan::Kind::Move) return key;
        moved = true;
        CancelCalls();
        const int r = plan.receiver;
        const int s = plan.sender;
        const int n = ApplyJump(b_, s, r);
        ++out_.steps;
        const int64_t landed =
            KeyOf(FrameOf(key) +
                      FramesFor(timing::kJump + static_cast<float>(n - 1) * timing::kJumpStagger),
                  kTweens);
        bool ignored = false;
        const int64_t afterReceiver = Chain(r, landed, ignored);
        const int64_t end = Chain(s, afterReceiver, ignored);
        sortingUntil_ = std::max(sortingUntil_, end);
        // The chain's end releases the queues of sender and receiver and asks for the scan.
        RequestScan(end);
        return end;
    }

    void Run() {
        int guard = 0;
        while (!Empty() && !ended_ && ++guard < 100000) Handle(Pop());
    }

    void Handle(const Event& e) {
        switch (e.kind) {
            case Kind::Recount:
                b_.hasLess3EmptyBottomCell = LessThanThreeFree(b_);
                break;
            case Kind::Scan:
                if (e.version == scanVersion_) Scan(e.key);
                break;
            case Kind::Loss:
                if (e.version == lossVersion_) {
                    lossPending_ = false;
                    CheckLoss(e.key);
                }
                break;
            case Kind::Burst: {
                std::array<int, kMaxNeighbours> gifts{};
                const int n = GiftNeighbours(b_, e.slot, gifts);
                for (int i = 0; i < n; ++i) {
                    const int g = gifts[static_cast<std::size_t>(i)];
                    Slot& gift = b_.slots[g];
                    if (gift.giftSteps <= 0) continue;
                    gift.giftSteps = GiftStepsAfterHit(gift.giftSteps);
                    // A gift shows its count once, after the last step that came close together.
                    Push(KeyOf(FrameOf(e.key) + FramesFor(timing::kGiftView), kCalls),
                         Kind::GiftView, g, 0, ++(*giftVersion_)[g]);
                }
                break;
            }
            case Kind::GiftView: {
                Slot& gift = b_.slots[e.slot];
                if (e.version == (*giftVersion_)[e.slot] && gift.locked &&
                    GiftBreaks(gift.giftSteps)) {
                    gift.locked = false;
                    gift.giftSteps = 0;
                }
                break;
            }
            case Kind::Credit:
                b_.goalCurrent = GoalAfterCredit(b_.goalCurrent, e.count, b_.goalTarget);
                for (Slot& s : b_.slots) {
                    if (s.lockCost >= 0 && ChainLockOpens(s.lockCost, b_.goalCurrent)) {
                        s.locked = false;
                        s.lockCost = -1;
                    }
                }
                if (b_.goalTarget > 0 && GoalReached(b_.goalCurrent, b_.goalTarget)) {
                    out_.won = true;
                    ended_ = true;
                    break;
                }
                ReleaseLoss(e.key);
                break;
            case Kind::ShrinkEnd: {
                Slot& s = b_.slots[e.slot];
                s.clearing = false;
                if (!s.HasTiles()) {
                    ResetSlot(s);
                    Push(KeyOf(FrameOf(e.key) + 1, kQueue), Kind::Recount);
                } else {
                    // The newly exposed top colour may match a neighbour.
                    bool moved = false;
                    Chain(e.slot, e.key, moved);
                    RequestLoss(e.key);
                }
                break;
            }
        }
    }

    void Scan(int64_t key) {
        if (Sorting(key)) return;
        // Handling a clear never scans again within this loop, so the scratch list is not reused
        // while it is walked.
        std::vector<int>& clears = *clears_;
        ClearingScan(b_, clears);
        RequestLoss(key);
        for (int slot : clears) {
            Slot& s = b_.slots[slot];
            s.clearing = true;
            const int count = s.stack.TakeTopRun();
            // A clear that takes the whole stack releases the slot's queue at once, which asks
            // for the scan again (and through it, the loss check).
            if (s.stack.empty()) RequestScan(key);
            out_.cleared += count;
            ++out_.clears;
            const float burst =
                static_cast<float>(count - timing::kBurstLeadTiles) * timing::kShrinkStagger;
            if (burst > 0) {
                Push(KeyOf(FrameOf(key) + FramesFor(burst), kCalls), Kind::Burst, slot);
            } else {
                Handle({key, seq_++, Kind::Burst, slot, 0, 0});
            }
            ++lossHolds_;
            Push(KeyOf(FrameOf(key) + FramesFor(timing::kGoalCredit), kCalls), Kind::Credit, slot,
                 count);
            const float shrink =
                static_cast<float>(count - 1) * timing::kShrinkStagger + timing::kShrink;
            Push(KeyOf(FrameOf(key) + FramesFor(shrink), kTweens), Kind::ShrinkEnd, slot, count);
        }
    }

    BoardState& b_;
    DropOutcome& out_;
    std::vector<Event>* agenda_ = nullptr;
    int64_t sortingUntil_ = -1;
    std::vector<uint64_t>* giftVersion_ = nullptr;
    std::vector<int>* clears_ = nullptr;
    uint64_t seq_ = 0;
    uint64_t scanVersion_ = 0;
    uint64_t lossVersion_ = 0;
    bool lossPending_ = false;
    int lossHolds_ = 0;
    bool lossOwed_ = false;
    bool ended_ = false;
};

}  // namespace

DropOutcome ResolveDrop(BoardState& board, int slot, const Stack& stack, float startTime) {
    DropOutcome out;
    Slot& s = board.slots[slot];
    s.hasStack = true;
    s.stack = stack;
    s.startTime = startTime;
    Resolver(board, out).Land(slot);
    for (Slot& each : board.slots) {
        if (each.sorting || each.animating || each.clearing) {
            each.sorting = false;
            each.animating = false;
            each.clearing = false;
        }
    }
    return out;
}

}  // namespace tessel::rules
