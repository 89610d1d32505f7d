// The strategic bot's score of a board: the room it finds for the rest of the tray is a free slot
// beside one or two stacks of that stack's top colour, whatever the board.
#include "sim/bots.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessel::sim {
namespace {

rules::Stack StackOf(std::vector<int> colors) {
    rules::Stack s;
    EXPECT_TRUE(s.Assign(colors));
    return s;
}

void Put(rules::BoardState& board, int slot, std::vector<int> colors) {
    board.slots[slot].hasStack = true;
    board.slots[slot].stack = StackOf(std::move(colors));
}

// The room term as a player would count it: for each free slot, how many neighbours show the
// colour on top (at most two count), the best slot for each tray stack.
int RoomByHand(const rules::BoardState& board, const std::vector<rules::Stack>& trayLeft) {
    int total = 0;
    for (const rules::Stack& t : trayLeft) {
        int best = 0;
        for (const rules::Slot& slot : board.slots) {
            if (!slot.IsFree()) continue;
            int touching = 0;
            for (int k = 0; k < slot.nextCount; ++k) {
                const rules::Stack& n = board.slots[slot.next[k]].stack;
                touching += !t.empty() && !n.empty() && n.top() == t.top();
            }
            best = std::max(best, std::min(touching, 2));
        }
        total += best;
    }
    return total;
}

double RoomScore(const GreedyBot& bot, const rules::BoardState& board,
                 const std::vector<rules::Stack>& trayLeft) {
    const rules::DropOutcome outcome;
    return bot.Evaluate(board, outcome, trayLeft) - bot.Evaluate(board, outcome, {});
}

// A row of five slots, 0 to 4, each touching the next.
rules::BoardState Row() {
    return rules::BoardState::FromPlaces({{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}});
}

TEST(GreedyBotTest, RoomForTheTrayCountsMatchingStacksBesideAFreeSlot) {
    GreedyBot::Weights w;
    GreedyBot bot(w);
    // Slot 1 is free between two stacks showing 3 on top.
    rules::BoardState b = Row();
    ASSERT_EQ(b.slots[1].nextCount, 2);
    Put(b, 0, {1, 3});
    Put(b, 2, {3});
    Put(b, 4, {2});
    EXPECT_EQ(RoomScore(bot, b, {StackOf({3})}), 2 * w.trayFit);
    EXPECT_EQ(RoomScore(bot, b, {StackOf({5, 2})}), 1 * w.trayFit);
    EXPECT_EQ(RoomScore(bot, b, {StackOf({1})}), 0);  // 1 is under the top: it does not count
    EXPECT_EQ(RoomScore(bot, b, {StackOf({3}), StackOf({2})}), 3 * w.trayFit);
    // A locked slot is no room: slot 3, beside one 3, is the best left.
    b.slots[1].locked = true;
    EXPECT_EQ(RoomScore(bot, b, {StackOf({3})}), 1 * w.trayFit);
}

TEST(GreedyBotTest, RoomForTheTrayOnRandomBoardsIsWhatAPlayerCounts) {
    GreedyBot::Weights w;
    GreedyBot bot(w);
    std::vector<std::pair<int, int>> places;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 5; ++col) places.emplace_back(row, col);
    }
    engine::Random rng(7);
    for (int round = 0; round < 300; ++round) {
        rules::BoardState b = rules::BoardState::FromPlaces(places);
        for (int i = 0; i < b.size(); ++i) {
            const int kind = rng.Range(0, 10);
            if (kind < 4) continue;
            if (kind == 4) {
                b.slots[i].locked = true;
                continue;
            }
            std::vector<int> colors(static_cast<std::size_t>(rng.Range(1, 5)));
            for (int& c : colors) c = rng.Range(0, 4);
            Put(b, i, colors);
        }
        std::vector<rules::Stack> tray;
        for (int t = rng.Range(0, 3); t > 0; --t) tray.push_back(StackOf({rng.Range(0, 4)}));
        EXPECT_EQ(RoomScore(bot, b, tray), RoomByHand(b, tray) * w.trayFit) << b.Text();
    }
}

}  // namespace
}  // namespace tessel::sim
