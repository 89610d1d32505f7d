#pragma once
// Scene objects and their components. A GameObject has a transform, an active flag and
// components; a Behaviour is a component with lifecycle hooks:
//   Awake      once, when its object is first active in the hierarchy;
//   OnEnable   each time it becomes active and enabled;
//   Start      before its first Update;
//   Update     every frame while active and enabled;
//   OnDisable  when it stops being active and enabled;
//   OnDestroy  when its object is destroyed (at the end of the frame of the Destroy call).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class World;
class GameObject;
class Graphic;
class Canvas;
class RectTransform;

class Behaviour {
public:
    virtual ~Behaviour() = default;

    GameObject* gameObject() const { return gameObject_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    // Whether the coming frame's Update may change anything. One that answers false promises
    // that its Update would leave everything as it is in that frame, whatever the clocks say;
    // a real-time loop may then pass the frame without stepping it (World::Still). Answering
    // true when unsure only costs that frame its step.
    virtual bool UpdateWanted() const { return true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer pressed on, held after pressing on, and released after pressing on this object's
    // pick volume (through the main camera).
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    // The UI's hit test asks every component of every element; a virtual call answers what a
    // dynamic_cast would, at a fraction of the cost.
    virtual Graphic* AsGraphic() { return nullptr; }
    // Likewise for the canvases and rectangles the UI walk and layout look for at every element.
    virtual Canvas* AsCanvas() { return nullptr; }
    virtual RectTransform* AsRectTransform() { return nullptr; }

    // Named timed calls owned by this component; cancelled when it is destroyed.
    void Invoke(std::string_view name, float delay, std::function<void()> fn,
                bool unscaled = false);
    void InvokeRepeating(std::string_view name, float delay, float interval,
                         std::function<void()> fn, bool unscaled = false);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    std::ptrdiff_t updateSlot_ = -1;  // index in the world's update list; -1 when it has no Update
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;  // waiting in the world's start list
    bool destroyed_ = false;
};

// Whether T has an Update of its own (or inherits one from a class between it and Behaviour).
// When &T::Update cannot be named (private, overloaded) it is taken as overridden, which only
// costs a visit per frame.
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    } else {
        return true;
    }
}

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name);
    int layer = 0;
    std::string tag;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return childView_; }
    GameObject* child(std::size_t i) const {
        return i < childView_.size() ? childView_[i] : nullptr;
    }
    std::size_t childCount() const { return childView_.size(); }
    // With worldPositionStays the world position, rotation and scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by names separated with '/'.
    GameObject* Find(std::string_view path) const;
    std::string Path() const;

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return pendingDestroy_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void DontDestroyOnLoad();

    // Transform. Rotations use the engine's Euler convention: degrees, applied Z, then X, then Y.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Moved();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        Moved();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Moved();
    }
    void SetLocalScale(float s) { SetLocalScale(glm::vec3(s)); }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const { return WorldMatrix(); }
    glm::mat4 worldToLocalMatrix() const { return WorldInverse(); }
    // The cached matrices themselves, valid until this object or an ancestor moves.
    const glm::mat4& WorldMatrix() const {
        if (worldDirty_) RefreshWorld();
        return worldMatrix_;
    }
    const glm::mat4& WorldInverse() const;
    // No length grows by more than this factor from local to world space (the product of the
    // largest scale factor of each level).
    float worldStretchBound() const {
        if (worldDirty_) RefreshWorld();
        return worldStretch_;
    }
    // Goes up each time the world placement is worked out anew, so an equal count means an
    // unchanged placement (for caches of things derived from it).
    uint64_t worldRevision() const {
        if (worldDirty_) RefreshWorld();
        return worldRevision_;
    }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), OverridesUpdate<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* c : childView_) {
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        for (auto* c : childView_) c->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

private:
    friend class World;
    friend class Behaviour;
    void Attach(std::unique_ptr<Behaviour> component, bool updates);
    void PropagateActive(bool active);
    void CollectSubtree(std::vector<GameObject*>& out);
    // The local placement changed: the cached world placement of this subtree is stale, and
    // the world's scene revision moves on.
    void Moved();
    void MarkSubtreeMoved();
    // Recomputes activeInHierarchy_ here and below, as far as it changes.
    void RefreshActive();
    void RefreshWorld() const;
    std::unique_ptr<GameObject> DetachChild(GameObject* child);

    World* world_;
    std::string name_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<GameObject*> childView_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // World placement, computed when first asked for after a change. A stale object's
    // descendants are all stale too, so marking stops at the first stale one.
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable float worldStretch_ = 1.0f;
    mutable uint64_t worldRevision_ = 0;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // this and every ancestor active; kept on each change
    bool constructing_ = false;
    bool pendingDestroy_ = false;
    bool tearingDown_ = false;  // its OnDisable/OnDestroy hooks are running now
    bool dontDestroyOnLoad_ = false;
};

inline bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

// Euler angles in degrees (x, y, z) to a rotation and back, in the engine's convention.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace engine
