#include "sim/bots.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tessel::sim {
namespace {

const std::vector<int>& FreeSlots(const rules::BoardState& board) {
    static thread_local std::vector<int> free;
    free.clear();
    for (int i = 0; i < board.size(); ++i) {
        if (board.slots[i].IsFree()) free.push_back(i);
    }
    return free;
}

}  // namespace

Drop RandomBot::Choose(const BotView& view, engine::Random& rng) {
    const rules::BoardState& board = *view.board;
    const int free = rules::CountFreeSlots(board);
    if (free == 0 || view.tray.empty()) return {};
    // Every stack fits every free slot, so a uniform stack and a uniform slot make a uniform drop.
    const int tray = rng.Range(0, static_cast<int>(view.tray.size()));
    int nth = rng.Range(0, free);
    for (int i = 0; i < board.size(); ++i) {
        if (board.slots[i].IsFree() && nth-- == 0) return {tray, i};
    }
    return {};
}

double GreedyBot::Evaluate(const rules::BoardState& after, const rules::DropOutcome& outcome,
                           const std::vector<rules::Stack>& trayLeft) const {
    const Weights& w = weights_;
    double score = w.cleared * outcome.cleared;
    if (outcome.won) return score + w.won;
    if (outcome.lost) score += w.lost;

    // Each slot's top colour (-1: none) and whether it is free, gathered in the one pass, so the
    // look for room below reads a byte a slot.
    static thread_local std::vector<int16_t> tops;
    static thread_local std::vector<uint8_t> isFree;
    static thread_local std::vector<uint8_t> touching;
    const std::size_t n = after.slots.size();
    tops.resize(n);
    isFree.resize(n);
    int free = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const rules::Slot& slot = after.slots[i];
        const rules::Stack& s = slot.stack;
        tops[i] = static_cast<int16_t>(s.top());
        isFree[i] = slot.IsFree();
        if (s.empty()) {
            free += !slot.locked;
            continue;
        }
        const int top = std::min(s.topRun(), rules::kCompleteRun - 1);
        score += w.topRunSquared * top * top;
        score += w.extraRun * (s.runs - 1);
        score += w.tallMixed * (s.tiles - s.topRun());
    }
    score += w.freeSlot * free;
    if (free < 3) score += w.crowded * (3 - free);

    // Room for the rest of the tray: a free slot beside one or two stacks of its top colour.
    // Neighbours go both ways, so the free slots are counted from the few stacks of that colour
    // rather than looked for among all the free slots.
    for (const rules::Stack& t : trayLeft) {
        const int color = t.top();
        if (color < 0) continue;
        touching.assign(n, 0);
        int best = 0;
        for (std::size_t i = 0; i < n && best < 2; ++i) {
            if (tops[i] != color) continue;
            const rules::Slot& slot = after.slots[i];
            for (int k = 0; k < slot.nextCount; ++k) {
                const int f = slot.next[k];
                if (isFree[f]) best = std::max(best, std::min(int{++touching[f]}, 2));
            }
        }
        score += w.trayFit * best;
    }
    return score;
}

Drop GreedyBot::Choose(const BotView& view, engine::Random& rng) {
    const rules::BoardState& board = *view.board;
    const std::vector<int>& free = FreeSlots(board);
    if (free.empty() || view.tray.empty()) return {};
    const float landing = rules::LatestStartTime(board) + 1.0f;
    Drop best;
    double bestScore = -std::numeric_limits<double>::infinity();
    std::vector<rules::Stack> rest;
    for (int t = 0; t < static_cast<int>(view.tray.size()); ++t) {
        rest.clear();
        for (int o = 0; o < static_cast<int>(view.tray.size()); ++o) {
            if (o != t) rest.push_back(view.tray[static_cast<std::size_t>(o)]);
        }
        for (int slot : free) {
            scratch_ = board;
            rules::DropOutcome outcome =
                rules::ResolveDrop(scratch_, slot, view.tray[static_cast<std::size_t>(t)], landing);
            double score = Evaluate(scratch_, outcome, rest);
            if (score > bestScore) {
                bestScore = score;
                best = {t, slot};
            }
        }
    }
    return best;
}

std::unique_ptr<Bot> MakeBot(const std::string& name) {
    if (name == "random") return std::make_unique<RandomBot>();
    if (name == "greedy") return std::make_unique<GreedyBot>();
    return nullptr;
}

}  // namespace tessel::sim
