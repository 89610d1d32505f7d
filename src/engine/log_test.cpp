/*
 * Writes lines through Debug and checks what reaches the sinks, reading the memory sink directly
 * and the stderr sink through gtest's capture. Sinks are process-wide, so each test removes what
 * it adds: a memory sink by leaving its scope, others by token.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Log, MemorySinkCapturesLinesWithLevels) {
    MemoryLogSink sink;
    Debug::Log("ready");
    Debug::LogWarning("slow frame");
    Debug::LogError("bad level file");
    ASSERT_EQ(sink.lines().size(), 3u);
    EXPECT_EQ(sink.lines()[0].text, "ready");
    EXPECT_EQ(sink.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(sink.lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(sink.lines()[2].level, LogLevel::Error);
    EXPECT_TRUE(sink.Contains("level"));
    EXPECT_FALSE(sink.Contains("missing"));
}

TEST(Log, CountMatchesWholeLinesOnly) {
    MemoryLogSink sink;
    Debug::Log("tap");
    Debug::Log("tap");
    Debug::Log("tap twice");
    // Count compares the whole text, so "tap twice" adds to neither result, whereas Contains
    // accepts a fragment.
    EXPECT_EQ(sink.Count("tap"), 2);
    EXPECT_EQ(sink.Count("twice"), 0);
}

TEST(Log, TakeEmptiesTheSink) {
    MemoryLogSink sink;
    Debug::Log("a");
    // Take hands the lines over and leaves the sink registered, so it goes on collecting with "b".
    auto taken = sink.Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(sink.lines().empty());
    Debug::Log("b");
    EXPECT_EQ(sink.lines().size(), 1u);
}

TEST(Log, SinkStopsReceivingAfterItGoes) {
    MemoryLogSink outer;
    {
        // Removed at the end of this block, so it hears only the first line, while the outer sink
        // hears both.
        MemoryLogSink inner;
        Debug::Log("both");
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    Debug::Log("outer only");
    EXPECT_EQ(outer.lines().size(), 2u);
}

TEST(Log, SinkMayRemoveItselfWhileWriting) {
    MemoryLogSink sink;
    int calls = 0;
    int token = 0;
    // token is captured by reference and set when AddSink returns, before the first line is
    // written. Removing the entry inside the call works because Write loops over a copy; from the
    // second line on the sink is gone.
    token = Debug::AddSink([&](const LogLine&) {
        ++calls;
        Debug::RemoveSink(token);
    });
    Debug::Log("one");
    Debug::Log("two");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sink.lines().size(), 2u);
}

TEST(Log, StandardErrorGetsLinesFromItsLevelUp) {
    struct Case {
        LogLevel minimum;
        bool info, warning;
    };
    // Errors have no flag in the table, as they must come through at each of the three minimums.
    for (const Case c : {Case{LogLevel::Info, true, true}, Case{LogLevel::Warning, false, true},
                         Case{LogLevel::Error, false, false}}) {
        testing::internal::CaptureStderr();
        const int token = AddStderrLogSink(c.minimum);
        Debug::Log("a debug line");
        Debug::LogWarning("a warning");
        Debug::LogError("an error");
        // Left in place, this sink would also write during the next round, and with its own lower
        // minimum.
        Debug::RemoveSink(token);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("[info] a debug line") != std::string::npos, c.info) << out;
        EXPECT_EQ(out.find("[warning] a warning") != std::string::npos, c.warning) << out;
        EXPECT_NE(out.find("[error] an error"), std::string::npos) << out;
    }
}

// The simulator's games each say the same at boot; a line is written once, but a new line, or
// the same text at another level, still comes through.
TEST(Log, EachLineOnceDropsOnlyExactRepeats) {
    testing::internal::CaptureStderr();
    const int token = AddStderrLogSink(LogLevel::Info, true);
    // Six writes but only two distinct pairs, as the same text counts once as an error and once as
    // a warning.
    for (int game = 0; game < 3; ++game) {
        Debug::LogError("Remote configuration not available: no address");
        Debug::LogWarning("Remote configuration not available: no address");
    }
    Debug::LogError("level 7: a new problem");
    Debug::RemoveSink(token);
    const std::string out = testing::internal::GetCapturedStderr();
    // Comparing the whole output also checks the order and that nothing is written twice.
    EXPECT_EQ(out,
              "[error] Remote configuration not available: no address\n"
              "[warning] Remote configuration not available: no address\n"
              "[error] level 7: a new problem\n");
}

}  // namespace
}  // namespace engine
