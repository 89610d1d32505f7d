#include "engine/pool.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

// Members and pools may go in either order (a spawned object can outlive its pool's scene
// object, or be destroyed while pooled), so each tells the other as it goes.
PoolMember::~PoolMember() {
    if (pool) pool->Forget(this);
}

ObjectPool::~ObjectPool() {
    for (PoolMember* m : members_) m->pool = nullptr;
}

void ObjectPool::Forget(PoolMember* member) {
    members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
    auto it = free_.find(member->templatePath);
    if (it == free_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), member->gameObject()), list.end());
}

GameObject* ObjectPool::Spawn(std::string_view templatePath, GameObject* parent) {
    auto it = free_.find(templatePath);
    while (it != free_.end() && !it->second.empty()) {
        GameObject* o = it->second.back();
        it->second.pop_back();
        if (o->destroyed()) continue;  // going at the end of this frame
        o->SetParent(parent, false);
        o->SetActive(true);
        return o;
    }
    GameObject* o = world().Instantiate(templatePath, parent);
    if (o) {
        auto* member = o->AddComponent<PoolMember>();
        member->pool = this;
        member->templatePath = std::string(templatePath);
        members_.push_back(member);
        ++spawned_;
    }
    return o;
}

void ObjectPool::Despawn(GameObject* object) {
    if (!object) return;
    auto* member = object->GetComponent<PoolMember>();
    if (!member || member->pool != this || destroyed()) {
        world().Destroy(object);
        return;
    }
    auto& list = free_[member->templatePath];
    if (std::find(list.begin(), list.end(), object) != list.end()) return;  // already handed back
    object->SetActive(false);
    object->SetParent(gameObject(), false);
    list.push_back(object);
}

std::size_t ObjectPool::PooledCount(std::string_view templatePath) const {
    auto it = free_.find(templatePath);
    return it == free_.end() ? 0 : it->second.size();
}

void ObjectPool::OnDestroy() {
    free_.clear();
}

}  // namespace engine
