#include "engine/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/world.h"

namespace engine {
namespace {

std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default", "TransparentFX", "Ignore Raycast", "Water",
                                           "UI"};
    return layers;
}

// Slab test against planes n·p in [lo, hi] in local space; updates the entry/exit interval.
bool Slab(const glm::vec3& o, const glm::vec3& d, const glm::vec3& n, float lo, float hi,
          float& tmin, float& tmax) {
    float on = glm::dot(o, n);
    float dn = glm::dot(d, n);
    if (std::abs(dn) < 1e-9f) return on >= lo && on <= hi;
    float t1 = (lo - on) / dn;
    float t2 = (hi - on) / dn;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    return tmin <= tmax;
}

// The three side normals of the flat-topped hexagon (corners on ±x), at 90, 30 and -30 degrees.
const std::array<glm::vec3, 3>& HexagonNormals() {
    static const std::array<glm::vec3, 3> normals = [] {
        std::array<glm::vec3, 3> n{};
        int i = 0;
        for (float deg : {90.0f, 30.0f, -30.0f}) {
            float a = glm::radians(deg);
            n[i++] = glm::vec3(std::cos(a), 0, std::sin(a));
        }
        return n;
    }();
    return normals;
}

}  // namespace

// A quick look at a sphere around the volume before the exact test. False only when the exact
// test would find no hit nearer than `limit`. Degenerate placements (flat or huge scales,
// non-finite values) always go on to the exact test, which decides them as it always has. The
// sphere is kept while the object's placement and the volume stay as they were: a press or a
// drag casts against every volume on the board, and few of them move between casts.
bool Collider::MayHit(const Ray& ray, double originLength, double limit) const {
    const GameObject* go = gameObject();
    const uint64_t revision = go->worldRevision();
    Bound& b = bound_;
    if (!b.valid || b.revision != revision || b.shape != shape || b.center != center ||
        b.size != size) {
        b = Bound{};
        b.valid = true;
        b.revision = revision;
        b.shape = shape;
        b.center = center;
        b.size = size;
        const glm::vec3 ls = go->lossyScale();
        b.stretch = go->worldStretchBound();
        for (int i = 0; i < 3; ++i) {
            float a = std::abs(ls[i]);
            if (!(a >= 1e-6f && a <= 1e6f)) b.always = true;
        }
        if (!(b.stretch <= 1e6f)) b.always = true;
        b.worldCenter = glm::vec3(go->WorldMatrix() * glm::vec4(center, 1.0f));
        if (!std::isfinite(b.worldCenter.x) || !std::isfinite(b.worldCenter.y) ||
            !std::isfinite(b.worldCenter.z))
            b.always = true;
        b.local = shape == Shape::Box
                      ? glm::length(glm::dvec3(size) * 0.5)
                      : std::hypot(static_cast<double>(size.x), static_cast<double>(size.y) * 0.5);
        b.centerLength = glm::length(glm::dvec3(b.worldCenter));
    }
    if (b.always) return true;
    glm::dvec3 o(ray.origin), d(ray.direction);
    glm::dvec3 v = glm::dvec3(b.worldCenter) - o;
    // The exact test works in float through the inverse matrix; allow for its rounding.
    double slack = 1e-5 * (originLength + b.centerLength + b.local * b.stretch) + 1e-6;
    double radius = b.local * b.stretch + slack;
    double along = glm::dot(v, d);
    if (along < -radius) return false;         // wholly behind the origin
    if (along - radius > limit) return false;  // nearest possible entry is past the limit
    glm::dvec3 off = v - along * d;
    return glm::dot(off, off) <= radius * radius;
}

namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

int Physics::NameToLayer(std::string_view name) {
    auto& layers = Layers();
    auto it = std::find(layers.begin(), layers.end(), name);
    if (it != layers.end()) return static_cast<int>(it - layers.begin());
    layers.emplace_back(name);
    return static_cast<int>(layers.size() - 1);
}

void Collider::Awake() {
    world().RegisterCollider(this);
    registered_ = true;
}

void Collider::OnDestroy() {
    if (registered_) world().UnregisterCollider(this);
    registered_ = false;
}

float Collider::Intersect(const Ray& ray) const {
    const glm::mat4& toLocal = gameObject()->WorldInverse();
    glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - center;
    glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    if (shape == Shape::Box) {
        glm::vec3 h = size * 0.5f;
        if (!Slab(o, d, {1, 0, 0}, -h.x, h.x, tmin, tmax)) return -1;
        if (!Slab(o, d, {0, 1, 0}, -h.y, h.y, tmin, tmax)) return -1;
        if (!Slab(o, d, {0, 0, 1}, -h.z, h.z, tmin, tmax)) return -1;
    } else {
        // Flat-topped hexagon in x/z with corners on ±x: three pairs of parallel sides.
        float r = size.x;
        float apothem = r * std::sqrt(3.0f) * 0.5f;
        if (!Slab(o, d, {0, 1, 0}, -size.y * 0.5f, size.y * 0.5f, tmin, tmax)) return -1;
        for (const glm::vec3& n : HexagonNormals()) {
            if (!Slab(o, d, n, -apothem, apothem, tmin, tmax)) return -1;
        }
    }
    if (tmax < 0) return -1;
    // The local ray o + t*d is the world ray mapped through an affine transform, so t is already
    // the world distance (the world direction has unit length).
    return tmin >= 0 ? tmin : 0;
}

bool Physics::Raycast(World& world, const Ray& ray, float maxDistance, int layerMask,
                      RaycastHit* hit) {
    float best = std::numeric_limits<float>::infinity();
    Collider* bestCollider = nullptr;
    // A non-finite ray reaches the exact test for every volume, as it always did.
    bool sieve = std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) &&
                 std::isfinite(ray.origin.z) && std::isfinite(ray.direction.x) &&
                 std::isfinite(ray.direction.y) && std::isfinite(ray.direction.z) &&
                 !std::isnan(maxDistance);
    const double originLength = sieve ? glm::length(glm::dvec3(ray.origin)) : 0.0;
    for (Collider* c : world.colliders()) {
        int layer = c->gameObject()->layer;
        if (layer < 0 || layer > 31 || ((1u << layer) & static_cast<unsigned>(layerMask)) == 0)
            continue;
        if (!c->isActiveAndEnabled()) continue;
        if (sieve && !c->MayHit(ray, originLength, std::min<double>(maxDistance, best))) continue;
        float t = c->Intersect(ray);
        if (t < 0 || t > maxDistance || t >= best) continue;
        best = t;
        bestCollider = c;
    }
    if (!bestCollider) return false;
    if (hit) {
        hit->collider = bestCollider;
        hit->distance = best;
        hit->point = ray.origin + ray.direction * best;
    }
    return true;
}

void Camera::Awake() {
    Cameras().push_back(this);
}

void Camera::OnDestroy() {
    auto& cams = Cameras();
    cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

Camera* Camera::Main(World& world) {
    for (Camera* c : Cameras()) {
        if (&c->world() == &world && c->gameObject()->tag == "MainCamera" &&
            c->isActiveAndEnabled()) {
            return c;
        }
    }
    return nullptr;
}

float Camera::aspect() const {
    const glm::vec4 f = gameObject()->world().screen().Frame();
    return f.w > 0 ? f.z / f.w : 1.0f;
}

glm::vec3 Camera::right() const {
    return gameObject()->rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Camera::up() const {
    return gameObject()->rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Camera::forward() const {
    return gameObject()->rotation() * glm::vec3(0, 0, 1);
}

glm::vec4 Camera::ScreenExtent() const {
    const Screen& s = gameObject()->world().screen();
    const glm::vec4 f = s.Frame();
    auto edge = [](float at, float start, float length) {
        return (at - start) / length * 2.0f - 1.0f;
    };
    return {edge(0.0f, f.x, f.z), edge(static_cast<float>(s.width), f.x, f.z), edge(0.0f, f.y, f.w),
            edge(static_cast<float>(s.height), f.y, f.w)};
}

Ray Camera::ScreenPointToRay(glm::vec2 p) const {
    const glm::vec4 f = gameObject()->world().screen().Frame();
    float nx = f.z > 0 ? (p.x - f.x) / f.z * 2.0f - 1.0f : 0.0f;
    float ny = f.w > 0 ? (p.y - f.y) / f.w * 2.0f - 1.0f : 0.0f;
    glm::vec3 origin = gameObject()->position() + right() * (nx * orthographicSize * aspect()) +
                       up() * (ny * orthographicSize) + forward() * nearClip;
    return {origin, glm::normalize(forward())};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& w) const {
    const glm::vec4 f = gameObject()->world().screen().Frame();
    glm::vec3 rel = w - gameObject()->position();
    float x = glm::dot(rel, right()) / (orthographicSize * aspect());
    float y = glm::dot(rel, up()) / orthographicSize;
    return {f.x + (x + 1.0f) * 0.5f * f.z, f.y + (y + 1.0f) * 0.5f * f.w, glm::dot(rel, forward())};
}

}  // namespace engine
