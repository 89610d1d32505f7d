/*
 * Keeps the goal count and shows it as text and as a marker sliding along the bar.
 */
#include "board/goal_process.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/board_rules.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace tessel {
namespace {
constexpr float kMarkerDuration = 0.2f;
}

float GoalProcess::MarkerPosition(int current, int target) {
    // Avoids a division by zero; the marker then rests at the full end.
    if (target <= 0) return xBound;
    // With a target of 100, a count of 0 gives -118, 50 gives 0 and 75 gives 59.
    return static_cast<float>(current) / static_cast<float>(target) * (2.0f * xBound) - xBound;
}

void GoalProcess::IncreaseHexa(int amount) {
    currentHexa = rules::GoalAfterCredit(currentHexa, amount, goalTargetHexa);
    RefreshView();
    // Sent after the count is stored, so a listener reading currentHexa gets the new value.
    world().events().Emit("lockerCellCheck");
}

void GoalProcess::RefreshView() {
    if (textCount) textCount->text = fmt::format("{0}/{1}", currentHexa, goalTargetHexa);
    if (rectTransformValue) {
        world().tweens().KillTarget(rectTransformValue);
        engine::DOAnchorPosX(rectTransformValue, MarkerPosition(currentHexa, goalTargetHexa),
                             kMarkerDuration);
    }
}

void GoalProcess::UpdateWinLoseHexaText() {
    const std::string target = std::to_string(goalTargetHexa);
    if (textWinHexa) textWinHexa->text = target;
    if (textLoseHexa) textLoseHexa->text = target;
}

}  // namespace tessel
