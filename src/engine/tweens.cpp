/*
 * Builds ready-made tweens for objects, UI parts and plain floats. A helper that drives a value
 * makes a small shared state: the capture callback fills in the start when the delay ends, and the
 * apply callback blends from it in the frames after, so both hold the same shared_ptr. Objects are
 * held as raw pointers and must outlive their live tweens; the object helpers register the pointer
 * as target, so KillTarget can stop them first. Each helper returns the Tween for further
 * settings.
 */
#include "engine/tweens.h"

#include <cmath>
#include <memory>

#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

// `to` is set when the tween is created, `from` when it starts.
template <class T>
struct Span {
    T from{};
    T to{};
};

TweenManager& Tm(GameObject* go) {
    return go->world().tweens();
}
TweenManager& Tm(Behaviour* b) {
    return b->world().tweens();
}

}  // namespace

// glm::mix does not clamp t, so an ease that overshoots, such as OutBack, carries the object past
// `to` before it settles.
Tween& DOMove(GameObject* go, glm::vec3 to, float duration) {
    auto s = std::make_shared<Span<glm::vec3>>();
    s->to = to;
    return Tm(go)
        .Create(
            duration, [go, s] { s->from = go->position(); },
            [go, s](float t) { go->SetPosition(glm::mix(s->from, s->to, t)); })
        .SetTarget(go);
}

Tween& DOLocalMove(GameObject* go, glm::vec3 to, float duration) {
    auto s = std::make_shared<Span<glm::vec3>>();
    s->to = to;
    return Tm(go)
        .Create(
            duration, [go, s] { s->from = go->localPosition(); },
            [go, s](float t) { go->SetLocalPosition(glm::mix(s->from, s->to, t)); })
        .SetTarget(go);
}

Tween& DOLocalMoveY(GameObject* go, float to, float duration) {
    auto s = std::make_shared<Span<float>>();
    s->to = to;
    return Tm(go)
        .Create(
            duration, [go, s] { s->from = go->localPosition().y; },
            [go, s](float t) {
                // The position is read afresh in each frame and only y replaced, so x and z may be
                // moved by something else meanwhile.
                glm::vec3 p = go->localPosition();
                p.y = s->from + (s->to - s->from) * t;
                go->SetLocalPosition(p);
            })
        .SetTarget(go);
}

// Linear replaces the default ease so that the hops take equal time. Fewer than one jump counts as
// one.
Tween& DOLocalJump(GameObject* go, glm::vec3 to, float power, int jumps, float duration) {
    auto s = std::make_shared<Span<glm::vec3>>();
    s->to = to;
    int n = std::max(1, jumps);
    return Tm(go)
        .Create(
            duration, [go, s] { s->from = go->localPosition(); },
            [go, s, power, n](float t) {
                glm::vec3 p = glm::mix(s->from, s->to, t);
                // Each hop is a parabola that peaks at `power` above the straight line.
                float hop = t * static_cast<float>(n);
                // With n = 2 and t = 0.25, hop and frac are 0.5, and y gains 4 * power * 0.25 =
                // power, the top of the first hop.
                float frac = hop - std::floor(hop);
                // If the caller chains an ease that overshoots, t passes 1; this keeps a further
                // hop from beginning.
                if (t >= 1.0f) frac = 0;
                p.y += 4.0f * power * frac * (1.0f - frac);
                go->SetLocalPosition(p);
            })
        .SetTarget(go)
        .SetEase(Ease::Linear);
}

namespace {
// Serves both the local and the world helper. Fast turns along the shorter arc between two
// quaternions, so a target of 360 degrees from zero is no turn at all. The other mode blends the
// angles axis by axis and passes 180 on the way to 360, which is why the raw target angles are
// kept beside the quaternion.
Tween& Rotate(GameObject* go, glm::vec3 euler, float duration, RotateMode mode, bool local) {
    struct R {
        glm::quat fromQ, toQ;
        glm::vec3 fromE, toE;
    };
    auto s = std::make_shared<R>();
    s->toE = euler;
    s->toQ = EulerToQuat(euler);
    auto get = [go, local] { return local ? go->localRotation() : go->rotation(); };
    auto set = [go, local](const glm::quat& q) {
        if (local)
            go->SetLocalRotation(q);
        else
            go->SetRotation(q);
    };
    return Tm(go)
        .Create(
            duration,
            [s, get] {
                s->fromQ = get();
                // The start angles are worked out from the quaternion, so full turns made earlier
                // are not part of them.
                s->fromE = QuatToEuler(s->fromQ);
            },
            [s, set, mode](float t) {
                if (mode == RotateMode::Fast) {
                    set(glm::slerp(s->fromQ, s->toQ, t));
                } else {
                    set(EulerToQuat(glm::mix(s->fromE, s->toE, t)));
                }
            })
        .SetTarget(go);
}
}  // namespace

Tween& DOLocalRotate(GameObject* go, glm::vec3 euler, float duration, RotateMode mode) {
    return Rotate(go, euler, duration, mode, true);
}

Tween& DORotate(GameObject* go, glm::vec3 euler, float duration, RotateMode mode) {
    return Rotate(go, euler, duration, mode, false);
}

Tween& DOScale(GameObject* go, glm::vec3 to, float duration) {
    auto s = std::make_shared<Span<glm::vec3>>();
    s->to = to;
    return Tm(go)
        .Create(
            duration, [go, s] { s->from = go->localScale(); },
            [go, s](float t) { go->SetLocalScale(glm::mix(s->from, s->to, t)); })
        .SetTarget(go);
}

Tween& DOScale(GameObject* go, float to, float duration) {
    return DOScale(go, glm::vec3(to), duration);
}

// Swings the scale around its start value in `vibrato` half waves. With vibrato 10, elasticity 1
// and t = 0.05 the sine is 1 and the damping 0.95, so the scale is from + 0.95 * punch. Elasticity
// 0 squares the decay, giving 0.9025 there and a faster fade.
Tween& DOPunchScale(GameObject* go, glm::vec3 punch, float duration, int vibrato,
                    float elasticity) {
    auto s = std::make_shared<Span<glm::vec3>>();
    int v = std::max(1, vibrato);
    return Tm(go)
        .Create(
            duration, [go, s] { s->from = go->localScale(); },
            [go, s, punch, v, elasticity](float t) {
                // A damped oscillation that ends exactly at the start scale.
                float decay = 1.0f - t;
                float wave = std::sin(t * static_cast<float>(v) * 3.14159265f);
                float damping = std::pow(decay, 1.0f + (1.0f - glm::clamp(elasticity, 0.0f, 1.0f)));
                go->SetLocalScale(s->from + punch * wave * damping);
            })
        .SetTarget(go)
        .SetEase(Ease::Linear);
}

// Writes alpha alone, so the other colour channels can change during the fade. The target is the
// component's pointer: KillTarget with its GameObject does not match this tween.
Tween& DOFade(Graphic* g, float alpha, float duration) {
    auto s = std::make_shared<Span<float>>();
    s->to = alpha;
    return Tm(g)
        .Create(
            duration, [g, s] { s->from = g->color.a; },
            [g, s](float t) { g->color.a = s->from + (s->to - s->from) * t; })
        .SetTarget(g);
}

Tween& DOFade(CanvasGroup* cg, float alpha, float duration) {
    auto s = std::make_shared<Span<float>>();
    s->to = alpha;
    return Tm(cg)
        .Create(
            duration, [cg, s] { s->from = cg->alpha; },
            [cg, s](float t) { cg->alpha = s->from + (s->to - s->from) * t; })
        .SetTarget(cg);
}

// Nothing is clamped here, so an overshooting ease writes fill amounts beyond `to`.
Tween& DOFillAmount(Image* image, float to, float duration) {
    auto s = std::make_shared<Span<float>>();
    s->to = to;
    return Tm(image)
        .Create(
            duration, [image, s] { s->from = image->fillAmount; },
            [image, s](float t) { image->fillAmount = s->from + (s->to - s->from) * t; })
        .SetTarget(image);
}

// Touches x alone, so it can run beside DOAnchorPosY on the same transform, each with its own ease
// and duration.
Tween& DOAnchorPosX(RectTransform* rt, float to, float duration) {
    auto s = std::make_shared<Span<float>>();
    s->to = to;
    return Tm(rt)
        .Create(
            duration, [rt, s] { s->from = rt->anchoredPosition.x; },
            [rt, s](float t) { rt->anchoredPosition.x = s->from + (s->to - s->from) * t; })
        .SetTarget(rt);
}

Tween& DOAnchorPosY(RectTransform* rt, float to, float duration) {
    auto s = std::make_shared<Span<float>>();
    s->to = to;
    return Tm(rt)
        .Create(
            duration, [rt, s] { s->from = rt->anchoredPosition.y; },
            [rt, s](float t) { rt->anchoredPosition.y = s->from + (s->to - s->from) * t; })
        .SetTarget(rt);
}

// `get` is called once, when the tween starts, and `set` each time progress is applied. Both are
// stored in the tween, so whatever they refer to must live as long as it does.
Tween& DOFloat(World& world, std::function<float()> get, std::function<void(float)> set, float to,
               float duration, const void* target) {
    auto s = std::make_shared<Span<float>>();
    s->to = to;
    return world.tweens()
        .Create(
            duration, [get, s] { s->from = get(); },
            [set, s](float t) { set(s->from + (s->to - s->from) * t); })
        .SetTarget(target);
}

// A tween of zero duration with nothing to capture or apply: Advance starts and finishes it in the
// frame that reaches the delay, and OnComplete runs there. It has no target, so a caller who wants
// to kill it by object must chain SetTarget.
Tween& DODelay(World& world, float delay, std::function<void()> onComplete, bool unscaled) {
    return world.tweens()
        .Create(0, nullptr, nullptr)
        .SetDelay(delay)
        .SetUpdate(unscaled)
        .OnComplete(std::move(onComplete));
}

}  // namespace engine
