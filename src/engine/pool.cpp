#include "engine/pool.h"

#include "engine/world.h"

namespace engine {

GameObject* ObjectPool::Spawn(std::string_view templatePath, GameObject* parent) {
    auto it = free_.find(templatePath);
    if (it != free_.end() && !it->second.empty()) {
        GameObject* o = it->second.back();
        it->second.pop_back();
        o->SetParent(parent, false);
        o->SetActive(true);
        return o;
    }
    GameObject* o = world().Instantiate(templatePath, parent);
    if (o) {
        auto* member = o->AddComponent<PoolMember>();
        member->pool = this;
        member->templatePath = std::string(templatePath);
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
    object->SetActive(false);
    object->SetParent(gameObject(), false);
    free_[member->templatePath].push_back(object);
}

std::size_t ObjectPool::PooledCount(std::string_view templatePath) const {
    auto it = free_.find(templatePath);
    return it == free_.end() ? 0 : it->second.size();
}

void ObjectPool::OnDestroy() {
    free_.clear();
}

}  // namespace engine
