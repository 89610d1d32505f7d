#include "sim/bots.h"

#include <algorithm>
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

    int free = 0;
    for (const rules::Slot& slot : after.slots) {
        const rules::Stack& s = slot.stack;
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

    // Room for the rest of the tray: a free slot beside a stack of its top colour.
    for (const rules::Stack& t : trayLeft) {
        int best = 0;
        for (int i = 0; i < after.size() && best < 2; ++i) {
            const rules::Slot& slot = after.slots[i];
            if (!slot.IsFree()) continue;
            int touching = 0;
            for (int k = 0; k < slot.nextCount; ++k) {
                const rules::Stack& n = after.slots[slot.next[k]].stack;
                if (!n.empty() && n.top() == t.top()) ++touching;
            }
            best = std::max(best, std::min(touching, 2));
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
