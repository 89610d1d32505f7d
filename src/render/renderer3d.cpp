#include "render/renderer3d.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/shader_sources.h"

namespace tessel::render {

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
    return glm::ortho(-w, w, -h, h, c.nearClip, c.farClip);
}

glm::vec2 WorldToCanvas(const glm::mat4& viewProj, glm::ivec2 viewport, const glm::vec3& world) {
    const glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * glm::vec2(viewport);
}

float CanvasPixelsPerUnit(const CameraView& camera, glm::ivec2 viewport) {
    return static_cast<float>(viewport.y) / (2.0f * camera.orthographicSize);
}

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
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

size_t Renderer3D::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h = h * 31 + k.mainTex;
    h = h * 31 + k.decalTex;
    h = h * 31 + static_cast<size_t>(k.blend) * 8 + (k.doubleSided ? 4 : 0) +
        (k.heightClip ? 2 : 0) + (k.sprite ? 1 : 0);
    return h;
}

Renderer3D::~Renderer3D() { Release(); }

bool Renderer3D::Init(std::string* error) {
    for (int clip = 0; clip < 2; ++clip) {
        const ShaderSource& src = MeshShaderSource(clip == 1);
        if (!shaders_[clip].Build(src.name, src.vertex, src.fragment, error)) return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    TextureOptions opts;
    opts.mipmaps = false;
    white_.Create(1, 1, TextureFormat::Rgba8, white, opts);
    plane_.Upload(MakeDragPlane(1.0f, 1.0f));
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

void Renderer3D::Release() {
    for (Shader& sh : shaders_) sh.Release();
    white_.Release();
    plane_.Release();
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
        opaque_.clear();
        opaqueIndex_.clear();
    }
    for (Batch& b : opaque_) {
        b.instances.clear();
        b.order.clear();
    }
    blended_.clear();
    stats_ = {};
}

void Renderer3D::Draw(const Mesh& mesh, const glm::mat4& model, const Material& material,
                      const Decal& decal) {
    if (!mesh.valid()) return;
    Instance inst;
    inst.model = model;
    inst.color = material.color;
    inst.uvRect = decal.texture ? decal.uvRect : glm::vec4(0.0f);
    const bool clip = material.HasFloat(kStartPoint);
    inst.params = {clip ? material.GetFloat(kStartPoint) : 1e30f,
                   decal.opacity, material.GetFloat(kGlossiness, 0.25f),
                   material.GetFloat(kEmission, 0.0f)};
    Key key{&mesh, material.texture ? material.texture->id() : white_.id(),
            decal.texture ? decal.texture->id() : white_.id(), material.blend,
            material.doubleSided, clip};
    const float depth = glm::dot(glm::vec3(model[3]) - camera_.position, camera_.forward);
    if (material.blend == BlendMode::Opaque) {
        auto it = opaqueIndex_.find(key);
        if (it == opaqueIndex_.end()) {
            it = opaqueIndex_.emplace(key, opaque_.size()).first;
            opaque_.push_back({key, {}});
        }
        Batch& b = opaque_[it->second];
        b.order.emplace_back(depth, static_cast<uint32_t>(b.instances.size()));
        b.instances.push_back(inst);
    } else {
        blended_.push_back({key, inst, depth});
    }
}

void Renderer3D::DrawSprite(const Texture& texture, const glm::vec4& uvRect,
                            const glm::mat4& model, const glm::vec4& color, glm::vec2 size) {
    Instance inst;
    inst.model = glm::scale(model, glm::vec3(size.x, 1.0f, size.y));
    inst.color = color;
    inst.uvRect = uvRect;
    inst.params = {1e30f, -1.0f, 0.0f, 0.0f};
    Key key{&plane_, white_.id(), texture.id(), BlendMode::Alpha, false, false, true};
    blended_.push_back(
        {key, inst, glm::dot(glm::vec3(model[3]) - camera_.position, camera_.forward)});
}

void Renderer3D::End() {
    struct Run {
        Key key;
        size_t first;
        size_t count;
    };
    std::vector<Run> runs;
    upload_.clear();
    // Near instances first: the depth test then rejects hidden fragments (the lower tiles of a
    // stack) before they are shaded. Plain-shader batches go first so the program switches once.
    for (int clip = 0; clip < 2; ++clip) {
        for (Batch& b : opaque_) {
            if (b.instances.empty() || b.key.heightClip != (clip == 1)) continue;
            std::sort(b.order.begin(), b.order.end());
            runs.push_back({b.key, upload_.size(), b.instances.size()});
            for (const auto& entry : b.order) upload_.push_back(b.instances[entry.second]);
        }
    }
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    for (const Blended& b : blended_) {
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
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());

    currentShader_ = -1;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const Run& run : runs) DrawRun(run.key, run.first, run.count);

    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

void Renderer3D::UseShader(bool heightClip) {
    const int index = heightClip ? 1 : 0;
    if (currentShader_ == index) return;
    currentShader_ = index;
    const Shader& sh = shaders_[index];
    sh.Use();
    sh.Set("u_viewProj", viewProj_);
    sh.Set("u_lightDir", glm::normalize(light_.direction));
    sh.Set("u_lightColor", light_.color);
    sh.Set("u_skyColor", light_.sky);
    sh.Set("u_groundColor", light_.ground);
    sh.Set("u_viewDir", glm::normalize(camera_.forward));
    sh.Set("u_mainTex", 0);
    sh.Set("u_decalTex", 1);
    hasMainTex_ = -1;
}

void Renderer3D::DrawRun(const Key& key, size_t first, size_t count) {
    UseShader(key.heightClip);
    switch (key.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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
    if (key.sprite) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    const int hasMainTex = key.mainTex != white_.id() ? 1 : 0;
    if (hasMainTex != hasMainTex_) {
        shaders_[currentShader_].Set("u_hasMainTex", hasMainTex);
        hasMainTex_ = hasMainTex;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, key.mainTex);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, key.decalTex);

    glBindVertexArray(key.mesh->vao());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = first * sizeof(Instance);
    for (int col = 0; col < 4; ++col) {
        const GLuint loc = 3 + col;
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) +
                                                            sizeof(glm::vec4) * col));
        glVertexAttribDivisor(loc, 1);
    }
    const std::pair<GLuint, size_t> vec4s[] = {{7, offsetof(Instance, color)},
                                               {8, offsetof(Instance, uvRect)},
                                               {9, offsetof(Instance, params)}};
    for (const auto& [loc, offset] : vec4s) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(loc, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, key.mesh->indexCount(), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
}

}  // namespace tessel::render
