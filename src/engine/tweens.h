#pragma once
// Tween helpers for the usual targets. Each returns the tween for further settings (delay, ease,
// loops, callbacks) and uses the object or component as its target, so KillTarget stops it.
#include <functional>

#include "engine/object.h"
#include "engine/tween.h"

namespace engine {

class Image;
class CanvasGroup;
class RectTransform;
class Graphic;

enum class RotateMode { Fast, FastBeyond360 };

Tween& DOMove(GameObject* go, glm::vec3 to, float duration);
Tween& DOLocalMove(GameObject* go, glm::vec3 to, float duration);
Tween& DOLocalMoveY(GameObject* go, float to, float duration);
// Moves to `to` in local space while hopping `jumps` times with peak height `power`.
Tween& DOLocalJump(GameObject* go, glm::vec3 to, float power, int jumps, float duration);
// Fast: the shortest way; FastBeyond360: every degree between the current and target angles.
Tween& DOLocalRotate(GameObject* go, glm::vec3 eulerDegrees, float duration,
                     RotateMode mode = RotateMode::Fast);
Tween& DORotate(GameObject* go, glm::vec3 eulerDegrees, float duration,
                RotateMode mode = RotateMode::Fast);
Tween& DOScale(GameObject* go, glm::vec3 to, float duration);
Tween& DOScale(GameObject* go, float to, float duration);
// Scales out by `punch` and springs back to the start, `vibrato` times, losing `elasticity`.
Tween& DOPunchScale(GameObject* go, glm::vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
Tween& DOFade(Graphic* graphic, float alpha, float duration);
Tween& DOFade(CanvasGroup* group, float alpha, float duration);
Tween& DOFillAmount(Image* image, float to, float duration);
Tween& DOAnchorPosX(RectTransform* rect, float to, float duration);
Tween& DOAnchorPosY(RectTransform* rect, float to, float duration);
// Any float: `get` is read when the tween starts, `set` receives each value.
Tween& DOFloat(World& world, std::function<float()> get, std::function<void(float)> set, float to,
               float duration, const void* target = nullptr);
// A delay that runs `onComplete`; a tween rather than a timed call so it obeys tween settings.
Tween& DODelay(World& world, float delay, std::function<void()> onComplete, bool unscaled = false);

}  // namespace engine
