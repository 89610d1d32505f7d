/*
 * Checks that changed values and a reset raise the revision, while a repeated value does not.
 */
#include "platform/frame_rate.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(FrameRateSettings, ChangesRaiseTheRevisionAndRepeatsDoNot) {
    FrameRateSettings::Reset();
    // The record is shared by the process, so changes are counted from this value and not from 0.
    const uint64_t start = FrameRateSettings::Current().revision;
    FrameRateSettings::SetVSyncCount(0);
    FrameRateSettings::SetTargetFrameRate(60);
    EXPECT_EQ(FrameRateSettings::Current().vSyncCount, 0);
    EXPECT_EQ(FrameRateSettings::Current().targetFrameRate, 60);
    EXPECT_EQ(FrameRateSettings::Current().revision, start + 2);
    FrameRateSettings::SetTargetFrameRate(60);
    EXPECT_EQ(FrameRateSettings::Current().revision, start + 2);
    FrameRateSettings::Reset();
    EXPECT_EQ(FrameRateSettings::Current().targetFrameRate, -1);
    EXPECT_GT(FrameRateSettings::Current().revision, start + 2);
}

}  // namespace
}  // namespace tessel
