/*
 * Keeps one settings record for the whole process and counts its changes. Setting a value it
 * already holds leaves the count alone.
 */
#include "platform/frame_rate.h"

namespace tessel {
namespace {
FrameRateSettings& Settings() {
    static FrameRateSettings settings;
    return settings;
}
}  // namespace

const FrameRateSettings& FrameRateSettings::Current() {
    return Settings();
}

void FrameRateSettings::SetTargetFrameRate(int framesPerSecond) {
    FrameRateSettings& s = Settings();
    if (s.targetFrameRate == framesPerSecond) return;
    s.targetFrameRate = framesPerSecond;
    ++s.revision;
}

void FrameRateSettings::SetVSyncCount(int count) {
    FrameRateSettings& s = Settings();
    if (s.vSyncCount == count) return;
    s.vSyncCount = count;
    ++s.revision;
}

void FrameRateSettings::Reset() {
    // The count survives the wipe and goes up, since restarting at 0 could repeat a revision a
    // reader has already applied.
    const uint64_t revision = Settings().revision;
    Settings() = FrameRateSettings{};
    Settings().revision = revision + 1;
}

}  // namespace tessel
