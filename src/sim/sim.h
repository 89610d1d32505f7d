#pragma once
// The balancing simulator (`tessel sim`): levels played headless by a bot through the real
// rules, the real timed engine and the real pointer path, on a virtual clock that skips the
// frames in which nothing can happen.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "board/board_state.h"
#include "board/level_data.h"
#include "sim/bots.h"
#include "supply/difficulty_data.h"

namespace engine {
class World;
}

namespace tessel {
class MapController;
class RecordingAudioOutput;
}  // namespace tessel

namespace tessel::sim {

inline constexpr float kFrame = 1.0f / 60.0f;

// One run of the game booted as the app boots it (service object, sound player, scenes), with
// the player store and analytics in memory, that plays one level. The rules keep their
// controllers in process-wide singletons, so only one SimWorld may exist at a time.
class SimWorld {
public:
    struct Options {
        std::filesystem::path assets;  // empty: $TESSEL_ASSETS, else ./assets
        // Jump the clock over frames in which nothing is due (false: every frame is stepped).
        bool skipIdle = true;
    };

    explicit SimWorld(Options options);
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    // What a game may play instead of the authored content (tests, experiments).
    struct Preset {
        std::optional<MapDataLevelConfigSO> level;
        std::optional<std::vector<DifficultSpawnPercentConfig>> difficulty;
    };

    // Loads the gameplay scene for `level` with the game's random source seeded by `seed`, and
    // runs it until the tray is full and the board rests. False with `error` set otherwise.
    bool Start(int level, uint64_t seed, std::string* error, const Preset& preset = {});

    // Press on tray stack `tray` at its pick volume's screen point, drag over board slot `slot`
    // (index in the board's slot order), release. True when the stack was set down there.
    bool Drop(int tray, int slot);

    // Runs frames until the board rests or the level has ended, skipping idle frames. False when
    // `maxSeconds` of game time went by first.
    bool Settle(double maxSeconds);

    // Nothing left to happen on the board: no tween, routine, queued action or scene load, no
    // slot sorting, moving tiles or clearing, and no timed call pending except effect lifetimes.
    bool AtRest() const;
    // What keeps the board busy, for reports ("" at rest).
    std::string BusyText() const;

    bool ended() const;
    bool won() const;
    int goalCurrent() const;
    int goalTarget() const;
    double levelTime() const;  // game seconds since the level started
    int spawnedTurn() const;
    int traySize() const;

    int slotCount() const { return slotCount_; }
    // The live board as the rules core sees it.
    void Snapshot(rules::BoardState& out) const;
    std::vector<rules::Stack> TrayModel() const;
    void TrayModel(std::vector<rules::Stack>& out) const;

    // The rules that hold whenever the board rests; one message per broken rule.
    std::vector<std::string> CheckRestInvariants() const;
    // Board, tray, goal, clocks and the sounds played: equal texts mean equal games.
    std::string StateText() const;

    engine::World& world();
    uint64_t steps() const { return steps_; }  // World::Step calls
    uint64_t frames() const;
    uint64_t skippedFrames() const { return skipped_; }  // frames jumped over
    const RecordingAudioOutput& audio() const;

private:
    struct Impl;
    void Frame();
    bool Jumpable() const;
    void JumpToNextDue(double deadline);
    int EffectCalls() const;

    std::unique_ptr<Impl> impl_;
    Options options_;
    int slotCount_ = 0;
    std::vector<int> lockCosts_;  // per slot, taken at the start (-1: no chain lock)
    double startTime_ = 0;
    uint64_t steps_ = 0;
    uint64_t skipped_ = 0;
};

// ---- games ------------------------------------------------------------------------------------

struct Violation {
    int level = 0;
    uint64_t seed = 0;
    int drop = 0;  // drops made before the check; 0 is the level start
    std::string what;
};

enum class Outcome { Won, BoardFull, DropLimit, Stuck, Error };
const char* ToString(Outcome o);

struct GameResult {
    int level = 0;
    int game = 0;
    uint64_t seed = 0;
    Outcome outcome = Outcome::Error;
    int drops = 0;
    int cleared = 0;  // the goal count at the end
    int target = 0;
    int slots = 0;
    double time = 0;       // game seconds from level start to its end
    int tilesOnBoard = 0;  // at the end (a win clears the board first)
    int freeSlots = 0;
    int minFreeSlots = 0;  // fewest free slots the board rested with during the game
    int maxTiles = 0;      // most tiles the board rested with
    uint64_t steps = 0;
    uint64_t frames = 0;
    int modelChecked = 0;  // drops whose outcome the rules core predicted
    int modelAgreed = 0;
    std::string error;
    std::vector<Violation> violations;
};

struct GameSpec {
    int level = 1;
    int game = 0;
    uint64_t seed = 0;
    std::string bot = "greedy";
    bool checkInvariants = false;
    int maxDrops = 3000;
    std::filesystem::path assets;
    bool skipIdle = true;
    bool fast = false;        // on the rules core alone, without the scenes
    SimWorld::Preset preset;  // instead of the level's asset or the authored records
};

// The game seed of game `game` of `level` in a run seeded with `runSeed`.
uint64_t GameSeed(uint64_t runSeed, int level, int game);

// Plays one level to its end (win, full board, or the drop limit). With checkInvariants the
// rest rules are checked after every drop and the rules core's prediction is compared. With
// `fast` the level is played on the rules core and the tray's draw alone (FastGame).
GameResult PlayGame(const GameSpec& spec);

// What a game looks like after each drop, for comparing two ways of playing the same game.
struct DropRecord {
    int tray = -1;
    int slot = -1;
    std::string board;  // rules::BoardState::Text()
    std::string tray_;  // the tray's colours
    int goal = 0;
    bool ended = false;
    bool won = false;
    bool operator==(const DropRecord&) const = default;
};
// PlayGame, also writing one record per drop.
GameResult PlayGame(const GameSpec& spec, std::vector<DropRecord>* drops);

// ---- runs -------------------------------------------------------------------------------------

struct SimOptions {
    std::vector<int> levels;
    int games = 10;
    uint64_t seed = 1;
    std::optional<uint64_t> gameSeed;  // play exactly this game seed (one game per level)
    std::string bot = "greedy";
    int jobs = 1;
    std::string jsonPath;
    std::string svgPath;
    bool checkInvariants = false;
    int maxDrops = 3000;
    bool fast = false;
    std::filesystem::path assets;
    std::string commandLine;  // recorded in the reports
};

struct LevelSummary {
    int level = 0;
    int games = 0;
    int wins = 0;
    int boardFull = 0;
    int dropLimit = 0;
    int stuck = 0;
    int errors = 0;
    int target = 0;
    int slots = 0;
    double meanCleared = 0;
    double meanDrops = 0;
    double meanTime = 0;
    double meanTilesAtLoss = 0;             // board-full losses only
    std::vector<int> tilesAtLossHistogram;  // bins of kLossBin tiles
    double winRate() const { return games ? static_cast<double>(wins) / games : 0.0; }
};
inline constexpr int kLossBin = 10;

struct SimReport {
    std::vector<GameResult> games;  // in level, then game order
    std::vector<LevelSummary> levels;
    long long moves = 0;
    long long violations = 0;
    long long modelChecked = 0;
    long long modelAgreed = 0;
    double seconds = 0;  // wall clock
};

// "1-60", "1,5,9-12": levels in the order given, each once. False with `error` set.
bool ParseLevels(const std::string& text, std::vector<int>& levels, std::string* error);

std::vector<LevelSummary> Summarise(const std::vector<GameResult>& games);

// Plays every game of the run (in `jobs` worker processes when above 1), writes the table to
// `out`, a progress bar to `err` when it is a terminal, and the JSON and SVG files when asked.
// Returns the process exit code: 0, or 1 when a file could not be written or a game failed.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err,
           SimReport* report = nullptr);

void WriteTable(const SimOptions& options, const SimReport& report, std::ostream& out);
std::string ReportJson(const SimOptions& options, const SimReport& report);
std::string PlotSvg(const SimOptions& options, const SimReport& report);

// One game result as a line of JSON and back (the worker processes' wire format).
std::string ResultToJson(const GameResult& r);
bool ResultFromJson(const std::string& line, GameResult& r);

}  // namespace tessel::sim
