#include "engine/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace engine {

glm::vec4 Screen::SafeArea() const {
    const glm::vec2 size(static_cast<float>(std::max(1, width)),
                         static_cast<float>(std::max(1, height)));
    if (safeArea.z <= 0 || safeArea.w <= 0) return {0, 0, size.x, size.y};
    // A safe area left over from an earlier window size is cut to the screen it now has.
    const glm::vec2 lo = glm::clamp(glm::vec2(safeArea.x, safeArea.y), glm::vec2(0.0f), size);
    const glm::vec2 hi = glm::clamp(glm::vec2(safeArea.x + safeArea.z, safeArea.y + safeArea.w),
                                    glm::vec2(0.0f), size);
    if (hi.x - lo.x < 1.0f || hi.y - lo.y < 1.0f) return {0, 0, size.x, size.y};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec4 Screen::Frame() const {
    const glm::vec4 safe = SafeArea();
    if (maxFrameAspect <= 0 || safe.z <= safe.w * maxFrameAspect) return safe;
    // Whole pixels, so the frame's edges stay crisp.
    const float w = std::max(1.0f, std::round(safe.w * maxFrameAspect));
    const float x = safe.x + std::floor((safe.z - w) / 2.0f);
    return {x, safe.y, w, safe.w};
}

namespace {
uint64_t NextWorldId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

World::World() : assets_(std::make_unique<Assets>(*this)), id_(NextWorldId()) {}

World::~World() {
    // Tear everything down with its hooks, children before the world's services go. Hooks may
    // destroy other roots or make new objects; those go too (a few rounds, not for ever).
    stepping_ = true;
    // Nothing runs again: every tween and timed call goes at once, not object by object.
    tweens_.Clear();
    scheduler_.Clear();
    for (int round = 0; round < 8 && !rootView_.empty(); ++round) {
        auto roots = rootView_;
        for (auto* r : roots) {
            if (IsRoot(r)) DestroyNow(r);
        }
    }
    roots_.clear();
    rootView_.clear();
}

bool World::IsRoot(const GameObject* object) const {
    return std::find(rootView_.begin(), rootView_.end(), object) != rootView_.end();
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->constructing_ = constructionDepth_ > 0;
    if (raw->constructing_) constructed_.push_back(raw);
    if (!parent) {
        AdoptRoot(std::move(object));
        return raw;
    }
    // Straight under its parent: what SetParent(parent, false) does for an object that has no
    // components, children or place of its own yet, without passing through the roots.
    raw->parent_ = parent;
    parent->childView_.push_back(raw);
    parent->children_.push_back(std::move(object));
    raw->RefreshActive();
    raw->Moved();
    return raw;
}

World::Construction::Construction(World& world) : world_(world) {
    ++world_.constructionDepth_;
}

World::Construction::~Construction() {
    if (--world_.constructionDepth_ > 0) return;
    auto deferred = std::move(world_.deferred_);
    world_.deferred_.clear();
    // Clear the flag on every new object first so activation follows the finished hierarchy.
    for (auto* o : world_.constructed_) o->constructing_ = false;
    world_.constructed_.clear();
    // A hook may destroy one of these at once; DestroyNow blanks it in this list.
    world_.closing_.push_back(&deferred);
    for (auto* b : deferred) {
        if (b && !b->destroyed_ && b->gameObject_->activeInHierarchy()) world_.Awaken(b);
    }
    for (auto* b : deferred) {
        if (b && !b->destroyed_ && b->enabled_ && b->gameObject_->activeInHierarchy())
            world_.Enable(b);
    }
    world_.closing_.pop_back();
}

void World::OnComponentAttached(Behaviour* b, bool updates) {
    if (updates) {
        b->updateSlot_ = static_cast<std::ptrdiff_t>(updaters_.size());
        updaters_.push_back(b);
    }
    if (constructionDepth_ > 0 || b->gameObject_->constructing_) {
        deferred_.push_back(b);
        return;
    }
    if (b->gameObject_->activeInHierarchy()) {
        Awaken(b);
        if (b->enabled_ && b->gameObject_->activeInHierarchy()) Enable(b);
    }
}

void World::Awaken(Behaviour* b) {
    if (b->awoken_ || b->destroyed_) return;
    b->awoken_ = true;
    b->Awake();
}

void World::Enable(Behaviour* b) {
    if (b->enableCalled_ || b->destroyed_ || !b->awoken_) return;
    b->enableCalled_ = true;
    if (!b->started_) {
        pendingStart_.push_back(b);
        b->startQueued_ = true;
        ActivityChanged();
    }
    b->OnEnable();
}

void World::Disable(Behaviour* b) {
    if (!b->enableCalled_) return;
    b->enableCalled_ = false;
    b->OnDisable();
}

void World::AdoptRoot(std::unique_ptr<GameObject> object) {
    SceneTouched();
    rootView_.push_back(object.get());
    roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> World::ReleaseRoot(GameObject* object) {
    // From the back: the root released most often is an object just made, about to be parented.
    auto it =
        std::find_if(roots_.rbegin(), roots_.rend(),
                     [object](const std::unique_ptr<GameObject>& r) { return r.get() == object; });
    if (it == roots_.rend()) return nullptr;
    SceneTouched();
    auto owned = std::move(*it);
    roots_.erase(std::next(it).base());
    rootView_.erase(std::next(std::find(rootView_.rbegin(), rootView_.rend(), object)).base());
    return owned;
}

void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    SceneTouched();
    destroyQueue_.push_back(object);
}

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay <= 0) {
        Destroy(object);
        return;
    }
    // Owned by the object, so an earlier destruction cancels the call.
    scheduler_.After(
        delay, [this, object] { Destroy(object); }, object);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object) return;
    object->pendingDestroy_ = true;
    DestroyNow(object);
}

void World::DestroyNow(GameObject* object) {
    // A hook of this teardown destroying part of it again would free what is being walked.
    if (object->tearingDown_) return;
    SceneTouched();
    std::vector<GameObject*> subtree;
    object->CollectSubtree(subtree);
    for (auto* o : subtree) {
        o->pendingDestroy_ = true;
        o->tearingDown_ = true;
    }
    for (auto* o : subtree) {
        if (o == pressedObject_) pressedObject_ = nullptr;
        // By index: a hook may add components.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Behaviour* b = o->components_[i].get();
            if (b->destroyed_) continue;
            Disable(b);
            if (b->awoken_) b->OnDestroy();
            b->destroyed_ = true;
        }
    }
    constexpr Behaviour* kGone = nullptr;
    // The tweens of the whole subtree go in one pass over the live tweens, not one per object
    // and component: a scene's teardown holds thousands of both.
    std::vector<const void*> targets;
    targets.reserve(subtree.size() * 3);
    for (auto* o : subtree) {
        targets.push_back(o);
        for (auto& c : o->components_) targets.push_back(c.get());
    }
    tweens_.KillTargets(targets);
    for (auto* o : subtree) {
        scheduler_.CancelAll(o);
        for (auto& c : o->components_) {
            Behaviour* b = c.get();
            scheduler_.CancelAll(b);
            if (b->updateSlot_ >= 0) {
                updaters_[static_cast<std::size_t>(b->updateSlot_)] = kGone;
                b->updateSlot_ = -1;
                updatersHoled_ = true;
            }
            if (b->startQueued_) {
                std::replace(pendingStart_.begin(), pendingStart_.end(), b, kGone);
                b->startQueued_ = false;
            }
            if (!deferred_.empty()) {
                deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), b),
                                deferred_.end());
            }
            for (auto* list : closing_) std::replace(list->begin(), list->end(), b, kGone);
        }
        destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), o),
                            destroyQueue_.end());
        constructed_.erase(std::remove(constructed_.begin(), constructed_.end(), o),
                           constructed_.end());
    }
    std::unique_ptr<GameObject> owned =
        object->parent_ ? object->parent_->DetachChild(object) : ReleaseRoot(object);
    owned.reset();
}

void World::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        GameObject* o = destroyQueue_.front();
        DestroyNow(o);
    }
}

void World::CompactBehaviours() {
    // Never while stepping: the update pass walks updaters_ by index.
    if (stepping_ || !updatersHoled_) return;
    std::size_t kept = 0;
    for (Behaviour* b : updaters_) {
        if (!b) continue;
        b->updateSlot_ = static_cast<std::ptrdiff_t>(kept);
        updaters_[kept++] = b;
    }
    updaters_.resize(kept);
    updatersHoled_ = false;
}

void World::RegisterTemplate(std::string path, TemplateBuilder builder) {
    templates_[std::move(path)] = std::move(builder);
}

bool World::HasTemplate(std::string_view path) const {
    return templates_.find(path) != templates_.end();
}

GameObject* World::Instantiate(std::string_view path, GameObject* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        Debug::LogError(std::string("no template at ") + std::string(path));
        return nullptr;
    }
    Construction scope(*this);
    return it->second(*this, parent);
}

void World::RegisterScene(int index, SceneBuilder builder) {
    scenes_[index] = std::move(builder);
}

void World::LoadScene(int index) {
    pendingScene_ = index;
}

void World::UnloadScene() {
    auto roots = rootView_;
    for (auto* r : roots) {
        // An OnDestroy may already have taken another root with it.
        if (IsRoot(r) && !r->dontDestroyOnLoad_) DestroyNow(r);
    }
    CompactBehaviours();
}

void World::LoadSceneNow(int index) {
    pendingScene_ = -1;
    auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        Debug::LogError("no scene with index " + std::to_string(index));
        return;
    }
    if (taps_.sceneLoad) taps_.sceneLoad(index);
    UnloadScene();
    activeScene_ = index;
    ++sceneLoads_;
    Construction scope(*this);
    it->second(*this);
}

GameObject* World::FindByPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto* r : rootView_) {
        if (r->name() != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* World::FindObject(std::string_view name) const {
    std::vector<GameObject*> all;
    for (auto* r : rootView_) r->CollectSubtree(all);
    for (auto* o : all) {
        if (o->name() == name) return o;
    }
    return nullptr;
}

void World::RegisterCollider(Collider* c) {
    colliders_.push_back(c);
}

void World::UnregisterCollider(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void World::RegisterCanvas(Canvas* c) {
    SceneTouched();
    canvases_.push_back(c);
}

void World::UnregisterCanvas(Canvas* c) {
    SceneTouched();
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}

void World::RegisterGraphic(Graphic* g) {
    graphics_.push_back(g);
}

Graphic* World::UnregisterGraphicAt(std::size_t at, Graphic* g) {
    if (at >= graphics_.size() || graphics_[at] != g) {
        // Not where it said: looked for, so that a graphic gone never stays listed.
        auto it = std::find(graphics_.begin(), graphics_.end(), g);
        if (it == graphics_.end()) return nullptr;
        at = static_cast<std::size_t>(it - graphics_.begin());
    }
    graphics_[at] = graphics_.back();
    graphics_.pop_back();
    return at < graphics_.size() ? graphics_[at] : nullptr;
}

void World::RegisterInputField(InputField* f) {
    inputFields_.push_back(f);
}

void World::UnregisterInputField(InputField* f) {
    inputFields_.erase(std::remove(inputFields_.begin(), inputFields_.end(), f),
                       inputFields_.end());
}

void World::RunStarts() {
    // Start runs in the order components were enabled, including ones a Start enables; inactive
    // ones wait. By index, since a Start may enable or destroy others (destroyed ones are
    // blanked, never removed, while this runs). What waits here was not ready at the last pass;
    // only an enable or a switch in the hierarchy since then can have made it ready.
    if (pendingStart_.empty() || startsCheckedAt_ == activityEpoch_) return;
    startsCheckedAt_ = activityEpoch_;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b || b->started_ || b->destroyed_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->Start();
    }
    std::size_t kept = 0;
    for (Behaviour* b : pendingStart_) {
        if (!b) continue;
        if (b->started_ || b->destroyed_) {
            b->startQueued_ = false;
            continue;
        }
        pendingStart_[kept++] = b;
    }
    pendingStart_.resize(kept);
}

void World::ProcessInput() {
    input_.typedThisFrame_ = std::move(input_.text_);
    input_.text_.clear();
    if (taps_.text && !input_.typedThisFrame_.empty()) taps_.text(input_.typedThisFrame_);
    pressedThisFrame_ = false;
    auto events = std::move(input_.queue_);
    input_.queue_.clear();
    for (const auto& e : events) {
        if (taps_.pointer) taps_.pointer(e);
        input_.position_ = e.position;
        switch (e.type) {
            case PointerEvent::Type::Down: {
                input_.held_ = true;
                pressedThisFrame_ = true;
                pressConsumedByUi_ = uiPointer_ && uiPointer_(e);
                pressedObject_ = nullptr;
                if (!pressConsumedByUi_) {
                    RaycastHit hit;
                    if (Camera* cam = Camera::Main(*this);
                        cam && Physics::Raycast(*this, cam->ScreenPointToRay(e.position), 1000.0f,
                                                ~Physics::IgnoreRaycastMask(), &hit)) {
                        pressedObject_ = hit.collider->gameObject();
                        auto comps = pressedObject_->components_.size();
                        for (std::size_t i = 0; i < comps && pressedObject_; ++i) {
                            Behaviour* b = pressedObject_->components_[i].get();
                            if (b->isActiveAndEnabled()) b->OnMouseDown();
                        }
                    }
                }
                break;
            }
            case PointerEvent::Type::Move:
                if (pressConsumedByUi_ && uiPointer_) uiPointer_(e);
                break;
            case PointerEvent::Type::Up: {
                input_.held_ = false;
                if (pressConsumedByUi_) {
                    if (uiPointer_) uiPointer_(e);
                } else if (GameObject* o = pressedObject_) {
                    auto comps = o->components_.size();
                    for (std::size_t i = 0; i < comps && pressedObject_; ++i) {
                        Behaviour* b = o->components_[i].get();
                        if (b->isActiveAndEnabled()) b->OnMouseUp();
                    }
                }
                pressedObject_ = nullptr;
                pressConsumedByUi_ = false;
                break;
            }
        }
    }
}

void World::Step(float dt) {
    stepping_ = true;
    time_.Advance(dt);
    scheduler_.BeginFrame(time_.time, time_.unscaledTime);
    tweens_.BeginFrame();
    // First, so that whatever this frame queues (in input, Start or Update) waits for the next.
    mainQueue_.RunPass();
    ProcessInput();
    RunStarts();

    if (input_.held_ && !pressedThisFrame_ && pressedObject_) {
        GameObject* o = pressedObject_;
        auto comps = o->components_.size();
        for (std::size_t i = 0; i < comps && pressedObject_; ++i) {
            Behaviour* b = o->components_[i].get();
            if (b->isActiveAndEnabled()) b->OnMouseDrag();
        }
    }

    // Behaviours added during the pass wait for the next frame.
    std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count && i < updaters_.size(); ++i) {
        Behaviour* b = updaters_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }

    scheduler_.Run(time_.time, time_.unscaledTime);
    tweens_.Update(time_.deltaTime, time_.unscaledDeltaTime);

    FlushDestroyed();
    if (pendingScene_ >= 0) LoadSceneNow(pendingScene_);
    stepping_ = false;
    CompactBehaviours();
}

bool World::Still(float dt) const {
    if (pendingScene_ >= 0 || !destroyQueue_.empty() || scheduler_.HasFrameWork()) return false;
    if (!input_.queue_.empty() || !input_.text_.empty() || !input_.typedThisFrame_.empty() ||
        input_.held_ || pressedThisFrame_) {
        return false;
    }
    if (!pendingStart_.empty() && startsCheckedAt_ != activityEpoch_) return false;
    for (const Behaviour* b : updaters_) {
        if (b && b->started_ && b->isActiveAndEnabled() && b->UpdateWanted()) return false;
    }
    if (tweens_.ActiveCount() != 0 || mainQueue_.Pending() != 0) return false;
    // A call runs in the frame whose clock reaches its due time.
    Time next = time_;
    next.Advance(dt);
    return next.time < scheduler_.NextDue(false) && next.unscaledTime < scheduler_.NextDue(true);
}

void World::PassFrame(float dt) {
    time_.Advance(dt);
    scheduler_.PassFrame(time_.time, time_.unscaledTime);
}

bool World::Idle() const {
    return tweens_.ActiveCount() == 0 && scheduler_.PendingCount() == 0 &&
           !scheduler_.HasFrameWork() && mainQueue_.Pending() == 0 && pendingScene_ < 0 &&
           destroyQueue_.empty();
}

}  // namespace engine
