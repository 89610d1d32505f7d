// Driver commands of the board: start a level, drop a tray stack through the pointer path, tap
// slots and stacks, fixtures for the tray and the board, and the board's state.
#include <cmath>
#include <cstdint>

#include "app/driver_internal.h"
#include "board/board_screen.h"
#include "board/board_setup.h"
#include "board/bottom_cell.h"
#include "board/goal_process.h"
#include "board/hexa_cell.h"
#include "board/hexa_cell_column.h"
#include "board/level_check.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "data/user_data.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/game_service_controller.h"
#include "supply/tile_palette.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// Gives the board commands their live board. Both tests are needed, since either the wrong scene
// or a missing controller means there is no level to act on. Commands call this before they send
// input or place stacks, so a failure here leaves the game as it was.
MapController& Board(engine::World& world) {
    if (world.activeScene() != SceneIndex::gameplay || !MapController::instance) {
        throw DriverError("no level is being played (use \"start\")");
    }
    return *MapController::instance;
}

NextCellSpawner& Tray() {
    if (!NextCellSpawner::instance) throw DriverError("the tray is not there");
    return *NextCellSpawner::instance;
}

// Rows and columns run on both sides of zero, so negative values are valid. A position inside the
// bounds can still have no cell, because a level need not fill the whole range; that case gets its
// own error naming the row and column.
BottomCell& Slot(MapController& board, const Json& cmd) {
    int row = Driver::Impl::Int(cmd, "row", -LevelBounds::kMaxAbsRow, LevelBounds::kMaxAbsRow);
    int col = Driver::Impl::Int(cmd, "col", -LevelBounds::kMaxAbsCol, LevelBounds::kMaxAbsCol);
    BottomCell* cell = board.FindCell(row, col);
    if (!cell)
        throw DriverError("no slot at row " + std::to_string(row) + ", col " + std::to_string(col));
    return *cell;
}

engine::Camera& BoardCamera(engine::World& world) {
    engine::Camera* cam = engine::Camera::Main(world);
    if (!cam) throw DriverError("the board camera is missing");
    return *cam;
}

// Answers in the engine's screen pixels, with y counted from the bottom, which is what Press, Drag
// and Release take. The depth is dropped.
glm::vec2 ScreenOf(engine::World& world, glm::vec3 p) {
    glm::vec3 s = BoardCamera(world).WorldToScreenPoint(p);
    return {s.x, s.y};
}

// Where a point of the board shows in the window, in pixels with y growing downward (what the
// "pointer" command takes).
Json WindowPoint(engine::World& world, glm::vec3 p) {
    const glm::vec2 s = ScreenOf(world, p);
    return Json::array({s.x, static_cast<float>(world.screen().height) - s.y});
}

// The centre of a stack's pick volume, where a finger presses it.
glm::vec3 PickPoint(HexaCellColumn& column) {
    // The collider's centre is local to the stack, so it has to be transformed into the world.
    // Without a collider the stack's own position stands in.
    if (column.boxCollider) return column.gameObject()->TransformPoint(column.boxCollider->center);
    return column.gameObject()->position();
}

// Reads a list of colour indexes from 0 to kTileColorCount - 1 and throws at the first bad entry,
// so callers never get a partial list. An empty array gives an empty vector; whether that is
// acceptable is left to the caller.
std::vector<int> Colors(const Json& list, const char* what) {
    if (!list.is_array())
        throw DriverError(std::string(what) + " must be an array of colour indexes");
    std::vector<int> colors;
    for (const auto& c : list) {
        colors.push_back(static_cast<int>(Driver::Impl::Integer(
            c, std::string("each colour of ") + what, 0, kTileColorCount - 1)));
    }
    return colors;
}

// Builds the answer shared by the board commands. Outside a level the board and tray are empty
// arrays, the goal is null and the flags are an empty object, so a script can read the same keys
// in any scene.
Json StateJson(Driver::Impl& d) {
    engine::World& w = d.world;
    Json state{{"scene", w.activeScene()},
               {"time", w.time().time},
               {"frame", w.time().frameCount},
               {"level", GameServiceController::level}};
    Json board = Json::array();
    Json tray = Json::array();
    Json trayScreen = Json::array();
    Json goal = nullptr;
    Json flags = Json::object();
    if (w.activeScene() == SceneIndex::gameplay && MapController::instance) {
        MapController& mc = *MapController::instance;
        for (BottomCell* cell : mc.bottomCells) {
            Json colors = Json::array();
            if (cell->hexaCellColumn) {
                for (int c : cell->hexaCellColumn->listCellColors) colors.push_back(c);
            }
            board.push_back({{"row", cell->row},
                             {"col", cell->col},
                             {"state", static_cast<int>(cell->cellState)},
                             {"locked", cell->isLocked},
                             {"sorting", cell->isSorting},
                             {"animating", cell->isAnimationSorting},
                             {"clearing", cell->isCompleteSorting},
                             {"colors", colors},
                             {"screen", WindowPoint(w, cell->gameObject()->position())}});
        }
        if (NextCellSpawner::instance) {
            for (HexaCellColumn* col : NextCellSpawner::instance->listCols) {
                Json colors = Json::array();
                for (int c : col->listCellColors) colors.push_back(c);
                // The two tray arrays grow together: entry i of "trayScreen" is where to press the
                // stack whose colours are entry i of "tray". The same i is the "tray" index of the
                // "drop" command.
                tray.push_back(colors);
                trayScreen.push_back(WindowPoint(w, PickPoint(*col)));
            }
        }
        if (mc.goalProcess) {
            goal = {{"current", mc.goalProcess->currentHexa},
                    {"target", mc.goalProcess->goalTargetHexa}};
        }
        // The controller's own screen comes first and the current one is the fallback. With
        // neither, the three flags read from it answer false.
        const BoardScreen* ui = mc.screen ? mc.screen : BoardScreen::current;
        flags = {{"isGameEnd", ui && ui->isGameEnd},
                 {"isLockControl", mc.isLockControl},
                 {"isUsingHammer", ui && ui->isUsingHammer},
                 {"isUsingSwap", ui && ui->isUsingSwap},
                 {"hasLess3EmptyBottomCell", mc.hasLess3EmptyBottomCell}};
    }
    // Stands outside the gameplay test above, so a level that failed to load still reports its
    // error when there is no board to describe.
    if (MapGenerator::instance && !MapGenerator::instance->levelError.empty()) {
        state["levelError"] = MapGenerator::instance->levelError;
    }
    state["board"] = board;
    state["tray"] = tray;
    state["trayScreen"] = trayScreen;
    state["goal"] = goal;
    state["flags"] = flags;
    Json popups = Json::array();
    engine::ui::Walk(w, [&](engine::GameObject* o, int) {
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test. A popup under an inactive parent is left out, as it is not on show.
        if (o->name().rfind("Popup", 0) == 0 && o->activeInHierarchy()) popups.push_back(o->name());
    });
    state["popups"] = popups;
    return state;
}

}  // namespace

void RegisterBoardCommands(Driver::Impl& d) {
    // The board is busy while any slot sorts, moves tiles or clears.
    d.busyChecks.push_back([&d] {
        // Without a board this check must answer "not busy"; otherwise Settle would run to its
        // frame limit in the other scenes.
        if (d.world.activeScene() != SceneIndex::gameplay || !MapController::instance) return false;
        for (BottomCell* c : MapController::instance->bottomCells) {
            if (c->isSorting || c->isAnimationSorting || c->isCompleteSorting) return true;
        }
        return false;
    });

    d.Add("start", [&d](const Json& cmd) {
        int level = Driver::Impl::Int(cmd, "level", 1, 100000);
        // The level number is stored in both places before the scene is loaded, so that the new
        // scene finds it already set.
        UserData::level = level;
        GameServiceController::level = level;
        d.world.LoadScene(SceneIndex::gameplay);
        d.Frames(1);
        // The tray is filled when the level starts; wait until its stacks have popped in.
        for (int i = 0; i < 120; ++i) {
            if (MapGenerator::instance && !MapGenerator::instance->levelError.empty()) break;
            // Waits for a full tray of three and for no tween still running, for up to 120 frames,
            // which is two seconds at 60 a second. Running out of frames is not an error in
            // itself: the checks below refuse only a level error or an empty tray.
            if (NextCellSpawner::instance && NextCellSpawner::instance->listCols.size() == 3 &&
                d.world.tweens().ActiveCount() == 0) {
                break;
            }
            d.Frames(1);
        }
        if (MapGenerator::instance && !MapGenerator::instance->levelError.empty()) {
            throw DriverError(MapGenerator::instance->levelError);
        }
        if (!NextCellSpawner::instance || NextCellSpawner::instance->listCols.empty()) {
            throw DriverError("the level did not start");
        }
        return StateJson(d);
    });

    d.Add("drop", [&d](const Json& cmd) {
        MapController& board = Board(d.world);
        NextCellSpawner& tray = Tray();
        int index = Driver::Impl::Int(cmd, "tray", 0, INT32_MAX);
        BottomCell& slot = Slot(board, cmd);
        // The tray size is checked apart from the field's range, so that the error can say how
        // many stacks there are. With three stacks, indexes 0 to 2 pass.
        if (index < 0 || index >= static_cast<int>(tray.listCols.size())) {
            throw DriverError("tray holds " + std::to_string(tray.listCols.size()) + " stacks");
        }
        HexaCellColumn& column = *tray.listCols[static_cast<std::size_t>(index)];
        // The stack follows the finger 1.2 in front of it, and looks for a slot 1.5 beyond its own
        // centre: so the finger goes to the point on the drag plane 0.3 short of the slot.
        glm::vec3 target = slot.gameObject()->position();
        // With the slot at z 2.0 the finger goes to 1.7, the stack hangs at 0.5, and its look-up
        // 1.5 further on lands at 2.0 again. A change to either distance in the drag code must be
        // matched here.
        glm::vec3 fingerOnPlane{target.x, target.y, target.z - 0.3f};
        d.Press(ScreenOf(d.world, PickPoint(column)));
        glm::vec2 over = ScreenOf(d.world, fingerOnPlane);
        d.Drag(over);
        d.Drag(over);
        d.Release(over);
        // Without "settle" the state is taken straight after the release and may show a sort under
        // way. Settle's result is not passed on, so a script that must know whether the board came
        // to rest should use the "settle" command.
        if (cmd.contains("settle") && Driver::Impl::Bool(cmd, "settle")) d.Settle();
        return StateJson(d);
    });

    d.Add("tapSlot", [&d](const Json& cmd) {
        MapController& board = Board(d.world);
        BottomCell& slot = Slot(board, cmd);
        // Aims at the slot's own position, while "tapStack" aims at the pick volume of the stack
        // standing on it.
        glm::vec2 at = ScreenOf(d.world, slot.gameObject()->position());
        d.Press(at);
        d.Release(at);
        return StateJson(d);
    });

    d.Add("tapStack", [&d](const Json& cmd) {
        MapController& board = Board(d.world);
        BottomCell& slot = Slot(board, cmd);
        // An empty slot has no pick volume to aim at, so it is refused before any input is sent.
        if (!slot.hexaCellColumn) throw DriverError("no stack on that slot");
        glm::vec2 at = ScreenOf(d.world, PickPoint(*slot.hexaCellColumn));
        d.Press(at);
        d.Release(at);
        return StateJson(d);
    });

    d.Add("setTray", [&d](const Json& cmd) {
        // Called only for its check that a level is being played; the reference is not needed.
        Board(d.world);
        std::vector<std::vector<int>> stacks;
        for (const auto& s : Driver::Impl::Array(cmd, "stacks"))
            stacks.push_back(Colors(s, "each stack"));
        std::string error;
        // All stacks have been parsed by now, so a bad colour in the last one cannot leave the
        // tray half changed.
        if (!SetTrayStacks(stacks, &error)) throw DriverError(error);
        // Fixtures bypass the pointer, so the level recorder has to be told of them. This comes
        // after the change has succeeded, so refused commands are not noted, and before the frame
        // that follows it.
        d.NoteForReplay(cmd);
        d.Frames(1);
        return StateJson(d);
    });

    d.Add("setStack", [&d](const Json& cmd) {
        MapController& board = Board(d.world);
        BottomCell& slot = Slot(board, cmd);
        std::vector<int> colors = Colors(Driver::Impl::Array(cmd, "colors"), "colors");
        std::string error;
        // A false result counts as a failure only when it comes with a message. False with an
        // empty error goes on as a success: the command is noted, a frame runs and the state is
        // answered.
        if (!PlaceStack(&slot, colors, &error) && !error.empty()) throw DriverError(error);
        d.NoteForReplay(cmd);
        d.Frames(1);
        return StateJson(d);
    });

    // Runs no frame, so asking for the state does not move the game on.
    d.Add("state", [&d](const Json&) { return StateJson(d); });
}

}  // namespace tessel
