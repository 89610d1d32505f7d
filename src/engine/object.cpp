/*
 * Implements the object tree: activity, components, parenting and transforms, with lifecycle and
 * scheduling calls passed on to the World. A parent owns its children through children_, while
 * childView_ holds plain pointers to them in sibling order. Activity is cached per object and
 * refreshed through the subtree before hooks run. World transforms are computed lazily: a move
 * marks the subtree dirty, and the next read recomputes what it needs from the nearest clean
 * ancestor down.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

World& Behaviour::world() const {
    return gameObject_->world();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_) return;
    gameObject_->world().ActivityChanged();
    // Before the component has awoken only the flag changes; PropagateActive reads it after Awaken
    // and enables the component then.
    if (gameObject_->constructing_ || !awoken_) return;
    // Enabling on an inactive object also stops at the flag, and takes effect when the object
    // becomes active.
    if (enabled && gameObject_->activeInHierarchy()) {
        gameObject_->world().Enable(this);
    } else if (!enabled) {
        gameObject_->world().Disable(this);
    }
}

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn,
                       bool unscaled) {
    // Filed under this behaviour and the name, the same pair by which CancelInvoke and IsInvoking
    // look it up.
    world().scheduler().Invoke(this, name, delay, std::move(fn), unscaled);
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float interval,
                                std::function<void()> fn, bool unscaled) {
    world().scheduler().InvokeRepeating(this, name, delay, interval, std::move(fn), unscaled);
}

void Behaviour::CancelInvoke(std::string_view name) {
    world().scheduler().Cancel(this, name);
}
void Behaviour::CancelInvoke() {
    world().scheduler().CancelAll(this);
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return gameObject_->world().scheduler().IsPending(this, name);
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    world_->SceneTouched();
}

void GameObject::Moved() {
    world_->SceneTouched();
    // A dirty object has only dirty descendants, so there is nothing left to mark. RefreshWorld
    // keeps this true by cleaning the ancestors first.
    if (!worldDirty_) MarkSubtreeMoved();
}

void GameObject::RefreshActive() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Descendants depend on this value alone from above, so if it stays the same the subtree needs
    // no visit. Only flags change here; PropagateActive runs the hooks.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->ActivityChanged();
    for (GameObject* c : childView_) c->RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Behaviour> component, bool updates) {
    component->gameObject_ = this;
    // Taken before the move leaves component empty.
    Behaviour* raw = component.get();
    components_.push_back(std::move(component));
    world_->SceneTouched();
    world_->OnComponentAttached(raw, updates);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    world_->SceneTouched();
    // Updates the flags of the whole subtree before the first hook runs, so that hooks see the
    // final state.
    RefreshActive();
    bool now = activeInHierarchy();
    // Under an inactive parent neither value changes and no hook runs; the new flag counts once
    // the parent is active.
    if (was != now && !constructing_) PropagateActive(now);
}

void GameObject::PropagateActive(bool active) {
    if (constructing_ || pendingDestroy_) return;
    // Components are visited by index: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Behaviour* b = components_[i].get();
        if (b->destroyed_) continue;
        if (active) {
            world_->Awaken(b);
            // Tested after Awaken, since the hook may have disabled the component or switched off
            // the object.
            if (b->enabled_ && activeInHierarchy()) world_->Enable(b);
        } else {
            world_->Disable(b);
        }
        // A hook may have switched this object again; stop following a stale direction.
        if (activeInHierarchy() != active) return;
    }
    // A copy, because a hook may change the child list during the loop. Children that are switched
    // off themselves are passed over, as their subtrees stay inactive either way.
    auto kids = childView_;
    for (GameObject* c : kids) {
        if (c->activeSelf_ && c->parent_ == this) c->PropagateActive(active);
    }
}

void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->dontDestroyOnLoad_ = true;
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (auto* c : childView_) c->CollectSubtree(out);
}

// Hands ownership to the caller, or returns null when child is not a direct child. Without a
// parent the object's activity follows its own flag alone, so it may briefly turn active here.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(),
                     [child](const std::unique_ptr<GameObject>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    childView_.erase(std::find(childView_.begin(), childView_.end(), child));
    world_->SceneTouched();
    owned->parent_ = nullptr;
    owned->RefreshActive();
    return owned;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Where it stands now matters only when it is to stay there.
    glm::vec3 worldPos{0.0f}, worldScale{1.0f};
    glm::quat worldRot{1.0f, 0.0f, 0.0f, 0.0f};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    // Has to be read before detaching, because DetachChild refreshes the flag as if the object
    // were a root.
    bool wasActive = activeInHierarchy();

    std::unique_ptr<GameObject> owned =
        parent_ ? parent_->DetachChild(this) : world_->ReleaseRoot(this);
    if (!owned) return;
    if (parent) {
        world_->SceneTouched();
        owned->parent_ = parent;
        parent->childView_.push_back(this);
        parent->children_.push_back(std::move(owned));
    } else {
        world_->AdoptRoot(std::move(owned));
    }
    RefreshActive();
    // The cached world values still come from the old parent, even if no local value has changed.
    Moved();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // Mirrored (negative) parent scales divide like any other; a flat axis keeps its value.
        glm::vec3 scale;
        for (int i = 0; i < 3; ++i) {
            // World scale 6 under a parent scale of -2 gives a local scale of -3.
            scale[i] =
                std::abs(parentScale[i]) > 1e-12f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
        SetLocalScale(scale);
    }
    bool nowActive = activeInHierarchy();
    // Hooks come last, when the object already has its new parent and transform.
    if (wasActive != nowActive && !constructing_) PropagateActive(nowActive);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->childView_ : world_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetAsLastSibling() {
    if (!parent_) return;
    // Only the view is reordered; children_ serves ownership and keeps its own order.
    auto& view = parent_->childView_;
    view.erase(std::find(view.begin(), view.end(), this));
    view.push_back(this);
    world_->SceneTouched();
}

void GameObject::SetAsFirstSibling() {
    if (!parent_) return;
    auto& view = parent_->childView_;
    view.erase(std::find(view.begin(), view.end(), this));
    view.insert(view.begin(), this);
    world_->SceneTouched();
}

// Goes down one level per part: "a/b" takes the first child named a, then looks for b among its
// children, without trying a second a. An empty path gives the object itself, a missing part null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : current->childView_) {
            // Objects destroyed this frame stay findable until the frame ends.
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

glm::quat EulerToQuat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. QuatToEuler relies on this order.
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of qy * qx * qz: extract x from the rotated forward/up vectors.
    glm::mat3 m = glm::mat3_cast(q);
    // glm indexes the column first, so this is row 1 of column 2, which holds -sin(x) for this
    // rotation order.
    float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    // cos(x) from the other two entries of its row: asin loses most of its precision near ±90.
    float cx = std::hypot(m[0][1], m[1][1]);
    // cx is never negative, so x stays within -90 to 90 degrees.
    float x = std::atan2(sx, cx);
    // Near ±90 only y - z (or y + z) is well defined and z alone is noise; taking y from what
    // is left after removing that z keeps the whole rotation exact.
    float z = cx > 1e-6f ? std::atan2(m[0][1], m[1][1]) : 0.0f;
    glm::mat3 yx = m * glm::mat3_cast(glm::angleAxis(-z, glm::vec3(0, 0, 1)));
    // With z removed only qy * qx is left, whose first column is (cos y, 0, -sin y).
    float y = std::atan2(-yx[0][2], yx[0][0]);
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings angles into 0 to 360, so -30 becomes 330. A tiny negative angle can round to
        // exactly 360 here, which the next test turns into 0.
        if (deg[i] < 0) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

glm::vec3 GameObject::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void GameObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

void GameObject::MarkSubtreeMoved() {
    worldDirty_ = true;
    for (GameObject* c : childView_) {
        if (!c->worldDirty_) c->MarkSubtreeMoved();
    }
}

void GameObject::RefreshWorld() const {
    // The same products, in the same order, as composing the chain from the root each time.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    // The largest axis factor, multiplied down the chain, bounds how much any length can grow,
    // whatever the rotations. Local scale (1, -3, 2) under a parent stretch of 2 gives 6.
    float stretch =
        std::max({std::abs(localScale_.x), std::abs(localScale_.y), std::abs(localScale_.z)});
    if (parent_) {
        if (parent_->worldDirty_) parent_->RefreshWorld();
        worldMatrix_ = parent_->worldMatrix_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Multiplied axis by axis without regard to rotation, so it is only approximate under
        // rotated, unevenly scaled parents.
        worldScale_ = parent_->worldScale_ * localScale_;
        worldStretch_ = parent_->worldStretch_ * stretch;
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldStretch_ = stretch;
    }
    worldDirty_ = false;
    inverseDirty_ = true;
    // Counts recomputations, not moves: several moves between two reads raise it once.
    ++worldRevision_;
}

const glm::mat4& GameObject::WorldInverse() const {
    if (worldDirty_) RefreshWorld();
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(worldMatrix_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

glm::vec3 GameObject::position() const {
    // Goes through the parent's matrix, so reading a position does not recompute this object's own
    // cache.
    if (!parent_) return localPosition_;
    return glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void GameObject::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->WorldInverse() * glm::vec4(world, 1.0f)) : world);
}

glm::quat GameObject::rotation() const {
    if (worldDirty_) RefreshWorld();
    return worldRotation_;
}

void GameObject::SetRotation(const glm::quat& world) {
    // World rotation is parent * local, so the parent's inverse must stand on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 GameObject::lossyScale() const {
    if (worldDirty_) RefreshWorld();
    return worldScale_;
}

glm::vec3 GameObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldInverse() * glm::vec4(world, 1.0f));
}

}  // namespace engine
