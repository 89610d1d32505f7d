#pragma once
// The two single-instance bases. Singleton<T>: a scene component of which at most one should
// exist; its Instance is found among the loaded objects or made hidden. SingletonPersistent<T>:
// a single component that survives scene loads; later copies destroy their object.
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace tessel::DesignPatterns {

// The unqualified name of T, as the log lines show it ("UISeasonData").
template <class T>
std::string TypeName() {
    std::string_view s = __PRETTY_FUNCTION__;
    const std::string_view marker = "T = ";
    auto start = s.find(marker);
    if (start == std::string_view::npos) return "T";
    start += marker.size();
    auto end = s.find_first_of(";]", start);
    std::string_view name = s.substr(start, end - start);
    // Strip namespaces, but not inside template arguments.
    const auto angle = name.find('<');
    const auto colon = name.substr(0, angle).rfind("::");
    if (colon != std::string_view::npos) name.remove_prefix(colon + 2);
    return std::string(name);
}

template <class T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance(engine::World& world) {
        if (_instance) return _instance;
        auto found = world.FindObjectsOfType<T>();
        if (!found.empty()) {
            _instance = found.front();
            if (found.size() > 1) {
                engine::Debug::LogError("There is more than one " + TypeName<T>() +
                                        " in the scene.");
            }
        }
        if (!_instance) {
            // Made on demand and kept out of the scene's own objects, so it survives loads.
            engine::GameObject* go = world.CreateObject(TypeName<T>());
            go->DontDestroyOnLoad();
            _instance = go->AddComponent<T>();
        }
        return _instance;
    }
    static bool CheckAcvtive() { return _instance != nullptr; }

    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

protected:
    static inline T* _instance = nullptr;
};

template <class T>
class SingletonPersistent : public engine::Behaviour {
public:
    static T* Instance(engine::World& world) {
        if (_instance) return _instance;
        if (T* found = world.FindObjectOfType<T>()) {
            _instance = found;
            engine::Debug::Log("[Singleton] " + TypeName<T>() +
                               " instance already created: " + found->gameObject()->name());
        } else {
            engine::GameObject* go = world.CreateObject(TypeName<T>());
            _instance = go->AddComponent<T>();
            go->DontDestroyOnLoad();
        }
        return _instance;
    }

    void Awake() override {
        if (_instance && _instance != this) {
            world().Destroy(gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        gameObject()->DontDestroyOnLoad();
    }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

protected:
    static inline T* _instance = nullptr;
};

}  // namespace tessel::DesignPatterns
