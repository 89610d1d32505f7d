#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

std::string Scheduler::NameKey(Owner owner, std::string_view name) {
    std::string key(reinterpret_cast<const char*>(&owner), sizeof(owner));
    key.append(name);
    return key;
}

Scheduler::Id Scheduler::Schedule(Owner owner, std::string_view name, double due, float interval,
                                  bool unscaled, Callback callback) {
    Id id = nextId_++;
    std::string key = name.empty() ? std::string() : NameKey(owner, name);
    if (!key.empty()) named_[key] = id;
    calls_.emplace(id, Call{owner, std::move(key), due, interval, unscaled, std::move(callback)});
    if (owner) byOwner_[owner].insert(id);
    (unscaled ? unscaledHeap_ : scaledHeap_).push({due, id});
    return id;
}

Scheduler::Id Scheduler::Invoke(Owner owner, std::string_view name, float delay, Callback callback,
                                bool unscaled) {
    Cancel(owner, name);
    double now = unscaled ? unscaledNow_ : scaledNow_;
    return Schedule(owner, name, now + std::max(0.0f, delay), -1.0f, unscaled, std::move(callback));
}

Scheduler::Id Scheduler::InvokeRepeating(Owner owner, std::string_view name, float delay,
                                         float interval, Callback callback, bool unscaled) {
    Cancel(owner, name);
    double now = unscaled ? unscaledNow_ : scaledNow_;
    // A zero interval would run every pass for ever within one frame; keep at least one frame.
    return Schedule(owner, name, now + std::max(0.0f, delay), std::max(interval, 1e-6f), unscaled,
                    std::move(callback));
}

Scheduler::Id Scheduler::After(float delay, Callback callback, Owner owner, bool unscaled) {
    double now = unscaled ? unscaledNow_ : scaledNow_;
    return Schedule(owner, {}, now + std::max(0.0f, delay), -1.0f, unscaled, std::move(callback));
}

void Scheduler::Remove(Id id) {
    auto it = calls_.find(id);
    if (it == calls_.end()) return;
    if (!it->second.key.empty()) {
        auto n = named_.find(it->second.key);
        if (n != named_.end() && n->second == id) named_.erase(n);
    }
    if (it->second.owner) {
        auto o = byOwner_.find(it->second.owner);
        if (o != byOwner_.end()) {
            o->second.erase(id);
            if (o->second.empty()) byOwner_.erase(o);
        }
    }
    calls_.erase(it);
}

void Scheduler::Cancel(Owner owner, std::string_view name) {
    auto n = named_.find(NameKey(owner, name));
    if (n != named_.end()) Remove(n->second);
}

void Scheduler::CancelAll(Owner owner) {
    // Asked for every object and component that goes, most of which wait for nothing.
    if (calls_.empty() && nextFrame_.empty() && frameBatch_.empty() && routines_.empty()) return;
    auto o = byOwner_.find(owner);
    if (o != byOwner_.end()) {
        std::vector<Id> ids(o->second.begin(), o->second.end());
        for (Id id : ids) Remove(id);
    }
    if (!owner) return;
    nextFrame_.erase(std::remove_if(nextFrame_.begin(), nextFrame_.end(),
                                    [owner](const Pending& p) { return p.owner == owner; }),
                     nextFrame_.end());
    // The current frame's batch may be running: blank entries instead of moving the others.
    for (auto& p : frameBatch_) {
        if (p.owner == owner) {
            p.owner = nullptr;
            p.callback = nullptr;
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [owner](const Routine& r) { return r.owner == owner; }),
                    routines_.end());
}

void Scheduler::CancelId(Id id) {
    Remove(id);
}

void Scheduler::Clear() {
    // Moved out first: what the callbacks hold may ask for the scheduler as it goes.
    auto calls = std::move(calls_);
    auto nextFrame = std::move(nextFrame_);
    auto frameBatch = std::move(frameBatch_);
    auto routines = std::move(routines_);
    calls_.clear();
    nextFrame_.clear();
    frameBatch_.clear();
    routines_.clear();
    named_.clear();
    byOwner_.clear();
    scaledHeap_ = Heap();
    unscaledHeap_ = Heap();
}

bool Scheduler::IsPending(Owner owner, std::string_view name) const {
    return named_.count(NameKey(owner, name)) > 0;
}

bool Scheduler::IsPendingId(Id id) const {
    return calls_.count(id) > 0;
}

std::size_t Scheduler::PendingCount(Owner owner) const {
    auto o = byOwner_.find(owner);
    return o == byOwner_.end() ? 0 : o->second.size();
}

std::size_t Scheduler::PendingCount() const {
    return calls_.size();
}

std::size_t Scheduler::PendingOneShotCount() const {
    std::size_t n = 0;
    for (auto& [id, call] : calls_) n += call.interval < 0 ? 1 : 0;
    return n;
}

void Scheduler::NextFrame(Callback callback, Owner owner) {
    nextFrame_.push_back({owner, std::move(callback)});
}

Scheduler::Id Scheduler::StartRoutine(Owner owner, std::function<bool()> step) {
    Id id = nextId_++;
    routines_.push_back({id, owner, std::move(step), true});
    return id;
}

void Scheduler::StopRoutine(Id id) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [id](const Routine& r) { return r.id == id; }),
                    routines_.end());
}

void Scheduler::BeginFrame(double scaledNow, double unscaledNow) {
    scaledNow_ = scaledNow;
    unscaledNow_ = unscaledNow;
    if (frameBatch_.empty()) {
        frameBatch_.swap(nextFrame_);
    } else {
        for (auto& p : nextFrame_) frameBatch_.push_back(std::move(p));
        nextFrame_.clear();
    }
    for (auto& r : routines_) r.fresh = false;
    frameOpen_ = true;
}

void Scheduler::RunDueCalls(Id boundary) {
    // Both clocks in one order: due time, then creation. Calls scheduled during this pass (ids
    // at or past the boundary) wait for the next frame, even with no delay, so a call never
    // chains into itself within one frame.
    std::vector<HeapEntry> deferredScaled, deferredUnscaled;
    std::vector<Id> repeats;
    for (;;) {
        bool scaledDue = !scaledHeap_.empty() && scaledHeap_.top().due <= scaledNow_;
        bool unscaledDue = !unscaledHeap_.empty() && unscaledHeap_.top().due <= unscaledNow_;
        if (!scaledDue && !unscaledDue) break;
        bool takeScaled = scaledDue && (!unscaledDue || unscaledHeap_.top() > scaledHeap_.top());
        Heap& heap = takeScaled ? scaledHeap_ : unscaledHeap_;
        HeapEntry top = heap.top();
        heap.pop();
        auto it = calls_.find(top.id);
        if (it == calls_.end() || it->second.due != top.due) continue;  // cancelled or moved
        if (top.id >= boundary) {
            (takeScaled ? deferredScaled : deferredUnscaled).push_back(top);
            continue;
        }
        Call& call = it->second;
        Callback callback;
        if (call.interval < 0) {
            callback = std::move(call.callback);
            Remove(top.id);
        } else {
            callback = call.callback;  // a copy: the call may cancel itself while it runs
            call.due += call.interval;
            repeats.push_back(top.id);
        }
        callback();
    }
    for (auto& d : deferredScaled) scaledHeap_.push(d);
    for (auto& d : deferredUnscaled) unscaledHeap_.push(d);
    // A repeating call runs at most once per frame; its next turn goes back in afterwards.
    for (Id id : repeats) {
        auto it = calls_.find(id);
        if (it == calls_.end()) continue;
        (it->second.unscaled ? unscaledHeap_ : scaledHeap_).push({it->second.due, id});
    }
}

void Scheduler::RunRoutines() {
    // A step may start, stop or cancel routines: walk a list of ids, not the live vector.
    std::vector<Id> ids;
    ids.reserve(routines_.size());
    for (auto& r : routines_) {
        if (!r.fresh) ids.push_back(r.id);
    }
    for (Id id : ids) {
        auto it = std::find_if(routines_.begin(), routines_.end(),
                               [id](const Routine& r) { return r.id == id; });
        if (it == routines_.end()) continue;
        auto step = it->step;
        if (!step()) StopRoutine(id);
    }
}

void Scheduler::CompactHeaps() {
    // Cancelled and replaced calls leave entries behind until their due time; rebuild once they
    // outnumber the live calls.
    if (scaledHeap_.size() + unscaledHeap_.size() <= 2 * calls_.size() + 256) return;
    std::vector<HeapEntry> scaled, unscaled;
    for (auto& [id, call] : calls_) (call.unscaled ? unscaled : scaled).push_back({call.due, id});
    scaledHeap_ = Heap(std::greater<>{}, std::move(scaled));
    unscaledHeap_ = Heap(std::greater<>{}, std::move(unscaled));
}

void Scheduler::Run(double scaledNow, double unscaledNow) {
    if (!frameOpen_) BeginFrame(scaledNow, unscaledNow);
    frameOpen_ = false;
    scaledNow_ = scaledNow;
    unscaledNow_ = unscaledNow;
    Id boundary = nextId_;

    for (std::size_t i = 0; i < frameBatch_.size(); ++i) {
        Callback callback = std::move(frameBatch_[i].callback);
        frameBatch_[i].owner = nullptr;
        if (callback) callback();
    }
    frameBatch_.clear();

    RunDueCalls(boundary);
    RunRoutines();
    CompactHeaps();
}

double Scheduler::NextDue(bool unscaled) const {
    // Heaps may hold stale entries; scan the live calls instead (cheap enough for idle skips).
    double best = std::numeric_limits<double>::infinity();
    for (auto& [id, call] : calls_) {
        if (call.unscaled == unscaled) best = std::min(best, call.due);
    }
    return best;
}

}  // namespace engine
