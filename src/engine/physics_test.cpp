/*
 * Tests ray casts against box and hexagon colliders, then the camera's mapping between screen
 * points and world rays. The ray tests build colliders in a World owned by the fixture, cast
 * through small helpers and compare the collider and distance with values worked out by hand. One
 * parameterised suite instead scatters seeded random volumes and checks Physics::Raycast against a
 * brute-force scan of the world's colliders. The camera tests share one tilted orthographic camera
 * and map world to screen, screen to ray, or there and back. The last test joins both halves by
 * casting through the pixel where an object projects.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/test_support.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::kFrame;

class Raycasts : public ::testing::Test {
protected:
    World world;

    // Size is the full edge length, centred on the position: a unit box at z = 5 has its near face
    // at z = 4.5.
    Collider* Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1),
                  GameObject* parent = nullptr) {
        GameObject* go = world.CreateObject(name, parent);
        go->SetLocalPosition(pos);
        auto* c = go->AddComponent<Collider>();
        c->size = size;
        return c;
    }
    // For a hexagon size.x is the circumradius and size.y the full height, half above and half
    // below the centre. The unit size Box sets first is overwritten.
    Collider* Hexagon(const std::string& name, glm::vec3 pos, float radius, float height) {
        Collider* c = Box(name, pos);
        c->shape = Collider::Shape::Hexagon;
        c->size = {radius, height, 0};
        return c;
    }
    // Returns the collider hit, or null on a miss. On a miss `out` is left untouched, so a caller
    // must check the result before reading it. The default mask ~0 has all layer bits set.
    Collider* Cast(const Ray& ray, float max = 1000, int mask = ~0, RaycastHit* out = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast(world, ray, max, mask, &hit)) return nullptr;
        if (out) *out = hit;
        return hit.collider;
    }
};

const Ray kForward{{0, 0, 0}, {0, 0, 1}};
// Starts at y = 10, so the hit distance is 10 minus the height of the surface: a top at 0.2 gives
// 9.8.
const Ray kDown(float x, float z) {
    return {{x, 10, z}, {0, -1, 0}};
}

// The far box is created first, so returning the first registered hit would fail here. The box at
// x = 3 spans 2.5 to 3.5 and is nearer in z, but the ray at x = 0 passes it.
TEST_F(Raycasts, HitsTheNearestColliderAlongTheRay) {
    Box("far", {0, 0, 15});
    Collider* near = Box("near", {0, 0, 5});
    Box("mid", {0, 0, 10});
    Box("aside", {3, 0, 2});
    RaycastHit hit;
    EXPECT_EQ(Cast(kForward, 1000, ~0, &hit), near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_EQ(Cast({{0, 0, 0}, {0, 0, -1}}), nullptr);  // everything is behind
}

// The limit applies to the entry point at 4.5, not to the box's centre: 4.6 is enough although the
// centre lies at 5.
TEST_F(Raycasts, RespectsMaxDistance) {
    Box("box", {0, 0, 5});
    EXPECT_EQ(Cast(kForward, 4.0f), nullptr);
    EXPECT_NE(Cast(kForward, 4.6f), nullptr);
}

// The box spans -2 to 2 around the ray's origin. The distance is neither the entry face behind the
// origin (-2) nor the exit face ahead (2), but 0.
TEST_F(Raycasts, RayStartingInsideHitsAtDistanceZero) {
    Collider* box = Box("box", {0, 0, 0}, glm::vec3(4));
    RaycastHit hit;
    EXPECT_EQ(Cast(kForward, 10, ~0, &hit), box);
    EXPECT_FLOAT_EQ(hit.distance, 0);
}

// One way to take a collider out of a cast: `exclude` is applied to the near box once both boxes
// exist, and `mask` is what the cast then uses.
struct SkipCase {
    const char* what;
    std::function<void(Collider*)> exclude;
    int mask;
};

class RaycastSkips : public Raycasts, public ::testing::WithParamInterface<SkipCase> {};

// Expecting the far box rather than null shows that an excluded collider is passed through and
// does not block the ray.
TEST_P(RaycastSkips, ExcludedNearColliderLetsTheFarOneBeHit) {
    const SkipCase& c = GetParam();
    Collider* near = Box("near", {0, 0, 5});
    Collider* far = Box("far", {0, 0, 10});
    c.exclude(near);
    EXPECT_EQ(Cast(kForward, 1000, c.mask), far) << c.what;
}

// The cases that exclude by state cast with all layer bits set, so only the state can cause the
// skip. The two layer cases leave the near object active and enabled and rely on the mask alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastSkips,
    ::testing::Values(
        SkipCase{"inactive object", [](Collider* c) { c->gameObject()->SetActive(false); }, ~0},
        SkipCase{"inactive parent",
                 [](Collider* c) {
                     // Only the new parent is switched off. The box keeps its own active flag, so
                     // the cast has to take the chain of parents into account.
                     GameObject* p = c->world().CreateObject("parent");
                     c->gameObject()->SetParent(p);
                     p->SetActive(false);
                 },
                 ~0},
        SkipCase{"disabled collider", [](Collider* c) { c->SetEnabled(false); }, ~0},
        SkipCase{"layer outside the mask",
                 [](Collider* c) { c->gameObject()->layer = Physics::NameToLayer("Board"); },
                 1 << 0},
        SkipCase{"ignore raycast layer",
                 [](Collider* c) { c->gameObject()->layer = Physics::kIgnoreRaycastLayer; },
                 ~Physics::IgnoreRaycastMask()},
        SkipCase{"destroyed object",
                 [](Collider* c) {
                     // Destroy marks the object and the following step completes its removal, so
                     // this cast runs after the object has gone.
                     c->world().Destroy(c->gameObject());
                     c->world().Step(kFrame);
                 },
                 ~0}));

// A layer name maps to an index and a mask holds the bit at that index. The same box is then hit
// through its own layer's mask and missed through another's.
TEST_F(Raycasts, NamedLayersAndMasks) {
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    EXPECT_EQ(Physics::NameToLayer("Ignore Raycast"), Physics::kIgnoreRaycastLayer);
    // The index of "Slot" is not assumed; what matters is that asking again gives the same one.
    int slot = Physics::NameToLayer("Slot");
    EXPECT_EQ(Physics::NameToLayer("Slot"), slot);
    EXPECT_EQ(Physics::GetMask("Slot"), 1 << slot);
    Collider* c = Box("slot", {0, 0, 5});
    c->gameObject()->layer = slot;
    EXPECT_EQ(Cast(kForward, 1000, Physics::GetMask("Slot")), c);
    EXPECT_EQ(Cast(kForward, 1000, Physics::GetMask("Default")), nullptr);
}

// Neither 40 nor -1 has a bit in a 32-bit mask, and shifting by such an amount is undefined in
// C++, so the layer has to be range-checked before it becomes a bit. Even ~0 must not select these
// layers.
TEST_F(Raycasts, LayerBeyondTheMaskWidthIsNeverHit) {
    Collider* c = Box("odd", {0, 0, 5});
    c->gameObject()->layer = 40;
    EXPECT_EQ(Cast(kForward), nullptr);
    c->gameObject()->layer = -1;
    EXPECT_EQ(Cast(kForward), nullptr);
}

// The point is relative to the centre of each shape, so one case gives the expected answer for
// both.
struct ShapeCase {
    float x, z;
    bool hexHit, boxHit;
};

class Shapes : public Raycasts, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, TopDownRayAgainstHexagonAndBox) {
    const ShapeCase c = GetParam();
    // Same footprint bounds: hexagon of circumradius 1 (corners on ±x) and a 2 x 2 box.
    Collider* hex = Hexagon("hex", {0, 0, 0}, 1.0f, 0.4f);
    Collider* box = Box("box", {10, 0, 0}, {2, 0.4f, 2});
    RaycastHit hit;
    EXPECT_EQ(Cast(kDown(c.x, c.z), 1000, ~0, &hit) == hex, c.hexHit) << c.x << "," << c.z;
    if (c.hexHit) {
        EXPECT_NEAR(hit.distance, 9.8f, 1e-4f);
    }
    EXPECT_EQ(Cast(kDown(c.x + 10, c.z)) == box, c.boxHit) << c.x << "," << c.z;
}

// The points sit close to the edges. The hexagon's flat side lies at z = sqrt(3)/2, about 0.866,
// so 0.85 hits and 0.9 misses. Its slanted side follows z = sqrt(3) * (1 - x): at x = 0.95 that is
// about 0.087, so z = 0.5 misses while the box, reaching 1 both ways, is still hit.
INSTANTIATE_TEST_SUITE_P(
    Points, Shapes,
    ::testing::Values(ShapeCase{0, 0, true, true}, ShapeCase{0.95f, 0, true, true},
                      ShapeCase{0, 0.85f, true, true}, ShapeCase{0, 0.9f, false, true},
                      ShapeCase{0.95f, 0.5f, false, true}, ShapeCase{0.45f, 0.8f, true, true},
                      ShapeCase{-0.6f, -0.6f, true, true}, ShapeCase{1.05f, 0, false, false},
                      ShapeCase{0.9f, 0.9f, false, true}));

TEST_F(Raycasts, HexagonSidesFromTheSide) {
    Hexagon("hex", {0, 0, 0}, 1.0f, 0.4f);
    RaycastHit hit;
    // ASSERT rather than EXPECT, because a miss would leave `hit` unfilled and the distance check
    // below meaningless.
    ASSERT_NE(Cast({{10, 0, 0}, {-1, 0, 0}}, 1000, ~0, &hit), nullptr);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);  // a corner
    ASSERT_NE(Cast({{0, 0, 10}, {0, 0, -1}}, 1000, ~0, &hit), nullptr);
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(3.0f) / 2, 1e-4f);  // a flat side
    EXPECT_EQ(Cast({{10, 0.3f, 0}, {-1, 0, 0}}), nullptr);          // above its height
}

// The object stays at the origin while its volume spans z 2.5 to 3.5. If the offset were ignored,
// the ray would start inside the box and report 0.
TEST_F(Raycasts, ColliderCentreOffsetsTheVolume) {
    Collider* c = Box("box", {0, 0, 0});
    c->center = {0, 0, 3};
    RaycastHit hit;
    ASSERT_EQ(Cast(kForward, 1000, ~0, &hit), c);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

// The parent's scale of 2 puts the top face at y = 1, so the distance from y = 10 must be 9 in
// world units, not a value in the collider's own scaled space.
TEST_F(Raycasts, ScaledTranslatedRotatedParentsMoveTheVolumeAndKeepWorldDistances) {
    GameObject* parent = world.CreateObject("board");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale(2);
    parent->SetLocalEulerAngles({0, 45, 0});
    Collider* c =
        Box("cell", {0, 0, 0}, glm::vec3(1), parent);  // a 2 x 2 x 2 box turned 45 degrees
    RaycastHit hit;
    ASSERT_EQ(Cast(kDown(10, 0), 1000, ~0, &hit), c);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_EQ(Cast(kDown(11.3f, 0)), c);  // along the diagonal, within sqrt(2)
    // After the turn the side faces look along the diagonals, 1 unit from the centre. An offset of
    // (0.7, 0.7) is 0.99 long and inside; (0.9, 0.9) is 1.27 long and outside.
    EXPECT_EQ(Cast(kDown(10.7f, 0.7f)), c);
    EXPECT_EQ(Cast(kDown(10.9f, 0.9f)), nullptr);  // past a face
    EXPECT_EQ(Cast(kDown(11.5f, 0)), nullptr);
}

// A cast remembers each volume's bounding sphere; whatever moves or reshapes the volume between
// casts must be seen by the next one.
TEST_F(Raycasts, ChangesBetweenCastsMoveTheVolume) {
    // Each change receives both ancestors and the collider, so it can act on any level of the
    // hierarchy.
    struct Case {
        const char* what;
        std::function<void(GameObject* root, GameObject* holder, Collider* c)> change;
    };
    const std::vector<Case> cases{
        {"object moved",
         [](GameObject*, GameObject*, Collider* c) {
             c->gameObject()->SetLocalPosition({6, 0, 0});
         }},
        {"parent moved",
         [](GameObject*, GameObject* holder, Collider*) {
             holder->SetLocalPosition({6, 0, 0});
         }},
        {"grandparent moved",
         [](GameObject* root, GameObject*, Collider*) {
             root->SetLocalPosition({6, 0, 0});
         }},
        {"parent scaled", [](GameObject*, GameObject* holder,
                             Collider*) { holder->SetLocalScale(glm::vec3(0.1f)); }},
        {"centre moved",
         [](GameObject*, GameObject*, Collider* c) {
             c->center = {6, 0, 0};
         }},
        {"size shrunk", [](GameObject*, GameObject*, Collider* c) { c->size = glm::vec3(0.1f); }},
        {"shape changed",
         [](GameObject*, GameObject*, Collider* c) {
             // The size has to change with the shape: a radius of 2 would still cover the ray at x
             // = 0.8, while 0.2 does not.
             c->shape = Collider::Shape::Hexagon;
             c->size = {0.2f, 1, 0};
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world for each case keeps one change from reaching the next, so the fixture's own
        // world is not used here.
        World fresh;
        GameObject* root = fresh.CreateObject("root");
        GameObject* holder = fresh.CreateObject("holder", root);
        GameObject* go = fresh.CreateObject("box", holder);
        auto* c = go->AddComponent<Collider>();
        c->size = glm::vec3(2);
        // Off the middle of the box: inside before the change, outside after it.
        const Ray ray{{0.8f, 10, 0}, {0, -1, 0}};
        RaycastHit hit;
        // This first cast is essential: it gives the cast a chance to remember the volume as it
        // was, without which a stale bounding sphere could not show up below.
        ASSERT_TRUE(Physics::Raycast(fresh, ray, 1000, ~0, &hit));
        k.change(root, holder, c);
        EXPECT_FALSE(Physics::Raycast(fresh, ray, 1000, ~0, &hit));
        // And found where it went.
        const Ray there{{6.0f, 10, 0}, {0, -1, 0}};
        // These three changes shrink the volume around the origin, so nothing is to be found at x
        // = 6. The others carry it there.
        const bool gone = std::string(k.what) == "size shrunk" ||
                          std::string(k.what) == "shape changed" ||
                          std::string(k.what) == "parent scaled";
        if (!gone) {
            EXPECT_TRUE(Physics::Raycast(fresh, there, 1000, ~0, &hit));
        }
    }
}

// Ordering by centre would choose the tiny box, at 9 against 10. By entry face the big one is
// nearer, at 8 against 8.75.
TEST_F(Raycasts, NearestIsMeasuredInWorldUnitsAcrossDifferentScales) {
    Collider* big = Box("big", {0, 0, 10}, glm::vec3(1));
    big->gameObject()->SetLocalScale(4);  // faces at z = 8 and 12
    GameObject* small = world.CreateObject("small");
    small->SetLocalScale(0.5f);
    Box("tiny", {0, 0, 18}, glm::vec3(1), small);  // world z 8.75 .. 9.25
    RaycastHit hit;
    EXPECT_EQ(Cast(kForward, 1000, ~0, &hit), big);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    // A limit of 8.5 falls between the two entry distances, so the big box alone is in range.
    EXPECT_EQ(Cast(kForward, 8.5f), big);
}

// Whatever shortcut a cast takes, it must name the collider that the exact test of every
// volume names: the nearest within range, the earliest registered on a tie.
Collider* Nearest(World& world, const Ray& ray, float max, int mask, float* distance) {
    Collider* best = nullptr;
    float bestT = 0;
    for (Collider* c : world.colliders()) {
        // The layer must be 0 to 31 for the shift below to be defined; the scattered volumes use 0
        // to 2.
        int layer = c->gameObject()->layer;
        if (!c->isActiveAndEnabled() || ((1u << layer) & static_cast<unsigned>(mask)) == 0)
            continue;
        float t = c->Intersect(ray);
        // A negative t counts as a miss. An equal t is skipped too, so on a tie the collider that
        // comes first in the world's list stays.
        if (t < 0 || t > max || (best && t >= bestT)) continue;
        best = c;
        bestT = t;
    }
    *distance = bestT;
    return best;
}

struct Scatter {
    const char* what;
    float minScale;  // 0 lets some volumes be flattened to nothing along an axis
    bool mirrored;
};

class RaycastAgreement : public Raycasts, public ::testing::WithParamInterface<Scatter> {};

// The fixed seed repeats the same draws from run to run, so the ray number in a failure message
// can be found again.
TEST_P(RaycastAgreement, CastNamesTheNearestExactHitAmongScatteredVolumes) {
    const Scatter& p = GetParam();
    Random rng(11);
    auto vec = [&](float lo, float hi) {
        return glm::vec3(rng.Range(lo, hi), rng.Range(lo, hi), rng.Range(lo, hi));
    };
    std::vector<GameObject*> groups;
    for (int g = 0; g < 4; ++g) {
        GameObject* group = world.CreateObject("group");
        group->SetLocalPosition(vec(-4, 4));
        group->SetLocalEulerAngles(vec(0, 360));
        glm::vec3 s = vec(0.5f, 2.0f);
        // Groups 1 and 3 get a negative y scale, which flips the handedness of all volumes beneath
        // them.
        if (p.mirrored && g % 2 == 1) s.y = -s.y;
        group->SetLocalScale(s);
        groups.push_back(group);
    }
    std::vector<Collider*> colliders;
    for (int i = 0; i < 60; ++i) {
        // The integer Range leaves out its upper bound, so this index is 0 to 3.
        GameObject* parent = groups[rng.Range(0, 4)];
        Collider* c = i % 2
                          ? Hexagon("hex", vec(-3, 3), rng.Range(0.2f, 1.0f), rng.Range(0.1f, 0.5f))
                          : Box("box", vec(-3, 3), vec(0.2f, 1.5f));
        c->gameObject()->SetParent(parent, false);
        c->gameObject()->SetLocalEulerAngles(vec(0, 360));
        glm::vec3 s = vec(0.5f, 1.5f);
        // The indices picked are 0, 15, 30 and 45. All are multiples of 3, so x is the axis
        // flattened, on two boxes and two hexagons.
        if (p.minScale == 0 && i % 15 == 0) s[i % 3] = 0;
        c->gameObject()->SetLocalScale(s);
        c->center = vec(-0.3f, 0.3f);
        c->gameObject()->layer = i % 3;
        // Volumes 0, 17, 34 and 51 are switched off but stay in the list, so rays are still aimed
        // at them and have to pass through.
        if (i % 17 == 0) c->gameObject()->SetActive(false);
        colliders.push_back(c);
    }
    int hits = 0;
    for (int k = 0; k < 2000; ++k) {
        Ray ray;
        ray.origin = vec(-12, 12);
        // Mostly aimed at a volume (so that there is something to hit and things to shadow).
        glm::vec3 aim =
            k % 4 ? colliders[rng.Range(0, 60)]->gameObject()->position() + vec(-0.6f, 0.6f)
                  : vec(-8, 8);
        // Normalising a vector of almost no length would give a useless direction, so such a ray
        // is dropped.
        if (glm::length(aim - ray.origin) < 1e-3f) continue;
        ray.direction = glm::normalize(aim - ray.origin);
        // Every fifth ray gets a short reach, so that the nearest volume is sometimes out of
        // range.
        float max = k % 5 ? 1000.0f : rng.Range(1.0f, 20.0f);
        // The mask 1 | 4 has bits 0 and 2, so every third ray ignores the volumes on layer 1.
        int mask = k % 3 ? ~0 : 1 | 4;
        float expectedT = 0;
        Collider* expected = Nearest(world, ray, max, mask, &expectedT);
        RaycastHit hit;
        bool got = Physics::Raycast(world, ray, max, mask, &hit);
        ASSERT_EQ(got, expected != nullptr) << "ray " << k;
        if (!got) continue;
        ++hits;
        ASSERT_EQ(hit.collider, expected) << "ray " << k;
        // Exact equality is intended: the cast must report the very float that Intersect returns,
        // not one close to it.
        ASSERT_EQ(hit.distance, expectedT) << "ray " << k;
        // Moving things between casts must move their volumes too.
        if (k % 50 == 0) groups[rng.Range(0, 4)]->SetLocalPosition(vec(-4, 4));
    }
    // Agreeing on misses proves little, so the test also demands that a good share of the rays hit
    // something.
    EXPECT_GT(hits, 500);
}

// The label becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Scatters, RaycastAgreement,
                         ::testing::Values(Scatter{"Plain", 0.5f, false},
                                           Scatter{"Mirrored", 0.5f, true},
                                           Scatter{"Flattened", 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Camera.

class Cameras : public ::testing::Test {
protected:
    // Members initialise in declaration order: the object needs the world and the camera needs the
    // object, so these three must stay in this order.
    World world;
    GameObject* go = world.CreateObject("Main Camera");
    Camera* cam = go->AddComponent<Camera>();
    void SetUp() override {
        go->tag = "MainCamera";
        go->SetLocalPosition({0, 12, -6});
        go->SetLocalEulerAngles({60, 0, 0});  // looking down at the board
        // This is half the view's height: 16 world units over 960 pixels, or 60 pixels per unit.
        cam->orthographicSize = 8;
    }
};

// One condition is broken at a time and the tag and active flag are restored before the next, so
// each null has a single cause. The last check shows that the lookup stays within the given world.
TEST_F(Cameras, MainNeedsTheTagAndAnActiveCamera) {
    EXPECT_EQ(Camera::Main(world), cam);
    go->tag = "Untagged";
    EXPECT_EQ(Camera::Main(world), nullptr);
    go->tag = "MainCamera";
    go->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    go->SetActive(true);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    World other;
    EXPECT_EQ(Camera::Main(other), nullptr);
}

TEST_F(Cameras, ScreenCentreMapsToTheCameraAxis) {
    const Screen& s = world.screen();
    Ray ray = cam->ScreenPointToRay({s.width / 2.0f, s.height / 2.0f});
    glm::vec3 fromCam = ray.origin - go->position();
    glm::vec3 forward = cam->forward();
    // A zero cross product puts the ray's origin on the camera's axis without fixing how far along
    // it lies.
    EXPECT_NEAR(glm::length(glm::cross(fromCam, forward)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(ray.direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    glm::vec3 onAxis = go->position() + forward * 7.0f;
    glm::vec3 screen = cam->WorldToScreenPoint(onAxis);
    EXPECT_NEAR(screen.x, s.width / 2.0f, 1e-3f);
    EXPECT_NEAR(screen.y, s.height / 2.0f, 1e-3f);
    // The z of a screen point is the distance from the camera along its forward direction.
    EXPECT_NEAR(screen.z, 7.0f, 1e-4f);
}

// Half the view's width is the orthographic size times the aspect: 8 * 0.5625 = 4.5 units. The top
// edge maps to the full height, so screen y grows upwards.
TEST_F(Cameras, EdgesOfTheScreenAreOrthographicSizeAway) {
    glm::vec3 top = cam->WorldToScreenPoint(go->position() + cam->up() * cam->orthographicSize);
    EXPECT_NEAR(top.y, static_cast<float>(world.screen().height), 1e-2f);
    glm::vec3 right = cam->WorldToScreenPoint(go->position() +
                                              cam->right() * cam->orthographicSize * cam->aspect());
    EXPECT_NEAR(right.x, static_cast<float>(world.screen().width), 1e-2f);
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
}

TEST_F(Cameras, OnAWideScreenTheViewFitsTheFrameAndGoesOnBesideIt) {
    // Taken before the screen is resized. Three units up is 480 + 3 * 60 = 660 of 960 pixels;
    // afterwards it is 360 + 3 * 45 = 495 of 720, the same share of 0.6875.
    const glm::vec3 near = cam->WorldToScreenPoint(go->position() + cam->up() * 3.0f);
    world.screen().width = 1280;
    world.screen().height = 720;
    // The frame is 720 * 9 / 16 = 405 pixels wide. The 875 left over split into 437 on the left
    // and 438 on the right, so its centre is at 639.5 rather than 640.
    world.screen().maxFrameAspect = 9.0f / 16.0f;  // frame 437..842 wide, full height
    EXPECT_FLOAT_EQ(cam->aspect(), 405.0f / 720.0f);
    const glm::vec3 centre = cam->WorldToScreenPoint(go->position() + cam->forward() * 4.0f);
    EXPECT_NEAR(centre.x, 437.0f + 405.0f / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    // The same world point sits at the same share of the frame's height as before.
    const glm::vec3 wide = cam->WorldToScreenPoint(go->position() + cam->up() * 3.0f);
    EXPECT_NEAR(wide.y / 720.0f, near.y / 960.0f, 1e-4f);
    const glm::vec3 edge = cam->WorldToScreenPoint(
        go->position() + cam->right() * cam->orthographicSize * cam->aspect());
    EXPECT_NEAR(edge.x, 842.0f, 1e-2f);
    // Points beside the frame map to the world beside the view, and back.
    for (glm::vec2 p : {glm::vec2(10, 100), glm::vec2(1270, 700), glm::vec2(640, 360)}) {
        const Ray ray = cam->ScreenPointToRay(p);
        const glm::vec3 back = cam->WorldToScreenPoint(ray.origin + ray.direction * 5.0f);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    // What a projection over the whole window must span, in the frame's units.
    const glm::vec4 extent = cam->ScreenExtent();
    // The frame spans -1 to 1, so 405 pixels make 2 units. The left margin reaches 874 / 405
    // beyond -1, about -3.158, and the right one 876 / 405 beyond 1, about 3.163. The frame fills
    // the height, so z and w stay at -1 and 1.
    EXPECT_NEAR(extent.x, -1.0f - 2.0f * 437.0f / 405.0f, 1e-4f);
    EXPECT_NEAR(extent.y, 1.0f + 2.0f * (1280.0f - 842.0f) / 405.0f, 1e-4f);
    EXPECT_FLOAT_EQ(extent.z, -1.0f);
    EXPECT_FLOAT_EQ(extent.w, 1.0f);
}

// A screen point in pixels and how far to walk along its ray before mapping back.
struct ScreenCase {
    glm::vec2 point;
    float along;
};

class ScreenRoundTrip : public Cameras, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenRoundTrip, ScreenToRayAndBackIsTheSamePoint) {
    const ScreenCase c = GetParam();
    Ray ray = cam->ScreenPointToRay(c.point);
    glm::vec3 world3 = ray.origin + ray.direction * c.along;
    glm::vec3 back = cam->WorldToScreenPoint(world3);
    EXPECT_NEAR(back.x, c.point.x, 1e-2f);
    EXPECT_NEAR(back.y, c.point.y, 1e-2f);
    // The ray starts on the near plane, so the depth that comes back is the near distance plus the
    // distance walked.
    EXPECT_NEAR(back.z, cam->nearClip + c.along, 1e-3f);
}

// Covers two opposite corners of the 540 x 960 screen, its centre and points between. A walk of 0
// checks the ray's origin itself.
INSTANTIATE_TEST_SUITE_P(Points, ScreenRoundTrip,
                         ::testing::Values(ScreenCase{{0, 0}, 1}, ScreenCase{{540, 960}, 5},
                                           ScreenCase{{100, 700}, 12}, ScreenCase{{270, 480}, 0},
                                           ScreenCase{{539, 1}, 30}));

TEST_F(Cameras, RayFromAScreenPointHitsTheObjectDrawnThere) {
    GameObject* cell = world.CreateObject("cell");
    cell->SetLocalPosition({2, 0, 3});
    // The collider is small, so a mapping that was clearly off would send the ray past it.
    cell->AddComponent<Collider>()->size = {0.5f, 0.2f, 0.5f};
    glm::vec3 screen = cam->WorldToScreenPoint(cell->position());
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(world, cam->ScreenPointToRay({screen.x, screen.y}), 1000, ~0, &hit));
    EXPECT_EQ(hit.collider->gameObject(), cell);
}

}  // namespace
}  // namespace engine
