/*
 * Builds a level config and a spawn difficulty in code, hands both to a freshly built scene and
 * steps its world by hand, so a test decides when each frame happens. The level helpers produce
 * the config, and the harness constructor places it on the generator before the first frame, which
 * starts the level. After that a test drops stacks with pointer events, lets the world settle,
 * then reads the slots, the recorded sounds and events, or the rest check. The scene objects are
 * reached through static instances and the store and analytics are installed globally, so only one
 * harness should live at a time.
 */
#pragma once
// A real gameplay scene for tests of the board and the tray: the player store in memory, a sound
// player that records what played and when, analytics in memory, a level handed over directly,
// and helpers that drive it frame by frame through the same input path as a finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/board_setup.h"
#include "board/bottom_cell.h"
#include "board/difficult_spawn_config.h"
#include "board/goal_process.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/world.h"
#include "platform/analytics_backend.h"
#include "platform/audio_output.h"
#include "platform/memory_store.h"
#include "play/gameplay_layout.h"
#include "play/gameplay_scene.h"
#include "play/ui_manager.h"
#include "services/ad_bridge.h"
#include "services/ad_services.h"
#include "services/max_manager.h"
#include "shell/game_service_controller.h"
#include "support/ad_test_fixture.h"
#include "ui/sound_manager.h"

namespace tessel::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct SlotSpec {
    int row;
    int col;
    EnumStateOfBottomCell state = EnumStateOfBottomCell::Open;
};

// The config has exactly one goal, and the cells keep the order of `slots`. Repeated positions are
// not filtered out, and an empty list gives a level without cells.
inline MapDataLevelConfigSO LevelWith(const std::vector<SlotSpec>& slots, int goalTarget = 200,
                                      EnumMapTypeOfGoal goalType = EnumMapTypeOfGoal::AnyColor) {
    MapDataLevelConfigSO level;
    level.Goals = {{goalType, goalTarget}};
    level.Thresholds = {{60, 2, 3, 0, EnumConfigDiffTypeOfMap::Easy},
                        {200, 2, 4, 0, EnumConfigDiffTypeOfMap::Medium},
                        {100000, 3, 5, 0, EnumConfigDiffTypeOfMap::Hard}};
    for (const SlotSpec& s : slots) {
        MapDataBottomCellConfig c;
        c.Row = s.row;
        c.Col = s.col;
        c.State = s.state;
        level.LevelData.Cells.push_back(c);
    }
    return level;
}

// Columns -halfWidth..halfWidth, rows 0..rows-1.
inline MapDataLevelConfigSO RectLevel(int halfWidth, int rows, int goalTarget = 200) {
    // Slots go in column by column, with rows rising inside each column, and all keep the default
    // Open state. RectLevel(2, 4) covers columns -2 to 2 and rows 0 to 3, so 5 x 4 = 20 slots.
    std::vector<SlotSpec> slots;
    for (int col = -halfWidth; col <= halfWidth; ++col) {
        for (int row = 0; row < rows; ++row) slots.push_back({row, col});
    }
    return LevelWith(slots, goalTarget);
}

inline DifficultSpawnPercentConfig Record(EnumConfigDiffTypeOfMap type,
                                          std::vector<PercentValueConfig> colors,
                                          std::vector<PercentRangeValueConfig> sizes,
                                          int matchOnMap = 50, int inNeed = 50) {
    DifficultSpawnPercentConfig r;
    r.difficultyType = type;
    r.percentMatchHexaColorOnMap = matchOnMap;
    r.percentNowMatchHexaColorOnMapInNeed = inNeed;
    r.percentSameColorTypeInColumn = std::move(colors);
    r.percentAmountHexaInColumn = std::move(sizes);
    return r;
}

// One record per difficulty type. The first numbers of each inner list add up to 100, for example
// 40 + 40 + 20 for the medium colours and 60 + 40 for its sizes; keep that sum when changing a
// share.
inline std::vector<DifficultSpawnPercentConfig> FixtureDifficulty() {
    return {
        Record(EnumConfigDiffTypeOfMap::Easy, {{60, 1}, {40, 2}}, {{70, 2, 4}, {30, 4, 6}}, 70, 70),
        Record(EnumConfigDiffTypeOfMap::Medium, {{40, 1}, {40, 2}, {20, -1}},
               {{60, 3, 5}, {40, 4, 7}}, 55, 60),
        Record(EnumConfigDiffTypeOfMap::Hard, {{30, 1}, {40, 2}, {30, -1}},
               {{50, 3, 6}, {50, 5, 8}}, 45, 50)};
}

class GameplayHarness {
public:
    engine::World world;
    MemoryStore store;
    engine::MemoryLogSink log;
    MemoryAnalyticsBackend analytics;
    RecordingAudioOutput audio;
    SoundManager* sound = nullptr;

    struct Options {
        int playerLevel = 1;
        uint64_t seed = 12345;
        bool startLevel = true;  // run the first frame (the level start)
        std::string assetsRoot = std::string(TESSEL_SOURCE_DIR) + "/assets";
        std::vector<DifficultSpawnPercentConfig> difficulty = FixtureDifficulty();
    };

    // Delegates instead of giving `options` a default argument: GCC and Clang reject `Options{}`
    // there, because its member initializers are not usable until the enclosing class is complete.
    explicit GameplayHarness(std::optional<MapDataLevelConfigSO> level)
        : GameplayHarness(std::move(level), Options{}) {}

    GameplayHarness(std::optional<MapDataLevelConfigSO> level, Options options) {
        // The store and analytics go in first, so the level written below and everything the scene
        // does while it is built land in this harness's memory.
        InstallStore(&store);
        InstallAnalyticsBackend(&analytics);
        // A default level is not assigned, so the store is left without a write for it. The
        // session's level is set in either case.
        if (options.playerLevel != UserData::level.defaultValue())
            UserData::level = options.playerLevel;
        GameSession::level = options.playerLevel;
        // Seeded before the scene is built, so random draws made while building or on the first
        // frame also repeat for the same seed.
        engine::Random::Global().Seed(options.seed);
        world.assets().SetRoot(options.assetsRoot);

        engine::GameObject* soundObject = world.CreateObject("SoundManager");
        sound = soundObject->AddComponent<SoundManager>();
        sound->output = &audio;
        // This clock is the unscaled one while Now() reads game time, so the two should not be
        // compared when game time may be scaled.
        audio.clock = [this] { return world.time().unscaledTime; };

        RegisterGameplayTemplates(world);
        BuildGameplayScene(world);
        // Must come after the scene is built, since the generator is found through its instance,
        // and before the first step, which starts the level.
        generator()->presetLevelConfig = std::move(level);
        // An empty list leaves the spawner's own difficulty records in place.
        if (!options.difficulty.empty()) {
            spawner()->difficultSpawnConfig->listDifficultConfigs = options.difficulty;
        }
        if (options.startLevel) world.Step(kFrame);
    }

    // The body runs before the members are destroyed, so the global pointers are cleared while the
    // store and analytics still exist.
    ~GameplayHarness() {
        InstallAnalyticsBackend(nullptr);
        InstallStore(nullptr);
    }
    // A copy would share trouble: the installed pointers, the sound output and the clock lambda
    // all refer to this very object.
    GameplayHarness(const GameplayHarness&) = delete;
    GameplayHarness& operator=(const GameplayHarness&) = delete;

    MapController* mc() const { return MapController::instance; }
    NextCellSpawner* spawner() const { return NextCellSpawner::instance; }

    // The camera size the gameplay scene starts from, before the board widens it.
    static constexpr float kSceneCameraSize = gameplay_layout::kCameraSize;

    // The real ad layer on this scene, its network scripted to fill every request.
    AdNetwork& WithAds() {
        // The services have to exist first, because AdSdk() reaches the network through the bridge
        // they create. The events taken after three frames are dropped, so a test counts only what
        // follows.
        CreateAdServices(world, TestAdSettings(), "com.tessel.game");
        AdSdk().Script(true);
        Frames(3);
        analytics.Take();
        return AdSdk();
    }
    AdNetwork& AdSdk() const { return *ADBridge::instance->maxAds->sdk(); }

    // The screen's coin counter: redrawn from the store, and the amount it shows.
    void RefreshCoinCounter() const {
        if (CoinImage::instance) CoinImage::instance->Refresh();
    }
    std::string CoinCounterText() const { return CoinImage::instance->textCoin->text; }
    MapGenerator* generator() const { return MapGenerator::instance; }
    UIManager* ui() const { return UIManager::instance; }
    GoalProcess* goal() const { return mc()->goalProcess; }
    BottomCell* Cell(int row, int col) const { return mc()->FindCell(row, col); }
    double Now() const { return world.time().time; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // Frames of 1/60 s until `seconds` of game time have passed since now.
    void Advance(double seconds) {
        // The 1e-6 of slack avoids an extra frame when the summed steps land a hair short of the
        // target. Zero or negative seconds run no frame.
        const double end = Now() + seconds - 1e-6;
        while (Now() < end) world.Step(kFrame);
    }

    // Steps until nothing timed is pending: frame by frame while anything moves, and straight
    // to the next due call while only timed calls wait. False when the bound is reached.
    bool Settle(int maxSteps = 20000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (world.Idle()) return true;
            auto& s = world.scheduler();
            // A running tween, per-frame work, a queued main-thread call or a held pointer each
            // forces ordinary frames, since a long jump would skip the states in between.
            const bool onlyTimers = world.tweens().ActiveCount() == 0 && !s.HasFrameWork() &&
                                    world.mainQueue().Pending() == 0 &&
                                    world.input().pointerHeld() == false;
            if (onlyTimers) {
                // Timed calls run on either game time or unscaled time, so each due time is
                // measured against its own clock and the nearer one wins.
                const double next = std::min(s.NextDue(false) - world.time().time,
                                             s.NextDue(true) - world.time().unscaledTime);
                // An overdue call counts as 0, and the added 1e-4 carries the step past the due
                // time despite float rounding. A call due in 2.5 s takes one step of 2.5001 s
                // instead of 150 frames; one due in 0.005 s still gets a full frame.
                const float dt = static_cast<float>(std::max(0.0, next)) + 1e-4f;
                world.Step(std::max(dt, kFrame));
            } else {
                world.Step(kFrame);
            }
        }
        // Checked once more because the last permitted step may have brought the world to rest.
        return world.Idle();
    }

    // Uses the camera as it is now, so a point computed before the board resizes the view no
    // longer fits afterwards.
    glm::vec2 ScreenOf(glm::vec3 worldPoint) const {
        return glm::vec2(mc()->m_camera->WorldToScreenPoint(worldPoint));
    }

    // Press on tray stack `tray` at its pick volume, drag until the target search sees `slot`,
    // release. True when the stack was set down on the slot.
    bool Drop(int tray, BottomCell* slot) {
        if (tray < 0 || tray >= static_cast<int>(spawner()->listCols.size()) || !slot) return false;
        HexaCellColumn* column = spawner()->listCols[static_cast<std::size_t>(tray)];
        const glm::vec3 pick = column->gameObject()->TransformPoint(column->boxCollider->center);
        // Press, move and release each get their own frame, so the scene handles them one after
        // another.
        world.input().Push({engine::PointerEvent::Type::Down, ScreenOf(pick)});
        world.Step(kFrame);
        // The target probe looks 1.5 ahead of the stack, which hangs 1.2 behind the finger.
        const glm::vec3 finger = slot->gameObject()->position() + glm::vec3(0.0f, 0.0f, -0.3f);
        // With the slot at z = 2.0 the finger is at 1.7, the stack hangs at 0.5 and the probe, 1.5
        // ahead, lands on 2.0 again.
        world.input().Push({engine::PointerEvent::Type::Move, ScreenOf(finger)});
        world.Step(kFrame);
        world.input().Push({engine::PointerEvent::Type::Up, ScreenOf(finger)});
        world.Step(kFrame);
        return slot->hexaCellColumn == column;
    }

    std::vector<BottomCell*> FreeSlots() const {
        std::vector<BottomCell*> free;
        for (BottomCell* c : mc()->bottomCells) {
            if (c->IsFree()) free.push_back(c);
        }
        return free;
    }

    // The harness never clears the recorded sounds, so this counts from construction; compare
    // before and after to judge one action.
    int CountSound(int index) const {
        return static_cast<int>(std::count_if(audio.played.begin(), audio.played.end(),
                                              [index](const auto& p) { return p.index == index; }));
    }
    std::vector<double> SoundTimes(int index) const {
        std::vector<double> times;
        for (const auto& p : audio.played) {
            if (p.index == index) times.push_back(p.time);
        }
        return times;
    }
    int CountEvents(const std::string& name) const {
        return static_cast<int>(std::count_if(analytics.events().begin(), analytics.events().end(),
                                              [&name](const auto& e) { return e.name == name; }));
    }

    // Rules that hold whenever the board has come to rest; "" when all hold.
    std::string CheckRestInvariants() const {
        // Returns the first broken rule only, looking at the slots, then the tray, then the goal.
        for (const BottomCell* c : mc()->bottomCells) {
            const std::string at =
                "slot (" + std::to_string(c->row) + "," + std::to_string(c->col) + ")";
            if (c->isSorting) return at + " still sorting";
            if (c->isAnimationSorting) return at + " still animating";
            if (c->isCompleteSorting) return at + " still clearing";
            if (c->nextCellTaskSort) return at + " keeps a queued slot";
            if (c->activeSteps() != 0) return at + " still counted in a sort step";
            if (c->hexaCellColumn) {
                const auto* col = c->hexaCellColumn;
                // This size check has to precede the loop below, which uses one index for both
                // lists.
                if (col->listCellColors.size() != col->listHexaCells.size())
                    return at + " colours and tiles differ";
                if (c->isLocked) return at + " is locked under a stack";
                for (std::size_t i = 0; i < col->listHexaCells.size(); ++i) {
                    if (col->listHexaCells[i]->colorIndex != col->listCellColors[i])
                        return at + " tile colour differs";
                }
            }
        }
        for (const HexaCellColumn* col : spawner()->listCols) {
            if (col->listCellColors.size() != col->listHexaCells.size())
                return "tray stack colours and tiles differ";
        }
        // Reaching the target is fine: 200 of 200 passes, 201 does not.
        if (goal()->currentHexa > goal()->goalTargetHexa) return "goal count beyond its target";
        return {};
    }

    // Slots follow the board's own order, as in "(0,-1)L (1,0)[112] ". Colours are joined without
    // a separator, so an index of 10 or more would read like two colours.
    std::string BoardText() const {
        std::string out;
        for (const BottomCell* c : mc()->bottomCells) {
            out += "(" + std::to_string(c->row) + "," + std::to_string(c->col) + ")";
            if (c->isLocked) out += "L";
            if (c->hexaCellColumn) {
                out += "[";
                for (int v : c->hexaCellColumn->listCellColors) out += std::to_string(v);
                out += "]";
            }
            out += " ";
        }
        return out;
    }
};

}  // namespace tessel::testing
