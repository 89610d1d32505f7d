#pragma once
// How long the board's animations and timed calls take. The scene components run them; the rules
// core needs only their order, to play a drop out the way the timed board does.
namespace tessel::timing {

inline constexpr float kSetDown = 0.1f;         // a released stack moves onto its slot
inline constexpr float kJump = 0.5f;            // one tile's jump from sender to receiver
inline constexpr float kJumpStagger = 0.05f;    // between the tiles of one run
inline constexpr float kScanDelay = 0.08f;      // "FindCompleteColumn"
inline constexpr float kLossCheckDelay = 0.6f;  // "ExecuteCheckLose"
inline constexpr float kShrink = 0.2f;          // one cleared tile shrinking away
inline constexpr float kShrinkStagger = 0.055f;
inline constexpr int kBurstLeadTiles = 3;   // the burst comes this many tiles before the end
inline constexpr float kGoalCredit = 1.0f;  // a clear's tiles reach the goal count
inline constexpr float kGiftView = 0.1f;    // a gift shows (and breaks at) its last step
inline constexpr float kFrame = 1.0f / 60.0f;

}  // namespace tessel::timing
