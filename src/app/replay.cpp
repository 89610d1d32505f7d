/*
 * Plays a LevelRecord back in a game of its own and reports where it goes differently. Run() puts
 * the recorded answers behind the global hooks (clock filter, ad answers, reachability), boots the
 * game, loads the gameplay scene and then steps it, feeding in what is due before each step. The
 * sceneLoad tap marks both limits: the first gameplay load calls Begin(), and the next load of any
 * scene captures the end. An object serves for one Run(), since begun, ended and the request count
 * are not reset.
 */
#include "app/replay.h"

#include <cstdlib>
#include <ctime>
#include <optional>

#include <fmt/format.h>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/reachability.h"
#include "services/ad_bridge.h"
#include "shell/game_service_controller.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

// Has to match the recorder's frame length, or the clock drifts from what the level read.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Local time as the recording saw it: a fixed offset east of UTC, for as long as the replay runs.
class TimeZoneScope {
public:
    explicit TimeZoneScope(long offsetEast) {
        if (engine::WallClock::LocalOffsetSeconds() == offsetEast) return;
        // Copied at once, because the setenv() below may invalidate the pointer getenv() returned.
        if (const char* tz = std::getenv("TZ")) previous_ = tz;
        changed_ = true;
        // TZ counts offsets west of UTC as positive, so the sign is turned round. 19800 seconds
        // east (5:30) gives "REC-05:30:00"; -10800 gives "REC+03:00:00".
        const long west = -offsetEast;
        const long a = west < 0 ? -west : west;
        const std::string tz = fmt::format("REC{}{:02}:{:02}:{:02}", west < 0 ? "-" : "+", a / 3600,
                                           a / 60 % 60, a % 60);
        setenv("TZ", tz.c_str(), 1);
        tzset();
    }
    ~TimeZoneScope() {
        if (!changed_) return;
        // An empty TZ is not the same as none, so a variable that was not there is removed again.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool changed_ = false;
    std::optional<std::string> previous_;
};

GameOptions ReplayGameOptions(const LevelRecord& record, std::filesystem::path assets) {
    GameOptions o;
    o.assets = std::move(assets);
    o.memoryStore = true;
    o.writeAnalytics = false;
    o.replaying = true;
    o.width = record.width;
    o.height = record.height;
    return o;
}

}  // namespace

struct LevelReplay::Impl : AdAnswers {
    // The order of these members matters: zone and game are built from record, and the zone must
    // be in force before the game is constructed and until after it is destroyed.
    LevelRecord record;
    TimeZoneScope zone;
    Game game;
    Driver driver;
    uint64_t baseFrame = 0;
    bool begun = false;
    bool ended = false;
    LevelEnd end;
    int requests = 0;
    std::vector<std::string> problems;

    Impl(LevelRecord r, std::filesystem::path assets)
        : record(std::move(r)),
          zone(record.utcOffset),
          game(ReplayGameOptions(record, std::move(assets))),
          driver(game) {}

    engine::World& world() { return game.world(); }
    int Frame() { return static_cast<int>(game.world().time().frameCount - baseFrame); }

    void ApplyStore() {
        for (const auto& [key, value] : record.store) WriteRecordedValue(Store(), key, value);
    }

    // The end is captured for the same keys the recording captured, so the two ends can be
    // compared key by key.
    std::vector<std::string> EndKeys() const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : record.end.store) keys.push_back(key);
        return keys;
    }

    // The recording started as the level's scene began to load: the run's values, level and
    // random source are put where they stood then.
    void Begin() {
        // Applied a second time: start-up and the first step may have changed values since Run()
        // wrote them.
        ApplyStore();
        GameServiceController::level = record.level;
        engine::Random::Global().SetState(record.random);
        world().screen().width = record.width;
        world().screen().height = record.height;
        baseFrame = world().time().frameCount;
        begun = true;
    }

    // Continues from the latest reading at or before the current frame. With readings of 1000 at
    // frame 0 and 1050 at frame 90, frame 60 gives 1001.0 and frame 120 gives 1050.5. Before
    // Begin() it stands still at the first reading.
    double Clock() {
        const LevelRecord::Clock* at = &record.clock.front();
        const int frame = begun ? Frame() : 0;
        for (const auto& c : record.clock) {
            if (c.frame <= frame) at = &c;
        }
        return at->unix + (frame - at->frame) * kFrameSeconds;
    }

    // Runs `callback` in the frame the recording's answer came in (now, if that has passed).
    void Deliver(int frame, Callback callback) {
        if (!callback) return;
        if (Frame() >= frame) {
            callback();
            return;
        }
        // The routine returns true to go on waiting and false once the answer is delivered. It
        // holds its own copy of the callback, as the request's call has returned by then.
        world().scheduler().StartRoutine(this, [this, frame, callback] {
            if (Frame() < frame) return true;
            callback();
            return false;
        });
    }

    // The request's answer, or null when the recording never got one.
    const LevelRecord::AdAnswer* Answer(std::string_view kind) {
        // Requests are matched by order: the n-th must be of the kind recorded n-th. A mismatch is
        // noted as a problem and still uses up its number.
        const int n = requests++;
        if (n >= static_cast<int>(record.adRequests.size()) ||
            record.adRequests[static_cast<std::size_t>(n)] != kind) {
            problems.push_back(
                fmt::format("frame {}: an ad ({}) was asked for that the recording did not ask for",
                            Frame(), kind));
            return nullptr;
        }
        for (const auto& a : record.adAnswers) {
            if (a.request == n) return &a;
        }
        return nullptr;
    }

    bool AnswerRewarded(Callback& onCompleted, Callback& onFailed) override {
        if (const auto* a = Answer("rewarded"))
            Deliver(a->frame, a->value ? onCompleted : onFailed);
        // True even when the recording has no answer; neither callback runs then, just as none
        // came while recording.
        return true;
    }
    bool AnswerInterstitial(Callback& onClose) override {
        if (const auto* a = Answer("interstitial")) Deliver(a->frame, onClose);
        return true;
    }
    std::optional<bool> AnswerReady() override {
        std::optional<bool> ready;
        for (const auto& r : record.adReady) {
            // The last change up to now wins; before the first change, the first one counts. With
            // false at frame 10 and true at 50, frame 5 gives false and frame 60 gives true. An
            // empty list gives true.
            if (r.frame <= Frame() || !ready) ready = r.ready;
        }
        return ready.value_or(true);
    }
};

LevelReplay::LevelReplay(LevelRecord record, std::filesystem::path assets)
    : impl_(std::make_unique<Impl>(std::move(record), std::move(assets))) {}

LevelReplay::~LevelReplay() {
    // The hooks and taps refer to *impl_, so they are taken down here, while it and its world
    // still exist.
    if (ADBridge::answers == impl_.get()) ADBridge::answers = nullptr;
    engine::WallClock::SetFilter(nullptr);
    Reachability::Force(std::nullopt);
    impl_->world().SetTaps({});
}

Game& LevelReplay::game() {
    return impl_->game;
}

ReplayResult LevelReplay::Run(const std::function<void(int frame)>& afterFrame) {
    Impl& d = *impl_;
    const LevelRecord& r = d.record;
    ReplayResult result;
    if (r.clock.empty()) {
        result.error = "the recording has no clock reading";
        return result;
    }
    engine::World& world = d.world();

    // Hooks and stored values are in place before Boot(), so that start-up already sees the
    // recorded ones.
    d.ApplyStore();
    Reachability::Force(r.online);
    ADBridge::answers = &d;
    engine::WallClock::SetFilter([&d](double) { return d.Clock(); });
    engine::World::Taps taps;
    taps.sceneLoad = [&d](int index) {
        if (d.begun) {
            // Only the first load after Begin() is captured; later ones must not overwrite that
            // end.
            if (!d.ended) d.end = CaptureLevelEnd(d.world(), d.Frame(), d.EndKeys());
            d.ended = true;
        } else if (index == SceneIndex::gameplay) {
            d.Begin();
        }
    };
    world.SetTaps(std::move(taps));

    d.game.Boot(-1);
    // The objects that live for the whole run start, as they had long before the level.
    d.game.Step(static_cast<float>(kFrameSeconds));
    world.LoadScene(SceneIndex::gameplay);
    d.game.Step(static_cast<float>(kFrameSeconds));
    if (!d.begun) {
        result.error = "the level's scene did not load";
        return result;
    }

    std::size_t input = 0, size = 0, command = 0;
    // The lists are in frame order, so one index each, moving only forward, is enough. Comparing
    // with <= also delivers entries stamped 0, which go in before step 1. The loop stops early if
    // the level's scene is left sooner than recorded.
    for (int frame = 1; frame <= r.end.frame && !d.ended; ++frame) {
        for (; size < r.sizes.size() && r.sizes[size].frame <= frame; ++size) {
            world.screen().width = r.sizes[size].width;
            world.screen().height = r.sizes[size].height;
        }
        for (; command < r.commands.size() && r.commands[command].frame <= frame; ++command) {
            const std::string answer = d.driver.HandleWithoutFrames(r.commands[command].json);
            // A refused command does not stop the replay; it is listed among the differences.
            if (answer.find("\"ok\":false") != std::string::npos)
                d.problems.push_back(fmt::format("frame {}: {} answered {}", frame,
                                                 r.commands[command].json, answer));
        }
        for (; input < r.inputs.size() && r.inputs[input].frame <= frame; ++input) {
            const LevelRecord::Input& in = r.inputs[input];
            using K = LevelRecord::InputKind;
            using T = engine::PointerEvent::Type;
            if (in.kind == K::Text) {
                world.input().PushText(in.text);
            } else {
                const T type = in.kind == K::Down ? T::Down : in.kind == K::Move ? T::Move : T::Up;
                world.input().Push({type, {in.x, in.y}});
            }
        }
        d.game.Step(static_cast<float>(kFrameSeconds));
        if (afterFrame) afterFrame(frame);
    }
    // If no scene load ended the level, the end is taken here, after the last recorded frame.
    if (!d.ended) d.end = CaptureLevelEnd(world, d.Frame(), d.EndKeys());
    d.ended = true;
    result.end = d.end;
    result.differences = d.problems;
    for (std::string& diff : CompareLevelEnds(r.end, d.end))
        result.differences.push_back(std::move(diff));
    return result;
}

}  // namespace tessel
