#pragma once
// Timed work of the world: named delayed calls per owner (a new request under the same name
// replaces the pending one), repeating calls, anonymous delayed calls, next-frame continuations
// and frame-stepped routines. Calls on the scaled clock wait while the time scale is 0; the
// unscaled variants do not.
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void()>;
    using Owner = const void*;
    using Id = uint64_t;

    // Runs `callback` once after `delay` seconds, replacing a pending call of `owner` named `name`.
    Id Invoke(Owner owner, std::string_view name, float delay, Callback callback,
              bool unscaled = false);
    // Runs after `delay`, then every `interval` seconds until cancelled.
    Id InvokeRepeating(Owner owner, std::string_view name, float delay, float interval,
                       Callback callback, bool unscaled = false);
    // An unnamed delayed call; `owner` (may be null) lets CancelAll reach it.
    Id After(float delay, Callback callback, Owner owner = nullptr, bool unscaled = false);

    void Cancel(Owner owner, std::string_view name);
    void CancelAll(Owner owner);
    void CancelId(Id id);
    // Drops every pending call, queued continuation and routine, running none of them.
    void Clear();
    bool IsPending(Owner owner, std::string_view name) const;
    bool IsPendingId(Id id) const;
    std::size_t PendingCount(Owner owner) const;
    std::size_t PendingCount() const;
    // Pending calls that run once (repeating ones, such as clocks that tick for ever, excluded).
    std::size_t PendingOneShotCount() const;

    // Runs at the next frame's pass.
    void NextFrame(Callback callback, Owner owner = nullptr);
    // Calls `step` once per frame, starting at the next frame, until it returns false.
    Id StartRoutine(Owner owner, std::function<bool()> step);
    void StopRoutine(Id id);
    std::size_t RoutineCount() const { return routines_.size(); }

    // Opens a frame with its clocks (after this frame's advance): delays asked for during the
    // frame count from here, and continuations queued from now on wait for the next frame.
    // Run opens the frame itself when this was not called.
    void BeginFrame(double scaledNow, double unscaledNow);
    // One pass per frame, with the clocks after this frame's advance.
    void Run(double scaledNow, double unscaledNow);

    // A frame in which nothing was due (Run would have run nothing): its clocks, which delays
    // asked for until the next frame count from, as Run would leave them.
    void PassFrame(double scaledNow, double unscaledNow) {
        scaledNow_ = scaledNow;
        unscaledNow_ = unscaledNow;
    }

    // Earliest due time of pending scaled / unscaled calls (infinity when none); lets a virtual
    // clock skip idle time.
    double NextDue(bool unscaled) const;
    bool HasFrameWork() const {
        return !nextFrame_.empty() || !frameBatch_.empty() || !routines_.empty();
    }

private:
    struct Call {
        Owner owner;
        std::string key;  // NameKey of a named call, else empty
        double due;
        float interval;  // < 0: runs once
        bool unscaled;
        Callback callback;
    };
    struct HeapEntry {
        double due;
        Id id;
        bool operator>(const HeapEntry& o) const { return due != o.due ? due > o.due : id > o.id; }
    };
    using Heap = std::priority_queue<HeapEntry, std::vector<HeapEntry>, std::greater<>>;

    Id Schedule(Owner owner, std::string_view name, double due, float interval, bool unscaled,
                Callback callback);
    void RunDueCalls(Id boundary);
    void RunRoutines();
    void CompactHeaps();
    void Remove(Id id);
    static std::string NameKey(Owner owner, std::string_view name);

    std::unordered_map<Id, Call> calls_;
    std::unordered_map<std::string, Id> named_;
    std::unordered_map<Owner, std::unordered_set<Id>> byOwner_;
    Heap scaledHeap_, unscaledHeap_;
    double scaledNow_ = 0, unscaledNow_ = 0;
    Id nextId_ = 1;

    struct Pending {
        Owner owner;
        Callback callback;
    };
    std::vector<Pending> nextFrame_;   // queued during the current frame
    std::vector<Pending> frameBatch_;  // queued before it; run at its pass
    bool frameOpen_ = false;
    struct Routine {
        Id id;
        Owner owner;
        std::function<bool()> step;
        bool fresh;  // started during the current frame
    };
    std::vector<Routine> routines_;
};

}  // namespace engine
