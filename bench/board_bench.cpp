// The board's two busiest moments: a drop's whole sorting chain on a crowded board, and a tray
// refill that scans such a board.
#include <benchmark/benchmark.h>

#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;

// A 5 x 6 board with every slot but the landing slot and its neighbours holding two-colour
// stacks, and a ring of matching stacks around the landing slot.
struct BusyBoard {
    BusyBoard() : h(testing::RectLevel(2, 6, 100000)) {
        engine::Random fill(31);
        for (BottomCell* c : h.mc()->bottomCells) {
            if (c == Landing() || IsRing(c)) continue;
            std::vector<int> colors;
            const int a = fill.Range(0, 6);
            const int b = (a + 1 + fill.Range(0, 5)) % 6;
            for (int i = fill.Range(1, 4); i > 0; --i) colors.push_back(a);
            for (int i = fill.Range(1, 4); i > 0; --i) colors.push_back(b);
            PlaceStack(c, colors);
        }
        h.Settle();
    }
    BottomCell* Landing() const { return h.Cell(2, 0); }
    bool IsRing(const BottomCell* c) const {
        const auto& n = Landing()->nextToCells;
        return std::find(n.begin(), n.end(), c) != n.end();
    }
    // Matching runs of different lengths around the landing slot, and a matching tray stack.
    void Arm() {
        int k = 0;
        for (BottomCell* n : Landing()->nextToCells) {
            std::vector<int> colors{6};
            for (int i = 0; i <= k % 3; ++i) colors.push_back(7);
            PlaceStack(n, colors);
            ++k;
        }
        PlaceStack(Landing(), {});
        SetTrayStacks({{7, 7}, {1}, {2}});
        h.Frames(2);
    }
    GameplayHarness h;
};

void BM_DropChainOnBusyBoard(benchmark::State& state) {
    BusyBoard board;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.Arm();
        const uint64_t before = board.h.world.time().frameCount;
        state.ResumeTiming();
        board.h.Drop(0, board.Landing());
        board.h.Settle();
        state.PauseTiming();
        frames += static_cast<int64_t>(board.h.world.time().frameCount - before);
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DropChainOnBusyBoard)->Unit(benchmark::kMillisecond);

void BM_TrayRefillOnBusyBoard(benchmark::State& state) {
    BusyBoard board;
    for (auto _ : state) {
        board.h.spawner()->RespawnNextColumns();
        state.PauseTiming();
        board.h.Frames(1);  // the thrown-away stacks go at the end of a frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrayRefillOnBusyBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessel
