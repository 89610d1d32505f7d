/*
 * Collects a frame's meshes and sprites and draws them with instancing in as few calls as their
 * order allows. Begin stores camera and light and empties the lists; Draw and DrawSprite just
 * queue; End merges stacked tiles, sorts, uploads the instances into one buffer and issues the
 * draws. Opaque work is grouped by key and runs near to far, while blended work follows from far
 * to near. Meshes and textures are remembered by address or GL name, so they must stay alive until
 * End, and GL calls need a current context.
 */
#include "render/renderer3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/log.h"
#include "render/shader_sources.h"

namespace tessel::render {

// With a camera at (0, 0, -10) looking along +z, the world origin lands at eye z = -10, in front
// of the eye. The basis from LookCamera is left-handed, so the matrix mirrors and turns the
// winding of triangles around.
glm::mat4 ViewMatrix(const CameraView& c) {
    // Rows are right, up and -forward: GL's eye looks down its -z.
    glm::mat4 m(1.0f);
    const glm::vec3 r = c.right;
    const glm::vec3 u = c.up;
    const glm::vec3 b = -c.forward;
    m[0][0] = r.x;
    m[1][0] = r.y;
    m[2][0] = r.z;
    m[0][1] = u.x;
    m[1][1] = u.y;
    m[2][1] = u.z;
    m[0][2] = b.x;
    m[1][2] = b.y;
    m[2][2] = b.z;
    m[3][0] = -glm::dot(r, c.position);
    m[3][1] = -glm::dot(u, c.position);
    m[3][2] = -glm::dot(b, c.position);
    return m;
}

glm::mat4 ProjectionMatrix(const CameraView& c) {
    const float h = c.orthographicSize;
    const float w = h * c.aspect;
    return glm::ortho(w * c.extent.x, w * c.extent.y, h * c.extent.z, h * c.extent.w, c.nearClip,
                      c.farClip);
}

// Returns pixels from the bottom left with y up. In a 1080 x 1920 viewport, ndc (0.5, -1) becomes
// (810, 0). Points outside the view are not clamped.
glm::vec2 WorldToCanvas(const glm::mat4& viewProj, glm::ivec2 viewport, const glm::vec3& world) {
    const glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * glm::vec2(viewport);
}

// The viewport height shows twice orthographicSize: 1920 pixels at size 10 give 96 pixels per
// world unit.
float CanvasPixelsPerUnit(const CameraView& camera, glm::ivec2 viewport) {
    return static_cast<float>(viewport.y) / (2.0f * camera.orthographicSize);
}

// forward must be neither zero nor vertical, or the cross product with the world's up has no
// length to normalise. up needs no normalising, as it is the product of two perpendicular unit
// vectors.
CameraView LookCamera(const glm::vec3& position, const glm::vec3& forward, float size,
                      float aspect) {
    CameraView c;
    c.position = position;
    c.forward = glm::normalize(forward);
    // Left-handed: right = up x forward, up = forward x right.
    c.right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), c.forward));
    c.up = glm::cross(c.forward, c.right);
    c.orthographicSize = size;
    c.aspect = aspect;
    return c;
}

void ClearFrame(const glm::ivec2& drawableSize, const glm::vec4& color) {
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    // glClear obeys both the scissor box and the depth mask, so leftovers from an earlier pass
    // would keep old colour or depth in parts of the frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Collisions cost time but not correctness, since the map still compares whole keys. Multiplying
// by 64 leaves the low six bits to the variant.
size_t Renderer3D::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h = h * 31 + k.mainTex;
    h = h * 31 + k.decalTex;
    h = h * 31 + static_cast<size_t>(k.blend) * 2 + (k.doubleSided ? 1 : 0);
    h = h * 64 + static_cast<size_t>(k.variant);
    return h;
}

Renderer3D::~Renderer3D() {
    Release();
}

bool Renderer3D::Init(std::string* error) {
    // What a board draws in its first seconds (plain meshes, tiles with symbols, sprites,
    // merged stacks with symbols) now; the rest on first use, so programs a run never draws
    // cost no memory. (The shader tests compile every variant.)
    const int common[] = {kMeshPlain, kMeshDecal, kMeshSprite, kMeshBands | kMeshDecal};
    for (int v : common) {
        const ShaderSource& src = MeshShaderSource(v);
        if (!shaders_[v].Build(src.name, src.vertex, src.fragment, error)) return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    TextureOptions opts;
    opts.mipmaps = false;
    // One white texel stands in wherever a material or decal has no texture, so a key has a real
    // texture name in both slots.
    white_.Create(1, 1, TextureFormat::Rgba8, white, opts);
    plane_.Upload(MakeDragPlane(1.0f, 1.0f));
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

// Handles and sizes go back to zero, so a second call finds nothing to delete and a later Init
// starts clean. It needs the context, also when called from the destructor.
void Renderer3D::Release() {
    shaders_.clear();
    white_.Release();
    plane_.Release();
    bands_.Release();
    bandRows_ = 0;
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    instanceBuffer_ = 0;
    instanceCapacity_ = 0;
}

void Renderer3D::Begin(const CameraView& camera, const LightSetup& light) {
    camera_ = camera;
    light_ = light;
    viewProj_ = ProjectionMatrix(camera) * ViewMatrix(camera);
    // Meshes come and go; forget old batches now and then so stale keys do not pile up.
    if (opaque_.size() > 256) {
        // The index stores positions in opaque_, so the two must be emptied together.
        opaque_.clear();
        opaqueIndex_.clear();
    }
    for (Batch& b : opaque_) {
        // Empties the lists but keeps the batches and their memory, so a steady scene does not
        // allocate anew each frame; End skips batches that stay empty.
        b.instances.clear();
        b.order.clear();
    }
    stackTiles_.clear();
    blended_.clear();
    stats_ = {};
    tracking_ = false;
    // An inside-out box: the first Cover replaces both corners, and ScreenBounds recognises an
    // untouched box by its minimum exceeding its maximum.
    clipMin_ = glm::vec2(std::numeric_limits<float>::max());
    clipMax_ = glm::vec2(std::numeric_limits<float>::lowest());
}

void Renderer3D::Cover(const Mesh& mesh, const glm::mat4& model) {
    // The projection is orthographic, so the box maps to a box: its centre moves and its half
    // sizes add up along each axis of the screen.
    const glm::mat4 m = viewProj_ * model;
    const glm::vec3 centre = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    const glm::vec3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
    const glm::vec4 c = m * glm::vec4(centre, 1.0f);
    // Absolute values are needed because a rotated axis may point to the left or down on screen
    // yet still widens the box.
    const glm::vec2 reach = glm::abs(glm::vec2(m[0])) * half.x +
                            glm::abs(glm::vec2(m[1])) * half.y + glm::abs(glm::vec2(m[2])) * half.z;
    clipMin_ = glm::min(clipMin_, glm::vec2(c) - reach);
    clipMax_ = glm::max(clipMax_, glm::vec2(c) + reach);
}

bool Renderer3D::ScreenBounds(glm::ivec2 viewport, glm::vec2* lo, glm::vec2* hi) const {
    // Returns false and leaves lo and hi alone when tracking is off or nothing was covered. The
    // box is not clipped to the viewport, so it may reach beyond it.
    if (!tracking_ || clipMin_.x > clipMax_.x) return false;
    const glm::vec2 size(viewport);
    *lo = (clipMin_ * 0.5f + 0.5f) * size;
    *hi = (clipMax_ * 0.5f + 0.5f) * size;
    return true;
}

// Queues one instance and picks its route: blended things to the sorted list, upright stack tiles
// to stackTiles_, the rest straight to an opaque batch. An invalid mesh is dropped before it can
// affect the tracked bounds.
void Renderer3D::Draw(const Mesh& mesh, const glm::mat4& model, const Material& material,
                      const Decal& decal) {
    if (!mesh.valid()) return;
    if (tracking_) Cover(mesh, model);
    Instance inst;
    inst.model = model;
    inst.color = material.color;
    inst.uvRect = decal.texture ? decal.uvRect : glm::vec4(0.0f);
    const bool clip = material.HasFloat(kStartPoint);
    // Without a start point the clip height is 1e30, far above any normal scene.
    inst.params = {clip ? material.GetFloat(kStartPoint) : 1e30f, decal.opacity,
                   material.GetFloat(kGlossiness, 0.25f), material.GetFloat(kEmission, 0.0f)};
    int variant = clip ? kMeshHeightClip : kMeshPlain;
    if (material.texture) variant |= kMeshMainTexture;
    if (decal.texture) variant |= kMeshDecal;
    Key key{&mesh,
            material.texture ? material.texture->id() : white_.id(),
            decal.texture ? decal.texture->id() : white_.id(),
            material.blend,
            material.doubleSided,
            variant};
    if (material.blend != BlendMode::Opaque) {
        // Kept out of the batches because blending depends on order. The depth is that of the
        // model's origin along the view direction, not of its nearest vertex.
        blended_.push_back(
            {key, inst, glm::dot(glm::vec3(model[3]) - camera_.position, camera_.forward)});
        return;
    }
    // A merged stack is one instance with one position, so a tile that is clipped, textured,
    // turned or scaled takes the ordinary path.
    if (&mesh == stackMesh_ && !clip && !material.texture && !material.doubleSided) {
        bool upright = true;
        for (int c = 0; c < 3 && upright; ++c) {
            for (int r = 0; r < 3 && upright; ++r) {
                upright = std::abs(model[c][r] - (c == r ? 1.0f : 0.0f)) < 1e-4f;
            }
        }
        if (upright) {
            // Rounds x and z to thousandths, so 1.7321 becomes 1732 and tiles of one column
            // compare equal despite small float errors.
            stackTiles_.push_back({inst, key.decalTex, std::lround(model[3].x * 1000.0f),
                                   std::lround(model[3].z * 1000.0f)});
            return;
        }
    }
    AddOpaque(key, inst);
}

void Renderer3D::AddOpaque(const Key& key, const Instance& inst) {
    auto it = opaqueIndex_.find(key);
    if (it == opaqueIndex_.end()) {
        // The position is taken before the push_back below, so it is the slot the new batch will
        // get.
        it = opaqueIndex_.emplace(key, opaque_.size()).first;
        opaque_.push_back({key, {}, {}});
    }
    Batch& b = opaque_[it->second];
    const float depth = glm::dot(glm::vec3(inst.model[3]) - camera_.position, camera_.forward);
    // Pairs depth with the instance's position, so End can sort these small pairs and leave the
    // large instances in place.
    b.order.emplace_back(depth, static_cast<uint32_t>(b.instances.size()));
    b.instances.push_back(inst);
}

// Keeps the pointer, so the mesh must outlive its use here; null turns merging off. tileHeight
// must not be zero, because UseShader divides the bevel by it.
void Renderer3D::SetStackMesh(const Mesh* tile, float tileHeight, float bevel) {
    stackMesh_ = tile;
    tileHeight_ = tileHeight;
    tileBevel_ = bevel;
}

// Replaces each run of stacked tiles by one instance of the tile mesh plus a row of band colours
// in a texture. A run of four becomes one instance instead of four. Afterwards the results sit in
// the opaque batches and stackTiles_ is empty.
void Renderer3D::MergeStacks() {
    constexpr int kMaxBands = 64;
    // Sorting by column and then by height puts tiles that rest on each other side by side, so one
    // pass finds the runs.
    std::sort(stackTiles_.begin(), stackTiles_.end(), [](const StackTile& a, const StackTile& b) {
        if (a.qx != b.qx) return a.qx < b.qx;
        if (a.qz != b.qz) return a.qz < b.qz;
        return a.instance.model[3].y < b.instance.model[3].y;
    });
    int rows = 0;
    bandPixels_.clear();
    const Key tileKey{stackMesh_, white_.id(), white_.id(), BlendMode::Opaque, false, kMeshPlain};
    size_t i = 0;
    while (i < stackTiles_.size()) {
        // A run: same column, each tile resting on the one below, same gloss and emission.
        size_t j = i + 1;
        // A run stops at 64 tiles, the width of a band row: a stack of 65 gives one merged run and
        // one single tile.
        while (j < stackTiles_.size() && j - i < kMaxBands) {
            const StackTile& below = stackTiles_[j - 1];
            const StackTile& t = stackTiles_[j];
            const float gap = t.instance.model[3].y - below.instance.model[3].y;
            if (t.qx != below.qx || t.qz != below.qz || std::abs(gap - tileHeight_) > 1e-3f ||
                t.instance.params.z != below.instance.params.z ||
                t.instance.params.w != below.instance.params.w) {
                break;
            }
            ++j;
        }
        const StackTile& top = stackTiles_[j - 1];
        Key key = tileKey;
        key.decalTex = top.decalTex;
        if (top.decalTex != white_.id()) key.variant |= kMeshDecal;
        if (j - i == 1) {
            AddOpaque(key, top.instance);
        } else {
            const int n = static_cast<int>(j - i);
            Instance merged = top.instance;  // its colour and symbol crown the stack
            // The lowest tile gives the position, and stack.x says how far the top is raised. Four
            // tiles of height 0.4 give 3 * 0.4 = 1.2.
            merged.model = stackTiles_[i].instance.model;
            merged.stack = {tileHeight_ * static_cast<float>(n - 1), static_cast<float>(rows),
                            static_cast<float>(n), tileHeight_};
            bandPixels_.resize(static_cast<size_t>(rows + 1) * kMaxBands * 4, 0);
            for (int b = 0; b < n; ++b) {
                const glm::vec4 c = glm::clamp(stackTiles_[i + b].instance.color, 0.0f, 1.0f);
                // A row has 64 texels of 4 bytes, so band 3 of row 2 starts at (2 * 64 + 3) * 4 =
                // 524. Adding 0.5 below rounds to the nearest byte.
                uint8_t* px = &bandPixels_[(static_cast<size_t>(rows) * kMaxBands + b) * 4];
                for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(c[k] * 255.0f + 0.5f);
            }
            ++rows;
            stats_.mergedTiles += n;
            key.variant |= kMeshBands;
            AddOpaque(key, merged);
        }
        i = j;
    }
    stackTiles_.clear();
    if (rows == 0) return;
    if (rows > bandRows_) {
        // Grows to at least double, so a slowly rising number of stacks seldom needs a new
        // texture. The old contents may go, since the used rows are uploaded again below. Linear
        // filtering is off so that neighbouring bands and stacks do not mix.
        bandRows_ = std::max(rows, bandRows_ * 2);
        std::vector<uint8_t> zeros(static_cast<size_t>(bandRows_) * kMaxBands * 4, 0);
        TextureOptions opts;
        opts.linear = false;
        opts.mipmaps = false;
        bands_.Create(kMaxBands, bandRows_, TextureFormat::Rgba8, zeros.data(), opts);
    }
    bands_.Update(0, 0, kMaxBands, rows, bandPixels_.data());
}

void Renderer3D::DrawSprite(const Texture& texture, const glm::vec4& uvRect, const glm::mat4& model,
                            const glm::vec4& color, glm::vec2 size) {
    Instance inst;
    // The plane lies in x and z, so size.y scales z. The translation is unchanged, which is why
    // the sort depth below can use the unscaled model.
    inst.model = glm::scale(model, glm::vec3(size.x, 1.0f, size.y));
    if (tracking_) Cover(plane_, inst.model);
    inst.color = color;
    inst.uvRect = uvRect;
    inst.params = {1e30f, -1.0f, 0.0f, 0.0f};
    Key key{&plane_, white_.id(), texture.id(), BlendMode::Alpha, false, kMeshSprite};
    blended_.push_back(
        {key, inst, glm::dot(glm::vec3(model[3]) - camera_.position, camera_.forward)});
}

// Turns the queues into runs, each a range of the shared instance buffer, and draws them in order.
// Nothing queued means no GL buffer or draw calls, but the statistics are still set.
void Renderer3D::End() {
    struct Run {
        Key key;
        size_t first;
        size_t count;
    };
    std::vector<Run> runs;
    upload_.clear();
    // Must run before the batches are gathered, because it adds to them.
    if (!stackTiles_.empty()) MergeStacks();
    // Near instances first: the depth test then rejects hidden fragments before they are
    // shaded. Batches of one shader variant go together so programs switch seldom.
    std::vector<Batch*> batches;
    for (Batch& b : opaque_) {
        if (!b.instances.empty()) batches.push_back(&b);
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch* a, const Batch* b) {
        return a->key.variant < b->key.variant;
    });
    for (Batch* b : batches) {
        std::sort(b->order.begin(), b->order.end());
        runs.push_back({b->key, upload_.size(), b->instances.size()});
        for (const auto& entry : b->order) upload_.push_back(b->instances[entry.second]);
    }
    // Farthest first, so nearer things blend over those behind; the stable sort keeps call order
    // at equal depth.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    for (const Blended& b : blended_) {
        // Joins just neighbours with the same key. The order A A B A gives three runs, since
        // moving the last A forward would break the back-to-front order.
        if (!runs.empty() && runs.back().key == b.key &&
            runs.back().first + runs.back().count == upload_.size() &&
            runs.back().key.blend != BlendMode::Opaque) {
            ++runs.back().count;
        } else {
            runs.push_back({b.key, upload_.size(), 1});
        }
        upload_.push_back(b.instance);
    }
    stats_.instances = static_cast<int>(upload_.size());
    stats_.batches = static_cast<int>(runs.size());
    if (runs.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = upload_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) {
        // With room for 1000 bytes and 1200 needed, the buffer grows to 2000. Smaller frames reuse
        // the storage.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());

    RestoreState();
    for (const Run& run : runs) DrawRun(run.key, run.first, run.count);

    // Leaves plain state for the next renderer. Unbinding the vertex array keeps later buffer
    // bindings from changing the last mesh's setup.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

void Renderer3D::RestoreState() {
    // Other code may have bound its own program, and camera and light may be new, so the first
    // UseShader must bind and set its uniforms again.
    currentShader_ = -1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    // Clockwise triangles count as front faces, in keeping with the mirroring view matrix.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
}

const Shader* Renderer3D::UseShader(int variant) {
    auto it = shaders_.find(variant);
    if (it == shaders_.end()) {
        const ShaderSource& src = MeshShaderSource(variant);
        Shader shader;
        std::string error;
        if (!shader.Build(src.name, src.vertex, src.fragment, &error)) {
            engine::Debug::LogError(error);
        }
        // Building took the compiler's tables back; they are let go again until the next one.
        glReleaseShaderCompiler();
        // A shader that failed to build is stored too, so its error is logged once and not
        // compiled again on each use; runs that need it are skipped.
        it = shaders_.emplace(variant, std::move(shader)).first;
    }
    const Shader& sh = it->second;
    if (!sh.valid()) return nullptr;
    // Camera and light do not change while End runs, so the uniforms set at the first use still
    // hold.
    if (currentShader_ == variant) return &sh;
    currentShader_ = variant;
    sh.Use();
    sh.Set("u_viewProj", viewProj_);
    sh.Set("u_lightDir", glm::normalize(light_.direction));
    sh.Set("u_lightColor", light_.color);
    sh.Set("u_skyColor", light_.sky);
    sh.Set("u_groundColor", light_.ground);
    sh.Set("u_viewDir", glm::normalize(camera_.forward));
    sh.Set("u_mainTex", 0);
    sh.Set("u_decalTex", 1);
    sh.Set("u_bands", 2);
    sh.Set("u_bevel", tileBevel_ / tileHeight_);
    return &sh;
}

void Renderer3D::DrawRun(const Key& key, size_t first, size_t count) {
    if (!UseShader(key.variant)) return;
    switch (key.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so an opaque target stays opaque: drawing 0.5 over 1 gives
            // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces test depth but do not write it, so they cannot hide blended things
            // drawn later.
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (key.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    if (key.variant & kMeshSprite) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls sprites slightly towards the viewer in depth, so one lying flat on a surface does
        // not flicker against it.
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.mainTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, key.decalTex);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, bands_.valid() ? bands_.id() : white_.id());

    glBindVertexArray(key.mesh->vao());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // The run's start goes into the attribute pointers, which must therefore be set again for each
    // run; the draw call itself has no parameter for a first instance.
    const size_t base = first * sizeof(Instance);
    for (int col = 0; col < 4; ++col) {
        // A mat4 attribute fills four locations, one per column, here 3 to 6. The numbers must
        // agree with the shaders.
        const GLuint loc = 3 + col;
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) +
                                                            sizeof(glm::vec4) * col));
        // Advances once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    const std::pair<GLuint, size_t> vec4s[] = {{7, offsetof(Instance, color)},
                                               {8, offsetof(Instance, uvRect)},
                                               {9, offsetof(Instance, params)},
                                               {10, offsetof(Instance, stack)}};
    for (const auto& [loc, offset] : vec4s) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(loc, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, key.mesh->indexCount(), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    // Reached just for runs that had a usable shader, so this can be lower than stats_.batches.
    ++stats_.drawCalls;
}

}  // namespace tessel::render
