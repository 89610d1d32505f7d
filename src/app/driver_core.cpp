// Driver commands that do not depend on the board: scenes, time, the store, events, the log,
// bound operations and the UI.
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/driver_internal.h"
#include "engine/clock.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "platform/analytics_backend.h"
#include "platform/key_value_store.h"
#include "platform/reachability.h"
#include "services/ad_services.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// A day of game time per command at most ("advance", "settle"): long enough for any timer.
constexpr int kMaxRunSeconds = 24 * 3600;
// The end of the year 9999, the last moment a four-digit date can show.
constexpr double kMaxUnixSeconds = 253402300799.0;
// A finger may stray off the window, but not to where pixels stop being numbers.
constexpr double kMaxPointer = 1e6;

// Turns one recorded event into JSON, with an empty object when it has no parameters. If two
// parameters share a name, the later one wins.
Json EventToJson(const AnalyticsEventData& e) {
    Json params = Json::object();
    for (const auto& p : e.params) {
        // The visitor is instantiated for each type the variant can hold, so numbers and strings
        // keep their own JSON type instead of all becoming text.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    return {{"name", e.name}, {"params", params}};
}

// Converts one JSON argument for a bound operation by its JSON type: 5 is passed as an integer and
// 5.0 as a double. Null, arrays and objects are refused.
engine::OperationArg ToArg(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Must come before the is_number test, which is true for integers too. An integer sent that
    // way would become a double and lose exactness above 2^53.
    if (v.is_number_integer()) {
        return static_cast<long long>(
            Driver::Impl::Integer(v, "an integer argument", INT64_MIN, INT64_MAX));
    }
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return v.get<std::string>();
    throw DriverError("arguments must be booleans, numbers or strings");
}

// Names an element by the first component that matches, so the order matters: a button that also
// carries an image must answer "button". An element with none of these components is a "node".
std::string ElementKind(engine::GameObject* o) {
    if (o->GetComponent<engine::Button>()) return "button";
    if (o->GetComponent<engine::InputField>()) return "input";
    if (o->GetComponent<engine::Text>()) return "text";
    if (o->GetComponent<engine::Image>()) return "image";
    if (o->GetComponent<engine::Canvas>()) return "canvas";
    return "node";
}

}  // namespace

void RegisterCoreCommands(Driver::Impl& d) {
    d.Add("scene", [&d](const Json& cmd) {
        // Takes scene indexes 0 to 2 and refuses others before anything is loaded.
        int index = Driver::Impl::Int(cmd, "index", 0, 2);
        d.world.LoadScene(index);
        d.Frames(1);
        return Json{{"scene", d.world.activeScene()}};
    });

    d.Add("advance", [&d](const Json& cmd) {
        double seconds = Driver::Impl::Number(cmd, "seconds", 0, kMaxRunSeconds);
        // Time is run in whole frames, 60 to the second and rounded to the nearest: 0.5 seconds
        // gives 30 frames, while 0.005 gives none. The longest run allowed is 5,184,000 frames,
        // which fits an int.
        d.Advance(seconds);
        return Json{{"time", d.world.time().time}, {"frame", d.world.time().frameCount}};
    });

    d.Add("settle", [&d](const Json& cmd) {
        int maxSeconds = cmd.contains("maxSeconds")
                             ? Driver::Impl::Int(cmd, "maxSeconds", 1, kMaxRunSeconds)
                             : 300;
        // The limit is turned into frames, so the default of 300 seconds allows 18,000. Reaching
        // it is no error: the answer says "settled": false and the game stays where it stopped.
        bool settled = d.Settle(maxSeconds * 60);
        return Json{{"settled", settled},
                    {"time", d.world.time().time},
                    {"frame", d.world.time().frameCount}};
    });

    d.Add("get", [](const Json& cmd) {
        std::string key = Driver::Impl::String(cmd, "key");
        const KeyValueStore& store = Store();
        Json value = nullptr;
        // The key alone does not tell the type, so each kind is tried in turn and the first one
        // found is answered. The tests are for presence, so a stored 0 or empty text is still
        // returned; null means that no kind matched.
        if (auto i = store.FindInt64(key))
            value = *i;
        else if (auto f = store.FindFloat(key))
            value = *f;
        else if (auto s = store.FindString(key))
            value = *s;
        return Json{{"value", value}};
    });

    d.Add("set", [&d](const Json& cmd) {
        std::string key = Driver::Impl::String(cmd, "key");
        if (key.empty()) throw DriverError("key must not be empty");
        // Each contains() counts as 0 or 1, so the sum is the number of value fields given. Both
        // {"int":1,"text":"a"}, which makes 2, and a command with none are refused before the
        // store is touched.
        int kinds = cmd.contains("int") + cmd.contains("int64") + cmd.contains("float") +
                    cmd.contains("text");
        if (kinds != 1) {
            throw DriverError("give exactly one of \"int\", \"int64\", \"float\" or \"text\"");
        }
        // "int" is what the game's counters read; "int64" is for times, which need 64 bits.
        const auto lostBefore = Store().LostWrites();
        if (cmd.contains("int")) {
            Store().SetInt(key, Driver::Impl::Int(cmd, "int", INT32_MIN, INT32_MAX));
        } else if (cmd.contains("int64")) {
            Store().SetInt64(key, Driver::Impl::Int64(cmd, "int64", INT64_MIN, INT64_MAX));
        } else if (cmd.contains("float")) {
            // Limiting the double to the range of float keeps the cast below from overflowing.
            // Digits beyond a float's precision are still rounded.
            const float most = std::numeric_limits<float>::max();
            Store().SetFloat(key,
                             static_cast<float>(Driver::Impl::Number(cmd, "float", -most, most)));
        } else {
            Store().SetString(key, Driver::Impl::String(cmd, "text"));
        }
        d.NoteForReplay(cmd);
        // The count is compared with the one taken before the write, so an earlier loss is not
        // blamed on this command. The store's own description of the problem is used when it has
        // one.
        if (Store().LostWrites() != lostBefore) {
            throw DriverError("not saved: " +
                              Store().Problem().value_or("the write did not reach storage"));
        }
        return Json::object();
    });

    d.Add("events", [&d](const Json&) {
        Json list = Json::array();
        const auto& events = d.game.recordedEvents().events();
        // eventsRead marks how far earlier calls have read, so each event is answered once. With 5
        // recorded and 3 already read, this call gives indexes 3 and 4 and moves the mark to 5.
        for (std::size_t i = d.eventsRead; i < events.size(); ++i)
            list.push_back(EventToJson(events[i]));
        d.eventsRead = events.size();
        return Json{{"events", list}};
    });

    d.Add("log", [&d](const Json&) {
        Json lines = Json::array();
        for (auto& l : d.log.Take()) lines.push_back(l.text);
        return Json{{"lines", lines}};
    });

    d.Add("clock", [&d](const Json& cmd) {
        // Only "reset": true returns to the device's clock. With false the command carries on and
        // needs "unix" like any other.
        if (cmd.contains("reset") && Driver::Impl::Bool(cmd, "reset")) {
            engine::WallClock::Reset();
            d.clockSet = false;
            return Json::object();
        }
        double unix = Driver::Impl::Number(cmd, "unix", 0, kMaxUnixSeconds);
        d.clockBase = unix;
        d.clockSetAt = d.world.time().unscaledTime;
        d.clockSet = true;
        // The source keeps the world's address but copies of the two numbers, so it does not
        // depend on the driver's fields. The world must outlive it, or the clock must be reset
        // first. Set to 1000 when the unscaled time is 20, it answers 1030 when that time reaches
        // 50.
        engine::World* w = &d.world;
        double base = unix, at = d.clockSetAt;
        // The wall clock then runs on with the game's real time, so timers keep counting.
        engine::WallClock::SetSource(
            [w, base, at] { return base + (w->time().unscaledTime - at); });
        return Json{{"unix", unix}};
    });

    d.Add("call", [&d](const Json& cmd) {
        std::string op = Driver::Impl::String(cmd, "op");
        engine::OperationArgs args;
        if (cmd.contains("args")) {
            for (const auto& a : Driver::Impl::Array(cmd, "args")) args.push_back(ToArg(a));
        }
        bool found = false;
        // An unknown operation and one that ran but failed both end as an error carrying the text
        // from Call. Only a call that passes both checks is noted for the replay and followed by a
        // frame.
        std::string error = engine::Operations::Call(op, args, &found);
        if (!found) throw DriverError(error);
        if (!error.empty()) throw DriverError(error);
        d.NoteForReplay(cmd);
        d.Frames(1);
        return Json::object();
    });

    d.Add("ops", [](const Json&) { return Json{{"ops", engine::Operations::Names()}}; });

    d.Add("ui", [&d](const Json&) {
        Json elements = Json::array();
        engine::ui::Walk(d.world, [&](engine::GameObject* o, int) {
            auto* rt = o->GetComponent<engine::RectTransform>();
            // Leaves out objects without a rectangle and those hidden by themselves or by a
            // parent, so the list holds only what is active.
            if (!rt || !o->activeInHierarchy()) return;
            Json e{{"path", o->Path()}, {"kind", ElementKind(o)}};
            if (auto* t = o->GetComponent<engine::Text>()) e["text"] = t->text;
            if (auto* b = o->GetComponent<engine::Button>())
                e["interactable"] = b->IsInteractable();
            // Comes after the Text test on purpose of order: if one object has both components,
            // the field's displayed text replaces the label's.
            if (auto* f = o->GetComponent<engine::InputField>()) e["text"] = f->DisplayText();
            engine::Rect r = rt->ScreenRect();
            // Given as x, y, width and height in the engine's pixels, with y counted from the
            // bottom, unlike the "screen" points of the board state. In a window 800 high, [100,
            // 50, 200, 40] has its centre at (200, 70), which "pointer" takes as x 200, y 730.
            e["rect"] = {r.min.x, r.min.y, r.size().x, r.size().y};
            elements.push_back(std::move(e));
        });
        return Json{{"elements", elements}};
    });

    d.Add("press", [&d](const Json& cmd) {
        std::string path = Driver::Impl::String(cmd, "path");
        engine::GameObject* o = d.world.FindByPath(path);
        if (!o || !o->activeInHierarchy())
            throw DriverError("no visible element at \"" + path + "\"");
        auto* button = o->GetComponent<engine::Button>();
        auto* rt = o->GetComponent<engine::RectTransform>();
        if (!button || !rt) throw DriverError("\"" + path + "\" is not a button");
        if (!button->IsInteractable()) throw DriverError("\"" + path + "\" is not interactable");
        glm::vec2 at = rt->ScreenRect().center();
        // Asks the UI which button a press at the centre would reach. If something else takes that
        // point, the command fails instead of pressing a button the player could not.
        if (engine::ui::ButtonAt(d.world, at) != button) {
            throw DriverError("\"" + path + "\" is covered by another element");
        }
        // The click goes through the pointer path at one unmoving point, so the button reacts as
        // it would to a finger.
        d.Press(at);
        d.Release(at);
        return Json::object();
    });

    // A raw finger at a window point (pixels, y growing downward, as in a screenshot):
    // "press", "drag" or "release". Scripts what a player's hand does, strays included.
    d.Add("pointer", [&d](const Json& cmd) {
        const std::string action = Driver::Impl::String(cmd, "action");
        // Points outside the window are allowed, negative ones included. The limit keeps the
        // values well within what the float conversion below can hold.
        const double x = Driver::Impl::Number(cmd, "x", -kMaxPointer, kMaxPointer);
        const double y = Driver::Impl::Number(cmd, "y", -kMaxPointer, kMaxPointer);
        // The engine counts y from the bottom, as the window front end hands it over.
        const glm::vec2 at{static_cast<float>(x), static_cast<float>(d.world.screen().height - y)};
        if (action == "press")
            d.Press(at);
        else if (action == "drag")
            d.Drag(at);
        else if (action == "release")
            d.Release(at);
        else
            throw DriverError("action must be \"press\", \"drag\" or \"release\"");
        return Json::object();
    });

    d.Add("type", [&d](const Json& cmd) {
        // The text goes to the world's input and not to a named field, so a script has to focus
        // the field first, for instance with "press". The frame afterwards lets the game read it
        // before the answer.
        d.world.input().PushText(Driver::Impl::String(cmd, "text"));
        d.Frames(1);
        return Json::object();
    });

    // Scripts the simulated ad network: whether loads fill, and how the next ad shown ends.
    d.Add("ads", [&d](const Json& cmd) {
        // Both settings are sent every time, so a field left out goes back to its default:
        // {"next":...} alone also turns filling on again.
        bool fill = cmd.contains("fill") ? Driver::Impl::Bool(cmd, "fill") : true;
        std::string next = cmd.contains("next") ? Driver::Impl::String(cmd, "next") : "complete";
        std::string error = ScriptAds(fill, next);
        if (!error.empty()) throw DriverError(error);
        return Json::object();
    });

    // Forces the reachability answer ({"reachable":false}), or returns it to the device's own
    // ({"reachable":null}).
    d.Add("network", [](const Json& cmd) {
        // A missing field is an error and is not read as null, because null has its own meaning
        // here: handing the answer back to the device.
        if (!cmd.contains("reachable")) throw DriverError("missing field \"reachable\"");
        const Json& v = cmd["reachable"];
        if (v.is_null()) {
            Reachability::Force(std::nullopt);
        } else if (v.is_boolean()) {
            Reachability::Force(v.get<bool>());
        } else {
            throw DriverError("field \"reachable\" must be true, false or null");
        }
        return Json::object();
    });

    // Saves what the player sees now as a PNG; only when frames are rendered (drive --render).
    d.Add("screenshot", [&d](const Json& cmd) {
        std::string path = Driver::Impl::String(cmd, "path");
        if (path.empty()) throw DriverError("path must not be empty");
        // The function is empty until a front end attaches its renderer, and calling an empty
        // std::function would throw. Once set, it returns an empty string on success and the error
        // text otherwise.
        if (!d.screenshot) throw DriverError("screenshots need rendering (tessel drive --render)");
        std::string error = d.screenshot(path);
        if (!error.empty()) throw DriverError(error);
        return Json{{"path", path}, {"frame", d.world.time().frameCount}};
    });

    d.Add("quit", [&d](const Json&) {
        // Flushes the game before the answer is given, so the flush is done by the time the script
        // reads it. This handler does not itself stop the run.
        d.game.Flush();
        return Json::object();
    });
}

}  // namespace tessel
