#pragma once
// A level played on the rules core alone: the board built from the level record as the level
// start builds it, each drop played out to rest by the core, the tray drawn by the spawner's own
// draw. No scene, no frames; the same seed and the same drops give the same game as SimWorld.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "board/board_state.h"
#include "board/level_data.h"
#include "board/tray_draw.h"
#include "sim/sim.h"

namespace tessel::sim {

class FastGame {
public:
    struct Options {
        std::filesystem::path assets;  // empty: $TESSEL_ASSETS, else ./assets
    };
    explicit FastGame(Options options) : options_(std::move(options)) {}

    bool Start(int level, uint64_t seed, std::string* error, const SimWorld::Preset& preset = {});
    // Tray stack `tray` onto the free slot `slot`, played out to rest.
    bool Drop(int tray, int slot);
    bool Settle(double) { return true; }  // every drop ends at rest
    std::string BusyText() const { return ""; }
    std::vector<std::string> CheckRestInvariants() const;

    bool ended() const { return ended_; }
    bool won() const { return won_; }
    int goalCurrent() const { return board_.goalCurrent; }
    int goalTarget() const { return board_.goalTarget; }
    double levelTime() const { return 0; }
    int spawnedTurn() const { return draw_.spawnedTurn; }
    int traySize() const { return static_cast<int>(tray_.size()); }
    int slotCount() const { return board_.size(); }
    uint64_t steps() const { return 0; }
    uint64_t frames() const { return 0; }

    const rules::BoardState& board() const { return board_; }
    void Snapshot(rules::BoardState& out) const { out = board_; }
    std::vector<rules::Stack> TrayModel() const { return tray_; }
    void TrayModel(std::vector<rules::Stack>& out) const { out = tray_; }

private:
    void Refill();
    // The level's slots with their obstacles, before any stack.
    static rules::BoardState StartBoard(const MapDataLevelConfigSO& level);

    Options options_;
    MapDataLevelConfigSO level_;
    std::vector<DifficultSpawnPercentConfig> records_;
    rules::BoardState board_;
    TrayDrawState draw_;
    std::vector<rules::Stack> tray_;
    std::vector<int> drawn_;  // one stack's colours, reused from refill to refill
    float clock_ = 0;         // set-down times: only their order matters to the ranking
    bool ended_ = false;
    bool won_ = false;
};

}  // namespace tessel::sim
