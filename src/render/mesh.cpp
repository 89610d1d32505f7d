/*
 * Generates triangle meshes in memory and uploads them to GL buffers. The round and six-sided
 * shapes sweep a profile around the y axis with Lathe, while boxes, planes and roofs place their
 * faces directly. Both ways end in AddTriangle and AddQuad, which fix the winding from a given
 * outward direction. Mesh then copies a finished MeshData into buffers it owns until Release, so
 * uploading, releasing and destroying need a current GL context.
 */
#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

namespace tessel::render {

// Without vertices this returns the largest float on each axis and boundsMax the lowest, an
// inside-out box. Upload turns empty data away before asking for either.
glm::vec3 MeshData::boundsMin() const {
    glm::vec3 lo(std::numeric_limits<float>::max());
    for (const Vertex& v : vertices) lo = glm::min(lo, v.position);
    return lo;
}

glm::vec3 MeshData::boundsMax() const {
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const Vertex& v : vertices) hi = glm::max(hi, v.position);
    return hi;
}

// Orders the corners counter-clockwise as seen from the side `facing` points to. For a = (0,0,0),
// b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); facing up gives a negative dot product,
// so b and c are swapped.
void MeshData::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c,
                           const glm::vec3& facing) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    vertices.push_back(a);
    if (glm::dot(n, facing) >= 0.0f) {
        vertices.push_back(b);
        vertices.push_back(c);
    } else {
        vertices.push_back(c);
        vertices.push_back(b);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                       const glm::vec3& facing) {
    // Shared corners keep the quad at four vertices.
    const auto base = static_cast<uint32_t>(vertices.size());
    // Only the first three corners decide the direction, so the four must lie in one plane and
    // follow the outline in order.
    const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    vertices.insert(vertices.end(), {a, b, c, d});
    if (glm::dot(n, facing) >= 0.0f) {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

glm::vec3 CellCenter(int row, int col) {
    // Odd columns sit kCellApothem further along z. The bit test also works for negative columns:
    // -1 counts as odd.
    const float z = kRowSpacing * static_cast<float>(row) + ((col & 1) != 0 ? kCellApothem : 0.0f);
    return {kColumnSpacing * static_cast<float>(col), 0.0f, z};
}

namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec2 kNoUv(-1.0f, -1.0f);

struct ProfilePoint {
    float r;
    float y;
};

struct LatheOptions {
    int sides = 6;
    float startAngle = 0.0f;
    // True gives each corner the normal at its own angle, which rounds the shading around the
    // axis. Along the profile each segment keeps its own normal, so the edge between a wall and a
    // cap stays sharp.
    bool smooth = false;
    // Only faces pointing straight up carry texture coordinates (the tile's face symbol).
    bool uvOnTopOnly = false;
    // The distance from the axis that lands on the picture's edge.
    float uvRadius = 1.0f;
    // Read only with uvOnTopOnly, to scale a side's y to 0..1.
    float height = 0.0f;
};

glm::vec3 Ring(float r, float angle, float y) {
    return {r * std::cos(angle), y, r * std::sin(angle)};
}

// Sweeps a (radius, height) profile around the y axis. The profile runs from the bottom
// centre outwards and up to the top centre, so (dy, -dr) of each segment points outwards.
MeshData Lathe(const std::vector<ProfilePoint>& profile, const LatheOptions& o) {
    MeshData mesh;
    const float step = 2.0f * kPi / static_cast<float>(o.sides);
    // The whole length is needed first, so that v can be the share of the profile travelled so
    // far.
    float profileLength = 0.0f;
    for (size_t i = 1; i < profile.size(); ++i) {
        profileLength +=
            std::hypot(profile[i].r - profile[i - 1].r, profile[i].y - profile[i - 1].y);
    }
    float travelled = 0.0f;
    for (size_t i = 1; i < profile.size(); ++i) {
        const ProfilePoint p0 = profile[i - 1];
        const ProfilePoint p1 = profile[i];
        const float dr = p1.r - p0.r;
        const float dy = p1.y - p0.y;
        const float segLength = std::hypot(dr, dy);
        // Equal neighbouring points, as a bevel of 0 produces, would cause a division by zero
        // below.
        if (segLength <= 0.0f) continue;
        // Along the bottom dr > 0 gives (0, -1), down; an outer wall with dy > 0 gives (1, 0),
        // outwards; along the top dr < 0 gives (0, 1), up.
        const glm::vec2 pn = glm::vec2(dy, -dr) / segLength;
        const bool flatFace = std::abs(pn.x) < 1e-4f;
        const float v0 = travelled / profileLength;
        const float v1 = (travelled + segLength) / profileLength;
        travelled += segLength;

        for (int k = 0; k < o.sides; ++k) {
            const float a0 = o.startAngle + step * static_cast<float>(k);
            const float a1 = a0 + step;
            const float mid = 0.5f * (a0 + a1);
            // The outward direction at the middle of this side. It only settles the sign of the
            // normal computed from the corners.
            const glm::vec3 hint(pn.x * std::cos(mid), pn.y, pn.x * std::sin(mid));
            auto vertex = [&](float r, float angle, float y, float v) {
                Vertex out;
                out.position = Ring(r, angle, y);
                out.normal = o.smooth ? glm::normalize(glm::vec3(pn.x * std::cos(angle), pn.y,
                                                                 pn.x * std::sin(angle)))
                                      : glm::vec3(0.0f);
                // Maps x from -uvRadius..uvRadius to u 0..1 and z to v the other way round, so the
                // picture's top lies towards +z.
                if (flatFace && pn.y > 0.0f) {
                    out.uv = {out.position.x / (2.0f * o.uvRadius) + 0.5f,
                              0.5f - out.position.z / (2.0f * o.uvRadius)};
                } else if (o.uvOnTopOnly) {
                    // x = -1 keeps the symbol off; y tells the shader how high up the side
                    // this is, for the contact shading between stacked tiles.
                    out.uv = {kNoUv.x, o.height > 0.0f ? y / o.height : 0.0f};
                } else if (flatFace) {
                    out.uv = {out.position.x / (2.0f * o.uvRadius) + 0.5f,
                              out.position.z / (2.0f * o.uvRadius) + 0.5f};
                } else {
                    out.uv = {(angle - o.startAngle) / (2.0f * kPi), 1.0f - v};
                }
                return out;
            };
            // The first digit names the end of the segment, the second the angle.
            Vertex q00 = vertex(p0.r, a0, p0.y, v0);
            Vertex q01 = vertex(p0.r, a1, p0.y, v0);
            Vertex q11 = vertex(p1.r, a1, p1.y, v1);
            Vertex q10 = vertex(p1.r, a0, p1.y, v1);
            const bool startsAtAxis = p0.r <= 0.0f;
            const bool endsAtAxis = p1.r <= 0.0f;
            glm::vec3 n;
            // On the axis q00 and q01 are the same point, so their cross product would be zero and
            // could not be normalised. The other diagonal avoids that.
            if (startsAtAxis) {
                n = glm::cross(q11.position - q00.position, q10.position - q00.position);
            } else {
                n = glm::cross(q01.position - q00.position, q11.position - q00.position);
            }
            n = glm::normalize(n);
            if (glm::dot(n, hint) < 0.0f) n = -n;
            if (!o.smooth) {
                for (Vertex* q : {&q00, &q01, &q11, &q10}) q->normal = n;
            }
            // Where an end touches the axis the quad shrinks to a triangle; a quad there would add
            // one without area.
            if (startsAtAxis) {
                mesh.AddTriangle(q00, q11, q10, n);
            } else if (endsAtAxis) {
                mesh.AddTriangle(q00, q01, q11, n);
            } else {
                mesh.AddQuad(q00, q01, q11, q10, n);
            }
        }
    }
    return mesh;
}

// Adds six quads with 24 vertices of their own, so each face keeps a flat normal. For half = (0.5,
// 1, 2), the y axis and sign -1, the centre is (0, -1, 0), du is (0, 0, 2) and dv is (0.5, 0, 0).
void AddBoxFaces(MeshData& mesh, const glm::vec3& half) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = axes[(axis + 2) % 3];
            const glm::vec3 c = n * half;
            const glm::vec3 du = u * half;
            const glm::vec3 dv = v * half;
            mesh.AddQuad({c - du - dv, n, {0, 1}}, {c + du - dv, n, {1, 1}},
                         {c + du + dv, n, {1, 0}}, {c - du + dv, n, {0, 0}}, n);
        }
    }
}

}  // namespace

MeshData MakeHexTile(float radius, float height, float bevel) {
    // At most 45% of the smaller size, so the two bevels never meet: a height of 0.2 with a larger
    // radius allows 0.09 and leaves 0.02 of upright wall.
    bevel = std::clamp(bevel, 0.0f, std::min(radius, height) * 0.45f);
    const std::vector<ProfilePoint> profile = {
        {0.0f, 0.0f},
        {radius - bevel, 0.0f},
        {radius, bevel},
        {radius, height - bevel},
        {radius - bevel, height},
        {0.0f, height},
    };
    LatheOptions o;
    o.uvOnTopOnly = true;
    o.uvRadius = radius;
    o.height = height;
    return Lathe(profile, o);
}

MeshData MakeSlotPlate(float radius, float height, float rimWidth, float rimHeight) {
    const float inner = radius - rimWidth;
    const float top = height + rimHeight;
    // Cutting 40% of the smaller rim size from both edges leaves the rim a flat top. A width of
    // 0.1 and a height of 0.2 give 0.04 on each side and 0.02 between.
    const float round = std::min(rimWidth, rimHeight) * 0.4f;
    // Goes up the outer wall, over the rim and down to the recessed floor. On the way down dy is
    // negative, so the inner wall faces the axis.
    const std::vector<ProfilePoint> profile = {
        {0.0f, 0.0f},         {radius, 0.0f},       {radius, top - round}, {radius - round, top},
        {inner + round, top}, {inner, top - round}, {inner, height},       {0.0f, height},
    };
    LatheOptions o;
    o.uvRadius = radius;
    return Lathe(profile, o);
}

MeshData MakeDragPlane(float width, float depth) {
    MeshData mesh;
    const float hx = width * 0.5f;
    const float hz = depth * 0.5f;
    const glm::vec3 up(0, 1, 0);
    mesh.AddQuad({{-hx, 0, -hz}, up, {0, 1}}, {{hx, 0, -hz}, up, {1, 1}}, {{hx, 0, hz}, up, {1, 0}},
                 {{-hx, 0, hz}, up, {0, 0}}, up);
    return mesh;
}

MeshData MakeCube() {
    return MakeBox(glm::vec3(1.0f));
}

MeshData MakeBox(const glm::vec3& size) {
    MeshData mesh;
    AddBoxFaces(mesh, size * 0.5f);
    return mesh;
}

MeshData MakeCylinder(float radius, float height, int segments) {
    LatheOptions o;
    // Fewer than three sides would enclose no volume.
    o.sides = std::max(3, segments);
    o.smooth = true;
    o.uvRadius = radius;
    return Lathe({{0.0f, 0.0f}, {radius, 0.0f}, {radius, height}, {0.0f, height}}, o);
}

MeshData MakeDome(float radius, int segments, int rings) {
    std::vector<ProfilePoint> profile = {{0.0f, 0.0f}};
    rings = std::max(2, rings);
    // The first point of the arc, at angle 0, also ends the flat base. Two rings give points at 0,
    // 45 and 90 degrees.
    for (int i = 0; i <= rings; ++i) {
        const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The last ring closes on the axis exactly, so the top has no hole.
        profile.push_back({i == rings ? 0.0f : radius * std::cos(a), radius * std::sin(a)});
    }
    LatheOptions o;
    o.sides = std::max(3, segments);
    o.smooth = true;
    o.uvRadius = radius;
    return Lathe(profile, o);
}

MeshData MakeCone(float radius, float height, int segments) {
    LatheOptions o;
    o.sides = std::max(3, segments);
    o.smooth = true;
    o.uvRadius = radius;
    return Lathe({{0.0f, 0.0f}, {radius, 0.0f}, {0.0f, height}}, o);
}

MeshData MakeRoof(float width, float depth, float height) {
    MeshData mesh;
    const float hx = width * 0.5f;
    const float hz = depth * 0.5f;
    const glm::vec3 down(0, -1, 0);
    mesh.AddQuad({{-hx, 0, -hz}, down, {0, 0}}, {{hx, 0, -hz}, down, {1, 0}},
                 {{hx, 0, hz}, down, {1, 1}}, {{-hx, 0, hz}, down, {0, 1}}, down);
    for (float side : {1.0f, -1.0f}) {
        // Perpendicular to the slope, which runs (height, -side * hz) in y and z: hz * height -
        // side * height * side * hz = 0. The ridge lies along x at z = 0.
        const glm::vec3 n = glm::normalize(glm::vec3(0.0f, hz, side * height));
        mesh.AddQuad({{-hx, 0, side * hz}, n, {0, 1}}, {{hx, 0, side * hz}, n, {1, 1}},
                     {{hx, height, 0}, n, {1, 0}}, {{-hx, height, 0}, n, {0, 0}}, n);
        const glm::vec3 gable(side, 0, 0);
        mesh.AddTriangle({{side * hx, 0, -hz}, gable, {0, 1}}, {{side * hx, 0, hz}, gable, {1, 1}},
                         {{side * hx, height, 0}, gable, {0.5f, 0}}, gable);
    }
    return mesh;
}

Mesh::~Mesh() {
    Release();
}

Mesh::Mesh(Mesh&& other) noexcept {
    *this = std::move(other);
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    // Without this test a self-move would release the mesh's own buffers.
    if (this != &other) {
        Release();
        vao_ = other.vao_;
        vbo_ = other.vbo_;
        ebo_ = other.ebo_;
        indexCount_ = other.indexCount_;
        vertexCount_ = other.vertexCount_;
        boundsMin_ = other.boundsMin_;
        boundsMax_ = other.boundsMax_;
        // The source gives up its names, or its destructor would delete the buffers this mesh now
        // uses.
        other.vao_ = other.vbo_ = other.ebo_ = 0;
        other.indexCount_ = other.vertexCount_ = 0;
    }
    return *this;
}

bool Mesh::Upload(const MeshData& data) {
    // The old buffers go first, so after a refused upload the mesh is empty rather than unchanged.
    Release();
    if (data.vertices.empty() || data.indices.empty()) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound already and must be unbound
    // before the index buffer binding changes.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Locations 0, 1 and 2 carry position, normal and texture coordinates; a shader drawing the
    // mesh has to use the same numbers.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    indexCount_ = static_cast<int>(data.indices.size());
    vertexCount_ = static_cast<int>(data.vertices.size());
    // The vertex data is not kept, so the bounds are stored now.
    boundsMin_ = data.boundsMin();
    boundsMax_ = data.boundsMax();
    return true;
}

void Mesh::Release() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    // With the names at zero, a second Release deletes nothing.
    vao_ = vbo_ = ebo_ = 0;
    indexCount_ = vertexCount_ = 0;
}

}  // namespace tessel::render
