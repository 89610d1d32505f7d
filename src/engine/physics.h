#pragma once
// Pick volumes and ray casts. A collider is a box or an upright hexagonal prism in its object's
// local space, on the object's layer; casts test only colliders on active objects whose layer is
// in the mask. Layers are named once and referred to by index.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};

class Collider : public Behaviour {
public:
    enum class Shape { Box, Hexagon };
    Shape shape = Shape::Box;
    glm::vec3 center{0.0f};
    // Box: full size. Hexagon: size.x is the circumradius (corners on ±x), size.y the height.
    glm::vec3 size{1.0f};
    bool isTrigger = false;

    void Awake() override;
    void OnDestroy() override;

    // Distance along the ray to the volume, or a negative value when missed.
    float Intersect(const Ray& ray) const;

private:
    friend class Physics;
    bool MayHit(const Ray& ray, double originLength, double limit) const;

    // The sieve's sphere around the volume and what it was made from.
    struct Bound {
        bool valid = false;
        bool always = false;  // a placement the sieve cannot judge: always test exactly
        uint64_t revision = 0;
        Shape shape = Shape::Box;
        glm::vec3 center{0.0f}, size{0.0f};
        glm::vec3 worldCenter{0.0f};
        float stretch = 0;
        double local = 0;
        double centerLength = 0;
    };
    mutable Bound bound_;
    bool registered_ = false;
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0;
};

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    // The index of a named layer, created on first use (0 is "Default", 2 "Ignore Raycast").
    static int NameToLayer(std::string_view name);
    // Layers past the 32 a mask can hold match no mask.
    static int GetMask(std::string_view name) {
        int layer = NameToLayer(name);
        return layer < 32 ? static_cast<int>(1u << layer) : 0;
    }
    static int IgnoreRaycastMask() { return 1 << kIgnoreRaycastLayer; }

    static bool Raycast(World& world, const Ray& ray, float maxDistance, int layerMask,
                        RaycastHit* hit);
};

// An orthographic camera looking along its object's forward (+z) axis. Screen points are pixels
// with the origin at the bottom-left of the world's screen; z of a screen point is the distance
// in front of the camera. The view fits the screen's frame (Screen::Frame): orthographicSize is
// half the frame's height, and the picture goes on past the frame to the screen's edges.
class Camera : public Behaviour {
public:
    float orthographicSize = 5;  // half the visible height in world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};
    int depth = 0;

    void Awake() override;
    void OnDestroy() override;

    // The frame's width / height.
    float aspect() const;
    // The screen's left, right, bottom and top edges in the frame's normalised coordinates
    // (-1 and 1 at the frame's edges): what a projection over the whole screen spans.
    glm::vec4 ScreenExtent() const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 forward() const;

    // The camera tagged "MainCamera" that is active, or null.
    static Camera* Main(World& world);
};

}  // namespace engine
