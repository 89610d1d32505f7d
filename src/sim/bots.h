#pragma once
// Players for the simulator. A bot sees what a player sees (the board, the tray, the goal) and
// picks one drop a player could make: a tray stack onto a free, unlocked slot.
#include <memory>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "board/board_state.h"
#include "engine/random.h"

namespace tessel::sim {

struct Drop {
    int tray = -1;
    int slot = -1;  // index into the board's slots
};

struct BotView {
    const rules::BoardState* board = nullptr;
    std::vector<rules::Stack> tray;
};

class Bot {
public:
    virtual ~Bot() = default;
    virtual const char* name() const = 0;
    // A legal drop, or tray -1 when there is none (no free slot or an empty tray).
    virtual Drop Choose(const BotView& view, engine::Random& rng) = 0;
};

// Any tray stack onto any free slot, uniformly.
class RandomBot : public Bot {
public:
    const char* name() const override { return "random"; }
    Drop Choose(const BotView& view, engine::Random& rng) override;
};

// Tries every drop on the rules core (the drop played out to rest, one ahead) and takes the one
// whose outcome and resulting board score best: tiles cleared, top runs grown toward ten, few
// mixed stacks, room left, and free slots where the rest of the tray would find its colour; a
// drop that loses is taken only when every drop loses.
class GreedyBot : public Bot {
public:
    struct Weights {
        double cleared = 30;
        double won = 1e6;
        double lost = -1e6;
        double topRunSquared = 1.5;  // per stack, (top run)^2: runs close to ten
        double extraRun = -14;       // per run below the top one
        double tallMixed = -4;       // per tile below the top run
        double freeSlot = 6;
        double crowded = -260;  // per free slot missing below three
        double trayFit = 10;    // tray stacks that have a matching top next to a free slot
    };
    GreedyBot() = default;
    explicit GreedyBot(Weights w) : weights_(w) {}
    const char* name() const override { return "greedy"; }
    Drop Choose(const BotView& view, engine::Random& rng) override;
    // The score of a board after a drop with this outcome (higher is better).
    double Evaluate(const rules::BoardState& after, const rules::DropOutcome& outcome,
                    const std::vector<rules::Stack>& trayLeft) const;

private:
    Weights weights_;
    rules::BoardState scratch_;
};

// "random" or "greedy"; null for another name.
std::unique_ptr<Bot> MakeBot(const std::string& name);

}  // namespace tessel::sim
