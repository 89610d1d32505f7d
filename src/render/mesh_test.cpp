// Geometry of the procedural meshes and of the camera, checked without a GL context.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "render/mesh.h"
#include "render/renderer3d.h"

namespace tessel::render {
namespace {

// A label and a deferred builder, so each test makes a fresh mesh and names it in its failure
// trace.
struct NamedMesh {
    std::string name;
    std::function<MeshData()> make;
};

// The shapes that must enclose a volume. The drag plane is left out because its outer edges border
// one triangle only and would count as open. The tile without bevel checks that a bevel of 0
// leaves no zero-area triangles behind.
std::vector<NamedMesh> ClosedMeshes() {
    return {
        {"tile", [] { return MakeHexTile(); }},
        {"tile_no_bevel", [] { return MakeHexTile(1.0f, 0.25f, 0.0f); }},
        {"slot", [] { return MakeSlotPlate(); }},
        {"cube", [] { return MakeCube(); }},
        {"box",
         [] {
             return MakeBox({2.0f, 0.5f, 3.0f});
         }},
        {"cylinder", [] { return MakeCylinder(0.5f, 2.0f, 16); }},
        {"roof", [] { return MakeRoof(3.0f, 2.0f, 1.0f); }},
        {"dome", [] { return MakeDome(0.5f, 12, 4); }},
        {"cone", [] { return MakeCone(0.5f, 1.0f, 12); }},
    };
}

using Key = std::tuple<long, long, long>;
// Rounds a position to a grid of 1e-4, so x = 0.5 becomes 5000. Faces that meet at a corner may
// each hold their own vertex there, with its own normal; comparing positions instead of indices
// joins them again.
Key Quantise(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(MeshGeometry, TrianglesWindCounterClockwiseAroundTheirNormals) {
    auto all = ClosedMeshes();
    all.push_back({"drag_plane", [] { return MakeDragPlane(4.0f, 2.0f); }});
    for (const NamedMesh& m : all) {
        SCOPED_TRACE(m.name);
        const MeshData d = m.make();
        ASSERT_FALSE(d.indices.empty());
        ASSERT_EQ(d.indices.size() % 3, 0u);
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            const Vertex& a = d.vertices[d.indices[i]];
            const Vertex& b = d.vertices[d.indices[i + 1]];
            const Vertex& c = d.vertices[d.indices[i + 2]];
            // Left unnormalised: its length is twice the triangle's area, so the check below
            // rejects slivers before their direction is used.
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(n), 1e-7f) << "degenerate triangle at " << i;
            for (const Vertex* v : {&a, &b, &c}) {
                EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-3f);
                // Only the same half-space is asked for, not equality, since smooth-shaded
                // vertices have normals that differ from the flat normal of their triangle.
                EXPECT_GT(glm::dot(n, v->normal), 0.0f) << "triangle " << i / 3;
            }
        }
    }
}

// Each edge of a closed mesh is used once in each direction: no holes, no flipped faces.
TEST(MeshGeometry, ClosedMeshesAreWatertightWithConsistentWinding) {
    for (const NamedMesh& m : ClosedMeshes()) {
        SCOPED_TRACE(m.name);
        const MeshData d = m.make();
        std::map<std::pair<Key, Key>, int> edges;
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            for (int e = 0; e < 3; ++e) {
                const Key from = Quantise(d.vertices[d.indices[i + e]].position);
                const Key to = Quantise(d.vertices[d.indices[i + (e + 1) % 3]].position);
                // A new edge starts at 0. The key is directed: two triangles sharing an edge with
                // consistent winding walk it in opposite directions and so fill two entries.
                ++edges[{from, to}];
            }
        }
        for (const auto& [edge, count] : edges) {
            // A count of 2 means two triangles run along the edge the same way, from a flipped or
            // a doubled face.
            EXPECT_EQ(count, 1);
            const auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end()) << "open edge";
            EXPECT_EQ(reverse->second, count);
        }
    }
}

TEST(MeshGeometry, TileIsAFlatTopHexagonOfTheGivenSize) {
    const MeshData d = MakeHexTile(1.0f, 0.25f, 0.05f);
    const glm::vec3 lo = d.boundsMin();
    const glm::vec3 hi = d.boundsMax();
    // Corners on the x axis, flat edges at z = +-apothem.
    EXPECT_NEAR(lo.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-5f);
    // The apothem is the circumradius times sqrt(3)/2, about 0.866 here, so the tile is narrower
    // along z than along x.
    EXPECT_NEAR(lo.z, -std::sqrt(3.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(hi.z, std::sqrt(3.0f) / 2.0f, 1e-5f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-6f);
    EXPECT_NEAR(hi.y, 0.25f, 1e-6f);

    int topFaces = 0;
    for (const Vertex& v : d.vertices) {
        // Both conditions are needed: a vertex at full height with a tilted normal belongs to the
        // bevel and must take the other branch.
        if (v.normal.y > 0.999f && v.position.y > 0.2499f) {
            ++topFaces;
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            EXPECT_GE(v.uv.y, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        } else {
            EXPECT_LT(v.uv.x, 0.0f) << "only the top face carries the symbol";
            // For example, a vertex at y = 0.05 must carry v = 0.2.
            EXPECT_NEAR(v.uv.y, v.position.y / 0.25f, 1e-4f);
        }
    }
    // Keeps the test from passing when no vertex was recognised as part of the top face.
    EXPECT_GT(topFaces, 0);
}

TEST(MeshGeometry, TopFaceMapsPictureTopToBoardForward) {
    // v = 0 is the top row of a picture; it must land on the +z side (up the screen).
    const MeshData d = MakeHexTile();
    for (const Vertex& v : d.vertices) {
        if (v.uv.x < 0.0f) continue;
        // With radius 1 the picture spans two units, so a vertex at z = 0.8 has v = 0.1 and one at
        // x = 0.8 has u = 0.9.
        EXPECT_NEAR(v.uv.y, 0.5f - v.position.z / 2.0f, 1e-5f);
        EXPECT_NEAR(v.uv.x, 0.5f + v.position.x / 2.0f, 1e-5f);
    }
}

// Taking absolute values folds the hexagon into one quadrant, where one flat and one slanted edge
// bound it. The 1e-4 margin puts points on the outline outside, so touching tiles do not count as
// overlapping: the corner (0.5, 0.866) of a unit hexagon gives 1.732 < 1.7319, which is false.
bool InsideFlatTopHexagon(glm::vec2 p, glm::vec2 center, float circumradius) {
    const glm::vec2 q = glm::abs(p - center);
    const float apothem = circumradius * std::sqrt(3.0f) / 2.0f;
    return q.y < apothem - 1e-4f &&
           (std::sqrt(3.0f) * q.x + q.y) < std::sqrt(3.0f) * circumradius - 1e-4f;
}

TEST(MeshGeometry, NeighbouringTilesOnTheBoardGridDoNotOverlap) {
    const MeshData tile = MakeHexTile();
    // Which diagonal cells touch depends on the parity of the column. These eight offsets hold the
    // six touching cells for both parities, plus two farther ones.
    const int neighbours[][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                 {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int col : {0, 1}) {
        const glm::vec3 c = CellCenter(2, col);
        for (const auto& n : neighbours) {
            const glm::vec3 o = CellCenter(2 + n[0], col + n[1]);
            for (const Vertex& v : tile.vertices) {
                const glm::vec2 p(c.x + v.position.x, c.z + v.position.z);
                EXPECT_FALSE(InsideFlatTopHexagon(p, {o.x, o.z}, kTileRadius))
                    << "cell (2," << col << ") reaches into (" << 2 + n[0] << "," << col + n[1]
                    << ")";
            }
        }
    }
    EXPECT_FLOAT_EQ(CellCenter(3, 0).z - CellCenter(2, 0).z, kRowSpacing);
    EXPECT_FLOAT_EQ(CellCenter(2, 1).z - CellCenter(2, 0).z, kCellApothem);
    // Column -1 must count as odd too. In C++ -1 % 2 is -1, so a parity test written as % 2 == 1
    // would miss it.
    EXPECT_FLOAT_EQ(CellCenter(2, -1).z - CellCenter(2, 0).z, kCellApothem);
    EXPECT_FLOAT_EQ(CellCenter(2, 1).x, kColumnSpacing);
}

// Looks at (0, 0, 4) from 40 units away, tilted about 50 degrees down. The view is 10 units high
// and 5.625 wide from the centre to its edges.
CameraView BoardCamera() {
    const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.77f, 0.64f));
    return LookCamera(glm::vec3(0.0f, 0.0f, 4.0f) - forward * 40.0f, forward, 10.0f, 0.5625f);
}

glm::vec3 ToNdc(const glm::mat4& vp, const glm::vec3& p) {
    const glm::vec4 c = vp * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

TEST(Camera, LookCameraBuildsALeftHandedOrthonormalBasis) {
    const CameraView c = BoardCamera();
    EXPECT_NEAR(glm::length(c.right), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(c.up), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(c.right, c.up), 0.0f, 1e-5f);
    // In raw numbers right x up gives forward here; in the usual right-handed view space it would
    // give backward.
    const glm::vec3 f = glm::cross(c.right, c.up);
    EXPECT_NEAR(glm::distance(f, c.forward), 0.0f, 1e-5f);
    EXPECT_GT(c.right.x, 0.99f);
    EXPECT_GT(c.up.z, 0.0f);
}

TEST(Camera, BoardDirectionsLandWhereThePlayerExpectsThem) {
    const CameraView c = BoardCamera();
    const glm::mat4 vp = ProjectionMatrix(c) * ViewMatrix(c);
    const glm::vec3 centre = ToNdc(vp, {0.0f, 0.0f, 4.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    EXPECT_GT(ToNdc(vp, {2.0f, 0.0f, 4.0f}).x, centre.x);  // +x to the right
    EXPECT_GT(ToNdc(vp, {0.0f, 0.0f, 6.0f}).y, centre.y);  // +z up the screen
    EXPECT_GT(ToNdc(vp, {0.0f, 1.0f, 4.0f}).y, centre.y);  // higher stacks reach up too
    EXPECT_LT(ToNdc(vp, {0.0f, 1.0f, 4.0f}).z, centre.z);  // and are nearer the eye
    // Orthographic: half the height is `orthographicSize` world units on the up axis.
    EXPECT_NEAR(ToNdc(vp, glm::vec3(0.0f, 0.0f, 4.0f) + c.up * 10.0f).y, 1.0f, 1e-4f);
    EXPECT_NEAR(ToNdc(vp, glm::vec3(0.0f, 0.0f, 4.0f) + c.right * 10.0f * 0.5625f).x, 1.0f, 1e-4f);
}

// Why the renderer culls with glFrontFace(GL_CW): outward-wound faces turned towards the
// camera come out clockwise on screen, faces turned away counter-clockwise.
TEST(Camera, FacesTowardsTheCameraProjectClockwise) {
    const CameraView c = BoardCamera();
    const glm::mat4 vp = ProjectionMatrix(c) * ViewMatrix(c);
    const MeshData tile = MakeHexTile();
    int towards = 0, away = 0;
    for (size_t i = 0; i < tile.indices.size(); i += 3) {
        const Vertex& a = tile.vertices[tile.indices[i]];
        const glm::vec3 pa = ToNdc(vp, a.position);
        const glm::vec3 pb = ToNdc(vp, tile.vertices[tile.indices[i + 1]].position);
        const glm::vec3 pc = ToNdc(vp, tile.vertices[tile.indices[i + 2]].position);
        // Twice the signed area on screen with y up: negative means clockwise.
        const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        // The camera's forward points away from the eye, so a negative product is a face turned
        // towards it. Faces within 0.05 of edge-on are skipped, as their projected area is too
        // close to zero for a reliable sign.
        const float facing = glm::dot(a.normal, c.forward);
        if (facing < -0.05f) {
            EXPECT_LT(area, 0.0f);
            ++towards;
        } else if (facing > 0.05f) {
            EXPECT_GT(area, 0.0f);
            ++away;
        }
    }
    // Both kinds must occur, or the checks above would have proved nothing.
    EXPECT_GT(towards, 0);
    EXPECT_GT(away, 0);
}

}  // namespace
}  // namespace tessel::render
