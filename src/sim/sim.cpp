/*
 * Plays levels without a display, either in a full game world or on the rules core alone, and
 * reports how each game went. PlayGame picks the way of playing, and PlayWith runs the same loop
 * over both: start, let the bot choose, drop, settle, record and check, until the level ends or
 * the loop gives up. SimWorld owns the world and feeds it pointer events, then runs frames until
 * AtRest holds, jumping the clock where nothing is due. The board and tray are reached through
 * process-wide singletons, and the store, analytics and wall clock are installed globally, so a
 * SimWorld must be gone before the next one is built. Start has to succeed before drops, views or
 * checks mean anything.
 */
#include "sim/sim.h"

#include "board/board_snapshot.h"
#include "sim/fast_game.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <type_traits>
#include <unordered_map>

#include "board/board_screen.h"
#include "board/bottom_cell.h"
#include "board/difficult_spawn_config.h"
#include "board/fx_spawner.h"
#include "board/goal_process.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "data/user_data.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/analytics_backend.h"
#include "platform/audio_output.h"
#include "platform/key_value_store.h"
#include "platform/memory_store.h"
#include "shell/boot.h"
#include "shell/game_service_controller.h"
#include "ui/scene_index.h"

namespace tessel::sim {
namespace {

// Bounds of the level start: the scene loads, the board is built and the tray pops in.
constexpr int kStartFrames = 600;
// Never jump further than this in one go, so a deadline is noticed.
constexpr int kMaxJumpFrames = 60 * 60;

// The singleton is read again at each call rather than kept, because loading a scene can replace
// it. It may be null, so callers test it first.
MapController* Board() {
    return MapController::instance;
}
NextCellSpawner* Tray() {
    return NextCellSpawner::instance;
}

// An explicit path wins over the environment. A variable that is set but empty counts as unset,
// and the last resort is relative to the working directory.
std::filesystem::path AssetsRoot(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("TESSEL_ASSETS"); env && *env) return env;
    return "assets";
}

// Unsigned arithmetic wraps by definition, so the result is the same on every platform. Each step
// can be undone, so two different inputs never give the same output.
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Writes one character per colour, so {1,1,3} becomes "113". Colours above 9 run on past the
// digits (10 gives ':'), which keeps the text as long as the list.
std::string ColorsText(const std::vector<int>& colors) {
    std::string s;
    for (int c : colors) s += static_cast<char>('0' + c);
    return s;
}

}  // namespace

// The world is declared last and so would be destroyed first, while the store, analytics and audio
// it uses still exist.
struct SimWorld::Impl {
    MemoryStore store;
    MemoryAnalyticsBackend analytics;
    RecordingAudioOutput audio;
    std::unique_ptr<engine::World> world;
};

SimWorld::SimWorld(Options options)
    : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    // The store and the analytics backend go in before the world and its persistent objects are
    // made, so that code run during their creation already finds them. Only raw pointers are
    // handed out; Impl keeps the ownership.
    InstallStore(&impl_->store);
    InstallAnalyticsBackend(&impl_->analytics);
    impl_->world = std::make_unique<engine::World>();
    engine::World& w = *impl_->world;
    w.assets().SetRoot(AssetsRoot(options_.assets));
    engine::ui::InstallPointerRouting(w);
    // Sounds are stamped with unscaled time. The world lives on the heap behind a unique_ptr, so
    // the captured reference stays good until the destructor resets it.
    impl_->audio.clock = [&w] { return w.time().unscaledTime; };
    // A simulated game runs far ahead of the wall clock; its calendar follows the game's own
    // clock, as a player's does while playing, and reading it costs no system call.
    const double startedAt = engine::WallClock::NowSeconds();
    // The real time is read once, before the source is replaced, and serves as the base: after 90
    // s of unscaled game time the calendar reads startedAt + 90.
    engine::WallClock::SetSource([&w, startedAt] { return startedAt + w.time().unscaledTime; });
    RegisterGameScenes(w);
    CreatePersistentObjects(w, &impl_->audio);
}

// The world is torn down while the store and analytics are still installed, so objects that reach
// for them on the way out find them. The clock source refers to the world and must not stay
// installed after it, and the global pointers are cleared before Impl frees what they point to.
SimWorld::~SimWorld() {
    impl_->world.reset();
    engine::WallClock::Reset();
    InstallAnalyticsBackend(nullptr);
    InstallStore(nullptr);
}

engine::World& SimWorld::world() {
    return *impl_->world;
}
const RecordingAudioOutput& SimWorld::audio() const {
    return impl_->audio;
}

// The one place that steps the world, so steps_ counts frames really run, while skipped_ counts
// those jumped over.
void SimWorld::Frame() {
    impl_->world->Step(kFrame);
    ++steps_;
}

// The level numbers and the seed are set before the scene loads, so random draws made during
// loading already follow from the seed. The preset goes in between the load, which creates the
// objects it is written to, and the first frame.
bool SimWorld::Start(int level, uint64_t seed, std::string* error, const Preset& preset) {
    engine::World& w = world();
    UserData::level = level;
    GameServiceController::level = level;
    engine::Random::Global().Seed(seed);
    w.LoadSceneNow(SceneIndex::gameplay);
    // The level starts in the scene's first frame.
    if (preset.level && MapGenerator::instance)
        MapGenerator::instance->presetLevelConfig = *preset.level;
    // A preset whose target object is missing is passed over without an error.
    if (preset.difficulty && Tray() && Tray()->difficultSpawnConfig) {
        Tray()->difficultSpawnConfig->listDifficultConfigs = *preset.difficulty;
    }
    // Taken before the first start frame, so levelTime also counts the time in which the board is
    // built and the tray fills.
    startTime_ = w.time().time;
    // At most 600 frames of 1/60 s, or 10 s, are stepped one by one without jumps. The loop leaves
    // early on a level error, or once the level has started, the tray holds its three stacks and
    // nothing moves.
    for (int i = 0; i < kStartFrames; ++i) {
        Frame();
        MapGenerator* gen = MapGenerator::instance;
        if (gen && !gen->levelError.empty()) break;
        if (gen && gen->levelStarted && Tray() && Tray()->listCols.size() == 3 && AtRest()) break;
    }
    MapGenerator* gen = MapGenerator::instance;
    // This test comes before the next one because that one dereferences the tray. The generator's
    // own error text is preferred over the general message.
    if (!gen || !gen->levelStarted || !Board() || !Tray()) {
        if (error)
            *error = gen && !gen->levelError.empty() ? gen->levelError : "the level did not start";
        return false;
    }
    // The loop can also end by running out of frames, so its conditions are tested again. If only
    // the tray is short, BusyText may add nothing to the message.
    if (!AtRest() || Tray()->listCols.size() != 3) {
        if (error) *error = "the level start did not come to rest: " + BusyText();
        return false;
    }
    slotCount_ = static_cast<int>(Board()->bottomCells.size());
    // Chain locks only ever open; finding them walks the scene, so it is done once.
    lockCosts_.clear();
    // The costs are kept in slot order, so that Snapshot can put them back by index.
    for (const rules::Slot& s : SnapshotBoard(*Board(), true).slots)
        lockCosts_.push_back(s.lockCost);
    return true;
}

// ---- state ------------------------------------------------------------------------------------

bool SimWorld::ended() const {
    // With no board or no screen the level counts as not ended.
    const BoardScreen* ui = Board() ? Board()->screen : nullptr;
    return ui && ui->isGameEnd;
}

bool SimWorld::won() const {
    // The target must be above zero because both goal getters return 0 when there is no goal
    // process; without that test an ended level would pass as won on 0 >= 0.
    return ended() && goalTarget() > 0 && goalCurrent() >= goalTarget();
}

int SimWorld::goalCurrent() const {
    return Board() && Board()->goalProcess ? Board()->goalProcess->currentHexa : 0;
}

int SimWorld::goalTarget() const {
    return Board() && Board()->goalProcess ? Board()->goalProcess->goalTargetHexa : 0;
}

uint64_t SimWorld::frames() const {
    return static_cast<uint64_t>(impl_->world->time().frameCount);
}

// Uses scaled time, unlike the sound stamps and the wall clock, which follow unscaled time.
double SimWorld::levelTime() const {
    return impl_->world->time().time - startTime_;
}
int SimWorld::spawnedTurn() const {
    return Tray() ? Tray()->spawnedTurn : 0;
}
int SimWorld::traySize() const {
    return Tray() ? static_cast<int>(Tray()->listCols.size()) : 0;
}

// Counts the timed calls that belong to pooled particle effects. AtRest and BusyText set this
// number against all pending one-shot calls, so an effect waiting to expire does not keep the
// board busy.
int SimWorld::EffectCalls() const {
    FXSpawner* fx = FXSpawner::instance;
    if (!fx) return 0;
    engine::Scheduler& s = impl_->world->scheduler();
    int n = 0;
    // The effects' pools: asked for at every settling frame, so kept off the heap.
    std::array<const engine::GameObject*, 4> seen{};
    std::size_t seenCount = 0;
    for (const FxTemplate* t :
         {&fx->fxStarTrail, &fx->fxClearBurst, &fx->fxHammer, &fx->fxClearSweep}) {
        const auto seenEnd = seen.begin() + static_cast<std::ptrdiff_t>(seenCount);
        // Templates may share one parent, and its children must be counted once. If all four
        // shared a parent with 3 pending calls, counting per template would give 12, and AtRest
        // would never find the two totals equal.
        if (!t->parent || std::find(seen.begin(), seenEnd, t->parent) != seenEnd) continue;
        seen[seenCount++] = t->parent;
        for (const engine::GameObject* child : t->parent->children()) {
            // The count first: most pooled effects wait for nothing, and it is the cheaper look.
            const std::size_t pending = s.PendingCount(child);
            // A call pending on a child without a particle effect is left out here and so still
            // counts as work on the board.
            if (pending && child->GetComponent<engine::ParticleEffect>())
                n += static_cast<int>(pending);
        }
    }
    return n;
}

// The cheap engine-wide tests come first, then the slots' own flags, since a slot can be in the
// middle of sorting with no tween running at that moment.
bool SimWorld::AtRest() const {
    engine::World& w = *impl_->world;
    if (w.tweens().ActiveCount() > 0 || w.scheduler().HasFrameWork() ||
        w.mainQueue().Pending() > 0 || w.sceneLoadPending()) {
        return false;
    }
    if (MapController* mc = Board()) {
        for (const BottomCell* c : mc->bottomCells) {
            if (c->isSorting || c->isAnimationSorting || c->isCompleteSorting) return false;
        }
    }
    // Rest needs the two totals to match: 5 pending calls of which 5 belong to effects is rest,
    // but 5 of which 4 do leaves one call that may still change the board.
    return static_cast<int>(w.scheduler().PendingOneShotCount()) == EffectCalls();
}

// Goes through the same conditions as AtRest and names those that fail. A condition added to one
// belongs in the other, or a timeout would be reported without its cause.
std::string SimWorld::BusyText() const {
    engine::World& w = *impl_->world;
    std::vector<std::string> parts;
    if (auto n = w.tweens().ActiveCount()) parts.push_back(fmt::format("{} tweens", n));
    if (w.scheduler().HasFrameWork()) parts.push_back("frame work");
    if (auto n = w.mainQueue().Pending()) parts.push_back(fmt::format("{} queued actions", n));
    if (w.sceneLoadPending()) parts.push_back("a scene load");
    const int calls = static_cast<int>(w.scheduler().PendingOneShotCount()) - EffectCalls();
    if (calls > 0) parts.push_back(fmt::format("{} timed calls", calls));
    if (MapController* mc = Board()) {
        for (const BottomCell* c : mc->bottomCells) {
            std::string flags;
            if (c->isSorting) flags += " sorting";
            if (c->isAnimationSorting) flags += " animating";
            if (c->isCompleteSorting) flags += " clearing";
            if (!flags.empty())
                parts.push_back(fmt::format("slot ({},{}){}", c->row, c->col, flags));
        }
    }
    std::string s;
    for (const auto& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s;
}

// ---- the clock --------------------------------------------------------------------------------
//
// A frame in which no routine or queued action waits, no pointer is held, no timed call comes due
// and no tween starts or ends does nothing but advance the clocks and move running tweens on.
// Such frames are not stepped: the clocks and the tweens are advanced exactly as those frames
// would have advanced them, frame by frame, the tweens' values applied where they then stand,
// and the frame in which the next call or tween event comes is stepped as usual. Every stepped
// frame thus sees the same clocks, the same 1/60 s delta and the same scene as in a run that
// steps every frame.

bool SimWorld::Jumpable() const {
    // Frame work and queued actions would run in the very next frame, and a held pointer needs its
    // frames stepped, so any of these rules out a jump. Running tweens do not; JumpToNextDue
    // bounds the jump by them instead.
    engine::World& w = *impl_->world;
    return !w.scheduler().HasFrameWork() && w.mainQueue().Pending() == 0 && !w.sceneLoadPending() &&
           !impl_->world->input().pointerHeld();
}

// Moves the clocks to the last frame before something happens and leaves that next frame for
// Settle to step. With a call due in 0.09 s at normal speed, five frames (0.083 s) are jumped, and
// the sixth, which would reach 0.1 s, is stepped.
void SimWorld::JumpToNextDue(double deadline) {
    engine::World& w = world();
    const double dueScaled = w.scheduler().NextDue(false);
    const double dueUnscaled = w.scheduler().NextDue(true);
    engine::Time t = w.time();
    {
        // A copy is advanced by one frame to learn the scaled and unscaled deltas, without
        // touching the world's clock.
        engine::Time probe = t;
        probe.Advance(kFrame);
        // Running tweens only move on until one starts or ends; those frames are passed too.
        const int quiet =
            w.tweens().QuietFrames(probe.deltaTime, probe.unscaledDeltaTime, kMaxJumpFrames);
        if (quiet == 0) return;
        int frames = 0;
        // The clock is advanced by repeated addition, not by one multiplied step, because rounding
        // builds up per frame; a single large step could end on slightly different times than a
        // run that steps each frame.
        while (frames < quiet) {
            engine::Time next = t;
            next.Advance(kFrame);
            // Calls can wait on either clock, so both are compared. The frame that would reach a
            // due time or the deadline is not taken into t.
            if (next.time >= dueScaled || next.unscaledTime >= dueUnscaled || next.time >= deadline)
                break;
            t = next;
            ++frames;
        }
        if (frames == 0) return;
        // The tweens get the same number of frames and the same deltas as the clock, so both stand
        // at the same frame when the next one is stepped.
        w.tweens().AdvanceQuietly(frames, probe.deltaTime, probe.unscaledDeltaTime);
        w.time() = t;
        skipped_ += static_cast<uint64_t>(frames);
    }
}

// Rest is tested before the deadline, so a board that comes to rest exactly at the limit still
// succeeds. An ended level returns true at once, even with animations still running.
bool SimWorld::Settle(double maxSeconds) {
    const double deadline = world().time().time + maxSeconds;
    for (;;) {
        if (ended() || AtRest()) return true;
        if (world().time().time >= deadline) return false;
        // A jump may cover no frames at all, so a frame is stepped after it in each round; this is
        // what moves the loop on.
        if (options_.skipIdle && Jumpable()) JumpToNextDue(deadline);
        Frame();
    }
}

// ---- input ------------------------------------------------------------------------------------

bool SimWorld::Drop(int tray, int slot) {
    MapController* mc = Board();
    NextCellSpawner* spawner = Tray();
    // The refusals here and below return before any event is pushed, so they cost no frame and
    // leave the game as it was.
    if (!mc || !spawner || ended()) return false;
    if (tray < 0 || tray >= static_cast<int>(spawner->listCols.size())) return false;
    if (slot < 0 || slot >= static_cast<int>(mc->bottomCells.size())) return false;
    HexaCellColumn* column = spawner->listCols[static_cast<std::size_t>(tray)];
    BottomCell* cell = mc->bottomCells[static_cast<std::size_t>(slot)];
    engine::Camera* camera = mc->m_camera ? mc->m_camera : engine::Camera::Main(world());
    if (!camera || !column->boxCollider) return false;
    auto screen = [camera](glm::vec3 p) { return glm::vec2(camera->WorldToScreenPoint(p)); };
    engine::Input& input = world().input();
    // A finger presses the middle of the stack's pick volume.
    input.Push({engine::PointerEvent::Type::Down,
                screen(column->gameObject()->TransformPoint(column->boxCollider->center))});
    // Press, move and release each get a frame of their own, so the game handles them one after
    // another as in a real drag. A drop that gets this far thus takes three stepped frames.
    Frame();
    // The dragged stack hangs 1.2 toward the tray from the finger and probes 1.5 beyond itself,
    // so the finger goes 0.3 short of the slot.
    const glm::vec2 finger = screen(cell->gameObject()->position() + glm::vec3(0.0f, 0.0f, -0.3f));
    input.Push({engine::PointerEvent::Type::Move, finger});
    Frame();
    input.Push({engine::PointerEvent::Type::Up, finger});
    Frame();
    // Success is read from the board itself: the slot must now hold the very column that was
    // picked up. The sorting that follows is left to Settle.
    return cell->hexaCellColumn == column;
}

// ---- views ------------------------------------------------------------------------------------

void SimWorld::Snapshot(rules::BoardState& out) const {
    MapController* mc = Board();
    // Without a board, out keeps whatever it held before.
    if (!mc) return;
    SnapshotBoard(*mc, out);
    for (std::size_t i = 0; i < out.slots.size() && i < lockCosts_.size(); ++i) {
        // The costs found at the start are filled in only where a slot is still locked and has no
        // gift steps; an opened slot must not get its old cost back.
        if (out.slots[i].locked && !out.slots[i].giftSteps) out.slots[i].lockCost = lockCosts_[i];
    }
}

std::vector<rules::Stack> SimWorld::TrayModel() const {
    std::vector<rules::Stack> tray;
    TrayModel(tray);
    return tray;
}

// Clears and refills the caller's vector, so a loop can reuse one. With no tray the result is
// empty.
void SimWorld::TrayModel(std::vector<rules::Stack>& out) const {
    out.clear();
    if (!Tray()) return;
    for (const HexaCellColumn* col : Tray()->listCols)
        out.emplace_back().Assign(col->listCellColors);
}

// Meant to be called after Start or Settle has succeeded; in the middle of a sort many of these
// rules are rightly broken. An empty result means they all hold.
std::vector<std::string> SimWorld::CheckRestInvariants() const {
    std::vector<std::string> broken;
    MapController* mc = Board();
    NextCellSpawner* spawner = Tray();
    if (!mc || !spawner) return {"the board is gone"};
    // The sizes are compared first because the loop indexes both lists together. Only the first
    // differing tile is reported, as one shift would make many tiles differ.
    auto stackRules = [&broken](const HexaCellColumn* col, const std::string& where) {
        if (col->listCellColors.size() != col->listHexaCells.size()) {
            broken.push_back(fmt::format("{}: {} colours but {} tiles", where,
                                         col->listCellColors.size(), col->listHexaCells.size()));
            return;
        }
        for (std::size_t i = 0; i < col->listHexaCells.size(); ++i) {
            if (col->listHexaCells[i]->colorIndex != col->listCellColors[i]) {
                broken.push_back(fmt::format("{}: tile {} has colour {} but the list says {}",
                                             where, i, col->listHexaCells[i]->colorIndex,
                                             col->listCellColors[i]));
                return;
            }
        }
    };
    // Once the level has ended the win clears the board at once; only the lists must still agree.
    const bool playing = !ended();
    bool room = false;
    for (const BottomCell* c : mc->bottomCells) {
        const std::string at = fmt::format("slot ({},{})", c->row, c->col);
        const HexaCellColumn* col = c->hexaCellColumn;
        if (col) stackRules(col, at);
        // An unlocked slot offers room if it has no stack or a stack without tiles. The result is
        // used further down: a resting board without room should already have ended the level.
        if (!c->isLocked && (!col || col->listHexaCells.empty())) room = true;
        if (!playing) continue;
        if (c->isSorting) broken.push_back(at + " keeps isSorting raised");
        if (c->isAnimationSorting) broken.push_back(at + " keeps isAnimationSorting raised");
        if (c->isCompleteSorting) broken.push_back(at + " keeps isCompleteSorting raised");
        if (c->nextCellTaskSort) broken.push_back(at + " keeps a queued slot");
        if (c->activeSteps() != 0) broken.push_back(at + " is still counted in a sort step");
        if (col) {
            if (c->isLocked) broken.push_back(at + " is locked under a stack");
            if (col->listHexaCells.empty()) broken.push_back(at + " holds a stack without tiles");
            // Slot and stack point at each other, and the two links must agree.
            if (col->selectedBottomCell != c)
                broken.push_back(at + ": its stack belongs to another slot");
            if (col->isMoving || !col->isMoveLocked)
                broken.push_back(at + ": its stack is not set down");
        }
    }
    for (std::size_t i = 0; i < spawner->listCols.size(); ++i) {
        const HexaCellColumn* col = spawner->listCols[i];
        const std::string at = fmt::format("tray stack {}", i);
        stackRules(col, at);
        if (!playing) continue;
        // The opposite of the rule for slots: a stack set down has isMoveLocked raised, while one
        // in the tray must still be free to drag.
        if (col->isMoveLocked || col->isMoving)
            broken.push_back(at + " is not at rest in the tray");
        if (col->listHexaCells.empty()) broken.push_back(at + " has no tiles");
    }
    // Checked after the end of the level too, since the goal count must not pass its target on a
    // win either.
    if (goalCurrent() > goalTarget()) {
        broken.push_back(
            fmt::format("goal count {} beyond its target {}", goalCurrent(), goalTarget()));
    }
    if (playing) {
        if (!room) broken.push_back("the board rests full but the level goes on");
        if (spawner->listCols.empty()) broken.push_back("the tray is empty");
        if (mc->isLockControl) broken.push_back("input is blocked while the level goes on");
    }
    return broken;
}

std::string SimWorld::StateText() const {
    engine::World& w = *impl_->world;
    std::string s =
        fmt::format("t={:a} u={:a} f={} goal={}/{} end={}|", w.time().time, w.time().unscaledTime,
                    w.time().frameCount, goalCurrent(), goalTarget(), ended());
    if (MapController* mc = Board()) {
        s += fmt::format("less3={}|", mc->hasLess3EmptyBottomCell);
        for (const BottomCell* c : mc->bottomCells) {
            s += fmt::format("({},{}{}{}{}{}", c->row, c->col, c->isLocked ? "L" : "",
                             c->isSorting ? "S" : "", c->isAnimationSorting ? "A" : "",
                             c->isCompleteSorting ? "C" : "");
            if (c->hexaCellColumn) {
                s += fmt::format(":{}@{:a}", ColorsText(c->hexaCellColumn->listCellColors),
                                 c->hexaCellColumn->startTime);
            }
            s += ")";
        }
    }
    s += "|tray:";
    if (Tray()) {
        for (const HexaCellColumn* col : Tray()->listCols)
            s += ColorsText(col->listCellColors) + ",";
        s += fmt::format("|spawned={} turn={}", Tray()->spawnedHexaAmount, Tray()->spawnedTurn);
    }
    s += fmt::format("|sounds={}", impl_->audio.played.size());
    for (const auto& p : impl_->audio.played) s += fmt::format(" {}@{:a}", p.index, p.time);
    return s;
}

// ---- one game ---------------------------------------------------------------------------------

const char* ToString(Outcome o) {
    switch (o) {
        case Outcome::Won:
            return "won";
        case Outcome::BoardFull:
            return "board full";
        case Outcome::DropLimit:
            return "drop limit";
        case Outcome::Stuck:
            return "stuck";
        case Outcome::Error:
            return "error";
    }
    // Reached only for a value outside the enumerators. The switch has no default, so compilers
    // can warn when a new outcome is not handled.
    return "?";
}

// Level and game are packed into one number before mixing: level 3, game 7 gives
// 0x0000000300000007. The cast to 32 bits keeps a negative game number from spreading into the
// level's half. The seed depends on these three values alone, so a game can be replayed without
// playing those before it.
uint64_t GameSeed(uint64_t runSeed, int level, int game) {
    return SplitMix(SplitMix(runSeed) ^
                    SplitMix(static_cast<uint64_t>(level) << 32 | static_cast<uint32_t>(game)));
}

namespace {

std::string TrayText(const std::vector<rules::Stack>& tray) {
    std::string s;
    for (const rules::Stack& t : tray) s += ColorsText(t.Colors()) + ",";
    return s;
}

// The board the bot looks at before a drop. The fast game's own board serves as it is, unless the
// checks need the board before the drop kept after it; the live board is copied out.
template <class G>
const rules::BoardState& BoardBeforeDrop(const G& game, rules::BoardState& copy, bool keep) {
    if constexpr (std::is_same_v<G, FastGame>) {
        // This reference is to the live board, which changes with the drop. A caller that compares
        // against the earlier state passes keep and gets a copy. The branch is compiled for
        // FastGame only, as SimWorld has no board().
        if (!keep) return game.board();
    }
    game.Snapshot(copy);
    return copy;
}

// The play loop over either way of playing: the real game (SimWorld) or the rules core alone
// (FastGame). Both offer Start, Drop, Settle, Snapshot, TrayModel and the end state.
template <class G>
GameResult PlayWith(G& game, const GameSpec& spec, std::vector<DropRecord>* records) {
    // The outcome starts as Error, so the early returns for an unknown bot or a failed start need
    // only the error text.
    GameResult r;
    r.level = spec.level;
    r.game = spec.game;
    r.seed = spec.seed;
    // Captures the result by reference, so each violation carries the number of drops made up to
    // that moment.
    auto violation = [&r](std::string what) {
        r.violations.push_back({r.level, r.seed, r.drops, std::move(what)});
    };

    std::unique_ptr<Bot> bot = MakeBot(spec.bot);
    if (!bot) {
        r.error = "unknown bot \"" + spec.bot + "\"";
        return r;
    }
    if (!game.Start(spec.level, spec.seed, &r.error, spec.preset)) return r;
    r.target = game.goalTarget();
    r.slots = game.slotCount();
    if (spec.checkInvariants) {
        for (auto& v : game.CheckRestInvariants()) violation("at the level start: " + v);
    }

    // The bot's own choices come from a separate source, so they never shift the game's draws.
    engine::Random choices(SplitMix(spec.seed ^ 0xb07b07b07ULL));
    rules::BoardState board, predicted;
    BotView view;
    view.board = &board;
    // Assumed until shown otherwise: the breaks below for no possible drop, a refused drop or a
    // board that does not settle leave it as it is.
    r.outcome = Outcome::Stuck;
    r.minFreeSlots = game.slotCount();
    while (!game.ended()) {
        if (r.drops >= spec.maxDrops) {
            r.outcome = Outcome::DropLimit;
            break;
        }
        const rules::BoardState& before = BoardBeforeDrop(game, board, spec.checkInvariants);
        view.board = &before;
        r.minFreeSlots = std::min(r.minFreeSlots, rules::CountFreeSlots(before));
        r.maxTiles = std::max(r.maxTiles, rules::TilesOnBoard(before));
        game.TrayModel(view.tray);
        const Drop d = bot->Choose(view, choices);
        // A negative tray index is the bot's sign that it found no drop.
        if (d.tray < 0) {
            violation(fmt::format(
                "no drop possible ({} free slots, {} tray stacks) but the level goes on",
                rules::CountFreeSlots(before), view.tray.size()));
            break;
        }
        rules::DropOutcome expected;
        if (spec.checkInvariants) {
            // With checks on, BoardBeforeDrop has just filled board, so it can be copied here. The
            // core then plays the drop out on the copy, with a start time 1 above the latest on
            // the board so that the dropped stack counts as the newest.
            predicted = board;
            expected =
                rules::ResolveDrop(predicted, d.slot, view.tray[static_cast<std::size_t>(d.tray)],
                                   rules::LatestStartTime(board) + 1.0f);
        }
        const int turn = game.spawnedTurn();
        if (!game.Drop(d.tray, d.slot)) {
            violation(fmt::format("tray stack {} dropped on slot ({},{}) was not set down", d.tray,
                                  before.slots[d.slot].row, before.slots[d.slot].col));
            break;
        }
        ++r.drops;
        // A changed turn number shows that the drop caused a refill, and only then must the tray
        // hold three stacks again.
        if (spec.checkInvariants && game.spawnedTurn() != turn && game.traySize() != 3) {
            violation(fmt::format("the refill put {} stacks in the tray", game.traySize()));
        }
        // The 300 s are game time, not real time.
        if (!game.Settle(300.0)) {
            violation("the board did not come to rest within 300 s: " + game.BusyText());
            break;
        }
        rules::BoardState actual;
        if (spec.checkInvariants || records) game.Snapshot(actual);
        if (records) {
            DropRecord rec;
            rec.tray = d.tray;
            rec.slot = d.slot;
            rec.ended = game.ended();
            rec.won = game.won();
            rec.goal = game.goalCurrent();
            // A win clears the board at once; what stood there no longer matters.
            if (!rec.won) {
                rec.board = actual.Text();
                rec.tray_ = TrayText(game.TrayModel());
            }
            records->push_back(std::move(rec));
        }
        if (spec.checkInvariants) {
            for (auto& v : game.CheckRestInvariants()) violation(v);
            ++r.modelChecked;
            if (game.ended()) {
                // Adds 1 only if the prediction matches on both counts. If the game was lost and
                // the core foresaw neither a win nor a loss, won agrees but lost does not, so 0 is
                // added. A disagreement shows only in these counts and is not recorded as a
                // violation.
                r.modelAgreed += expected.won == game.won() && (expected.lost == !game.won());
            } else {
                // While the level goes on, the core must have foreseen no end and must reach the
                // same board text.
                r.modelAgreed +=
                    !expected.won && !expected.lost && actual.Text() == predicted.Text();
            }
        }
    }
    // An ended game overrides the assumed outcome; otherwise Stuck or DropLimit stands.
    if (game.ended()) r.outcome = game.won() ? Outcome::Won : Outcome::BoardFull;
    if (spec.checkInvariants && game.ended() && !game.won()) {
        // `board` still holds the last rest before the losing drop. A slot locked then may have
        // opened while that drop played out: a gift can break in the very frame of the loss
        // check, after it looked. Only slots that were open all along count.
        rules::BoardState end;
        game.Snapshot(end);
        for (int i = 0; i < end.size(); ++i) {
            if (end.slots[i].IsFree() && !board.slots[i].locked) {
                violation(fmt::format("the level was lost with slot ({},{}) free", end.slots[i].row,
                                      end.slots[i].col));
            }
        }
    }
    r.cleared = game.goalCurrent();
    r.time = game.levelTime();
    // Overwrites the board from before the last drop, so it must come after the loss check above,
    // which still needs it.
    game.Snapshot(board);
    r.tilesOnBoard = rules::TilesOnBoard(board);
    r.freeSlots = rules::CountFreeSlots(board);
    r.steps = game.steps();
    r.frames = game.frames();
    return r;
}

}  // namespace

GameResult PlayGame(const GameSpec& spec) {
    return PlayGame(spec, nullptr);
}

// The game object is local, so its world and global hooks are gone when the function returns and
// the next call can set up its own. A null records pointer means that no drop records are kept.
GameResult PlayGame(const GameSpec& spec, std::vector<DropRecord>* records) {
    if (spec.fast) {
        FastGame game({spec.assets});
        return PlayWith(game, spec, records);
    }
    SimWorld game({spec.assets, spec.skipIdle});
    return PlayWith(game, spec, records);
}

}  // namespace tessel::sim
