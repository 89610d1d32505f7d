// The command line. CLI11 is heavy to compile, so it lives in this one file.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/app_commands.h"

// Binds each option to a field of an options struct, parses once, prepares logging and assets,
// then hands over to the one command that was chosen. Its return value is the process exit code.
int RunCli(int argc, char** argv) {
    using namespace tessel;
    CLI::App app{"Tessel: drag stacks of hexagon tiles onto the board; runs of ten clear."};
    app.set_version_flag("--version", std::string("tessel ") + TESSEL_VERSION);
    // Global options may also follow the subcommand ("tessel validate --assets DIR").
    app.fallthrough();
    // CLI11 keeps references to these variables and writes to them during the parse, so each
    // struct must live until then. A field whose option is not given keeps its default from
    // app_commands.h, which the help texts repeat by hand: change both together.
    CommonOptions common;
    app.add_option("--data-dir", common.dataDir, "Where player data and analytics are kept");
    app.add_option("--assets", common.assets, "The packaged assets folder")
        ->check(CLI::ExistingDirectory);
    // An optional, so that "not given" differs from --seed 0. The sim falls back to 1 and replay
    // warns only when a seed was really typed.
    app.add_option("--seed", common.seed, "Seed of the random source (same seed, same game)");
    app.add_flag("--verbose", common.verbose, "Write the debug log to standard error");

    PlayOptions play;
    CLI::App* playCmd = app.add_subcommand("play", "Start the game (the default)");
    playCmd->add_option("--size", play.size, "Window size as WxH (default 540x960)");
    playCmd->add_flag("--fullscreen", play.fullscreen, "Full screen");
    playCmd->add_option("--screenshot", play.screenshot,
                        "Save what the player sees after --frames frames, then quit");
    playCmd->add_option("--frames", play.frames, "Frames to run before the screenshot");
    // The handle is kept so that --save-level can require --level; alone, --save-level is a parse
    // error.
    CLI::Option* levelOpt = playCmd->add_option(
        "--level", play.level,
        "Play this level (1 to 60, or to the saved level if higher); the saved level stays");
    playCmd->add_flag("--save-level", play.saveLevel, "With --level: make it the saved level too")
        ->needs(levelOpt);
    // Also an optional: 0 is a real request, to quit after the first frame, and must not look like
    // an absent option.
    playCmd->add_option("--quit-after", play.quitAfter,
                        "Quit after this many seconds (0: once the first frame is shown)");
    playCmd->add_flag("--timing", play.timing,
                      "Print when the first frame is shown and how long each drawn frame took");
    // The range applies to typed values only. The default of -1 lies outside it and so marks that
    // no scene was asked for.
    playCmd->add_option("--scene", play.scene, "Start in this scene (0 splash, 1 home, 2 gameplay)")
        ->check(CLI::Range(0, 2));

    DriveOptions drive;
    CLI::App* driveCmd =
        app.add_subcommand("drive", "Read JSON commands from standard input, one per line");
    driveCmd->add_flag("--render", drive.render,
                       "Render frames (offscreen works) so screenshots can be taken");
    // Taken as plain text here; RunDrive checks its form and range through ParseSize and returns 2
    // if it is wrong.
    driveCmd->add_option("--size", drive.size, "Screen size as WxH (default 540x960)");
    driveCmd->add_flag("--memory", drive.memoryStore, "Keep player data in memory only");

    std::vector<std::string> validateFiles;
    CLI::App* validateCmd =
        app.add_subcommand("validate", "Check every level file and table of the assets");
    validateCmd->add_option("files", validateFiles, "Further level files to check");

    SimCommandOptions sim;
    CLI::App* simCmd = app.add_subcommand(
        "sim", "Play levels headless with a bot and report win rates (--seed seeds the run)");
    // Any text passes the parser. RunSimCommand has sim::ParseLevels turn it into a list and
    // reports what it cannot read.
    simCmd->add_option("--levels", sim.levels,
                       "Levels to play, such as 1-60 or 1,5,9-12 (default 1-60)");
    simCmd->add_option("--games", sim.games, "Games per level (default 10)")
        ->check(CLI::PositiveNumber);
    simCmd->add_option("--bot", sim.bot, "random or greedy (default greedy)")
        ->check(CLI::IsMember({"random", "greedy"}));
    simCmd->add_option("--jobs", sim.jobs, "Worker processes (default 1)")
        ->check(CLI::Range(1, 256));
    simCmd->add_option("--json", sim.json, "Write the full report to this JSON file");
    simCmd->add_option("--svg", sim.svg, "Write the win-rate plot to this SVG file");
    simCmd->add_flag("--check-invariants", sim.checkInvariants,
                     "Check the rules that hold at rest after every drop and report violations");
    simCmd
        ->add_option("--max-drops", sim.maxDrops,
                     "Give a game up after this many drops (default 3000)")
        ->check(CLI::PositiveNumber);
    simCmd->add_option("--game-seed", sim.gameSeed,
                       "Replay one game: this game seed on each level");
    simCmd->add_flag(
        "--fast", sim.fast,
        "Play on the rules core alone (no scenes or frames; the same games, much faster)");

    ReplayCommandOptions replay;
    CLI::App* replayCmd = app.add_subcommand(
        "replay",
        "Play a recorded level again (from the data folder's replays/) and check it ends the same");
    replayCmd->add_option("file", replay.file, "The level record (a .json file)")->required();
    replayCmd->add_flag("--render", replay.render,
                        "Draw the frames (offscreen works), for screenshots");
    replayCmd->add_option("--screenshot", replay.screenshot,
                          "With --render: save the picture at the end (or at --frame)");
    // Negative numbers are refused, which keeps the default of -1 free to mean the last frame.
    replayCmd->add_option("--frame", replay.frame, "The level frame for --screenshot")
        ->check(CLI::NonNegativeNumber);

    // Zero subcommands is allowed, so a bare "tessel" reaches RunPlay at the end; two in one call
    // are refused.
    app.require_subcommand(0, 1);
    // This macro returns from RunCli by itself for --help, --version and parse errors, with the
    // exit code CLI11 chooses. Nothing below runs then, so asking for help needs no assets folder.
    CLI11_PARSE(app, argc, argv);

    // A subcommand tests true when it was on the command line, so repeated log lines are dropped
    // for sim alone. This must come before the dispatch, as the commands read the resolved
    // common.assets.
    if (!ApplyCommonOptions(common, static_cast<bool>(*simCmd))) return 1;
    if (*driveCmd) return RunDrive(common, drive);
    if (*validateCmd) return RunValidateCommand(common, validateFiles);
    if (*replayCmd) return RunReplayCommand(common, replay);
    if (*simCmd) {
        // Rebuilt for the reports with a plain program name in place of argv[0], so the path it
        // was started from is left out. Arguments are joined by single spaces without quoting: one
        // that contains a space looks like two.
        sim.commandLine = "tessel";
        for (int i = 1; i < argc; ++i) sim.commandLine += std::string(" ") + argv[i];
        return RunSimCommand(common, sim);
    }
    // Reached both for "play" and for no subcommand at all.
    return RunPlay(common, play);
}
