// What a run reports: the table on standard output, the JSON file, the SVG plot, and the result
// line the worker processes send.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "sim/sim.h"

namespace tessel::sim {
namespace {

using Json = nlohmann::json;

// 95% Wilson interval of a win rate: low and high.
std::pair<double, double> Wilson(int wins, int games) {
    // No games gives an interval of zero width at zero, which also avoids dividing by zero; this
    // happens when every game of a level failed.
    if (games <= 0) return {0.0, 0.0};
    constexpr double z = 1.96;
    const double n = games;
    // wins is an int, but n is a double, so the division keeps its fraction. For 3 wins of 5, p is
    // 0.6, d is 1.768, centre 0.557 and half 0.326, giving about 0.23 to 0.88.
    const double p = wins / n;
    const double d = 1.0 + z * z / n;
    const double centre = (p + z * z / (2 * n)) / d;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d;
    // At 0 wins the low end, and at all wins the high end, works out to exactly 0 or 1, so
    // rounding could carry it a hair outside; the clamp keeps both ends usable as rates. Ten wins
    // of ten give about 0.72 to 1.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Shared by the worker line and the report file, so a violation has the same keys in both;
// ResultFromJson reads these four names back.
Json ViolationJson(const Violation& v) {
    return {{"level", v.level}, {"seed", v.seed}, {"drop", v.drop}, {"what", v.what}};
}

// Makes text fit for SVG element content and double-quoted attributes. Each character is looked at
// once, so the ampersands this adds are not escaped a second time.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// The keys here and in ResultFromJson must stay in step: a field added to one side only is either
// lost or makes each line unreadable. The outcome travels as its enum number, which ReportJson
// later swaps for its name.
std::string ResultToJson(const GameResult& r) {
    Json v = Json::array();
    for (const Violation& x : r.violations) v.push_back(ViolationJson(x));
    Json j{{"level", r.level},
           {"game", r.game},
           {"seed", r.seed},
           {"outcome", static_cast<int>(r.outcome)},
           {"drops", r.drops},
           {"cleared", r.cleared},
           {"target", r.target},
           {"slots", r.slots},
           {"time", r.time},
           {"tilesOnBoard", r.tilesOnBoard},
           {"freeSlots", r.freeSlots},
           {"minFreeSlots", r.minFreeSlots},
           {"maxTiles", r.maxTiles},
           {"steps", r.steps},
           {"frames", r.frames},
           {"modelChecked", r.modelChecked},
           {"modelAgreed", r.modelAgreed},
           {"error", r.error},
           {"violations", v}};
    // Without an indent, dump puts everything on one line and writes a newline inside a string as
    // an escape. The worker protocol depends on this, since a line break marks the end of a
    // result.
    return j.dump();
}

// Returns false for text that is not JSON, is not an object, lacks a key or holds a value of the
// wrong type. Fields are filled one after another, so after a false return r may be partly
// overwritten.
bool ResultFromJson(const std::string& line, GameResult& r) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested on the next line.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    try {
        r.level = j.at("level").get<int>();
        r.game = j.at("game").get<int>();
        r.seed = j.at("seed").get<uint64_t>();
        const int outcome = j.at("outcome").get<int>();
        // The number is checked before the cast so that r never holds a value outside the enum.
        // Outcome::Error is the upper limit, so an outcome placed after it would be refused here.
        if (outcome < 0 || outcome > static_cast<int>(Outcome::Error)) return false;
        r.outcome = static_cast<Outcome>(outcome);
        r.drops = j.at("drops").get<int>();
        r.cleared = j.at("cleared").get<int>();
        r.target = j.at("target").get<int>();
        r.slots = j.at("slots").get<int>();
        r.time = j.at("time").get<double>();
        r.tilesOnBoard = j.at("tilesOnBoard").get<int>();
        r.freeSlots = j.at("freeSlots").get<int>();
        r.minFreeSlots = j.at("minFreeSlots").get<int>();
        r.maxTiles = j.at("maxTiles").get<int>();
        r.steps = j.at("steps").get<uint64_t>();
        r.frames = j.at("frames").get<uint64_t>();
        r.modelChecked = j.at("modelChecked").get<int>();
        r.modelAgreed = j.at("modelAgreed").get<int>();
        r.error = j.at("error").get<std::string>();
        // Clearing first lets a caller reuse r without keeping the violations of an earlier
        // result.
        r.violations.clear();
        for (const Json& v : j.at("violations")) {
            r.violations.push_back({v.at("level").get<int>(), v.at("seed").get<uint64_t>(),
                                    v.at("drop").get<int>(), v.at("what").get<std::string>()});
        }
    } catch (const Json::exception&) {
        return false;
    }
    return true;
}

// Reads report.levels, the totals and the time as they stand, so they must be filled in before the
// call. Column widths in the row format have to follow the header text.
void WriteTable(const SimOptions& options, const SimReport& report, std::ostream& out) {
    out << fmt::format(
        "bot {}, {} game(s) per level, seed {}{}{}\n", options.bot,
        options.gameSeed ? 1 : options.games, options.gameSeed ? *options.gameSeed : options.seed,
        options.gameSeed ? " (game seed)" : "", options.fast ? ", rules core only" : "");
    out << "level slots  goal games   win%  95% range  cleared  drops  time s  full  tiles@full\n";
    int games = 0, wins = 0;
    for (const LevelSummary& s : report.levels) {
        // Failed games say nothing about winning, so the rate and its interval leave them out: 4
        // wins in 10 games with 2 failures count as 4 of 8, or 50%. The max in the row below keeps
        // the divisor at 1 or more when all games failed.
        auto [lo, hi] = Wilson(s.wins, s.games - s.errors);
        out << fmt::format(
            "{:5} {:5} {:5} {:5} {:6.1f}  {:4.0f}-{:<4.0f} {:8.1f} {:6.1f} {:7.1f} {:5} {:11}",
            s.level, s.slots, s.target, s.games, 100.0 * s.wins / std::max(1, s.games - s.errors),
            100 * lo, 100 * hi, s.meanCleared, s.meanDrops, s.meanTime, s.boardFull,
            s.boardFull ? fmt::format("{:.1f}", s.meanTilesAtLoss) : std::string("-"));
        // The extra note appears only when some game ended in one of these ways, so ordinary rows
        // stay short.
        if (s.dropLimit || s.stuck || s.errors) {
            out << fmt::format("  ({} at the drop limit, {} stuck, {} failed)", s.dropLimit,
                               s.stuck, s.errors);
        }
        out << "\n";
        games += s.games;
        wins += s.wins;
    }
    // The total sits under the games column: the first four columns take 5 characters each with 3
    // spaces between, 23 in all, which is the 6 of "all   " plus the 17 here.
    out << fmt::format("all   {:>17} {:6.1f}\n", games, games ? 100.0 * wins / games : 0.0);
    out << fmt::format(
        "{} drops in {:.1f} s ({:.0f} drops/s of wall clock)", report.moves, report.seconds,
        report.seconds > 0 ? static_cast<double>(report.moves) / report.seconds : 0.0);
    if (options.checkInvariants) {
        out << fmt::format("; invariants checked after every drop: {} violation(s)",
                           report.violations);
        // Tested for zero because the share below divides by it.
        if (report.modelChecked) {
            out << fmt::format("; board model agreed on {:.1f}% of drops",
                               100.0 * static_cast<double>(report.modelAgreed) /
                                   static_cast<double>(report.modelChecked));
        }
    }
    out << "\n";
    // Counts violations over all games, not per game, so with 25 of them the first 20 are listed.
    // The full number is in the totals line above.
    int shown = 0;
    for (const GameResult& g : report.games) {
        for (const Violation& v : g.violations) {
            if (shown++ < 20)
                out << fmt::format("violation: level {} seed {} drop {}: {}\n", v.level, v.seed,
                                   v.drop, v.what);
        }
    }
}

std::string ReportJson(const SimOptions& options, const SimReport& report) {
    Json levels = Json::array();
    for (const LevelSummary& s : report.levels) {
        // Uses the same games as the table, failed ones left out, so both reports show the same
        // interval.
        auto [lo, hi] = Wilson(s.wins, s.games - s.errors);
        Json histogram = Json::array();
        for (std::size_t b = 0; b < s.tilesAtLossHistogram.size(); ++b) {
            // Empty bins are skipped, so a reader must go by from and to, not by position. Both
            // ends are inclusive: with a bin width of 10, index 4 would cover 40 to 49.
            if (s.tilesAtLossHistogram[b] == 0) continue;
            histogram.push_back({{"from", static_cast<int>(b) * kLossBin},
                                 {"to", static_cast<int>(b + 1) * kLossBin - 1},
                                 {"games", s.tilesAtLossHistogram[b]}});
        }
        // The mean number of tiles at a loss is null when no game ended with a full board, which
        // keeps "no such loss" apart from a mean of 0.
        levels.push_back(
            {{"level", s.level},
             {"slots", s.slots},
             {"target", s.target},
             {"games", s.games},
             {"wins", s.wins},
             {"winRate", s.winRate()},
             {"winRate95", {lo, hi}},
             {"meanCleared", s.meanCleared},
             {"meanDrops", s.meanDrops},
             {"meanTime", s.meanTime},
             {"losses",
              {{"boardFull", s.boardFull},
               {"dropLimit", s.dropLimit},
               {"stuck", s.stuck},
               {"failed", s.errors},
               {"meanTilesOnBoard", s.boardFull ? Json(s.meanTilesAtLoss) : Json(nullptr)},
               {"tilesOnBoardHistogram", histogram}}}});
    }
    Json games = Json::array();
    Json violations = Json::array();
    for (const GameResult& g : report.games) {
        // Going through ResultToJson keeps one list of game fields for both uses. The copy is then
        // adjusted for human readers: the outcome becomes its name, and the violations leave the
        // game.
        games.push_back(Json::parse(ResultToJson(g)));
        games.back()["outcome"] = ToString(g.outcome);
        games.back().erase("violations");
        // One flat list for the run; each entry carries its level, seed and drop, so it can still
        // be traced to its game.
        for (const Violation& v : g.violations) violations.push_back(ViolationJson(v));
    }
    Json levelList = Json::array();
    for (int l : options.levels) levelList.push_back(l);
    Json j{{"command", options.commandLine},
           {"bot", options.bot},
           {"seed", options.seed},
           {"gamesPerLevel", options.gameSeed ? 1 : options.games},
           {"levels", levelList},
           {"checkInvariants", options.checkInvariants},
           {"fast", options.fast},
           {"maxDrops", options.maxDrops},
           {"moves", report.moves},
           {"wallSeconds", report.seconds},
           {"violationCount", report.violations},
           {"modelChecked", report.modelChecked},
           {"modelAgreed", report.modelAgreed},
           {"summary", levels},
           {"violations", violations},
           {"games", games}};
    // The key exists only when a game seed was given, so its presence tells a replay of one game
    // from a seeded run.
    if (options.gameSeed) j["gameSeed"] = *options.gameSeed;
    // Indents by one space. This JSON type keeps object keys sorted, so the file lists them
    // alphabetically and not in the order written above.
    return j.dump(1) + "\n";
}

// Builds the whole picture as text in fixed 960 by 460 coordinates. The margins leave a plot area
// 872 wide and 356 high, and later elements are painted over earlier ones.
std::string PlotSvg(const SimOptions& options, const SimReport& report) {
    constexpr double W = 960, H = 460, left = 64, right = 24, top = 48, bottom = 56;
    const double plotW = W - left - right, plotH = H - top - bottom;
    // With no levels the axis falls back to level 1 alone. Otherwise the list is searched for both
    // ends, because levels stay in the order the user gave them.
    int lo = 1, hi = 1;
    if (!report.levels.empty()) {
        lo = hi = report.levels.front().level;
        for (const LevelSummary& s : report.levels) {
            lo = std::min(lo, s.level);
            hi = std::max(hi, s.level);
        }
    }
    const double span = std::max(1, hi - lo);
    // A single level is put in the middle. For levels 1 to 60, level 30 lands at 64 + 29 / 59 *
    // 872, about 492.6.
    auto x = [&](double level) {
        return left + (hi == lo ? plotW / 2 : (level - lo) / span * plotW);
    };
    // SVG y grows downwards, so the rate is turned over: 100% is at 48, 50% at 226 and 0% at 404.
    auto y = [&](double rate) { return top + (1.0 - rate) * plotH; };

    std::string s = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} "
        "{1}\" "
        "font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n"
        "<rect width=\"{0}\" height=\"{1}\" fill=\"#ffffff\"/>\n",
        W, H);
    s += fmt::format(
        "<text x=\"{}\" y=\"24\" font-size=\"15\" font-weight=\"bold\">{}</text>\n", left,
        Escape(fmt::format("Win rate per level: bot {}, {} games per level, seed {}", options.bot,
                           options.gameSeed ? 1 : options.games, options.seed)));
    // Grid and axes.
    for (int p = 0; p <= 100; p += 10) {
        // Eleven lines, one per 10%; those at 0, 50 and 100 are drawn darker.
        const double yy = y(p / 100.0);
        s += fmt::format("<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"{}\"/>\n",
                         left, yy, W - right, yy, p % 50 == 0 ? "#bbbbbb" : "#eeeeee");
        s += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}%</text>\n", left - 6,
                         yy + 4, p);
    }
    // Thins the labels on long axes. Levels 1 to 60 have a span of 59 and a step of 5, so 1, 6, 11
    // and so on to 56 are labelled, and 60 too, because the last level always is.
    const int step = span > 30 ? 5 : (span > 10 ? 2 : 1);
    for (int l = lo; l <= hi; ++l) {
        if ((l - lo) % step != 0 && l != hi) continue;
        s += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{}</text>\n", x(l),
                         H - bottom + 18, l);
    }
    s += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">level</text>\n",
                     left + plotW / 2, H - 12);
    // The aim: at least 95% at the start, 35-50% at the end.
    s += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#2e7d32\" "
        "fill-opacity=\"0.10\"/>\n",
        x(hi) - 18, y(0.50), 18.0, y(0.35) - y(0.50));
    // The dashed line covers the first six levels, or fewer if the axis is shorter. For levels 1
    // to 60 it ends at level 6, x about 137.9.
    s += fmt::format(
        "<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#2e7d32\" "
        "stroke-dasharray=\"4 4\"/>\n",
        left, y(0.95), x(std::min(hi, lo + 5)), y(0.95));
    // Interval whiskers, then the line and points.
    std::string line;
    // One pass draws the whiskers and collects the points of the curve, which is added only
    // afterwards so that it lies on top. The points follow the order of report.levels.
    for (const LevelSummary& l : report.levels) {
        auto [a, b] = Wilson(l.wins, l.games - l.errors);
        s += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" "
            "stroke=\"#90a4d4\"/>\n",
            x(l.level), y(a), y(b));
        line += fmt::format("{}{:.1f},{:.1f}", line.empty() ? "" : " ", x(l.level), y(l.winRate()));
    }
    s += fmt::format(
        "<polyline points=\"{}\" fill=\"none\" stroke=\"#1f4aa8\" stroke-width=\"2\"/>\n", line);
    // The circles come last to stay visible over the curve; each title element is shown by
    // browsers as a tooltip.
    for (const LevelSummary& l : report.levels) {
        s += fmt::format(
            "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"3\" "
            "fill=\"#1f4aa8\"><title>{}</title></circle>\n",
            x(l.level), y(l.winRate()),
            Escape(
                fmt::format("level {}: {:.1f}% of {} games", l.level, 100 * l.winRate(), l.games)));
    }
    s += fmt::format(
        "<text x=\"{}\" y=\"40\" text-anchor=\"end\" font-size=\"11\" fill=\"#555555\">bars: 95% "
        "interval of each rate; dashed: 95%; shaded: 35-50%</text>\n",
        W - right);
    s += "</svg>\n";
    return s;
}

}  // namespace tessel::sim
