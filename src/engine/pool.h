#pragma once
// Object pool: objects made from a template are handed back instead of destroyed and reused by
// the next Spawn of the same template. The pool lives on a scene object; its pooled objects are
// its children and go with its scene.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class ObjectPool;

// Marks an object as made by a pool, with the template it came from.
class PoolMember : public Behaviour {
public:
    ~PoolMember() override;
    ObjectPool* pool = nullptr;  // null once the pool is gone
    std::string templatePath;
};

class ObjectPool : public Behaviour {
public:
    // An inactive pooled object of `templatePath` moved under `parent` and activated, or a new one.
    GameObject* Spawn(std::string_view templatePath, GameObject* parent);
    // Deactivates the object and keeps it for reuse; objects this pool did not make are destroyed.
    void Despawn(GameObject* object);
    std::size_t PooledCount(std::string_view templatePath) const;
    std::size_t SpawnedCount() const { return spawned_; }

    ~ObjectPool() override;
    void OnDestroy() override;

private:
    friend class PoolMember;
    void Forget(PoolMember* member);

    std::map<std::string, std::vector<GameObject*>, std::less<>> free_;
    std::vector<PoolMember*> members_;  // every object this pool made that still exists
    std::size_t spawned_ = 0;
};

}  // namespace engine
