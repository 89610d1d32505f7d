/*
 * Carries out the drive, sim, replay and validate subcommands from option structs that are already
 * filled in. Each one turns its options into what the game, simulator, replayer or validators
 * take, runs that, and returns the process exit code. In drive, sim and replay, options that
 * cannot be used give 2 and a failure while opening or running gives 1. ApplyCommonOptions belongs
 * before them, because it replaces common.assets with the resolved folder that they pass on.
 * Complaints about options go to standard error, so standard output carries the answers or the
 * report.
 */
#include "app/app_commands.h"

#include <cstdio>
#include <iostream>

#include "app/driver.h"
#include "app/game.h"
#include "app/level_recorder.h"
#include "app/replay.h"
#include "economy/pack_reward.h"
#include "economy/popup_daily.h"
#include "economy/popup_spin.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "platform/asset_paths.h"
#include "platform/data_dir.h"
#include "progression/quest_data_config.h"
#include "sim/sim.h"
#include "sim/validate.h"
#include "ui/scene_index.h"
#ifdef TESSEL_WITH_WINDOW
#include "app/front_end.h"
#endif

namespace tessel {

// Three conversions must succeed: "540x960" gives 540, 'x' and 960, while "540" stops after one
// and is refused. Width and height are written only on success, so a caller's earlier values
// survive a refusal.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X'))
        return false;
    // Both bounds are allowed values: 64x8192 passes, 63x960 does not.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

// On failure common.assets keeps what the caller put there, and the caller has to stop, since no
// content folder was found.
bool ApplyCommonOptions(CommonOptions& common, bool eachLogLineOnce) {
    engine::AddStderrLogSink(common.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning,
                             eachLogLineOnce);
    const AssetRootResult assets = FindAssetRoot(DefaultAssetSearch(common.assets));
    if (assets.root.empty()) {
        std::cerr << "tessel: " << assets.error << "\n";
        return false;
    }
    common.assets = assets.root.string();
    return true;
}

std::filesystem::path LevelRecordDir(const std::filesystem::path& dataDir) {
    return (dataDir.empty() ? DefaultDataDir() : dataDir) / "replays";
}

namespace {
// Covers only what comes from the common options. The caller still sets the screen size, the kind
// of store and the recording folder.
GameOptions MakeGameOptions(const CommonOptions& common) {
    GameOptions o;
    o.dataDir = common.dataDir;
    o.assets = common.assets;
    o.seed = common.seed;
    return o;
}
}  // namespace

// Everything that can be refused is checked before Boot, so a bad size or a window that won't open
// ends the run before any command is read from standard input.
int RunDrive(const CommonOptions& common, const DriveOptions& drive) {
    GameOptions options = MakeGameOptions(common);
    options.memoryStore = drive.memoryStore;
    // A throwaway run leaves no trace in the player's data directory.
    options.writeAnalytics = !drive.memoryStore;
    // With a memory store recordDir stays unset, for the same reason as the analytics. Otherwise
    // an empty dataDir falls back to the default data folder inside LevelRecordDir.
    if (!drive.memoryStore) options.recordDir = LevelRecordDir(options.dataDir);
    if (!ParseSize(drive.size, options.width, options.height)) {
        std::cerr << "tessel: --size must look like 540x960\n";
        return 2;
    }
    Game game(options);
#ifdef TESSEL_WITH_WINDOW
    // Declared after game and before driver on purpose: locals are destroyed in reverse order, so
    // the driver goes first, then the front end attached to it, then the game both refer to.
    std::unique_ptr<FrontEnd> front;
    if (drive.render) {
        FrontEndOptions fe;
        fe.width = options.width;
        fe.height = options.height;
        fe.hidden = true;
        fe.sound = false;  // scripted runs are silent; the recorder still hears every sound
        std::string error;
        front = FrontEnd::Create(game, fe, &error);
        if (!front) {
            std::cerr << "tessel: cannot open a window for --render: " << error << "\n";
            return 1;
        }
    }
#else
    if (drive.render) {
        std::cerr << "tessel: this build has no window, so drive --render is not available\n";
        return 2;
    }
#endif
    game.Boot(SceneIndex::home);
    Driver driver(game);
#ifdef TESSEL_WITH_WINDOW
    if (front) AttachRenderer(driver, *front);
#endif
    return driver.Run(std::cin, std::cout);
}

int RunSimCommand(const CommonOptions& common, const SimCommandOptions& sim) {
    sim::SimOptions o;
    std::string error;
    if (!sim::ParseLevels(sim.levels, o.levels, &error)) {
        std::cerr << "tessel sim: " << error << "\n";
        return 2;
    }
    o.games = sim.games;
    // Without --seed the run uses seed 1 rather than a random one, so repeating the same command
    // repeats the same run.
    o.seed = common.seed.value_or(1);
    o.gameSeed = sim.gameSeed;
    o.bot = sim.bot;
    o.jobs = sim.jobs;
    o.jsonPath = sim.json;
    o.svgPath = sim.svg;
    o.checkInvariants = sim.checkInvariants;
    o.maxDrops = sim.maxDrops;
    o.fast = sim.fast;
    o.assets = common.assets;
    o.commandLine = sim.commandLine;
    return sim::RunSim(o, std::cout, std::cerr);
}

int RunReplayCommand(const CommonOptions& common, const ReplayCommandOptions& options) {
    std::string text;
    if (!engine::ReadWholeFile(options.file, text)) {
        std::cerr << "tessel replay: cannot read " << options.file << "\n";
        return 1;
    }
    LevelRecord record;
    std::string error;
    if (!LevelRecordFromJson(text, record, &error)) {
        std::cerr << "tessel replay: " << options.file << ": " << error << "\n";
        return 1;
    }
    // A warning only: the replay goes on, and the seed is not passed to it.
    if (common.seed)
        std::cerr << "tessel replay: --seed is ignored (the recording holds the random source)\n";
    LevelReplay replay(record, common.assets);
    // Stays empty without --render, and the replay then runs with nothing drawn.
    std::function<void(int)> afterFrame;
#ifdef TESSEL_WITH_WINDOW
    std::unique_ptr<FrontEnd> front;
    bool shot = false;
    if (options.render) {
        FrontEndOptions fe;
        fe.width = record.width;
        fe.height = record.height;
        fe.hidden = true;
        fe.sound = false;
        front = FrontEnd::Create(replay.game(), fe, &error);
        if (!front) {
            std::cerr << "tessel replay: cannot open a window for --render: " << error << "\n";
            return 1;
        }
        // Picks the frame for the picture. If the record ends at frame 500, --frame 120 gives 120,
        // --frame 800 is cut to 500, and the default of -1 gives 500.
        const int at =
            options.frame >= 0 ? std::min(options.frame, record.end.frame) : record.end.frame;
        // The captured references to front, shot and options stay valid because those outlive
        // replay.Run below. The frame number is copied, since it is local to this block.
        afterFrame = [&, at](int frame) {
            front->Render();
            // The picture is taken between Render and Present, so it shows the frame just drawn.
            if (!options.screenshot.empty() && frame == at) {
                std::string why;
                if (!front->Screenshot(options.screenshot, &why))
                    std::cerr << "tessel replay: screenshot failed: " << why << "\n";
                else
                    shot = true;
            }
            front->Present();
        };
    }
#else
    if (options.render) {
        std::cerr << "tessel replay: this build has no window, so --render is not available\n";
        return 2;
    }
#endif
    // Checked before the replay starts, so the mistake is reported at once and not after a whole
    // level has run.
    if (!options.screenshot.empty() && !options.render) {
        std::cerr << "tessel replay: --screenshot needs --render\n";
        return 2;
    }
    const ReplayResult result = replay.Run(afterFrame);
    if (!result.error.empty()) {
        std::cerr << "tessel replay: " << options.file << ": " << result.error << "\n";
        return 1;
    }
#ifdef TESSEL_WITH_WINDOW
    if (!options.screenshot.empty() && !shot) {
        std::cerr << "tessel replay: no screenshot taken (the level ended before frame "
                  << options.frame << ")\n";
    }
#endif
    std::cout << "level " << record.level << ", " << result.end.frame << " frames: goal "
              << result.end.goal << "/" << result.end.target << ", " << record.end.store.size()
              << " stored values checked\n";
    // The exit code is the verdict: 0 only when the end matches the record, and 1 after one
    // "differs:" line per difference, so a script can rely on it.
    if (result.same()) {
        std::cout << "same end as recorded\n";
        return 0;
    }
    for (const std::string& d : result.differences) std::cout << "differs: " << d << "\n";
    return 1;
}

// The root is common.assets if set, else a non-empty TESSEL_ASSETS, else "assets" under the
// working directory. RunCli has already resolved common.assets by this point, so the fallbacks
// serve callers that skip ApplyCommonOptions.
int RunValidateCommand(const CommonOptions& common, const std::vector<std::string>& files) {
    std::filesystem::path root = common.assets.empty() ? std::filesystem::path("assets")
                                                       : std::filesystem::path(common.assets);
    if (const char* env = std::getenv("TESSEL_ASSETS"); common.assets.empty() && env && *env)
        root = env;
    int code = RunValidate(root, files, std::cout);
    // The feature tables beside the levels.
    std::vector<std::string> errors = ValidateQuestPoolFile(root);
    // The errors of all four tables are gathered before printing, so one run shows every broken
    // table and not just the first.
    for (std::string& e : ValidateDailyGiftFile(root)) errors.push_back(std::move(e));
    for (std::string& e : ValidateLuckySpinFile(root)) errors.push_back(std::move(e));
    for (std::string& e : ValidatePacksFile(root)) errors.push_back(std::move(e));
    for (const std::string& e : errors) std::cout << e << '\n';
    if (errors.empty()) std::cout << "quest pool, daily gift, lucky spin, packs: ok\n";
    // A table error forces 1; otherwise the level check's own code stands. With sound tables and a
    // broken level, the "ok" line is printed and the code is still the failing one.
    return errors.empty() ? code : 1;
}

}  // namespace tessel
