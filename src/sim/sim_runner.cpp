// Running many games: the level list, the worker processes and their pipes, the progress bar.
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>

#include "sim/sim.h"

namespace tessel::sim {
namespace {

using Clock = std::chrono::steady_clock;

// A bar on a single line that is redrawn in place. It holds a reference to the stream, which must
// outlive it.
class Progress {
public:
    Progress(std::ostream& err, std::size_t total, bool enabled)
        : err_(err), total_(total), enabled_(enabled), start_(Clock::now()) {}

    // Takes the number of games finished so far, not an increment. It must not exceed the total:
    // the remainder is unsigned and would wrap, and the dotted part would get a negative length.
    void Done(std::size_t n) {
        done_ = n;
        if (!enabled_) return;
        auto now = Clock::now();
        // Redraws at most ten times a second, except for the last game, which is always drawn so
        // that the bar reaches 100%.
        if (n < total_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        constexpr int kWidth = 30;
        // With 7 of 20 games done in 14 s the share is 0.35, so 10 of 30 marks are filled, and 2 s
        // per game for the 13 left gives 26 s. An empty run counts as complete.
        const double share = total_ ? static_cast<double>(n) / static_cast<double>(total_) : 1.0;
        const int filled = static_cast<int>(share * kWidth);
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const double eta =
            n ? elapsed / static_cast<double>(n) * static_cast<double>(total_ - n) : 0.0;
        err_ << fmt::format("\rsim [{}{}] {}/{} games {:5.1f}%  {:.0f} s left ",
                            std::string(filled, '#'), std::string(kWidth - filled, '.'), n, total_,
                            share * 100.0, eta)
             << std::flush;
    }
    void Finish() {
        // Overwrites the bar with blanks and returns to the line start, so that what follows
        // begins there.
        if (enabled_) err_ << "\r" << std::string(72, ' ') << "\r" << std::flush;
    }

private:
    std::ostream& err_;
    std::size_t total_;
    bool enabled_;
    std::size_t done_ = 0;
    Clock::time_point start_;
    Clock::time_point last_{};
};

// Turns an exception into a result with its error set, so one broken game does not end the run or
// its worker. Level, game and seed are copied from the spec so the failure can be identified and
// replayed.
GameResult SafePlay(const GameSpec& spec) {
    try {
        return PlayGame(spec);
    } catch (const std::exception& e) {
        GameResult r;
        r.level = spec.level;
        r.game = spec.game;
        r.seed = spec.seed;
        r.error = std::string("the game threw: ") + e.what();
        return r;
    }
}

// A single write to a pipe may take only part of the data, so this goes on until all is sent. An
// interrupted call is repeated; any other failure returns false, possibly after some bytes went
// out.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Sends the raw bytes of the number. Both ends are the same program on the same machine, so size
// and byte order agree.
bool SendIndex(int fd, int32_t index) {
    return WriteAll(fd, reinterpret_cast<const char*>(&index), sizeof index);
}

// The child's whole life: read an index, play that game, write one line. It leaves through _exit,
// which skips the exit handlers and the stream buffers copied from the parent by fork.
[[noreturn]] void WorkerLoop(const std::vector<GameSpec>& specs, int in, int out) {
    for (;;) {
        int32_t index = -1;
        std::size_t got = 0;
        // A read may return fewer than the four bytes of an index, so they are gathered here. End
        // of input means that the parent closed the pipe or is gone, and the worker stops quietly.
        while (got < sizeof index) {
            ssize_t n = read(in, reinterpret_cast<char*>(&index) + got, sizeof index - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(0);
            got += static_cast<std::size_t>(n);
        }
        // Any index outside the list means stop; dispatch sends -1 for this.
        if (index < 0 || index >= static_cast<int32_t>(specs.size())) _exit(0);
        std::string line = ResultToJson(SafePlay(specs[static_cast<std::size_t>(index)])) + "\n";
        if (!WriteAll(out, line.data(), line.size())) _exit(1);
    }
}

// The parent's view of one child. The two descriptors are the parent's ends of the pipes, and
// buffer keeps the part of an answer whose line break has not arrived yet.
struct Worker {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    int current = -1;  // the game it is playing
    std::string buffer;
    // True while fromChild may still be read; it turns false once that pipe reports its end and is
    // closed.
    bool open = false;
};

// Each worker process gets one game at a time over its pipe and answers with the result as a
// line of JSON; the next game goes to whichever worker answers first.
bool RunWorkers(const std::vector<GameSpec>& specs, int jobs, std::vector<GameResult>& results,
                Progress& progress, std::ostream& err) {
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    // Output still waiting in buffers would be copied into each child by fork and could then
    // appear twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Writing to a worker that has died would otherwise kill this process with SIGPIPE. Ignored,
    // the write fails instead, and dispatch handles that.
    auto previousPipe = signal(SIGPIPE, SIG_IGN);
    for (std::size_t w = 0; w < workers.size(); ++w) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            err << "tessel sim: cannot make a pipe: " << std::strerror(errno) << "\n";
            return false;
        }
        pid_t pid = fork();
        if (pid < 0) {
            err << "tessel sim: cannot start a worker process: " << std::strerror(errno) << "\n";
            return false;
        }
        if (pid == 0) {
            signal(SIGPIPE, SIG_DFL);
            // fork copies the parent's ends of the earlier workers' pipes too. If this child kept
            // them, an earlier worker would not see end of input when the parent closes its end.
            for (std::size_t o = 0; o < w; ++o) {
                close(workers[o].toChild);
                close(workers[o].fromChild);
            }
            // The child must also drop its own copy of the write end, or its read could never
            // reach end of input.
            close(down[1]);
            close(up[0]);
            WorkerLoop(specs, down[0], up[1]);
        }
        // Closed before the next fork, so that only this worker holds the write end of its answer
        // pipe. That is what makes its death show up as end of file in the loop below.
        close(down[0]);
        close(up[1]);
        workers[w] = {pid, down[1], up[0], -1, {}, true};
    }

    std::size_t next = 0, done = 0;
    // Moves next on only after a successful send, so a game that a dead worker could not take
    // stays available for another. With nothing left to hand out, or after a failed send, the
    // worker is marked idle and told to stop.
    auto dispatch = [&](Worker& w) {
        if (next < specs.size() && SendIndex(w.toChild, static_cast<int32_t>(next))) {
            w.current = static_cast<int>(next++);
        } else {
            w.current = -1;
            SendIndex(w.toChild, -1);
        }
    };
    // RunSim starts no more workers than games, so each can get one at once. With 4 games and 3
    // workers, games 0 to 2 go out here and game 3 goes to the first that answers.
    for (Worker& w : workers) dispatch(w);

    // Idle workers do not count, so the loop ends with the last outstanding game and not when all
    // children have exited.
    auto busy = [&] {
        return std::any_of(workers.begin(), workers.end(),
                           [](const Worker& w) { return w.open && w.current >= 0; });
    };
    while (busy()) {
        // Rebuilt each round so that closed workers drop out; fds and owners share their indices.
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers) {
            if (!w.open) continue;
            fds.push_back({w.fromChild, POLLIN, 0});
            owners.push_back(&w);
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            err << "tessel sim: poll failed: " << std::strerror(errno) << "\n";
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up or an error is also followed by a read, since that read either returns
            // remaining data or confirms that the worker has gone.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            char chunk[65536];
            ssize_t n = read(w.fromChild, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The worker is gone; the game it had is reported as failed.
                w.open = false;
                close(w.fromChild);
                // A worker that was told to stop ends here too, but with no current game, so
                // nothing is reported. A game lost with its worker is not played again.
                if (w.current >= 0) {
                    GameResult& r = results[static_cast<std::size_t>(w.current)];
                    r.level = specs[static_cast<std::size_t>(w.current)].level;
                    r.game = specs[static_cast<std::size_t>(w.current)].game;
                    r.seed = specs[static_cast<std::size_t>(w.current)].seed;
                    r.error = "the worker process playing this game ended";
                    w.current = -1;
                    progress.Done(++done);
                }
                continue;
            }
            w.buffer.append(chunk, static_cast<std::size_t>(n));
            std::size_t eol;
            // One read gives at most 65536 bytes, so a long result arrives over several rounds and
            // waits in buffer until its line break comes.
            while ((eol = w.buffer.find('\n')) != std::string::npos) {
                std::string line = w.buffer.substr(0, eol);
                w.buffer.erase(0, eol + 1);
                if (w.current < 0) continue;
                // Results are stored by game index, so their order does not depend on which worker
                // finishes first.
                GameResult& r = results[static_cast<std::size_t>(w.current)];
                if (!ResultFromJson(line, r)) r.error = "unreadable result from a worker process";
                progress.Done(++done);
                dispatch(w);
            }
        }
    }
    // Games no worker could take (all of them gone) are failures too.
    for (std::size_t i = next; i < specs.size(); ++i) {
        results[i].level = specs[i].level;
        results[i].game = specs[i].game;
        results[i].seed = specs[i].seed;
        results[i].error = "no worker process left to play this game";
    }
    // Closing the pipe to the child comes before waiting for it: a worker still reading then gets
    // end of input and exits, so waitpid can return. Waiting also removes the ended child from the
    // process table.
    for (Worker& w : workers) {
        if (w.toChild >= 0) close(w.toChild);
        if (w.open) close(w.fromChild);
        int status = 0;
        waitpid(w.pid, &status, 0);
    }
    signal(SIGPIPE, previousPipe);
    return true;
}

}  // namespace

// Accepts numbers and ranges separated by commas. The first mention of a level fixes its place and
// repeats are dropped, so "3,1-3" gives 3, 1, 2. Use the list only if true is returned.
bool ParseLevels(const std::string& text, std::vector<int>& levels, std::string* error) {
    levels.clear();
    std::set<int> seen;
    auto fail = [error, &text](const std::string& why) {
        if (error) *error = "--levels \"" + text + "\": " + why;
        return false;
    };
    // Digits alone are allowed, and at most six, so stoi cannot overflow or throw. Zero is refused
    // because levels start at 1.
    auto number = [](const std::string& s, int& v) {
        if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        v = std::stoi(s);
        return v >= 1;
    };
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty text or a trailing comma yields an
    // empty part, which is then refused as a number.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
        int a = 0, b = 0;
        // The first dash splits a range, so "-3" has an empty start and "1-2-3" has "2-3" as its
        // end; neither passes as a number.
        std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            if (!number(part, a)) return fail("\"" + part + "\" is not a level number (1 or more)");
            b = a;
        } else if (!number(part.substr(0, dash), a) || !number(part.substr(dash + 1), b) || b < a) {
            return fail("\"" + part + "\" is not a range such as 1-60");
        }
        for (int l = a; l <= b; ++l) {
            if (seen.insert(l).second) levels.push_back(l);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (levels.empty()) return fail("no level");
    return true;
}

// Groups games by level in the order the levels first appear. The mean fields hold running sums
// during the first loop and become means only in the second.
std::vector<LevelSummary> Summarise(const std::vector<GameResult>& games) {
    std::vector<LevelSummary> out;
    for (const GameResult& g : games) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&g](const LevelSummary& s) { return s.level == g.level; });
        if (it == out.end()) {
            out.push_back({});
            // Adding an element may move the vector's storage, so the iterator is taken again.
            it = out.end() - 1;
            it->level = g.level;
        }
        LevelSummary& s = *it;
        ++s.games;
        // A failed game counts in games and errors but adds nothing to the sums, because its
        // figures may be incomplete.
        if (!g.error.empty()) {
            ++s.errors;
            continue;
        }
        s.target = std::max(s.target, g.target);
        s.slots = std::max(s.slots, g.slots);
        s.meanCleared += g.cleared;
        s.meanDrops += g.drops;
        s.meanTime += g.time;
        switch (g.outcome) {
            case Outcome::Won:
                ++s.wins;
                break;
            case Outcome::BoardFull: {
                ++s.boardFull;
                s.meanTilesAtLoss += g.tilesOnBoard;
                // Integer division picks the bin, and the histogram grows as needed with new bins
                // starting at 0. With a bin width of 10, 48 tiles would go to index 4, making at
                // least 5 bins.
                const std::size_t bin = static_cast<std::size_t>(g.tilesOnBoard / kLossBin);
                if (s.tilesAtLossHistogram.size() <= bin) s.tilesAtLossHistogram.resize(bin + 1);
                ++s.tilesAtLossHistogram[bin];
                break;
            }
            case Outcome::DropLimit:
                ++s.dropLimit;
                break;
            case Outcome::Stuck:
                ++s.stuck;
                break;
            case Outcome::Error:
                ++s.errors;
                break;
        }
    }
    for (LevelSummary& s : out) {
        const int played = s.games - s.errors;
        if (played > 0) {
            s.meanCleared /= played;
            s.meanDrops /= played;
            s.meanTime /= played;
        }
        if (s.boardFull > 0) s.meanTilesAtLoss /= s.boardFull;
    }
    return out;
}

// Returns 2 for unusable options, 1 when a game failed, the workers could not be run or a file
// could not be written, and 0 otherwise. Violations are reported but do not change the code.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err, SimReport* reportOut) {
    if (options.levels.empty()) {
        err << "tessel sim: no level to play\n";
        return 2;
    }
    if (options.games < 1) {
        err << "tessel sim: --games must be 1 or more\n";
        return 2;
    }
    if (!MakeBot(options.bot)) {
        err << "tessel sim: --bot must be random or greedy, not \"" << options.bot << "\"\n";
        return 2;
    }
    if (options.jobs < 1 || options.jobs > 256) {
        err << "tessel sim: --jobs must be between 1 and 256\n";
        return 2;
    }
    std::vector<GameSpec> specs;
    for (int level : options.levels) {
        // A given game seed replaces the derived one, and one game per level is enough, since more
        // would repeat the same seed.
        const int games = options.gameSeed ? 1 : options.games;
        for (int g = 0; g < games; ++g) {
            GameSpec s;
            s.level = level;
            s.game = g;
            // Derived from the run seed, level and game number, so the number of jobs has no part
            // in it.
            s.seed = options.gameSeed ? *options.gameSeed : GameSeed(options.seed, level, g);
            s.bot = options.bot;
            s.checkInvariants = options.checkInvariants;
            s.maxDrops = options.maxDrops;
            s.fast = options.fast;
            s.assets = options.assets;
            specs.push_back(s);
        }
    }

    SimReport report;
    // Sized up front because games are stored by index and may finish in any order.
    report.games.resize(specs.size());
    const auto start = Clock::now();
    // The bar is shown only on a real terminal, so logs and the string streams used in tests do
    // not receive it.
    Progress progress(err, specs.size(), isatty(STDERR_FILENO) == 1 && &err == &std::cerr);
    // Three games with 8 jobs start 3 workers. A single job plays in this process, without fork.
    const int jobs = std::min<int>(options.jobs, static_cast<int>(specs.size()));
    if (jobs <= 1) {
        for (std::size_t i = 0; i < specs.size(); ++i) {
            report.games[i] = SafePlay(specs[i]);
            progress.Done(i + 1);
        }
    } else if (!RunWorkers(specs, jobs, report.games, progress, err)) {
        return 1;
    }
    progress.Finish();
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();

    int failures = 0;
    for (const GameResult& g : report.games) {
        report.moves += g.drops;
        report.violations += static_cast<long long>(g.violations.size());
        report.modelChecked += g.modelChecked;
        report.modelAgreed += g.modelAgreed;
        if (!g.error.empty()) {
            ++failures;
            // Prints the first five failures only; all of them still count towards the exit code.
            if (failures <= 5)
                err << fmt::format("level {} game {} (seed {}): {}\n", g.level, g.game, g.seed,
                                   g.error);
        }
    }
    // Must come before the table and both files, which all read the level summaries.
    report.levels = Summarise(report.games);
    WriteTable(options, report, out);

    int code = failures ? 1 : 0;
    // An empty path means the file was not asked for. A failure sets the exit code but does not
    // stop the other file from being written.
    auto writeFile = [&](const std::string& path, const std::string& text) {
        if (path.empty()) return;
        std::ofstream f(path, std::ios::binary);
        f << text;
        if (!f.good()) {
            err << "tessel sim: cannot write " << path << "\n";
            code = 1;
        }
    };
    writeFile(options.jsonPath, ReportJson(options, report));
    writeFile(options.svgPath, PlotSvg(options, report));
    // Moved from only now, when both writers have finished reading it.
    if (reportOut) *reportOut = std::move(report);
    return code;
}

}  // namespace tessel::sim
