#pragma once
// Procedural meshes of the board and the map, and their GPU copies.
//
// World convention (as the scene tree has it): x right, y up, z forward, left-handed. Triangles
// are wound counter-clockwise around their outward normal in those raw numbers; the camera's
// view matrix mirrors handedness, so on screen front faces come out clockwise (see renderer3d.h).
//
// Tiles and slots are flat-top hexagons (corners on the x axis, flat edges facing +z and -z):
// board cells sit at x = 1.8 * col, z = 2 * row (+1 on odd columns), so rows touch along z with
// an apothem of 1 and columns step 1.5 circumradii (1.73 <= 1.8) apart.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tessel::render {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    // The hexagon's top face maps onto [0, 1]^2 for its face symbol. A tile's other faces get
    // u = -1 (no symbol) and v = height up the tile (0 bottom, 1 top) for contact shading.
    glm::vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
    // Adds a triangle wound counter-clockwise around `facing`.
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const glm::vec3& facing);
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                 const glm::vec3& facing);
};

// Board geometry, in one place.
inline constexpr float kCellApothem = 1.0f;
inline constexpr float kColumnSpacing = 1.8f;
inline constexpr float kRowSpacing = 2.0f;
inline constexpr float kTileHeight = 0.25f;
inline constexpr float kTileRadius = 1.0f;  // circumradius of a tile
inline constexpr float kTileBevel = 0.06f;

// Centre of the board cell (row, col) at y = 0.
glm::vec3 CellCenter(int row, int col);

// A tile: hexagonal prism from y = 0 to `height`, bevelled at its top and bottom edges.
MeshData MakeHexTile(float radius = kTileRadius, float height = kTileHeight,
                     float bevel = kTileBevel);
// A slot: a thin hexagonal plate with a raised rim around its edge, resting on y = 0.
MeshData MakeSlotPlate(float radius = 1.08f, float height = 0.08f, float rimWidth = 0.12f,
                       float rimHeight = 0.06f);
// A flat upward-facing rectangle on y = 0, centred on the origin, uv over the whole of it.
MeshData MakeDragPlane(float width, float depth);
// Unit cube centred on the origin.
MeshData MakeCube();
MeshData MakeBox(const glm::vec3& size);
// Upright cylinder from y = 0 to `height`.
MeshData MakeCylinder(float radius, float height, int segments = 24);
// A gable roof: ridge along x, eaves at z = +-depth/2, from y = 0 up to `height`.
MeshData MakeRoof(float width, float depth, float height);
// A half sphere on a flat base at y = 0.
MeshData MakeDome(float radius, int segments = 24, int rings = 8);
// A cone from a disc at y = 0 to its tip at `height`.
MeshData MakeCone(float radius, float height, int segments = 24);

// The GPU copy of a mesh: one vertex array with its buffers.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(const MeshData& data) { Upload(data); }
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    bool Upload(const MeshData& data);
    void Release();

    bool valid() const { return vao_ != 0; }
    unsigned vao() const { return vao_; }
    int indexCount() const { return indexCount_; }
    int vertexCount() const { return vertexCount_; }
    // The box around the uploaded positions, for what a frame's meshes can cover on screen.
    const glm::vec3& boundsMin() const { return boundsMin_; }
    const glm::vec3& boundsMax() const { return boundsMax_; }

private:
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    int indexCount_ = 0;
    int vertexCount_ = 0;
};

}  // namespace tessel::render
