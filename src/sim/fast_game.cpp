/*
 * Plays a whole level as plain data, without running a scene. Start takes the level and difficulty
 * records from a preset or a per-folder cache, seeds the random generator, sets up the board and
 * draws the first tray. Each Drop then places one stack, refills the tray if that was the last
 * one, and lets the rules core resolve the board, until a win or loss ends the game. The draw
 * state and the board carry over from drop to drop, so the order of steps inside Drop affects the
 * result.
 */
#include "sim/fast_game.h"

#include <cstdlib>
#include <map>
#include <optional>

#include "board/map_generator.h"
#include "engine/assets.h"
#include "engine/random.h"
#include "engine/world.h"
#include "supply/difficulty_data.h"

namespace tessel::sim {
namespace {

constexpr int kTrayStacks = 3;

// An explicit path wins, then the environment variable, then the local folder; a variable set to
// nothing counts as unset.
std::filesystem::path AssetsRoot(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("TESSEL_ASSETS"); env && *env) return env;
    return "assets";
}

}  // namespace

// Level records and the difficulty table, read once per assets folder: games replay the same
// content many times over.
struct Content {
    // Failed loads are kept here too, so a missing level reports the same error again without
    // another read.
    std::map<int, LevelLoadResult> levels;
    std::map<int, rules::BoardState> boards;  // each level's board as it starts
    std::optional<DifficultyParseResult> difficulty;
    std::string difficultyError;
};

Content& ContentOf(const std::filesystem::path& root) {
    static std::map<std::filesystem::path, Content> cache;
    return cache[root];
}

// Play only after a true return: a failure leaves before the board and tray are set up. The error
// text is written only when error is non-null.
bool FastGame::Start(int level, uint64_t seed, std::string* error, const SimWorld::Preset& preset) {
    const std::filesystem::path root = AssetsRoot(options_.assets);
    Content& content = ContentOf(root);
    // The temporary world exists only to read assets, and is built only when the cache lacks
    // something.
    auto readAssets = [&root](auto&& use) {
        engine::World world;
        world.assets().SetRoot(root);
        use(world.assets());
    };
    if (preset.level) {
        level_ = *preset.level;
    } else {
        const int number = LevelAssetNumber(level);
        auto it = content.levels.find(number);
        if (it == content.levels.end()) {
            readAssets([&](engine::Assets& assets) {
                it = content.levels.emplace(number, LoadLevelAsset(assets, number)).first;
            });
        }
        if (!it->second.level) {
            if (error) *error = it->second.error;
            return false;
        }
        level_ = *it->second.level;
    }
    if (preset.difficulty) {
        records_ = *preset.difficulty;
    } else {
        if (!content.difficulty && content.difficultyError.empty()) {
            readAssets([&](engine::Assets& assets) {
                std::string text, readError;
                if (!assets.LoadText("Difficulty", text, readError)) {
                    content.difficultyError =
                        readError.empty() ? "the difficulty table could not be read" : readError;
                } else {
                    content.difficulty = ParseDifficultSpawnData(text);
                    if (!content.difficulty->data)
                        content.difficultyError = content.difficulty->error;
                }
            });
        }
        if (!content.difficultyError.empty()) {
            if (error) *error = content.difficultyError;
            return false;
        }
        records_ = content.difficulty->data->listDifficultConfigs;
    }
    // Checked before the board is set up, since the goal target below comes from the first goal.
    if (level_.Goals.empty()) {
        if (error) *error = "the level has no goal";
        return false;
    }

    // Must come before Refill, so that the opening tray already belongs to the seeded sequence.
    engine::Random::Global().Seed(seed);
    // A preset level bypasses the board cache, which is keyed by asset number and would mix its
    // board with the stored level's.
    if (!preset.level) {
        auto it = content.boards.find(LevelAssetNumber(level));
        if (it == content.boards.end())
            it = content.boards.emplace(LevelAssetNumber(level), StartBoard(level_)).first;
        board_ = it->second;
    } else {
        board_ = StartBoard(level_);
    }
    board_.goalTarget = MapGenerator::GoalTarget(level_.Goals.front());
    board_.goalCurrent = 0;
    draw_ = TrayDrawState{};
    draw_.currentLevel = level;
    tray_.clear();
    clock_ = 0;
    ended_ = won_ = false;
    Refill();
    return true;
}

rules::BoardState FastGame::StartBoard(const MapDataLevelConfigSO& level) {
    // The slots as the board builder makes them, then the obstacles on open slots.
    std::vector<std::pair<int, int>> places;
    for (const auto& c : level.LevelData.Cells) places.emplace_back(c.Row, c.Col);
    rules::BoardState board = rules::BoardState::FromPlaces(places);
    // Relies on slot i being cell i, the order in which places was filled.
    for (std::size_t i = 0; i < level.LevelData.Cells.size(); ++i) {
        if (level.LevelData.Cells[i].State == EnumStateOfBottomCell::RV)
            board.slots[i].locked = true;
    }
    for (const LevelObstacleConfig& o : level.Obstacles) {
        const int i = board.IndexOf(o.Row, o.Col);
        // Skips obstacles that lie off the board or on a locked slot. As each obstacle locks its
        // slot, the first of two on the same cell wins.
        if (i < 0 || board.slots[static_cast<std::size_t>(i)].locked) continue;
        rules::Slot& s = board.slots[static_cast<std::size_t>(i)];
        s.locked = true;
        if (o.kind == LevelObstacleConfig::Kind::ChainLock) {
            s.lockCost = o.Cost;
        } else {
            s.giftSteps = o.Steps;
        }
    }
    return board;
}

void FastGame::Refill() {
    ++draw_.spawnedTurn;
    draw_.ScanBoard(board_);
    draw_.ChooseBand(level_.Thresholds, records_, MapGenerator::maxCountOfMapFile);
    tray_.clear();
    // With no band chosen the tray stays empty, which CheckRestInvariants reports.
    if (!draw_.currentDiffValueConfig) return;
    for (int i = 0; i < kTrayStacks; ++i) {
        draw_.DrawStackColors(drawn_);
        tray_.emplace_back().Assign(drawn_);
        draw_.spawnedHexaAmount += static_cast<int>(drawn_.size());
    }
}

bool FastGame::Drop(int tray, int slot) {
    if (ended_ || tray < 0 || tray >= traySize() || slot < 0 || slot >= board_.size()) return false;
    rules::Slot& target = board_.slots[static_cast<std::size_t>(slot)];
    if (!target.IsFree()) return false;
    // Copied before the erase, which also shifts later indices: after dropping stack 0 of three,
    // the former 1 and 2 become 0 and 1.
    const rules::Stack stack = tray_[static_cast<std::size_t>(tray)];
    tray_.erase(tray_.begin() + tray);
    // The tray refills as the last stack is set down, before it sorts: the scan sees it.
    target.hasStack = true;
    target.stack = stack;
    if (tray_.empty()) Refill();
    // Gives each drop a later time than all earlier ones: 1, 2, 3 and so on.
    clock_ += 1.0f;
    const rules::DropOutcome out = rules::ResolveDrop(board_, slot, stack, clock_);
    if (out.won || out.lost) {
        ended_ = true;
        won_ = out.won;
    }
    return true;
}

// Meant for the rest between drops; an empty result means every rule holds. Reaching the goal
// target exactly is allowed, and a full board or empty tray is accepted once the game has ended.
std::vector<std::string> FastGame::CheckRestInvariants() const {
    std::vector<std::string> broken;
    if (board_.goalCurrent > board_.goalTarget) broken.push_back("goal count beyond its target");
    if (!ended_ && !rules::HasRoom(board_))
        broken.push_back("the board rests full but the level goes on");
    if (!ended_ && tray_.empty()) broken.push_back("the tray is empty");
    return broken;
}

}  // namespace tessel::sim
