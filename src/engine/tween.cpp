/*
 * Turns elapsed seconds into eased progress and hands it to callbacks. TweenManager owns the
 * tweens and passes each a scaled or unscaled delta; a tween waits out its delay, captures its
 * start value, applies progress frame by frame and ends in Finish or Kill. Ending only flags it
 * dead: the object stays in the list until the sweep in Update or a Clear, so callbacks may kill
 * tweens during a walk. Ids rise in list order, which is how Update finds the tweens too new to
 * advance.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Maps progress 0..1 to eased progress. The Back curves leave that range on the way: OutBack at t
// = 0.5 has u = -0.5 and gives 0.25 * (2.70158 * -0.5 + 1.70158) + 1, about 1.088, so an apply
// callback must cope with values below 0 and above 1.
float Evaluate(Ease ease, float t) {
    constexpr float s = 1.70158f;  // the usual back overshoot
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
    }
    return t;
}

void Tween::Kill(bool complete) {
    if (dead_) return;
    if (complete) {
        // A tween still waiting has no start value yet, so it is captured before the jump to the
        // end. OnStart does not run on this path.
        if (!started_) {
            started_ = true;
            if (capture_) capture_();
        }
        Finish();
        return;
    }
    dead_ = true;
}

void Tween::ApplyAt(double local) {
    if (!apply_) return;
    if (duration_ <= 0) {
        apply_(Evaluate(ease_, 1));
        return;
    }
    // With a duration of 1 and local = 1.25, cycle is 1 and frac 0.25; a yoyo runs odd cycles
    // backwards, so t becomes 0.75.
    double cycle = std::floor(local / duration_);
    auto frac = static_cast<float>((local - cycle * duration_) / duration_);
    bool reversed = loopType_ == LoopType::Yoyo && (static_cast<long long>(cycle) % 2 == 1);
    float t = reversed ? 1 - frac : frac;
    apply_(Evaluate(ease_, t));
}

void Tween::Finish() {
    if (apply_) {
        // The end of the last cycle: a yoyo with an even count ends where it began.
        bool reversed = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
        apply_(Evaluate(ease_, reversed ? 0.0f : 1.0f));
    }
    // Set before the callback, so a Kill from inside it returns at once instead of finishing
    // again.
    dead_ = true;
    if (onComplete_) {
        auto cb = onComplete_;
        cb();
    }
}

void Tween::Advance(float dt) {
    if (dead_) return;
    elapsed_ += dt;
    if (!started_) {
        if (elapsed_ < delay_) return;
        started_ = true;
        if (capture_) capture_();
        if (onStart_) {
            auto cb = onStart_;
            cb();
        }
        if (dead_) return;  // killed from its own start callback
    }
    // The starting frame carries on to here, so time past the delay is kept: a delay of 0.25 with
    // 0.1 s frames starts in the third frame at local 0.05.
    double local = elapsed_ - delay_;
    if (loops_ >= 0 && local >= static_cast<double>(duration_) * std::max(1, loops_)) {
        Finish();
        return;
    }
    ApplyAt(local);
}

int Tween::QuietFrames(float dt, int limit) const {
    if (dead_) return limit;
    // The same sums as Advance, so the frame found is the one Advance would act in.
    double elapsed = elapsed_;
    // n counts the frames before the one that acts. A started 1 s tween at 0.5 with dt 0.25 gives
    // 1: the first frame reaches 0.75, the second completes.
    for (int n = 0; n < limit; ++n) {
        elapsed += dt;
        if (!started_ && elapsed >= delay_) return n;
        const double local = elapsed - delay_;
        if (started_ && loops_ >= 0 &&
            local >= static_cast<double>(duration_) * std::max(1, loops_))
            return n;
    }
    return limit;
}

int TweenManager::QuietFrames(float scaledDt, float unscaledDt, int limit) const {
    int quiet = limit;
    for (const auto& t : tweens_) {
        quiet = std::min(quiet, t->QuietFrames(t->unscaled_ ? unscaledDt : scaledDt, quiet));
        if (quiet == 0) break;
    }
    return quiet;
}

// `frames` must not exceed what QuietFrames returned for the same deltas, since starts and
// completions are not checked here.
void TweenManager::AdvanceQuietly(int frames, float scaledDt, float unscaledDt) {
    for (auto& t : tweens_) {
        if (t->dead_) continue;
        const float dt = t->unscaled_ ? unscaledDt : scaledDt;
        // Added one by one, because frames * dt could round differently from the sums Advance
        // makes.
        for (int n = 0; n < frames; ++n) t->elapsed_ += dt;
        if (t->started_) t->ApplyAt(t->elapsed_ - t->delay_);
    }
}

Tween& TweenManager::Create(float duration, std::function<void()> capture,
                            std::function<void(float)> apply) {
    auto tween = std::make_unique<Tween>();
    tween->id_ = nextId_++;
    tween->duration_ = std::max(0.0f, duration);
    tween->capture_ = std::move(capture);
    tween->apply_ = std::move(apply);
    tweens_.push_back(std::move(tween));
    // The reference survives growth of the vector, which moves the owning pointers and not the
    // tweens. It ends when Update sweeps the dead tween.
    return *tweens_.back();
}

void TweenManager::BeginFrame() {
    frameBoundary_ = nextId_;
    frameOpen_ = true;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    if (!frameOpen_) BeginFrame();
    frameOpen_ = false;
    // Tweens created during this frame (ids past the boundary) start advancing next frame.
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        if (t->id_ >= frameBoundary_) break;  // creation order, so the rest are newer
        t->Advance(t->unscaled_ ? unscaledDt : scaledDt);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::unique_ptr<Tween>& t) { return t->dead_; }),
                  tweens_.end());
}

int TweenManager::KillTarget(const void* target, bool complete) {
    int killed = 0;
    // Completing a tween may create new ones; walk by index over the current set.
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        if (!t->dead_ && t->target_ == target) {
            t->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

void TweenManager::KillTargets(std::vector<const void*>& targets) {
    if (tweens_.empty() || targets.empty()) return;
    // A tile or a stack is a handful of targets: a look through them beats sorting them.
    constexpr std::size_t kFew = 16;
    if (targets.size() <= kFew) {
        for (auto& t : tweens_) {
            if (!t->dead_ && std::find(targets.begin(), targets.end(), t->target_) != targets.end())
                t->dead_ = true;
        }
        return;
    }
    // std::less orders unrelated pointers consistently, which the plain < operator does not
    // promise.
    const std::less<const void*> order;
    std::sort(targets.begin(), targets.end(), order);
    for (auto& t : tweens_) {
        if (!t->dead_ && std::binary_search(targets.begin(), targets.end(), t->target_, order))
            t->dead_ = true;
    }
}

void TweenManager::Clear() {
    // Moved out first: what the callbacks hold may ask for the tweens as it goes.
    auto gone = std::move(tweens_);
    tweens_.clear();
}

void TweenManager::KillAll() {
    for (auto& t : tweens_) t->dead_ = true;
}

Tween* TweenManager::Find(uint64_t id) {
    for (auto& t : tweens_) {
        if (t->id_ == id && !t->dead_) return t.get();
    }
    return nullptr;
}

std::size_t TweenManager::ActiveCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [](const std::unique_ptr<Tween>& t) { return !t->dead_; });
}

std::size_t TweenManager::ActiveCountFor(const void* target) const {
    return std::count_if(tweens_.begin(), tweens_.end(), [target](const std::unique_ptr<Tween>& t) {
        return !t->dead_ && t->target_ == target;
    });
}

}  // namespace engine
