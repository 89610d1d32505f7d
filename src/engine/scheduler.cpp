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
    calls_.emplace(id, Call{owner, std::string(name), due, interval, unscaled, std::move(callback)});
    if (!name.empty()) named_[NameKey(owner, name)] = id;
    if (owner) byOwner_[owner].push_back(id);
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
    if (!it->second.name.empty()) {
        auto key = NameKey(it->second.owner, it->second.name);
        auto n = named_.find(key);
        if (n != named_.end() && n->second == id) named_.erase(n);
    }
    if (it->second.owner) {
        auto o = byOwner_.find(it->second.owner);
        if (o != byOwner_.end()) {
            auto& ids = o->second;
            ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
            if (ids.empty()) byOwner_.erase(o);
        }
    }
    calls_.erase(it);
}

void Scheduler::Cancel(Owner owner, std::string_view name) {
    auto n = named_.find(NameKey(owner, name));
    if (n != named_.end()) Remove(n->second);
}

void Scheduler::CancelAll(Owner owner) {
    auto o = byOwner_.find(owner);
    if (o != byOwner_.end()) {
        auto ids = o->second;
        for (Id id : ids) Remove(id);
    }
    nextFrame_.erase(std::remove_if(nextFrame_.begin(), nextFrame_.end(),
                                    [owner](const Pending& p) { return owner && p.owner == owner; }),
                     nextFrame_.end());
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [owner](const Routine& r) { return owner && r.owner == owner; }),
                    routines_.end());
}

void Scheduler::CancelId(Id id) { Remove(id); }

bool Scheduler::IsPending(Owner owner, std::string_view name) const {
    return named_.count(NameKey(owner, name)) > 0;
}

bool Scheduler::IsPendingId(Id id) const { return calls_.count(id) > 0; }

std::size_t Scheduler::PendingCount(Owner owner) const {
    auto o = byOwner_.find(owner);
    return o == byOwner_.end() ? 0 : o->second.size();
}

std::size_t Scheduler::PendingCount() const { return calls_.size(); }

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

void Scheduler::RunHeap(Heap& heap, double now, Id boundary, std::vector<Id>& repeats) {
    // Calls scheduled during this pass (ids at or past the boundary) wait for the next frame,
    // even with no delay, so a call never chains into itself within one frame.
    std::vector<HeapEntry> deferred;
    while (!heap.empty() && heap.top().due <= now) {
        HeapEntry top = heap.top();
        heap.pop();
        auto it = calls_.find(top.id);
        if (it == calls_.end() || it->second.due != top.due) continue;  // cancelled or moved
        if (top.id >= boundary) {
            deferred.push_back(top);
            continue;
        }
        Call& call = it->second;
        Callback callback = call.callback;
        if (call.interval < 0) {
            Remove(top.id);
        } else {
            call.due += call.interval;
            repeats.push_back(top.id);
        }
        callback();
    }
    for (auto& d : deferred) heap.push(d);
}

void Scheduler::Run(double scaledNow, double unscaledNow) {
    scaledNow_ = scaledNow;
    unscaledNow_ = unscaledNow;
    Id boundary = nextId_;

    std::vector<Pending> frame;
    frame.swap(nextFrame_);
    for (auto& p : frame) p.callback();

    std::vector<Id> repeats;
    RunHeap(scaledHeap_, scaledNow, boundary, repeats);
    RunHeap(unscaledHeap_, unscaledNow, boundary, repeats);
    for (Id id : repeats) {
        auto it = calls_.find(id);
        if (it == calls_.end()) continue;
        (it->second.unscaled ? unscaledHeap_ : scaledHeap_).push({it->second.due, id});
    }

    // Routines started during this pass begin at the next frame.
    std::size_t count = routines_.size();
    std::vector<Id> finished;
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].fresh) {
            routines_[i].fresh = false;
            continue;
        }
        Id id = routines_[i].id;
        auto step = routines_[i].step;  // the routine may stop itself or others
        if (!step()) finished.push_back(id);
    }
    for (Id id : finished) StopRoutine(id);
    for (auto& r : routines_) r.fresh = false;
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
