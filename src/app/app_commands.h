#pragma once
// The subcommands of the tessel executable, callable without the command-line parser.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

struct CommonOptions {
    std::string dataDir;
    std::string assets;
    std::optional<uint64_t> seed;
    bool verbose = false;
};

struct PlayOptions {
    std::string size = "540x960";
    bool fullscreen = false;
    std::string screenshot;
    int frames = 240;
    std::optional<int> level;
    bool saveLevel = false;  // make --level the player's saved level too
    int scene = -1;
    // Quit after this many seconds of real time; 0 quits once the first frame is presented.
    std::optional<double> quitAfter;
    // Report the first presented frame and each drawn frame on standard output (bench/compare).
    bool timing = false;
};

struct DriveOptions {
    bool render = false;
    std::string size = "540x960";
    bool memoryStore = false;
};

struct SimCommandOptions {
    std::string levels = "1-60";
    int games = 10;
    std::string bot = "greedy";
    int jobs = 1;
    std::string json;
    std::string svg;
    bool checkInvariants = false;
    int maxDrops = 3000;
    std::optional<uint64_t> gameSeed;
    bool fast = false;
    std::string commandLine;  // as typed, for the reports
};

struct ReplayCommandOptions {
    std::string file;
    bool render = false;
    std::string screenshot;  // with render: the picture at `frame` (default: the last frame)
    int frame = -1;
};

// Warnings and errors go to standard error (debug lines too with --verbose), and `assets` becomes
// the folder the content is read from; false, with the reason on standard error, when there is
// none. With `eachLogLineOnce` a line that comes again is not written again (the simulator
// boots one game after another, each saying the same).
bool ApplyCommonOptions(CommonOptions& common, bool eachLogLineOnce = false);
int RunPlay(const CommonOptions& common, const PlayOptions& play);
int RunDrive(const CommonOptions& common, const DriveOptions& drive);
int RunSimCommand(const CommonOptions& common, const SimCommandOptions& sim);
int RunReplayCommand(const CommonOptions& common, const ReplayCommandOptions& replay);
int RunValidateCommand(const CommonOptions& common, const std::vector<std::string>& files);
// Where levels played are recorded: <data dir>/replays (empty dataDir: the default one).
std::filesystem::path LevelRecordDir(const std::filesystem::path& dataDir);
// "540x960" -> 540, 960; false when malformed or out of range.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace tessel
