/*
 * Turns a recorded level into JSON text and back, and tells whether a level ended as it was
 * recorded. CaptureLevelEnd takes the board, tray, goal and chosen store keys as a LevelEnd, and
 * CompareLevelEnds lists where two of them differ. LevelRecordToJson and ReadRecord have to agree
 * on field names and entry layouts, since one writes what the other accepts. Stored values keep
 * their type in a one-member JSON object, with null for an absent key. Reading goes through
 * LevelRecordFromJson, which turns bad input into false and a message.
 */
#include "app/level_record.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "board/board_screen.h"
#include "board/board_snapshot.h"
#include "board/goal_process.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/next_cell_spawner.h"
#include "data/user_data.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "services/max_manager.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// Pads to 16 digits, so 255 becomes 00000000000000ff. As text all 64 bits survive JSON readers
// that hold numbers as doubles.
std::string Hex(std::uint64_t v) {
    return fmt::format("{:016x}", v);
}

// The checks come before stoull so that it cannot throw: at most 16 hexadecimal digits fit in 64
// bits, and signs, blanks and a 0x prefix are refused. On failure `out` is left as it was.
bool ParseHex(const Json& j, std::uint64_t& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.empty() || s.size() > 16 ||
        s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    out = std::stoull(s, nullptr, 16);
    return true;
}

// The member name carries the type, so an integer 3 is written as {"int":3} and a float 3 as
// {"float":3.0}, and each is read back as what it was. Widening a float to double is exact.
Json ValueJson(const std::optional<RecordedValue>& v) {
    if (!v) return nullptr;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return Json{{"int", *i}};
    if (auto* f = std::get_if<float>(&*v)) return Json{{"float", static_cast<double>(*f)}};
    return Json{{"text", std::get<std::string>(*v)}};
}

// Takes null or an object with exactly one member of the matching type. {"int":1.5} fails, while
// {"float":3} passes because a whole number is still a number. `out` changes only on success.
bool ValueFromJson(const Json& j, std::optional<RecordedValue>& out) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_object() || j.size() != 1) return false;
    if (j.contains("int") && j["int"].is_number_integer()) {
        out = j["int"].get<std::int64_t>();
    } else if (j.contains("float") && j["float"].is_number()) {
        out = static_cast<float>(j["float"].get<double>());
    } else if (j.contains("text") && j["text"].is_string()) {
        out = j["text"].get<std::string>();
    } else {
        return false;
    }
    return true;
}

Json StoreJson(const RecordedStore& store) {
    Json j = Json::object();
    // An absent value is written as null rather than left out, so a reader can tell a key known to
    // be absent from one not recorded.
    for (const auto& [key, value] : store) j[key] = ValueJson(value);
    return j;
}

// Adds to `out` as it goes, so a failure leaves the entries read before it; callers pass an empty
// store and give up on false.
bool StoreFromJson(const Json& j, RecordedStore& out) {
    if (!j.is_object()) return false;
    for (const auto& [key, value] : j.items()) {
        std::optional<RecordedValue> v;
        if (!ValueFromJson(value, v)) return false;
        out[key] = std::move(v);
    }
    return true;
}

// ReadRecord compares against these same words, so a changed or added kind must be changed there
// too.
const char* KindName(LevelRecord::InputKind k) {
    switch (k) {
        case LevelRecord::InputKind::Down:
            return "down";
        case LevelRecord::InputKind::Move:
            return "move";
        case LevelRecord::InputKind::Up:
            return "up";
        case LevelRecord::InputKind::Text:
            return "text";
    }
    return "";
}

// For mismatch messages only, where an absent key should read differently from a value.
std::string ValueText(const std::optional<RecordedValue>& v) {
    return v ? ValueJson(v).dump() : "absent";
}

// The ad layer's own bookkeeping, which only a real ad network moves.
bool AdLayerKey(std::string_view key) {
    return key == UserData::adShowedCount.key() || key == UserData::adInterCount.key() ||
           key == UserData::adVideoCount.key() || key == MaxManager::kTroasCacheKey;
}

// Reading helpers that throw a message naming the field.
struct Reader {
    std::string* error;
    // Returns false so that a check can report and leave in one return statement. A null `error`
    // drops the message.
    bool Fail(const std::string& what) {
        if (error) *error = what;
        return false;
    }
};

// Reads 64 bits wide and checks the range before narrowing, so a number too large for int is
// refused instead of wrapped. A number written as 3.0 is not an integer here and fails. `out` is
// set only on success.
bool Int(const Json& j, int& out, int lo = INT32_MIN, int hi = INT32_MAX) {
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

// Asks for an integer, then a float, then a string; the first answer fixes the type that is
// recorded. No answer means the key is absent.
std::optional<RecordedValue> ReadRecordedValue(const KeyValueStore& store, std::string_view key) {
    if (auto i = store.FindInt64(key)) return RecordedValue{*i};
    if (auto f = store.FindFloat(key)) return RecordedValue{*f};
    if (auto s = store.FindString(key)) return RecordedValue{*s};
    return std::nullopt;
}

// The counterpart of ReadRecordedValue: it writes with the setter of the recorded type, and an
// empty optional removes the key, so restoring a record also restores what was absent.
void WriteRecordedValue(KeyValueStore& store, std::string_view key,
                        const std::optional<RecordedValue>& value) {
    if (!value) {
        if (store.HasKey(key)) store.DeleteKey(key);
    } else if (auto* i = std::get_if<std::int64_t>(&*value)) {
        store.SetInt64(key, *i);
    } else if (auto* f = std::get_if<float>(&*value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(*value));
    }
}

LevelEnd CaptureLevelEnd(engine::World& world, int frame, const std::vector<std::string>& keys) {
    LevelEnd end;
    end.frame = frame;
    // Outside the gameplay scene, or before a MapController exists, the board fields keep their
    // defaults and only the frame and store are filled.
    if (world.activeScene() == SceneIndex::gameplay && MapController::instance) {
        MapController& mc = *MapController::instance;
        end.onBoard = true;
        end.board = SnapshotBoard(mc).Text();
        if (mc.goalProcess) {
            end.goal = mc.goalProcess->currentHexa;
            end.target = mc.goalProcess->goalTargetHexa;
        }
        // The controller's own screen comes first, with the current one as a fallback; with
        // neither, the level counts as not ended.
        const BoardScreen* ui = mc.screen ? mc.screen : BoardScreen::current;
        end.ended = ui && ui->isGameEnd;
        if (NextCellSpawner::instance) {
            // Columns are separated by blanks and the colours in one by commas: columns of 1, 1, 2
            // and of 3 give "1,1,2 3". CompareLevelEnds compares this text as a whole, so column
            // order matters.
            for (const HexaCellColumn* col : NextCellSpawner::instance->listCols) {
                if (!end.tray.empty()) end.tray += ' ';
                std::string stack;
                for (int c : col->listCellColors)
                    stack += (stack.empty() ? "" : ",") + std::to_string(c);
                end.tray += stack;
            }
        }
    }
    // Reads the installed store, including any layer in front of the saved one. Keys without a
    // value are kept as absent, so a comparison can notice when one appears.
    for (const std::string& key : keys) end.store[key] = ReadRecordedValue(Store(), key);
    return end;
}

// Returns one message per difference, actual value first, and an empty list when the ends match.
// Only keys in the expected store are looked at; extra keys in the actual one are ignored.
std::vector<std::string> CompareLevelEnds(const LevelEnd& expected, const LevelEnd& actual) {
    std::vector<std::string> out;
    if (expected.frame != actual.frame)
        out.push_back(fmt::format("ended at frame {}, not {}", actual.frame, expected.frame));
    if (expected.onBoard != actual.onBoard)
        out.push_back(actual.onBoard ? "a board is there, none was" : "no board is there");
    if (expected.board != actual.board)
        out.push_back(fmt::format("board \"{}\", not \"{}\"", actual.board, expected.board));
    if (expected.tray != actual.tray)
        out.push_back(fmt::format("tray \"{}\", not \"{}\"", actual.tray, expected.tray));
    if (expected.goal != actual.goal || expected.target != actual.target)
        out.push_back(fmt::format("goal {}/{}, not {}/{}", actual.goal, actual.target,
                                  expected.goal, expected.target));
    if (expected.ended != actual.ended)
        out.push_back(actual.ended ? "the level ended; it had not"
                                   : "the level did not end; it had");
    for (const auto& [key, value] : expected.store) {
        // These keys are still captured and written to JSON; only the comparison passes over them.
        if (AdLayerKey(key)) continue;
        auto it = actual.store.find(key);
        // A key missing from the map counts the same as one recorded as absent, so an expected
        // null matches both.
        const std::optional<RecordedValue> got =
            it == actual.store.end() ? std::nullopt : it->second;
        // Type and value must both agree: an integer 3 differs from a float 3, and floats are
        // compared exactly.
        if (got != value)
            out.push_back(fmt::format("{} is {}, not {}", key, ValueText(got), ValueText(value)));
    }
    return out;
}

std::string LevelRecordToJson(const LevelRecord& r) {
    Json j;
    j["version"] = LevelRecord::kVersion;
    j["level"] = r.level;
    j["startedAt"] = r.startedAt;
    j["screen"] = {r.width, r.height};
    j["utcOffset"] = r.utcOffset;
    j["online"] = r.online;
    // Braced pairs that each start with a text become a JSON object, whereas the plain numbers
    // given for "screen" become an array.
    j["random"] = {{"state", Hex(r.random.state)}, {"inc", Hex(r.random.inc)}};
    j["store"] = StoreJson(r.store);
    Json inputs = Json::array();
    for (const auto& in : r.inputs) {
        // A text entry has three elements and a pointer entry four, such as [12,"text","ok"] and
        // [12,"down",270.0,480.5]. ReadRecord tells them apart by the second element.
        if (in.kind == LevelRecord::InputKind::Text) {
            inputs.push_back({in.frame, "text", in.text});
        } else {
            inputs.push_back({in.frame, KindName(in.kind), static_cast<double>(in.x),
                              static_cast<double>(in.y)});
        }
    }
    j["input"] = inputs;
    Json sizes = Json::array();
    for (const auto& s : r.sizes) sizes.push_back({s.frame, s.width, s.height});
    j["sizes"] = sizes;
    Json clock = Json::array();
    for (const auto& c : r.clock) clock.push_back({c.frame, c.unix});
    j["clock"] = clock;
    Json answers = Json::array();
    for (const auto& a : r.adAnswers) answers.push_back({a.request, a.frame, a.value});
    Json ready = Json::array();
    for (const auto& a : r.adReady) ready.push_back({a.frame, a.ready});
    j["ads"] = {{"requests", r.adRequests}, {"answers", answers}, {"ready", ready}};
    Json commands = Json::array();
    for (const auto& c : r.commands) {
        // Stored as nested JSON, not as a quoted string, because ReadRecord requires an object
        // here.
        commands.push_back({c.frame, Json::parse(c.json, nullptr, false)});
    }
    j["commands"] = commands;
    j["end"] = {{"frame", r.end.frame}, {"onBoard", r.end.onBoard},
                {"board", r.end.board}, {"tray", r.end.tray},
                {"goal", r.end.goal},   {"target", r.end.target},
                {"ended", r.end.ended}, {"store", StoreJson(r.end.store)}};
    return j.dump();
}

namespace {
// Stops at the first bad field and names it in `error`. A failure before the reset leaves `r`
// untouched; after it, `r` holds the fields read so far and is not fit for use.
bool ReadRecord(std::string_view text, LevelRecord& r, std::string* error) {
    Reader fail{error};
    // The false argument makes bad syntax return a discarded value instead of throwing.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail.Fail("not a JSON object");
    int version = 0;
    // contains comes first because operator[] on a non-const object would insert a null for a
    // missing key.
    if (!j.contains("version") || !Int(j["version"], version)) return fail.Fail("version: missing");
    if (version != LevelRecord::kVersion)
        return fail.Fail(fmt::format("version: {} (this build plays version {})", version,
                                     LevelRecord::kVersion));
    r = LevelRecord{};
    if (!j.contains("level") || !Int(j["level"], r.level, 1, 100000))
        return fail.Fail("level: must be a level number");
    // Optional and lenient: a missing or non-text value keeps the default instead of failing the
    // record.
    if (j.contains("startedAt") && j["startedAt"].is_string())
        r.startedAt = j["startedAt"].get<std::string>();
    // value returns a copy that the const reference keeps alive until the function ends. A missing
    // field gives null, which fails the array test.
    const Json& screen = j.value("screen", Json());
    if (!screen.is_array() || screen.size() != 2 || !Int(screen[0], r.width, 64, 8192) ||
        !Int(screen[1], r.height, 64, 8192))
        return fail.Fail("screen: must be [width, height] in pixels");
    if (j.contains("utcOffset")) {
        int off = 0;
        if (!Int(j["utcOffset"], off, -24 * 3600, 24 * 3600))
            return fail.Fail("utcOffset: must be seconds within a day");
        r.utcOffset = off;
    }
    if (j.contains("online")) {
        if (!j["online"].is_boolean()) return fail.Fail("online: must be true or false");
        r.online = j["online"].get<bool>();
    }
    const Json& random = j.value("random", Json());
    // contains guards the lookups, since operator[] on a const object must not be given a missing
    // key.
    if (!random.is_object() || !random.contains("state") || !random.contains("inc") ||
        !ParseHex(random["state"], r.random.state) || !ParseHex(random["inc"], r.random.inc))
        return fail.Fail("random: must hold \"state\" and \"inc\" as hexadecimal texts");
    if (!StoreFromJson(j.value("store", Json::object()), r.store))
        return fail.Fail("store: each key must map to null, {\"int\"}, {\"float\"} or {\"text\"}");

    // A missing list counts as empty. Entries keep the order of the file, and a frame is checked
    // only for being zero or more.
    for (const Json& e : j.value("input", Json::array())) {
        LevelRecord::Input in;
        // The size test runs before the elements are read; three is the shortest valid entry, and
        // pointer kinds are held to exactly four below.
        if (!e.is_array() || e.size() < 3 || !Int(e[0], in.frame, 0) || !e[1].is_string())
            return fail.Fail("input: each entry must be [frame, kind, ...]");
        const std::string kind = e[1].get<std::string>();
        if (kind == "text") {
            if (!e[2].is_string()) return fail.Fail("input: a text entry needs its text");
            in.kind = LevelRecord::InputKind::Text;
            in.text = e[2].get<std::string>();
        } else {
            if (kind == "down")
                in.kind = LevelRecord::InputKind::Down;
            else if (kind == "move")
                in.kind = LevelRecord::InputKind::Move;
            else if (kind == "up")
                in.kind = LevelRecord::InputKind::Up;
            else
                return fail.Fail("input: kind \"" + kind + "\" is not down, move, up or text");
            if (e.size() != 4 || !e[2].is_number() || !e[3].is_number())
                return fail.Fail("input: a pointer entry must be [frame, kind, x, y]");
            in.x = static_cast<float>(e[2].get<double>());
            in.y = static_cast<float>(e[3].get<double>());
        }
        r.inputs.push_back(std::move(in));
    }
    for (const Json& e : j.value("sizes", Json::array())) {
        LevelRecord::Size s;
        // A side may be as small as 1 pixel here, while the starting screen needs at least 64.
        if (!e.is_array() || e.size() != 3 || !Int(e[0], s.frame, 0) ||
            !Int(e[1], s.width, 1, 8192) || !Int(e[2], s.height, 1, 8192))
            return fail.Fail("sizes: each entry must be [frame, width, height]");
        r.sizes.push_back(s);
    }
    for (const Json& e : j.value("clock", Json::array())) {
        LevelRecord::Clock c;
        if (!e.is_array() || e.size() != 2 || !Int(e[0], c.frame, 0) || !e[1].is_number())
            return fail.Fail("clock: each entry must be [frame, unix seconds]");
        c.unix = e[1].get<double>();
        r.clock.push_back(c);
    }
    // Without "ads" an empty object stands in, so its three lists come out empty.
    const Json& ads = j.value("ads", Json::object());
    if (!ads.is_object()) return fail.Fail("ads: must be an object");
    for (const Json& e : ads.value("requests", Json::array())) {
        if (!e.is_string() || (e != "rewarded" && e != "interstitial"))
            return fail.Fail("ads.requests: each must be \"rewarded\" or \"interstitial\"");
        r.adRequests.push_back(e.get<std::string>());
    }
    for (const Json& e : ads.value("answers", Json::array())) {
        LevelRecord::AdAnswer a;
        // The answer must be a JSON boolean; 0 or 1 in its place is refused.
        if (!e.is_array() || e.size() != 3 || !Int(e[0], a.request, 0) || !Int(e[1], a.frame, 0) ||
            !e[2].is_boolean())
            return fail.Fail("ads.answers: each entry must be [request, frame, true|false]");
        a.value = e[2].get<bool>();
        r.adAnswers.push_back(a);
    }
    for (const Json& e : ads.value("ready", Json::array())) {
        LevelRecord::Ready a;
        if (!e.is_array() || e.size() != 2 || !Int(e[0], a.frame, 0) || !e[1].is_boolean())
            return fail.Fail("ads.ready: each entry must be [frame, true|false]");
        a.ready = e[1].get<bool>();
        r.adReady.push_back(a);
    }
    for (const Json& e : j.value("commands", Json::array())) {
        LevelRecord::Command c;
        if (!e.is_array() || e.size() != 2 || !Int(e[0], c.frame, 0) || !e[1].is_object())
            return fail.Fail("commands: each entry must be [frame, {driver command}]");
        // dump writes compact text with sorted keys, so spacing and key order may differ from the
        // command as recorded, though its content is the same.
        c.json = e[1].dump();
        r.commands.push_back(std::move(c));
    }
    const Json& end = j.value("end", Json());
    // The end frame is the one required field of "end".
    if (!end.is_object() || !end.contains("frame") || !Int(end["frame"], r.end.frame, 0))
        return fail.Fail("end: must hold the frame the level ended at");
    // From here a missing field takes its default, but a wrong type, such as 1 for "onBoard",
    // makes value throw; LevelRecordFromJson reports that as malformed.
    r.end.onBoard = end.value("onBoard", false);
    r.end.board = end.value("board", "");
    r.end.tray = end.value("tray", "");
    r.end.goal = end.value("goal", 0);
    r.end.target = end.value("target", 0);
    r.end.ended = end.value("ended", false);
    if (!StoreFromJson(end.value("store", Json::object()), r.end.store))
        return fail.Fail(
            "end.store: each key must map to null, {\"int\"}, {\"float\"} or {\"text\"}");
    return true;
}

}  // namespace

// Catches what the JSON library throws on unexpected types, so callers have only the result and
// `error` to check. After false, the contents of `r` must not be used.
bool LevelRecordFromJson(std::string_view text, LevelRecord& r, std::string* error) {
    try {
        return ReadRecord(text, r, error);
    } catch (const std::exception& e) {
        if (error) *error = std::string("malformed: ") + e.what();
        return false;
    }
}

}  // namespace tessel
