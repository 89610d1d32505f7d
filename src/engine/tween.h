#pragma once
// Tweens: a value driven from its start (captured when the tween starts, after its delay) to an
// end over a duration, with an ease, loops and callbacks. Helpers for the usual targets (moves,
// jumps, rotations, scales, fades, fills) live in tweens.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class Ease { Linear, InBack, OutBack, OutCubic, InQuad, OutQuad, InOutQuad, InCubic };
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class TweenManager;

class Tween {
public:
    using Callback = std::function<void()>;

    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // loops: total number of cycles; -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops;
        loopType_ = type;
        return *this;
    }
    Tween& SetUpdate(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }
    Tween& OnStart(Callback cb) {
        onStart_ = std::move(cb);
        return *this;
    }
    Tween& OnComplete(Callback cb) {
        onComplete_ = std::move(cb);
        return *this;
    }
    Tween& SetTarget(const void* target) {
        target_ = target;
        return *this;
    }

    // Stops the tween; with `complete` it jumps to its end and runs OnComplete.
    void Kill(bool complete = false);

    uint64_t id() const { return id_; }
    const void* target() const { return target_; }
    bool IsActive() const { return !dead_; }
    bool IsPlaying() const { return started_ && !dead_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }

private:
    friend class TweenManager;
    using Capture = std::function<void()>;
    using Apply = std::function<void(float)>;

    void Advance(float dt);
    void ApplyAt(double local);
    int QuietFrames(float dt, int limit) const;
    void Finish();

    uint64_t id_ = 0;
    float duration_ = 0;
    float delay_ = 0;
    double elapsed_ = 0;  // double: a float sum of 1/60 s frames falls short of whole seconds
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool started_ = false;
    bool dead_ = false;
    const void* target_ = nullptr;
    Capture capture_;
    Apply apply_;
    Callback onStart_, onComplete_;
};

class TweenManager {
public:
    // `capture` runs when the tween starts (after its delay) to take start values; `apply` gets
    // the eased progress 0..1.
    Tween& Create(float duration, std::function<void()> capture, std::function<void(float)> apply);

    // Marks the start of a frame: tweens created from here on start advancing next frame. Update
    // marks it itself when this was not called.
    void BeginFrame();
    void Update(float scaledDt, float unscaledDt);
    // Kills every live tween whose target is `target`.
    int KillTarget(const void* target, bool complete = false);
    // Kills, without completing, every live tween whose target is among `targets` (reordered).
    void KillTargets(std::vector<const void*>& targets);
    void KillAll();
    // Drops every tween at once, running none of their callbacks.
    void Clear();
    Tween* Find(uint64_t id);
    std::size_t ActiveCount() const;
    std::size_t ActiveCountFor(const void* target) const;

    // How many of the next frames (of these deltas, at most `limit`) every live tween only moves
    // on in: none starts, completes or runs a callback. A driver on a virtual clock may pass
    // such frames with AdvanceQuietly instead of stepping them.
    int QuietFrames(float scaledDt, float unscaledDt, int limit) const;
    // Moves every live tween on by `frames` quiet frames and applies where each then stands, as
    // that many Updates would have left it.
    void AdvanceQuietly(int frames, float scaledDt, float unscaledDt);

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    uint64_t nextId_ = 1;
    uint64_t frameBoundary_ = 1;
    bool frameOpen_ = false;
};

}  // namespace engine
