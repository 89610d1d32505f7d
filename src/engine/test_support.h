#pragma once
// Shared by the engine's own tests: a behaviour that writes its lifecycle into a journal, and
// frame helpers on the game's 1/60 s step.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

inline void Frames(World& world, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.Step(dt);
}

struct Journal {
    std::vector<std::string> entries;
    void Add(std::string e) { entries.push_back(std::move(e)); }
    void Clear() { entries.clear(); }
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : entries) n += x == e;
        return n;
    }
};

// Records "label:Hook" for every lifecycle hook; optional actions run inside some hooks.
class Probe : public Behaviour {
public:
    Probe(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy, onMouseDown, onMouseUp;

    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", nullptr); }
    void Start() override { Hook("Start", onStart); }
    void Update() override { Hook("Update", onUpdate); }
    void OnDisable() override { Hook("OnDisable", nullptr); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    void OnMouseDown() override { Hook("OnMouseDown", onMouseDown); }
    void OnMouseDrag() override { Hook("OnMouseDrag", nullptr); }
    void OnMouseUp() override { Hook("OnMouseUp", onMouseUp); }

private:
    void Hook(const char* hook, const std::function<void(Probe&)>& action) {
        journal_->Add(label_ + ":" + hook);
        if (action) action(*this);
    }
    Journal* journal_;
    std::string label_;
};

}  // namespace engine::testing
