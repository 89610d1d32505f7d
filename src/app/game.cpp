/*
 * Builds one Game, moves its time on and takes it down. The constructor layers the player stores
 * and analytics sinks and installs them for the rest of the program, and the destructor undoes
 * this in an order that keeps them reachable while the world goes. Step, RunRealTime and
 * RunWaitedTime all end in Advance, which either steps the world or only moves its clocks. The
 * latter two share pendingSeconds_, the real time still owed in whole frames. StillAhead tells a
 * loop how long it may wait before it hands that time to RunWaitedTime.
 */
#include "app/game.h"

#include <algorithm>
#include <cmath>

#include "app/level_recorder.h"

#include "data/user_data.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "platform/analytics_backend.h"
#include "platform/audio_output.h"
#include "platform/data_dir.h"
#include "platform/key_value_store.h"
#include "platform/memory_store.h"
#include "platform/shadow_store.h"
#include "platform/sqlite_store.h"
#include "shell/boot.h"
#include "shell/game_service_controller.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {

// Every event goes to the file for analysts and to memory for the driver's "events" command.
class FanoutBackend : public AnalyticsBackend {
public:
    // The listener is held by reference, so one that SetSaveListener assigns later is called
    // without rebuilding the fanout. The function object must outlive its use here.
    FanoutBackend(AnalyticsBackend* a, AnalyticsBackend* b, const std::function<void()>& written)
        : a_(a), b_(b), written_(written) {}
    void LogEvent(const AnalyticsEventData& event) override {
        if (a_) a_->LogEvent(event);
        if (b_) {
            b_->LogEvent(event);
            // Only an event passed to the file backend counts as saved; without that backend the
            // listener is not called.
            if (written_) written_();
        }
    }

private:
    AnalyticsBackend* a_;
    AnalyticsBackend* b_;
    const std::function<void()>& written_;
};

}  // namespace

Game::Game(GameOptions options) : options_(std::move(options)) {
    dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    std::string whyNot;
    // A failed open leaves store_ null and the reason in whyNot. The fallback is then marked
    // unsaved, while a memory store that was asked for gets no mark.
    if (!options_.memoryStore) store_ = SqliteStore::Open(PlayerStorePath(dataDir_), &whyNot);
    if (!store_) {
        auto memory = std::make_unique<MemoryStore>();
        if (!options_.memoryStore) {
            engine::Debug::LogError("player data kept in memory for this run only");
            memory->MarkUnsaved(whyNot.empty() ? "the save file cannot be opened" : whyNot);
        }
        store_ = std::move(memory);
    }
    if (options_.keepLevelInMemory) {
        const std::vector<std::string> keys{std::string(UserData::level.key())};
        runStore_ = std::make_unique<ShadowStore>(*store_, keys);
    }
    KeyValueStore* store = runStore_ ? runStore_.get() : store_.get();
    InstallStore(store);

    memoryEvents_ = std::make_unique<MemoryAnalyticsBackend>();
    if (options_.writeAnalytics) {
        fileEvents_ = std::make_unique<JsonlAnalyticsBackend>(
            AnalyticsLogPath(dataDir_),
            options_.analyticsMaxBytes ? options_.analyticsMaxBytes : kAnalyticsFileMaxBytes);
    }
    fanout_ = std::make_unique<FanoutBackend>(memoryEvents_.get(), fileEvents_.get(), onSaved_);
    InstallAnalyticsBackend(fanout_.get());

    // The optional tells a seed of 0 from no seed at all.
    if (options_.seed) engine::Random::Global().Seed(*options_.seed);

    world_ = std::make_unique<engine::World>();
    world_->screen().width = options_.width;
    world_->screen().height = options_.height;
    if (!options_.assets.empty()) world_->assets().SetRoot(options_.assets);
    engine::ui::InstallPointerRouting(*world_);
    if (!options_.recordDir.empty()) {
        levels_ = std::make_unique<LevelRecorder>(*world_, *store, options_.recordDir);
        // Replaces the store installed above, so the recorder's store now stands in front of the
        // layers chosen earlier.
        InstallStore(&levels_->store());
    }

    recorder_ = std::make_unique<RecordingAudioOutput>();
    engine::World* w = world_.get();
    recorder_->clock = [w] { return w->time().unscaledTime; };
    audio_ = recorder_.get();
}

Game::~Game() {
    if (levels_) levels_->Finish();
    Flush();
    // The world goes while the store and backend are still installed, so code run by its teardown
    // can reach them. levels_ goes after InstallStore(nullptr) because its store is the installed
    // one until then.
    world_.reset();
    InstallAnalyticsBackend(nullptr);
    InstallStore(nullptr);
    levels_.reset();
}

void Game::Step(float dt) {
    Advance(dt, options_.passStillFrames);
}

void Game::Advance(float dt, bool passStill) {
    // Comes before the still check, so the recorder is told of passed frames too.
    if (levels_) levels_->BeforeStep();
    if (passStill && world_->Still(dt)) {
        world_->PassFrame(dt);
        return;
    }
    ++framesStepped_;
    world_->Step(dt);
}

void Game::RunRealTime(double seconds) {
    constexpr double kFrame = 1.0 / 60.0;
    // A display paced near 60 Hz jitters around the frame: such a gap counts as whole frames,
    // so each drawn picture gets one step instead of now none, now two.
    constexpr double kJitter = 0.002;
    // With nothing pending, a gap of 0.0175 s is 0.0008 s off one frame, so it snaps to 1/60 s and
    // leaves no rest. A gap of 0.022 s is 0.0053 s off: one frame runs and the rest waits. A stall
    // of 0.5 s counts as 0.1 s, six frames.
    pendingSeconds_ += std::clamp(seconds, 0.0, 0.1);
    const double frames = std::round(pendingSeconds_ / kFrame);
    if (frames >= 1 && std::fabs(pendingSeconds_ - frames * kFrame) < kJitter)
        pendingSeconds_ = frames * kFrame;
    RunPendingFrames();
}

double Game::StillAhead(double limit) const {
    constexpr float kFrame = 1.0f / 60.0f;
    const engine::World& w = *world_;
    if (!w.Still(kFrame)) return 0.0;
    const engine::Time& t = w.time();
    double ahead = std::min(limit, w.scheduler().NextDue(true) - t.unscaledTime);
    // The scaled clock runs at its scale; held, it brings nothing due.
    if (!t.held() && t.timeScale > 0.0f) {
        // Division turns scaled seconds into real ones: at a timeScale of 0.5, a call due in 1
        // scaled second is 2 real seconds away.
        ahead = std::min(ahead, (w.scheduler().NextDue(false) - t.time) / t.timeScale);
    }
    return std::max(ahead, 0.0);
}

void Game::RunWaitedTime(double seconds) {
    pendingSeconds_ += std::max(seconds, 0.0);
    RunPendingFrames();
}

void Game::RunPendingFrames() {
    constexpr double kFrame = 1.0 / 60.0;
    // The tolerance runs a frame whose sum rounding left a hair under 1/60 s. The subtraction can
    // then end just below zero, which the clamp after the loop clears.
    while (pendingSeconds_ >= kFrame - 1e-9) {
        Advance(static_cast<float>(kFrame), true);
        pendingSeconds_ -= kFrame;
    }
    pendingSeconds_ = std::max(pendingSeconds_, 0.0);
}

void Game::SetAudioOutput(AudioOutput* output) {
    audio_ = output ? output : recorder_.get();
    // A new output knows nothing of an earlier SetAway, so it is given the current state first.
    audio_->SetPaused(away_);
    if (SoundManager::instance) SoundManager::instance->UseOutput(audio_);
}

void Game::SetAway(bool away) {
    // A repeated call changes nothing, so the store is flushed once per departure.
    if (away == away_) return;
    away_ = away;
    world_->time().SetHold(engine::Time::kHoldAway, away);
    audio_->SetPaused(away);
    if (away) Flush();
}

void Game::Boot(int firstScene) {
    RegisterGameScenes(*world_);
    CreatePersistentObjects(*world_, audio_);
    // A replay must not depend on what a server says today.
    if (options_.replaying) GameServiceController::buildSettings.remoteConfigUrl.clear();
    if (firstScene >= 0) world_->LoadSceneNow(firstScene);
}

void Game::SetSaveListener(std::function<void()> listener) {
    onSaved_ = std::move(listener);
    // Any other store fails the cast and gets no commit listener; analytics lines still reach
    // onSaved_ through FanoutBackend.
    if (auto* disk = dynamic_cast<SqliteStore*>(store_.get())) disk->SetCommitListener(onSaved_);
}

void Game::Flush() {
    if (store_) store_->Flush();
}

}  // namespace tessel
