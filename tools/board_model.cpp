/*
 * Plays one stack's landing on a hex board through to its end. Drop sets the stack down and calls
 * SortStep, which gathers touching stacks with the same top colour, ranks them by ScoresOf, moves
 * one run and recurses into both stacks involved. Scan then removes long top runs, checks for a
 * loss, re-sorts and credits the goal; Drop repeats it while a re-sort moved something.
 * hasLess3EmptyBottomCell picks the ranking rules, so the moment of its recount, steered by
 * pendingRecount_, changes results. Reset must come first, since scoring and sorting read the
 * shape it stores.
 */
#include "board_model.h"

#include <algorithm>
#include <map>

namespace tessel::sim {
namespace {

constexpr int kMaxMembers = 7;  // six neighbours and the initiator

struct Member {
    int slot;
    BoardModel::Scores s;
};

enum class TimeOrder { None, EarliestFirst, LatestFirst };
enum class KeyId { Same, Detach, Matched, Clear, TypeAmount };

struct Key {
    KeyId id;
    bool descending;
};

int ValueOf(const BoardModel::Scores& s, KeyId id) {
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

// True when a ranks strictly before b.
bool Before(const Member& a, const Member& b, const Key* keys, int n, TimeOrder time) {
    for (int i = 0; i < n; ++i) {
        int va = ValueOf(a.s, keys[i].id);
        int vb = ValueOf(b.s, keys[i].id);
        if (va != vb) return keys[i].descending ? va > vb : va < vb;
    }
    if (time != TimeOrder::None && a.s.startTime != b.s.startTime) {
        return time == TimeOrder::EarliestFirst ? a.s.startTime < b.s.startTime
                                                : a.s.startTime > b.s.startTime;
    }
    // A full tie must answer false: Rank shifts a member forward only on true, and that keeps
    // equal members in the order they were given.
    return false;
}

// Stable insertion sort: the lists hold seven members at most.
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

// Brings the receiving stack to m[0]. Every rule set puts the highest same score first; the other
// keys break ties. What is still equal keeps the order from SortStep: neighbours in shape order,
// the initiator last.
void RankReceivers(Member* m, int n, bool less3) {
    const Key same{KeyId::Same, true};
    if (less3) {
        bool anyDetach = false, anyClear = false;
        for (int i = 0; i < n; ++i) {
            anyDetach |= m[i].s.detach > 0;
            anyClear |= m[i].s.clear > 0;
        }
        // Ascending keys put low scores in front, so among equals in same, a stack that scores
        // here tends to give rather than receive. Take a lone {1} (clear 1000) beside {0, 1}
        // (clear 0): {0, 1} receives, and the lone stack empties its slot.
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
        // The same pair when room is not short: matched is 1 for both, typeAmount 100 ranks before
        // 200, so the lone {1} receives.
        Rank(m, n, {same, {KeyId::Matched, false}, {KeyId::TypeAmount, false}},
             TimeOrder::LatestFirst);
    }
}

// Expects the members left after the receiver, at least one, and reorders them in place. Without
// less3 no time is compared, so ties keep the order RankReceivers left.
int PickSender(Member* m, int n, bool less3) {
    Rank(m, n, {{KeyId::Matched, true}, {KeyId::TypeAmount, true}},
         less3 ? TimeOrder::LatestFirst : TimeOrder::None);
    return m[0].slot;
}

}  // namespace

// ---- shape ------------------------------------------------------------------------------------

BoardShape BoardShape::FromPlaces(const std::vector<std::pair<int, int>>& rowCol) {
    BoardShape shape;
    std::map<std::pair<int, int>, int> byPlace;  // (col, row) -> index
    for (std::size_t i = 0; i < rowCol.size(); ++i) {
        Slot s;
        s.row = rowCol[i].first;
        s.col = rowCol[i].second;
        shape.slots.push_back(s);
        byPlace.emplace(std::make_pair(s.col, s.row), static_cast<int>(i));
    }
    for (std::size_t i = 0; i < shape.slots.size(); ++i) {
        Slot& s = shape.slots[i];
        // Odd columns sit half a cell higher: their side neighbours are at row + 1 and row, those
        // of even columns at row and row - 1. Row 2 of column 1 therefore touches rows 3 and 2 of
        // column 2.
        const bool odd = (s.col & 1) != 0;
        const int upper = odd ? s.row + 1 : s.row;
        const int lower = odd ? s.row : s.row - 1;
        const std::pair<int, int> order[] = {{s.col, s.row + 1}, {s.col + 1, upper},
                                             {s.col + 1, lower}, {s.col, s.row - 1},
                                             {s.col - 1, lower}, {s.col - 1, upper}};
        for (const auto& p : order) {
            auto it = byPlace.find(p);
            if (it != byPlace.end() && it->second != static_cast<int>(i)) {
                s.next[s.nextCount++] = static_cast<int8_t>(it->second);
            }
        }
    }
    return shape;
}

// ---- stack ------------------------------------------------------------------------------------

bool ModelStack::Holds(int c) const {
    for (int i = 0; i < runs; ++i) {
        if (color[i] == c) return true;
    }
    return false;
}

// Joins equal neighbours into runs: {0, 2, 2} gives counts 1 and 2, with tiles 3. On false the
// stack is left partly filled and must not be used. startTime is not touched.
bool ModelStack::Assign(const std::vector<int>& colors) {
    runs = 0;
    tiles = 0;
    for (int c : colors) {
        if (runs > 0 && color[runs - 1] == c) {
            ++count[runs - 1];
        } else {
            if (runs == kMaxRuns || c < 0 || c > 255) return false;
            color[runs] = static_cast<uint8_t>(c);
            count[runs] = 1;
            ++runs;
        }
        ++tiles;
    }
    return true;
}

std::vector<int> ModelStack::Colors() const {
    std::vector<int> out;
    out.reserve(tiles);
    for (int i = 0; i < runs; ++i) out.insert(out.end(), count[i], color[i]);
    return out;
}

// ---- board ------------------------------------------------------------------------------------

void BoardModel::Reset(const BoardShape& s) {
    // Only the address is kept, so the shape must outlive its use here.
    shape = &s;
    stacks.assign(s.slots.size(), ModelStack{});
    locked.assign(s.slots.size(), 0);
    hasLess3EmptyBottomCell = false;
    goalCurrent = 0;
    goalTarget = 0;
}

int BoardModel::FreeSlots() const {
    int n = 0;
    for (int i = 0; i < slotCount(); ++i) n += IsFree(i);
    return n;
}

int BoardModel::TilesOnBoard() const {
    int n = 0;
    for (const ModelStack& s : stacks) n += s.tiles;
    return n;
}

float BoardModel::LatestStartTime() const {
    float t = 0;
    for (const ModelStack& s : stacks) {
        // An emptied slot keeps its old startTime, so it must not count.
        if (!s.empty()) t = std::max(t, s.startTime);
    }
    return t;
}

bool BoardModel::AnyRoom() const {
    for (int i = 0; i < slotCount(); ++i) {
        if (!locked[i] && stacks[i].empty()) return true;
    }
    return false;
}

// An empty slot scores zero in all but startTime. Example: runs {0, 1} with neighbour tops 1, 1, 0
// give same 2, matched 2 (colours, not neighbours), detach 1, typeAmount 200 and clear 1000.
BoardModel::Scores BoardModel::ScoresOf(int x) const {
    Scores s;
    const ModelStack& me = stacks[x];
    const BoardShape::Slot& slot = shape->slots[x];
    s.startTime = me.startTime;
    if (me.empty()) return s;
    const int top = me.top();
    int counted[6];
    int nCounted = 0;
    for (int k = 0; k < slot.nextCount; ++k) {
        const ModelStack& n = stacks[slot.next[k]];
        if (n.empty()) continue;
        const int c = n.top();
        if (c == top) ++s.same;
        if (std::find(counted, counted + nCounted, c) != counted + nCounted) continue;
        if (me.Holds(c)) {
            ++s.matched;
            counted[nCounted++] = c;
        }
    }
    s.typeAmount = 100 * me.runs;
    if (me.tiles >= 2) {
        // Distinct colours in order of first appearance from the bottom.
        int distinct[ModelStack::kMaxRuns];
        int nd = 0;
        for (int i = 0; i < me.runs; ++i) {
            if (std::find(distinct, distinct + nd, me.color[i]) == distinct + nd)
                distinct[nd++] = me.color[i];
        }
        // Walks down from the second newest colour and stops at the first one that no neighbour
        // shows. Runs {0, 1, 2} beside tops 1 and 1 give detach 2: colour 1 adds two, colour 0
        // ends the walk.
        for (int i = nd - 2; i >= 0; --i) {
            int offered = 0;
            for (int k = 0; k < slot.nextCount; ++k) {
                const ModelStack& n = stacks[slot.next[k]];
                if (!n.empty() && n.top() == distinct[i]) ++offered;
            }
            if (offered == 0) break;
            s.detach += offered;
        }
    }
    // A colour held in two runs counts once in matched but twice in typeAmount, so such a stack
    // reaches this less easily.
    s.clear = s.matched * 100 >= s.typeAmount ? 1000 : 0;
    return s;
}

// Makes one run jump around x, then all that follow from it, depth first; true means a run moved.
// The run merges into a top of its own colour, so each jump lowers the board's total of runs by
// one and the recursion ends.
bool BoardModel::SortStep(int x, DropOutcome& out) {
    if (ended_) return false;
    ModelStack& me = stacks[x];
    if (me.empty()) return false;
    const BoardShape::Slot& slot = shape->slots[x];
    Member members[kMaxMembers];
    int n = 0;
    const int top = me.top();
    for (int k = 0; k < slot.nextCount; ++k) {
        const int j = slot.next[k];
        if (!stacks[j].empty() && stacks[j].top() == top) members[n++].slot = j;
    }
    members[n++].slot = x;
    if (n == 1) return false;
    for (int i = 0; i < n; ++i) members[i].s = ScoresOf(members[i].slot);

    RankReceivers(members, n, hasLess3EmptyBottomCell);
    const int receiver = members[0].slot;
    const int sender = PickSender(members + 1, n - 1, hasLess3EmptyBottomCell);

    ModelStack& from = stacks[sender];
    ModelStack& to = stacks[receiver];
    const int moved = from.count[from.runs - 1];
    --from.runs;
    from.tiles = static_cast<uint16_t>(from.tiles - moved);
    to.count[to.runs - 1] = static_cast<uint8_t>(std::min(255, to.count[to.runs - 1] + moved));
    to.tiles = static_cast<uint16_t>(to.tiles + moved);
    ++out.steps;
    // The free-slot recount asked for at the landing runs one frame later, after this first
    // step has taken its run; the later steps of the chain rank with it.
    if (pendingRecount_) {
        Recount();
        pendingRecount_ = false;
    }
    // The receiver goes first and may pull in more matching tops before the sender's newly bared
    // colour is tried. Swapping the two can change the final board.
    SortStep(receiver, out);
    SortStep(sender, out);
    return true;
}

bool BoardModel::Scan(DropOutcome& out, bool& resorted) {
    resorted = false;
    struct Clear {
        int slot;
        int count;
        bool emptied;
    };
    std::vector<Clear> clears;
    // The clears are listed before the board changes. Only top runs qualify, so ten tiles buried
    // under another colour stay.
    for (int i = 0; i < slotCount(); ++i) {
        ModelStack& s = stacks[i];
        if (s.tiles >= kCompleteRun && s.topRun() >= kCompleteRun) {
            clears.push_back({i, s.topRun(), s.runs == 1});
        }
    }
    if (clears.empty()) return false;
    for (const Clear& c : clears) {
        ModelStack& s = stacks[c.slot];
        --s.runs;
        s.tiles = static_cast<uint16_t>(s.tiles - c.count);
        out.cleared += c.count;
        ++out.clears;
    }
    // The loss check asked for by the scan comes 0.6 s later, before any clear of ten or more
    // tiles has finished shrinking and before the goal credit at 1 s: a full board loses here
    // unless a clear took a whole stack.
    if (!AnyRoom()) {
        out.lost = true;
        ended_ = true;
        return true;
    }
    int credit = 0;
    for (const Clear& c : clears) credit += c.count;
    // Clears end in order of their length (shorter ones first); equal ones in board order.
    std::stable_sort(clears.begin(), clears.end(),
                     [](const Clear& a, const Clear& b) { return a.count < b.count; });
    std::size_t i = 0;
    // Equal lengths form one group. With lengths 12, 10 and 10, both tens are re-sorted first, and
    // the twelve then works on the board they left.
    while (i < clears.size() && !ended_) {
        std::size_t end = i;
        while (end < clears.size() && clears[end].count == clears[i].count) ++end;
        bool recountDue = false;
        for (std::size_t k = i; k < end; ++k) {
            if (clears[k].emptied) {
                recountDue = true;
            } else {
                pendingRecount_ = recountDue;
                if (SortStep(clears[k].slot, out)) resorted = true;
                if (pendingRecount_) recountDue = true;
                pendingRecount_ = false;
            }
        }
        if (recountDue) Recount();
        i = end;
    }
    // Credit stops at the target: 8 of 15 plus a clear of 10 gives 15.
    goalCurrent = std::min(goalTarget, goalCurrent + credit);
    if (goalCurrent >= goalTarget && goalTarget > 0) {
        out.won = true;
        ended_ = true;
    }
    return true;
}

// The slot is overwritten without a check, so the caller must pass a free one. won and lost are
// never both set, because ended_ skips the last check.
DropOutcome BoardModel::Drop(int slot, const ModelStack& stack, float startTime) {
    DropOutcome out;
    ended_ = false;
    stacks[slot] = stack;
    stacks[slot].startTime = startTime;
    pendingRecount_ = true;
    bool moved = SortStep(slot, out);
    if (pendingRecount_) {
        Recount();
        pendingRecount_ = false;
    }
    // A landing that moved no run is not scanned at all, and each further round needs a clear
    // followed by a jump.
    while (moved && !ended_) {
        bool resorted = false;
        if (!Scan(out, resorted)) break;
        moved = resorted;
    }
    if (!ended_ && !AnyRoom()) out.lost = true;
    ended_ = false;
    return out;
}

std::string BoardModel::Text() const {
    std::string s;
    for (int i = 0; i < slotCount(); ++i) {
        if (!s.empty()) s += ' ';
        s += std::to_string(shape->slots[i].row) + "," + std::to_string(shape->slots[i].col) + ":";
        if (locked[i]) s += 'L';
        for (int c : stacks[i].Colors()) s += static_cast<char>('0' + c);
    }
    return s;
}

}  // namespace tessel::sim
