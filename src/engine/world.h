#pragma once
// The world: every scene object, the clocks and the services of one run of the game. The frame
// loop calls Step once per frame; a real-time loop and a virtual clock driven by tests or the
// driver go through the same Step.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events.h"
#include "engine/input.h"
#include "engine/main_queue.h"
#include "engine/object.h"
#include "engine/scheduler.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {

class Assets;
class Canvas;
class Collider;
class InputField;
class Graphic;

struct Screen {
    int width = 540;
    int height = 960;
    // Usable part of the screen in pixels (origin bottom-left); the whole screen when empty.
    glm::vec4 safeArea{0, 0, 0, 0};  // x, y, w, h
    // The widest frame (width / height) the game lays out in; 0 for any.
    float maxFrameAspect = 0.0f;

    glm::vec4 SafeArea() const;
    // Where canvases and the main camera lay out (x, y, w, h in pixels): the safe area, or a
    // band of its full height centred in it when the safe area is wider than maxFrameAspect.
    // What lies beside the band is for backdrops only.
    glm::vec4 Frame() const;
};

class World {
public:
    using SceneBuilder = std::function<void(World&)>;
    using TemplateBuilder = std::function<GameObject*(World&, GameObject* parent)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }
    TweenManager& tweens() { return tweens_; }
    EventBus& events() { return events_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    Assets& assets() { return *assets_; }

    // Objects. While a Construction is open, new components wait with Awake and OnEnable until
    // it closes, so a template can set fields first (all Awakes then run before any OnEnable).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    class Construction {
    public:
        explicit Construction(World& world);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

    private:
        World& world_;
    };
    // Destroyed at the end of the current frame.
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float delay);
    void DestroyImmediate(GameObject* object);

    // Templates by path, such as "Popups/PopupSpin".
    void RegisterTemplate(std::string path, TemplateBuilder builder);
    bool HasTemplate(std::string_view path) const;
    GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

    // Scenes by index. LoadScene replaces the current scene at the end of the frame; objects
    // marked DontDestroyOnLoad survive.
    void RegisterScene(int index, SceneBuilder builder);
    void LoadScene(int index);
    void LoadSceneNow(int index);
    int activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }
    uint64_t sceneLoadCount() const { return sceneLoads_; }

    // One frame of `dt` seconds (unscaled).
    void Step(float dt);
    // True when a Step of `dt` would do nothing but move the clocks on: no tween runs, no timed
    // call comes due in the frame on either clock, no continuation, routine, queued action,
    // Start, scene load or destruction waits, no input waits or pointer is held, and every
    // active behaviour with an Update says it has nothing to do (Behaviour::UpdateWanted).
    bool Still(float dt) const;
    // The frame a Step of `dt` would be when Still(dt): the clocks move on, nothing else runs.
    void PassFrame(float dt);

    const std::vector<GameObject*>& roots() const { return rootView_; }
    GameObject* FindByPath(std::string_view path) const;
    GameObject* FindObject(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* r : rootView_) {
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : rootView_) r->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Colliders register themselves here for ray casts.
    void RegisterCollider(Collider* c);
    void UnregisterCollider(Collider* c);
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Canvases and input fields register themselves here while active and enabled, in the order
    // they were enabled, so the UI reaches them without searching the whole tree.
    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void RegisterInputField(InputField* f);
    void UnregisterInputField(InputField* f);
    const std::vector<InputField*>& inputFields() const { return inputFields_; }
    // Every UI graphic that is active and enabled, in no particular order: what a pointer can hit.
    void RegisterGraphic(Graphic* g);
    // Takes `g`, listed at `at`, off the list; returns the graphic moved into its place, if any.
    Graphic* UnregisterGraphicAt(std::size_t at, Graphic* g);
    const std::vector<Graphic*>& graphics() const { return graphics_; }

    // Hooks for the UI layer: pointer presses are first offered to it (it returns true when a
    // UI element takes the press).
    using UiPointerHandler = std::function<bool(const PointerEvent&)>;
    void SetUiPointerHandler(UiPointerHandler handler) { uiPointer_ = std::move(handler); }

    // Listeners for a recorder of played levels: every pointer event and typed text as the frame
    // handles it, and every scene load as it begins (before the old scene goes).
    struct Taps {
        std::function<void(const PointerEvent&)> pointer;
        std::function<void(const std::string&)> text;
        std::function<void(int index)> sceneLoad;
    };
    void SetTaps(Taps taps) { taps_ = std::move(taps); }

    // Moves on with every change to the tree (objects made, destroyed, reparented or reordered,
    // components added), to any object's activity, enabling, name or local transform, and to
    // the registered canvases; never with a component's own fields. A renderer that finds it
    // where it was at its last frame need only look at those fields again. `id` tells worlds
    // apart (never reused), since two worlds may well count to the same revision.
    uint64_t sceneRevision() const { return sceneRevision_; }
    uint64_t id() const { return id_; }

    // True when nothing timed is waiting: no tween, no delayed call, no routine, no queued action,
    // no scene load and no destruction waiting for the end of a frame.
    bool Idle() const;

private:
    friend class GameObject;
    friend class Behaviour;
    void AdoptRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* object);
    void OnComponentAttached(Behaviour* b, bool updates);
    void Awaken(Behaviour* b);
    void Enable(Behaviour* b);
    void Disable(Behaviour* b);
    void FlushDestroyed();
    void DestroyNow(GameObject* object);
    bool IsRoot(const GameObject* object) const;
    void CompactBehaviours();
    // Something was enabled, disabled, switched on or off, or moved in the hierarchy.
    void ActivityChanged() {
        ++activityEpoch_;
        SceneTouched();
    }
    void SceneTouched() { ++sceneRevision_; }
    void ProcessInput();
    void RunStarts();
    void UnloadScene();

    Time time_;
    Scheduler scheduler_;
    TweenManager tweens_;
    EventBus events_;
    MainThreadQueue mainQueue_;
    Input input_;
    Screen screen_;
    std::unique_ptr<Assets> assets_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> rootView_;
    // Behaviours with an Update, in creation order; destroyed ones leave null entries, compacted
    // outside the frame's passes once there are any.
    std::vector<Behaviour*> updaters_;
    bool updatersHoled_ = false;
    std::vector<Behaviour*> pendingStart_;
    uint64_t activityEpoch_ = 0;
    uint64_t sceneRevision_ = 0;
    const uint64_t id_;
    uint64_t startsCheckedAt_ = ~uint64_t{0};  // the epoch of the last pass over pendingStart_
    std::vector<Behaviour*> deferred_;
    std::vector<GameObject*> constructed_;
    std::vector<std::vector<Behaviour*>*> closing_;  // lists of Constructions being closed
    std::vector<GameObject*> destroyQueue_;
    std::vector<Collider*> colliders_;
    std::vector<Canvas*> canvases_;
    std::vector<InputField*> inputFields_;
    std::vector<Graphic*> graphics_;
    int constructionDepth_ = 0;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    uint64_t sceneLoads_ = 0;
    GameObject* pressedObject_ = nullptr;
    bool pressConsumedByUi_ = false;
    bool pressedThisFrame_ = false;
    UiPointerHandler uiPointer_;
    Taps taps_;
    bool stepping_ = false;
};

}  // namespace engine
