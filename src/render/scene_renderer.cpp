#include "render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "render/fnv_hash.h"
#include "render/material.h"
#include "render/startup_pictures.h"

namespace tessel::render {
namespace {

Rect ToRect(const engine::Rect& r) {
    return {r.min.x, r.min.y, r.size().x, r.size().y};
}

// The height of the screen's frame in drawable pixels: what the camera and canvases fit.
float FrameHeight(engine::World& world, glm::ivec2 drawable) {
    const engine::Screen& s = world.screen();
    return s.Frame().w * static_cast<float>(drawable.y) / static_cast<float>(std::max(1, s.height));
}

// A canvas drawn at its own sorting order still fades with the groups above it.
float AlphaAbove(const engine::GameObject* o) {
    float a = 1.0f;
    for (const engine::GameObject* p = o->parent(); p; p = p->parent()) {
        if (auto* g = p->GetComponent<engine::CanvasGroup>()) a *= g->alpha;
    }
    return a;
}

HAlign ToAlign(engine::Text::Align a) {
    switch (a) {
        case engine::Text::Align::Left:
            return HAlign::Left;
        case engine::Text::Align::Right:
            return HAlign::Right;
        default:
            return HAlign::Center;
    }
}

FontFace ToFace(engine::Text::Font f) {
    switch (f) {
        case engine::Text::Font::Regular:
            return FontFace::Regular;
        case engine::Text::Font::Icons:
            return FontFace::Icons;
        default:
            return FontFace::Bold;
    }
}

FillMethod ToFill(engine::Image::FillMethod m) {
    switch (m) {
        case engine::Image::FillMethod::Vertical:
            return FillMethod::Vertical;
        case engine::Image::FillMethod::Radial360:
            return FillMethod::Radial360;
        default:
            return FillMethod::Horizontal;
    }
}

// The topmost tile of a stack is the last child of its stack; only it shows its face symbol,
// which keeps the tiles below plain so the renderer can merge a resting stack.
bool IsTopOfParent(engine::GameObject* o) {
    engine::GameObject* p = o->parent();
    if (!p) return true;
    for (auto it = p->children().rbegin(); it != p->children().rend(); ++it) {
        if ((*it)->activeSelf() && (*it)->GetComponent<engine::MeshRenderer>()) return *it == o;
    }
    return true;
}

float ColumnLength(const glm::mat4& m, int c) {
    return glm::length(glm::vec3(m[c]));
}

bool IsWhite(const glm::vec4& c) {
    return c.r > 0.999f && c.g > 0.999f && c.b > 0.999f;
}

// A soft hexagon the shape of a tile's footprint, full in the middle: the contact shadow.
Image MakeHexShadow(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u =
                std::abs((static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
            const float v =
                std::abs((static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
            // 1 on a flat-top hexagon whose corners touch the picture's sides.
            const float m = std::max(v, 0.866f * u + 0.5f * v) / 0.866f;
            const float t = std::clamp((m - 0.62f) / (0.98f - 0.62f), 0.0f, 1.0f);
            const float a = 1.0f - t * t * (3.0f - 2.0f * t);
            uint8_t* p = img.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return img;
}

constexpr float kPlateTop = 0.14f;     // the slot plate's rim, above its own origin
constexpr float kPlateRadius = 1.08f;  // the slot plate's corner radius
// An effect is started only this soon after the game played it, so an old effect whose
// object comes back into view does not burst again.
constexpr double kEffectStartWindow = 0.75;
const glm::vec4 kGold{1.0f, 0.74f, 0.12f, 1.0f};

}  // namespace

// What one walk over the scene tree found, kept between frames so its lists keep their memory.
struct SceneRenderer::Walk {
    struct MeshItem {
        engine::MeshRenderer* renderer;
        const Mesh* mesh;
    };
    struct Slot {
        glm::vec3 center;  // the plate's centre at its base
        float top;         // world height of its rim
        float radius;
    };
    struct Stack {
        glm::vec3 base{0.0f};
        float lowest = std::numeric_limits<float>::max();
        float scale = 0.0f;
    };
    struct Loose {
        glm::vec3 at;
        float scale;
    };

    std::vector<MeshItem> meshes;
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<engine::TextMesh*> texts;
    std::vector<engine::ParticleEffect*> effects;
    std::vector<Slot> slots;
    std::unordered_map<engine::GameObject*, size_t> stackIndex;
    std::vector<Stack> stacks;
    std::vector<Loose> loose;               // tiles in the air, each with its own shadow
    std::vector<engine::Canvas*> canvases;  // outermost ones, in drawing order
    engine::GameObject* tray = nullptr;

    void Clear() {
        meshes.clear();
        sprites.clear();
        texts.clear();
        effects.clear();
        slots.clear();
        stackIndex.clear();
        stacks.clear();
        loose.clear();
        canvases.clear();
        tray = nullptr;
    }
};

namespace {

// The layer has the screen's size and nearest filtering, so each pixel reads its own texel. A
// plain texture read at an interpolated coordinate is the copy a software rasteriser runs
// fastest (llvmpipe shades it a third cheaper than texelFetch at gl_FragCoord).
const char* kCopyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
uniform vec2 u_viewport;
uniform float u_flip;  // 1: the target holds the picture with its top row first
out vec2 v_uv;
void main() {
    v_uv = vec2(a_pos.x, mix(a_pos.y, u_viewport.y - a_pos.y, u_flip)) / u_viewport;
    gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_tex;
in highp vec2 v_uv;
out vec4 o_color;
void main() {
    o_color = texture(u_tex, v_uv);
}
)";

// The sky gradient has a program of its own: the UI batch's shader, which does everything,
// costs a software rasteriser several times as much per pixel over the whole screen.
const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
uniform vec2 u_viewport;
uniform vec4 u_bottom;
uniform vec4 u_top;
out vec4 v_color;
void main() {
    v_color = mix(u_bottom, u_top, a_pos.y / u_viewport.y);
    gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
}
)";

// Colour as the UI batch stores it per vertex, so both skies match.
glm::vec4 Quantized(const glm::vec4& c) {
    return glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

}  // namespace

// Bands between the rectangles' edges, runs of covered columns in each, and runs that continue
// unchanged into the band above joined into one rectangle.
std::vector<Rect> LayerCoverage(const std::vector<Rect>& in, glm::ivec2 viewport) {
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    std::vector<int> ys;
    for (const Rect& r : in) {
        const Box b{std::max(0, static_cast<int>(std::floor(r.x))),
                    std::max(0, static_cast<int>(std::floor(r.y))),
                    std::min(viewport.x, static_cast<int>(std::ceil(r.right()))),
                    std::min(viewport.y, static_cast<int>(std::ceil(r.top())))};
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        boxes.push_back(b);
        ys.push_back(b.y0);
        ys.push_back(b.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> out;
    std::vector<std::pair<int, int>> open;  // runs of the band below, with their rectangles
    std::vector<size_t> openRect;
    std::vector<std::pair<int, int>> runs;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k], y1 = ys[k + 1];
        runs.clear();
        for (const Box& b : boxes) {
            if (b.y0 <= y0 && b.y1 >= y1) runs.emplace_back(b.x0, b.x1);
        }
        std::sort(runs.begin(), runs.end());
        size_t n = 0;
        for (const auto& r : runs) {
            if (n > 0 && r.first <= runs[n - 1].second) {
                runs[n - 1].second = std::max(runs[n - 1].second, r.second);
            } else {
                runs[n++] = r;
            }
        }
        runs.resize(n);
        std::vector<size_t> rects;
        for (const auto& r : runs) {
            const auto same = std::find(open.begin(), open.end(), r);
            if (same != open.end()) {
                const size_t id = openRect[static_cast<size_t>(same - open.begin())];
                out[id].h = static_cast<float>(y1) - out[id].y;
                rects.push_back(id);
            } else {
                rects.push_back(out.size());
                out.push_back({static_cast<float>(r.first), static_cast<float>(y0),
                               static_cast<float>(r.second - r.first),
                               static_cast<float>(y1 - y0)});
            }
        }
        open = runs;
        openRect = rects;
    }
    return out;
}

// The picture behind and over the 3D, kept between frames, and the programs that put it on
// screen.
//
// `overlay` holds the UI and the 3D texts, see-through where they are not. `base` is the frame
// without its 3D: the backdrop, with the overlay already blended over it outside a zone around
// all the 3D and its effects have covered since the backdrop last changed (`reached`). It is
// stored with its top row first, as a window's pixels are, so that starting a frame with it is a
// plain copy where the GL can do one; only the overlay inside the zone is blended each frame.
struct SceneRenderer::Layers {
    struct Target {
        Texture texture;
        unsigned fbo = 0;
        glm::ivec2 size{0};
        uint64_t key = 0;      // of the picture it holds
        uint64_t lastKey = 0;  // seen last frame
        bool valid = false;
        std::vector<Rect> coverage;

        bool Ensure(glm::ivec2 want, TextureFormat format) {
            if (fbo && size == want) return true;
            Release();
            TextureOptions o;
            o.linear = false;
            o.mipmaps = false;
            if (!texture.Create(want.x, want.y, format, nullptr, o)) return false;
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   texture.id(), 0);
            const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            if (!ok) Release();
            size = want;
            return ok;
        }
        void Release() {
            if (fbo) glDeleteFramebuffers(1, &fbo);
            fbo = 0;
            texture.Release();
            valid = false;
        }
        ~Target() { Release(); }
    };

    Target base;
    Target overlay;
    // What `base` holds besides the backdrop of its key: the overlay of `overlayKey` over the
    // backdrop in `blended` (the overlay's coverage outside the zone around `reached`, all that
    // the 3D covered since the backdrop changed); `inside` is the rest of that coverage, blended
    // over each frame.
    bool hasOverlay = false;
    uint64_t overlayKey = 0;
    Rect reached;
    std::vector<Rect> blended;
    std::vector<Rect> inside;
    Shader copy;
    Shader sky;
    unsigned vao = 0;
    unsigned vbo = 0;
    std::vector<glm::vec2> vertices;

    bool Init(std::string* error) {
        if (!copy.Build("layer_copy", kCopyVertex, kCopyFragment, error) ||
            !sky.Build("layer_sky", kSkyVertex, kSkyFragment, error)) {
            return false;
        }
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
        glBindVertexArray(0);
        return true;
    }
    ~Layers() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
    }

    void Upload(const std::vector<Rect>& rects) {
        vertices.clear();
        for (const Rect& r : rects) {
            const glm::vec2 a(r.x, r.y), b(r.right(), r.y), c(r.right(), r.top()), d(r.x, r.top());
            vertices.insert(vertices.end(), {a, b, c, a, c, d});
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(glm::vec2)),
                     vertices.data(), GL_STREAM_DRAW);
    }

    static void Flat() {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
    }

    // The sky gradient over the viewport.
    void Sky(glm::ivec2 viewport, const glm::vec4& bottom, const glm::vec4& top) {
        const bool blend = bottom.a < 1.0f || top.a < 1.0f;
        Upload({Whole(viewport)});
        glViewport(0, 0, viewport.x, viewport.y);
        Flat();
        if (blend) {
            // As the UI batch blends it over the cleared background.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        sky.Use();
        sky.Set("u_viewport", glm::vec2(viewport));
        sky.Set("u_bottom", Quantized(bottom));
        sky.Set("u_top", Quantized(top));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }

    // Blends `rects` of a layer (premultiplied) over the bound framebuffer, or with `opaque`
    // puts them there as they are; between the base, whose rows run the other way, and the
    // rest, with `flip`.
    void CopyLayer(const Texture& from, glm::ivec2 viewport, const std::vector<Rect>& rects,
                   bool flip, bool opaque = false) {
        if (rects.empty()) return;
        if (!flip) {
            Upload(rects);
        } else {
            std::vector<Rect> turned = rects;
            for (Rect& r : turned) r.y = static_cast<float>(viewport.y) - r.top();
            Upload(turned);
        }
        glViewport(0, 0, viewport.x, viewport.y);
        Flat();
        if (opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        copy.Use();
        copy.Set("u_viewport", glm::vec2(viewport));
        copy.Set("u_flip", flip ? 1.0f : 0.0f);
        copy.Set("u_tex", 0);
        from.Bind(0);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }

    // The whole base to the framebuffer `screen`. The source rows are named in reverse: the GL
    // turns the picture over on the way, which matches a window's rows to the base's, so the
    // copy can go row by row. A multisampled screen takes no copy from a plain texture (OpenGL
    // ES), so the base is drawn on it.
    void BaseToScreen(unsigned screen, glm::ivec2 viewport, bool multisampled) {
        if (multisampled) {
            CopyLayer(base.texture, viewport, {Whole(viewport)}, true, true);
            return;
        }
        Blit(base.fbo, screen, viewport, screen);
    }
    static Rect Whole(glm::ivec2 viewport) {
        return {0.0f, 0.0f, static_cast<float>(viewport.x), static_cast<float>(viewport.y)};
    }
    // The picture drawn into the overlay's target, turned over into the base.
    void TurnIntoBase(unsigned screen, glm::ivec2 viewport) {
        glBindFramebuffer(GL_FRAMEBUFFER, base.fbo);
        CopyLayer(overlay.texture, viewport, {Whole(viewport)}, true, true);
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
    }
    static void Blit(unsigned from, unsigned to, glm::ivec2 viewport, unsigned screen) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, viewport.y, viewport.x, 0, 0, 0, viewport.x, viewport.y,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
    }
};

SceneRenderer::SceneRenderer() : walk_(std::make_unique<Walk>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string* error, StartupPictures* ahead) {
    // The worker may be using SDL_ttf until it is done.
    Image symbolAtlas = ahead ? ahead->TakeSymbolAtlas() : Image();
    if (!renderer_.Init(error) || !particleRenderer_.Init(error) || !text_.Init(error) ||
        !ui_.Init(&text_, error)) {
        return false;
    }
    if (!meshes_.Init() || !sprites_.Init(std::move(symbolAtlas))) {
        if (error) *error = "cannot build the meshes and pictures";
        return false;
    }
    tileMesh_ = meshes_.Find("hexa_tile");
    slotMesh_ = meshes_.Find("slot_plate");
    Texture shadow;
    if (shadow.CreateLater([] { return MakeHexShadow(64); }))
        sprites_.Own("contact_shadow", std::move(shadow));
    shadow_ = sprites_.Find("contact_shadow");
    if (tileMesh_) renderer_.SetStackMesh(tileMesh_);
    layers_ = std::make_unique<Layers>();
    if (!layers_->Init(error)) return false;
    // The start-up programs are built: the driver may let go of its compiler's tables (Mesa's
    // built-in function library is several megabytes) and load them again for a later program.
    glReleaseShaderCompiler();
    return MakeIcons(error, ahead);
}

bool SceneRenderer::MakeIcons(std::string* /*error*/, StartupPictures* ahead) {
    // Pictures the scene names that are glyphs of the icon font; without the font the scene
    // simply shows no padlock or gift pictures.
    const std::string& font = text_.fontPath(FontFace::Icons);
    std::vector<Image> made = ahead ? ahead->TakeIcons(font) : std::vector<Image>();
    const std::span<const IconGlyph> icons = IconGlyphs();
    for (size_t i = 0; i < icons.size(); ++i) {
        Image img =
            made.empty() ? RasterIcon(font, icons[i].codepoint, kIconPixels) : std::move(made[i]);
        if (img.empty()) continue;
        Texture tex;
        if (tex.CreateLater([img = std::move(img)]() mutable { return std::move(img); }))
            sprites_.Own(icons[i].name, std::move(tex));
    }
    return true;
}

bool SceneRenderer::IsRenderType(const std::type_info& type) const {
    auto it = renderTypes_.find(&type);
    if (it != renderTypes_.end()) return it->second;
    const bool render = type == typeid(engine::MeshRenderer) ||
                        type == typeid(engine::SpriteRenderer) ||
                        type == typeid(engine::TextMesh) ||
                        type == typeid(engine::ParticleEffect) || type == typeid(engine::Canvas);
    renderTypes_.emplace(&type, render);
    return render;
}

const Sprite* SceneRenderer::FindSprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto cached = spriteCache_.find(name);
    if (cached != spriteCache_.end()) return cached->second;
    const Sprite* found = sprites_.Find(name);
    // Tile faces are named by their symbol ("face_star" is the picture "symbol_star").
    if (!found && name.rfind("face_", 0) == 0) found = sprites_.Find("symbol_" + name.substr(5));
    spriteCache_.emplace(name, found);
    return found;
}

void SceneRenderer::Draw(engine::World& world, glm::ivec2 drawable) {
    stats_ = {};
    const double now = world.time().unscaledTime;
    const float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(std::max(0.0, now - lastTime_));
    lastTime_ = now;

    Collect(world, drawable);
    engine::Camera* cam = engine::Camera::Main(world);
    haveCamera_ = cam != nullptr;
    if (cam) {
        view_.position = cam->gameObject()->position();
        view_.right = cam->right();
        view_.up = cam->up();
        view_.forward = cam->forward();
        view_.orthographicSize = cam->orthographicSize;
        // Fitted to the frame; the picture reaches on to the drawable's edges.
        view_.aspect = cam->aspect();
        view_.extent = cam->ScreenExtent();
        view_.nearClip = cam->nearClip;
        view_.farClip = cam->farClip;
        viewProj_ = ProjectionMatrix(view_) * ViewMatrix(view_);
    }
    frameHeight_ = FrameHeight(world, drawable);
    canvasUnit_ = look_.canvasEffectPixelsPerUnit * frameHeight_ / 960.0f;

    const glm::vec4 background = cam ? cam->backgroundColor : glm::vec4(0.13f, 0.12f, 0.28f, 1.0f);
    // The 3D is queued and the effects stepped first: where they reach decides how much of the
    // kept picture can be copied.
    if (cam) Queue3D();
    UpdateEffects(world, dt);
    const Rect reach = cam ? Reach(drawable) : Rect{};
    overlayKey_ = cacheLayers_ ? OverlayKey(world, drawable) : 0;
    overlaySteady_ = cacheLayers_ && overlayKey_ == layers_->overlay.lastKey;
    layers_->overlay.lastKey = overlayKey_;
    DrawBackdrop(world, drawable, background, reach);
    if (cam) {
        renderer_.End();
        stats_.drawCalls3d = renderer_.stats().drawCalls;
        particleRenderer_.Draw(particles_, view_, viewProj_);
    }
    DrawOverlay(world, drawable, reach);
    if (!canvasParticles_.particles().empty()) {
        particleRenderer_.DrawOnCanvas(canvasParticles_, drawable, canvasUnit_);
    }
    stats_.particles =
        static_cast<int>(particles_.particles().size() + canvasParticles_.particles().size());
    DescribeFields(world, drawable, &shownFields_, nullptr);
    shownWorld_ = world.id();
    shownRevision_ = world.sceneRevision();
    shownValid_ = true;
}

namespace {

// What an element of a canvas shows, for a layer's key. Each object's components are looked at
// once, by exact type (nothing derives from the UI's components), and an element's place goes in
// as its own layout values: its screen rectangle follows from those of the objects above it,
// which are in the key too, up to the canvas, whose rectangle goes in as it is.
void HashElement(Fnv1a& h, const engine::GameObject* o, bool root) {
    const engine::RectTransform* rt = nullptr;
    const engine::CanvasGroup* group = nullptr;
    const engine::Canvas* canvas = nullptr;
    bool scroll = false;
    for (const auto& comp : o->components()) {
        const engine::Behaviour* b = comp.get();
        if (b->destroyed()) continue;
        const std::type_info& type = typeid(*b);
        if (type == typeid(engine::RectTransform)) {
            if (!rt) rt = static_cast<const engine::RectTransform*>(b);
        } else if (type == typeid(engine::CanvasGroup)) {
            if (!group) group = static_cast<const engine::CanvasGroup*>(b);
        } else if (type == typeid(engine::Canvas)) {
            if (!canvas) canvas = static_cast<const engine::Canvas*>(b);
        } else if (type == typeid(engine::ScrollRect)) {
            scroll = true;
        }
    }
    // A canvas of its own below this one is drawn (and keyed) at its own sorting order.
    if (!root && canvas && canvas->enabled() && canvas->overrideSorting) return;
    if (!o->activeSelf() || o->destroyed()) return;
    h.Add(o);
    h.Add(o->localRotation());
    h.Add(o->localScale());
    h.Add(scroll);
    h.Add(canvas != nullptr);
    if (group) h.Add(group->alpha);
    h.Add(rt != nullptr);
    if (rt) {
        if (canvas) {
            h.Add(rt->ScreenRect());
            h.Add(rt->ScreenScale());
        }
        h.Add(rt->anchorMin);
        h.Add(rt->anchorMax);
        h.Add(rt->pivot);
        h.Add(rt->anchoredPosition);
        h.Add(rt->sizeDelta);
        h.Add(rt->bleed);
    }
    for (const auto& comp : o->components()) {
        if (!comp->enabled() || comp->destroyed()) continue;
        const std::type_info& type = typeid(*comp);
        if (type == typeid(engine::Image)) {
            const auto* img = static_cast<const engine::Image*>(comp.get());
            h.Add(img->color);
            h.Add(img->sprite);
            h.Add(img->type);
            h.Add(img->fillMethod);
            h.Add(img->fillAmount);
            h.Add(img->fillOrigin);
            h.Add(img->fillClockwise);
            h.Add(img->cornerRadius);
            h.Add(img->outlineWidth);
            h.Add(img->outlineColor);
            h.Add(img->shadow);
        } else if (type == typeid(engine::Text)) {
            const auto* text = static_cast<const engine::Text*>(comp.get());
            h.Add(text->text);
            h.Add(text->color);
            h.Add(text->fontSize);
            h.Add(text->font);
            h.Add(text->align);
            h.Add(text->outlineColor);
        }
    }
    for (const engine::GameObject* c : o->children()) HashElement(h, c, false);
}

}  // namespace

void SceneRenderer::HashCanvases(engine::World& world, bool backdrops, uint64_t& out) const {
    Fnv1a h;
    h.Add(out);
    // Where an element's edges bleed on to the screen's border.
    const engine::Screen& screen = world.screen();
    h.Add(screen.Frame());
    h.Add(screen.width);
    h.Add(screen.height);
    for (engine::Canvas* canvas : walk_->canvases) {
        if ((canvas->sortingOrder < 0) != backdrops) continue;
        h.Add(canvas);
        h.Add(AlphaAbove(canvas->gameObject()));
        HashElement(h, canvas->gameObject(), true);
    }
    out = h.h;
}

uint64_t SceneRenderer::BackdropKey(engine::World& world, glm::ivec2 drawable,
                                    glm::vec4 background) {
    Fnv1a h;
    h.Add(drawable);
    h.Add(background);
    h.Add(haveCamera_);
    if (haveCamera_) {
        h.Add(viewProj_);
        for (const Walk::Slot& s : walk_->slots) {
            h.Add(s.center.x);
            h.Add(s.center.z);
            h.Add(s.radius);
        }
        const bool tray = walk_->tray && walk_->tray->activeInHierarchy();
        h.Add(tray);
        if (tray) h.Add(walk_->tray->position());
    }
    h.Add(look_.skyDarkening);
    h.Add(look_.wellColor);
    h.Add(look_.wellBorder);
    h.Add(look_.wellPadding);
    h.Add(look_.wellRadius);
    h.Add(look_.shelfHalfSize);
    h.Add(look_.shelfColor);
    uint64_t key = h.h;
    HashCanvases(world, true, key);
    return key;
}

uint64_t SceneRenderer::OverlayKey(engine::World& world, glm::ivec2 drawable) {
    Fnv1a h;
    h.Add(drawable);
    if (haveCamera_) {
        for (engine::TextMesh* tm : walk_->texts) {
            h.Add(tm->text);
            h.Add(tm->color);
            h.Add(tm->size);
            h.Add(tm->gameObject()->WorldMatrix());
        }
        h.Add(viewProj_);
    }
    uint64_t key = h.h;
    HashCanvases(world, false, key);
    return key;
}

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}

bool Touches(const Rect& r, const std::vector<Rect>& rects) {
    if (r.w <= 0.0f || r.h <= 0.0f) return false;
    return std::any_of(rects.begin(), rects.end(), [&](const Rect& o) { return Overlaps(r, o); });
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.w <= 0.0f || a.h <= 0.0f) return b;
    if (b.w <= 0.0f || b.h <= 0.0f) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.top(), b.top()) - y0};
}

}  // namespace

void SplitCoverage(const std::vector<Rect>& rects, const Rect& zone, std::vector<Rect>* inside,
                   std::vector<Rect>* outside) {
    inside->clear();
    outside->clear();
    for (const Rect& r : rects) {
        if (!Overlaps(r, zone)) {
            outside->push_back(r);
            continue;
        }
        const Rect in = Rect::Intersect(r, zone);
        inside->push_back(in);
        const Rect pieces[] = {{r.x, r.y, r.w, in.y - r.y},
                               {r.x, in.top(), r.w, r.top() - in.top()},
                               {r.x, in.y, in.x - r.x, in.h},
                               {in.right(), in.y, r.right() - in.right(), in.h}};
        for (const Rect& p : pieces) {
            if (p.w > 0.0f && p.h > 0.0f) outside->push_back(p);
        }
    }
}

Rect SceneRenderer::Reach(glm::ivec2 drawable) const {
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    glm::vec2 a, b;
    if (renderer_.ScreenBounds(drawable, &a, &b)) {
        lo = a;
        hi = b;
    }
    // A particle is a square of twice its size, turned any way.
    const float perUnit = CanvasPixelsPerUnit(view_, drawable) * 1.4143f;
    for (const Particle& p : particles_.particles()) {
        const glm::vec2 at = WorldToCanvas(viewProj_, drawable, p.position);
        const float r = std::max(p.size, p.endSize) * perUnit;
        lo = glm::min(lo, at - r);
        hi = glm::max(hi, at + r);
    }
    if (lo.x > hi.x || lo.y > hi.y) return {};
    // Whole pixels, one more each way for edges that round outwards.
    lo = glm::floor(lo) - 1.0f;
    hi = glm::ceil(hi) + 1.0f;
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void SceneRenderer::DrawBackdrop(engine::World& world, glm::ivec2 drawable, glm::vec4 background,
                                 const Rect& reach) {
    auto draw = [&] {
        ClearFrame(drawable, background);
        if (haveCamera_) DrawSky(background, drawable);
        DrawCanvases(world, drawable, true);
        if (haveCamera_) DrawDressing(drawable);
    };
    Layers& l = *layers_;
    Layers::Target& t = l.base;
    const uint64_t key = cacheLayers_ ? BackdropKey(world, drawable, background) : 0;
    // While it changes from frame to frame (the board turning at a win), drawing it straight
    // costs less than drawing it and keeping a copy.
    const bool steady = cacheLayers_ && key == t.lastKey;
    t.lastKey = key;
    screenHasOverlay_ = false;
    baseReady_ = false;
    if (!steady) {
        t.valid = false;
        draw();
        return;
    }
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    auto start = [&] {
        l.BaseToScreen(static_cast<unsigned>(screen), drawable, samples > 0);
        glViewport(0, 0, drawable.x, drawable.y);
        // The stencil too, which nothing uses: a software rasteriser then fills the depth
        // buffer rather than masking half of every word.
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        glClearDepthf(1.0f);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        baseReady_ = true;
    };
    if (t.valid && t.key == key) {
        // The overlay kept in the base must be this frame's, and lie where no 3D goes.
        const bool fits = !l.hasOverlay || (overlaySteady_ && l.overlayKey == overlayKey_ &&
                                            !Touches(reach, l.blended));
        if (fits) {
            start();
            screenHasOverlay_ = l.hasOverlay;
            stats_.backdropCached = true;
            stats_.overlayKept = l.hasOverlay;
            return;
        }
    } else {
        l.reached = {};  // a new backdrop: where the 3D goes is learnt again
    }
    // The backdrop is drawn where the overlay layer lives (which is drawn again after), as a
    // layer with an alpha channel, and turned over into the base.
    if (!t.Ensure(drawable, TextureFormat::Screen) ||
        !l.overlay.Ensure(drawable, TextureFormat::Rgba8)) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        t.valid = false;
        draw();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, l.overlay.fbo);
    draw();
    l.overlay.valid = false;
    l.TurnIntoBase(static_cast<unsigned>(screen), drawable);
    t.key = key;
    t.valid = true;
    l.hasOverlay = false;
    start();
    stats_.backdropCached = true;
}

void SceneRenderer::DrawOverlay(engine::World& world, glm::ivec2 drawable, const Rect& reach) {
    auto draw = [&] {
        if (haveCamera_) DrawTexts(drawable);
        DrawCanvases(world, drawable, false);
    };
    if (!overlaySteady_) {
        draw();
        return;
    }
    Layers& l = *layers_;
    Layers::Target& t = l.overlay;
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    if (!t.valid || t.key != overlayKey_) {
        if (!t.Ensure(drawable, TextureFormat::Rgba8)) {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
            draw();
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, drawable.x, drawable.y);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // drawn over the scene: starts see-through
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<Rect> covered;
        coverage_ = &covered;
        draw();
        coverage_ = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        t.coverage = LayerCoverage(covered, drawable);
        t.key = overlayKey_;
        t.valid = true;
    }
    stats_.overlayCached = true;
    if (screenHasOverlay_) {
        l.CopyLayer(t.texture, drawable, l.inside, false);
        return;
    }
    l.CopyLayer(t.texture, drawable, t.coverage, false);
    if (!baseReady_) return;
    // Kept in the base too, but for the part where the 3D goes (with room to move).
    l.reached = Union(l.reached, reach);
    Rect zone;
    if (l.reached.w > 0.0f) {
        const float room = std::round(0.03f * frameHeight_);
        zone = Rect::Intersect(l.reached.Inset(-room), Layers::Whole(drawable));
    }
    SplitCoverage(t.coverage, zone, &l.inside, &l.blended);
    glBindFramebuffer(GL_FRAMEBUFFER, l.base.fbo);
    l.CopyLayer(t.texture, drawable, l.blended, true);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    l.hasOverlay = true;
    l.overlayKey = overlayKey_;
}

glm::vec4 SceneRenderer::SkyBottom(glm::vec4 background) const {
    return {glm::vec3(background) * (1.0f - look_.skyDarkening), 1.0f};
}

void SceneRenderer::DrawSky(glm::vec4 background, glm::ivec2 drawable) {
    layers_->Sky(drawable, SkyBottom(background), background);
    ++stats_.drawCallsUi;
}

void SceneRenderer::DrawDressing(glm::ivec2 drawable) {
    const Walk& w = *walk_;
    if (w.slots.empty() && !w.tray) return;
    const float px = frameHeight_ / 960.0f;
    auto bounds = [&](const glm::vec3& c, float rx, float rz, glm::vec2& lo, glm::vec2& hi) {
        const glm::vec3 corners[4] = {c + glm::vec3(-rx, 0, -rz), c + glm::vec3(rx, 0, -rz),
                                      c + glm::vec3(-rx, 0, rz), c + glm::vec3(rx, 0, rz)};
        for (const glm::vec3& p : corners) {
            const glm::vec2 s = WorldToCanvas(viewProj_, drawable, p);
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
    };
    ui_.Begin(drawable);
    if (w.tray && w.tray->activeInHierarchy()) {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        bounds(w.tray->position(), look_.shelfHalfSize.x, look_.shelfHalfSize.y, lo, hi);
        RoundedRectStyle shelf;
        shelf.color = look_.shelfColor;
        shelf.radius = look_.wellRadius * 0.8f * px;
        shelf.borderWidth = 3.0f * px;
        shelf.borderColor = look_.wellBorder;
        shelf.shadowColor = {0.03f, 0.02f, 0.15f, 0.22f};
        shelf.shadowOffset = {0.0f, -5.0f * px};
        shelf.shadowSoftness = 10.0f * px;
        ui_.RoundedRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, shelf);
    }
    if (!w.slots.empty()) {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const Walk::Slot& s : w.slots) {
            const float r = s.radius + look_.wellPadding;
            bounds({s.center.x, 0.0f, s.center.z}, r, r, lo, hi);
        }
        RoundedRectStyle well;
        well.color = look_.wellColor;
        well.radius = look_.wellRadius * px;
        well.borderWidth = 4.0f * px;
        well.borderColor = look_.wellBorder;
        well.shadowColor = {0.03f, 0.02f, 0.15f, 0.30f};
        well.shadowOffset = {0.0f, -6.0f * px};
        well.shadowSoftness = 14.0f * px;
        ui_.RoundedRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, well);
    }
    ui_.End();
    stats_.drawCallsUi += ui_.stats().drawCalls;
}

glm::vec4 SceneRenderer::TintNear(const glm::vec3& at) const {
    float best = 2.6f;  // within about one slot
    glm::vec4 color = kGold;
    for (const Walk::MeshItem& m : walk_->meshes) {
        if (m.mesh != tileMesh_) continue;
        const engine::MaterialPtr& src = m.renderer->activeMaterial();
        if (!src) continue;
        const glm::vec3 p = m.renderer->gameObject()->position();
        const float d =
            glm::length(glm::vec2(p.x - at.x, p.z - at.z)) + 0.3f * std::abs(p.y - at.y);
        if (d < best) {
            best = d;
            color = src->color;
        }
    }
    return {color.r, color.g, color.b, 1.0f};
}

void SceneRenderer::Queue3D() {
    Walk& w = *walk_;
    renderer_.Begin(view_);
    renderer_.TrackScreenBounds();

    // Materials are shared by many meshes (one per tile colour), so each converts once.
    converted_.clear();
    const glm::mat4 centreTile =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -kTileHeight / 2, 0.0f));
    for (const Walk::MeshItem& item : w.meshes) {
        engine::MeshRenderer* mr = item.renderer;
        const engine::MaterialPtr& src = mr->activeMaterial();
        if (!src || src->color.a <= 0.001f) continue;  // a see-through surface draws nothing
        auto [it, added] = converted_.try_emplace(src.get());
        Material& m = it->second;
        if (added) {
            m.color = src->color;
            if (const Sprite* tex = FindSprite(src->texture)) m.texture = tex->texture;
            for (const auto& [key, value] : src->floats) m.SetFloat(key, value);
            if (src->emission > 0) m.SetFloat(kEmission, src->emission);
            if (item.mesh == tileMesh_ && !m.HasFloat(kGlossiness)) {
                m.SetFloat(kGlossiness, look_.tileGloss);
            }
            if (m.color.a < 0.999f) m.blend = BlendMode::Alpha;
        }
        Decal decal;
        engine::GameObject* go = mr->gameObject();
        if (!go->children().empty() && (item.mesh != tileMesh_ || IsTopOfParent(go))) {
            for (auto* child : go->children()) {
                if (!child->activeSelf()) continue;
                auto* sr = child->GetComponent<engine::SpriteRenderer>();
                if (!sr || sr->flipFace || !sr->enabled()) continue;
                if (const Sprite* s = FindSprite(sr->sprite)) {
                    decal.texture = s->texture;
                    decal.uvRect = s->uvRect;
                    decal.opacity = sr->color.a;
                }
                break;
            }
        }
        // The game stands a tile on its centre; the mesh has its base at its origin.
        const glm::mat4 model =
            item.mesh == tileMesh_ ? go->WorldMatrix() * centreTile : go->WorldMatrix();
        renderer_.Draw(*item.mesh, model, m, decal);
        if (capture_) capture_->push_back({item.mesh, model, m, decal});
        ++stats_.meshes;
    }
    DrawShadows();
    // Free-standing sprites (the lock on a slot, effects' pictures); face sprites of meshes were
    // drawn as decals above.
    for (engine::SpriteRenderer* sr : w.sprites) {
        if (sr->flipFace) continue;
        engine::GameObject* parent = sr->gameObject()->parent();
        if (parent && parent->GetComponent<engine::MeshRenderer>()) continue;
        const Sprite* s = FindSprite(sr->sprite);
        if (!s || !s->texture) continue;
        DrawSprite({s->texture, s->uvRect, sr->gameObject()->WorldMatrix(), sr->color, sr->size});
        ++stats_.sprites;
    }
}

void SceneRenderer::DrawSprite(const SpriteDraw& d) {
    renderer_.DrawSprite(*d.texture, d.uvRect, d.model, d.color, d.size);
    if (captureSprites_) captureSprites_->push_back(d);
}

void SceneRenderer::DrawShadows() {
    const Walk& w = *walk_;
    if (!shadow_ || !shadow_->texture) return;
    // The surface under a point: the rim of the plate beneath it, else the ground.
    auto groundAt = [&w](const glm::vec3& p) {
        float ground = 0.0f;
        for (const Walk::Slot& s : w.slots) {
            const glm::vec2 d(p.x - s.center.x, p.z - s.center.z);
            if (d.x * d.x + d.y * d.y < s.radius * s.radius && s.top <= p.y + 0.05f) {
                ground = std::max(ground, s.top);
            }
        }
        return ground;
    };
    auto shadow = [&](const glm::vec3& at, float bottom, float scale, float strength) {
        if (scale <= 0.01f) return;
        const float ground = groundAt({at.x, bottom, at.z});
        const float h = std::max(0.0f, bottom - ground);
        // Higher up, the shadow spreads, fades and slides a little towards the viewer's right.
        glm::vec4 color = look_.shadowColor;
        color.a *= strength / (1.0f + 0.55f * h);
        const float size = look_.shadowSize * scale * (1.0f + 0.07f * h);
        const glm::vec3 p(at.x + 0.1f * h, ground + 0.012f, at.z - 0.1f * h);
        DrawSprite({shadow_->texture, shadow_->uvRect, glm::translate(glm::mat4(1.0f), p), color,
                    glm::vec2(size)});
        ++stats_.shadows;
    };
    const float halfTile = kTileHeight / 2;
    for (const Walk::Stack& st : w.stacks) shadow(st.base, st.lowest - halfTile, st.scale, 1.0f);
    for (const Walk::Loose& t : w.loose) shadow(t.at, t.at.y - halfTile, t.scale * 0.8f, 0.7f);
}

void SceneRenderer::UpdateEffects(engine::World& world, float dt) {
    const double now = world.time().unscaledTime;
    for (auto& [fx, state] : effects_) state.seen = false;
    for (engine::ParticleEffect* fx : walk_->effects) {
        ParticleEffect kind;
        if (!ParticleEffectFromName(fx->preset, &kind)) continue;
        ++stats_.effects;
        EffectState& state = effects_[fx];
        state.seen = true;
        glm::vec3 at = fx->gameObject()->position();
        if (fx->screenSpace) at = glm::vec3(glm::vec2(at) / canvasUnit_, 0.0f);
        ParticleSystem& system = fx->screenSpace ? canvasParticles_ : particles_;
        const bool fresh = fx->playing && fx->playStartTime != state.playStartTime &&
                           now - fx->playStartTime <= kEffectStartWindow;
        if (fresh) {
            state.playStartTime = fx->playStartTime;
            // A white effect takes the colour of the tiles it is about; on the canvas, gold.
            state.color =
                !IsWhite(fx->color) ? fx->color : (fx->screenSpace ? kGold : TintNear(at));
            state.last = at;
            // Sweeps draw their line as they travel (below), and a trail starts where it stands.
            if (kind != ParticleEffect::ClearSweep) system.Play(kind, at, state.color);
        } else if (dt > 0.0f && fx->playing && state.playStartTime == fx->playStartTime) {
            // Only as time passes: drawing the same instant again (a screenshot) adds nothing.
            if (kind == ParticleEffect::StarTrail) {
                system.Trail(state.last, at, state.color);
            } else if (kind == ParticleEffect::ClearSweep && glm::length(at - state.last) > 1e-3f) {
                system.Sweep(state.last, at, state.color);
            }
        }
        state.last = at;
    }
    for (auto it = effects_.begin(); it != effects_.end();) {
        it = it->second.seen ? std::next(it) : effects_.erase(it);
    }
    particles_.Update(dt);
    canvasParticles_.Update(dt);
}

void SceneRenderer::DrawTexts(glm::ivec2 drawable) {
    const Walk& w = *walk_;
    if (w.texts.empty()) return;
    // Texts standing in the board (costs on locks) are drawn where their point lands.
    ui_.Begin(drawable);
    for (engine::TextMesh* tm : w.texts) {
        if (tm->text.empty() || tm->color.a <= 0.001f) continue;
        engine::GameObject* go = tm->gameObject();
        const glm::vec2 at = WorldToCanvas(viewProj_, drawable, go->position());
        const float scale = ColumnLength(go->WorldMatrix(), 0);
        const float px = tm->size * scale / (2.0f * view_.orthographicSize) * frameHeight_;
        if (px < 4.0f) continue;
        TextStyle style;
        style.size = std::max(8, static_cast<int>(std::lround(px)));
        style.color = tm->color;
        style.outline = std::max(2, style.size / 12);
        style.outlineColor = {0.1f, 0.08f, 0.2f, tm->color.a};
        style.shadowOffset = {0.0f, -std::max(1.0f, px / 14.0f)};
        style.shadowColor = {0.0f, 0.0f, 0.1f, 0.35f * tm->color.a};
        const Rect box{at.x - px * 4, at.y - px, px * 8, px * 2};
        ui_.Text(tm->text, box, style);
        if (coverage_) {
            const glm::vec2 size =
                ui_.MeasureText(tm->text, style) + glm::vec2(2.0f * style.outline + 4.0f);
            coverage_->push_back(
                Rect{at.x - size.x / 2, at.y - size.y / 2 - px / 14.0f, size.x, size.y}.Inset(
                    -2.0f));
        }
        ++stats_.texts3d;
    }
    ui_.End();
    stats_.drawCallsUi += ui_.stats().drawCalls;
}

void SceneRenderer::DrawCanvases(engine::World& world, glm::ivec2 drawable, bool backdrops) {
    ui_.Begin(drawable);
    for (engine::Canvas* canvas : walk_->canvases) {
        if ((canvas->sortingOrder < 0) != backdrops) continue;
        const float above = AlphaAbove(canvas->gameObject());
        ui_.PushAlpha(above);
        DrawTree(canvas->gameObject());
        ui_.PopAlpha();
    }
    ui_.End();
    stats_.drawCallsUi += ui_.stats().drawCalls;
}

void SceneRenderer::DrawTree(engine::GameObject* o) {
    if (!o->activeSelf() || o->destroyed()) return;
    bool clipped = false;
    bool grouped = false;
    bool turned = false;
    if (auto* group = o->GetComponent<engine::CanvasGroup>()) {
        ui_.PushAlpha(group->alpha);
        grouped = true;
    }
    auto* rt = o->GetComponent<engine::RectTransform>();
    const glm::quat& q = o->localRotation();
    if (rt && std::abs(q.w) < 0.99999f) {
        // UI elements turn about the screen's normal only (a spinner, a wobbling icon).
        const float angle = 2.0f * std::atan2(q.z, q.w);
        ui_.PushRotation(angle, ToRect(rt->ScreenRect()).center());
        turned = true;
    }
    DrawElement(o);
    if (rt && o->GetComponent<engine::ScrollRect>()) {
        ui_.PushClip(ToRect(rt->ScreenRect()));
        clipped = true;
    }
    for (auto* c : o->children()) {
        if (!engine::ui::StartsOwnCanvas(c)) DrawTree(c);
    }
    if (clipped) ui_.PopClip();
    if (turned) ui_.PopRotation();
    if (grouped) ui_.PopAlpha();
}

void SceneRenderer::DrawElement(engine::GameObject* o) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt || o->GetComponent<engine::Canvas>()) return;
    Rect r = ToRect(rt->ScreenRect());
    float scale = rt->ScreenScale().y;
    if (coverage_) {
        // What the element paints beyond its rectangle: soft shadows, outlines, a turn.
        float grow = 2.0f;
        bool paints = false;
        if (auto* img = o->GetComponent<engine::Image>()) {
            paints = true;
            if (img->shadow > 0) grow += (img->shadow + 22.0f) * scale;
        }
        if (auto* text = o->GetComponent<engine::Text>()) {
            paints = true;
            grow = std::max(grow, 4.0f + text->fontSize * scale / 10.0f);
        }
        if (paints) coverage_->push_back(ui_.TurnedBounds(r.Inset(-grow)));
    }
    for (auto& comp : o->components()) {
        if (!comp->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<engine::Image*>(comp.get())) {
            glm::vec4 color = img->color;
            if (color.a <= 0.001f) continue;
            ImageFill fill;
            if (img->type == engine::Image::Type::Filled) {
                fill.method = ToFill(img->fillMethod);
                fill.amount = img->fillAmount;
                fill.origin = static_cast<FillOrigin>(std::clamp(img->fillOrigin, 0, 3));
                fill.clockwise = img->fillClockwise;
                if (fill.amount <= 0.0f) continue;
            }
            const Sprite* sprite = FindSprite(img->sprite);
            float radius = img->cornerRadius * scale;
            if (img->sprite == "gradient_down") {
                // Full colour at the top, fading out towards the bottom.
                ui_.FillGradient(r, {color.r, color.g, color.b, 0.0f}, color);
            } else if (sprite && sprite->texture) {
                ui_.Image(*sprite->texture, r, color, sprite->uvRect, fill, radius);
            } else if (img->type == engine::Image::Type::Filled || img->outlineWidth <= 0.0f) {
                if (img->shadow > 0 && img->type != engine::Image::Type::Filled) {
                    ui_.Shadow(r.Offset({0, -img->shadow * scale}), radius, 10.0f * scale,
                               {0.0f, 0.0f, 0.0f, 0.28f * color.a});
                }
                ui_.Image(ui_.whiteTexture(), r, color, {0, 0, 1, 1}, fill, radius);
            } else {
                RoundedRectStyle style;
                style.color = color;
                style.radius = radius;
                style.borderWidth = img->outlineWidth * scale;
                style.borderColor = img->outlineColor;
                if (img->shadow > 0) {
                    style.shadowColor = {0.0f, 0.0f, 0.0f, 0.28f};
                    style.shadowOffset = {0.0f, -img->shadow * scale};
                }
                ui_.RoundedRect(r, style);
            }
            ++stats_.uiElements;
        } else if (auto* text = dynamic_cast<engine::Text*>(comp.get())) {
            if (text->text.empty() || text->color.a <= 0.001f) continue;
            TextStyle style;
            style.face = ToFace(text->font);
            style.size = std::max(6, static_cast<int>(std::lround(text->fontSize * scale)));
            style.minSize = std::max(6, style.size / 2);
            style.color = text->color;
            const std::string shown = engine::ui::ApplyColorMarkup(text->text, &style.color);
            style.align = ToAlign(text->align);
            style.wrap = shown.find('\n') == std::string::npos && r.w < style.size * 14.0f;
            if (text->outlineColor.a > 0) {
                style.outline = std::max(1, style.size / 14);
                style.outlineColor = text->outlineColor;
            } else if (style.face != FontFace::Regular) {
                style.shadowOffset = {0.0f, -std::max(1.0f, style.size / 16.0f)};
            }
            ui_.Text(shown, r, style);
            ++stats_.uiElements;
        }
    }
}

namespace {

// Writes the words of a frame's description, or with `against` compares them with an earlier
// one as they come and stops at the first that differs: a still frame then costs one read of
// each word, with no buffer written or grown.
struct Words {
    std::vector<uint64_t>* out = nullptr;
    const uint64_t* against = nullptr;
    size_t againstSize = 0;
    size_t n = 0;
    bool differs = false;

    // Inlined everywhere: a still frame puts a few thousand words, and a call for each was as
    // much of its cost as reading them.
    [[gnu::always_inline]] void Put(uint64_t v) {
        if (against) {
            differs = differs || n >= againstSize || against[n] != v;
        } else {
            out->push_back(v);
        }
        ++n;
    }
    template <size_t N>
    [[gnu::always_inline]] void Fixed(const void* p) {
        uint64_t v[(N + 7) / 8] = {};
        std::memcpy(v, p, N);
        for (uint64_t word : v) Put(word);
    }
    template <class T>
    [[gnu::always_inline]] void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Fixed<sizeof(T)>(&v);
    }
    void Add(const std::string& s) {
        Put(s.size());
        const size_t whole = s.size() / 8 * 8;
        for (size_t i = 0; i < whole; i += 8) Fixed<8>(s.data() + i);
        uint64_t rest = 0;
        std::memcpy(&rest, s.data() + whole, s.size() - whole);
        Put(rest);
    }
};

}  // namespace

struct SceneRenderer::Describer {
    const SceneRenderer& r;
    Words& w;
    // When set, the full walk lists here each drawn component it reads, in order.
    std::vector<DrawnPart>* drawn = nullptr;
    bool playing = false;
    // Tiles of a colour share a material: its fields are read where it is first met, which
    // still sees a change made in place, and only its address after that.
    std::vector<const engine::Material*> materials{};

    // The drawable, the screen, the main camera and the canvases: read on every frame, whatever
    // the scene revision says.
    void Header(engine::World& world, glm::ivec2 drawable) {
        w.Add(drawable);
        const engine::Screen& screen = world.screen();
        w.Add(screen.width);
        w.Add(screen.height);
        w.Add(screen.safeArea);
        w.Add(screen.maxFrameAspect);
        w.Add(static_cast<const void*>(engine::Camera::Main(world)));
        w.Add(world.canvases().size());
        for (const engine::Canvas* c : world.canvases()) w.Add(static_cast<const void*>(c));
    }
    // The header, then the tree's shape, each local transform and every field a component
    // draws from (world matrices, screen rectangles and the order of canvases all follow from
    // these): the roots, each visited by Visit or by Collect's walk.
    void Roots(engine::World& world, glm::ivec2 drawable) {
        Header(world, drawable);
        w.Add(world.roots().size());
    }
    bool Drawn(const std::type_info* type, engine::Behaviour* b) const {
        return type == &typeid(engine::MeshRenderer) || type == &typeid(engine::RectTransform) ||
               type == &typeid(engine::Image) || type == &typeid(engine::Text) ||
               type == &typeid(engine::SpriteRenderer) || type == &typeid(engine::TextMesh) ||
               type == &typeid(engine::ParticleEffect) || type == &typeid(engine::Camera) ||
               type == &typeid(engine::Canvas) || type == &typeid(engine::CanvasGroup) ||
               type == &typeid(engine::ScrollRect) || b->AsGraphic() != nullptr;
    }
    void Visit(const engine::GameObject* o) {
        // A still frame reads every word; a changed one stops at the first that differs.
        if (w.differs) return;
        if (!Enter(o)) return;
        for (const auto& comp : o->components()) Component(o, comp.get());
        Leave(o);
        for (const engine::GameObject* c : o->children()) Visit(c);
    }
    // An object's own words, before its components' (false: it is off, and that is all).
    bool Enter(const engine::GameObject* o) {
        w.Add(static_cast<const void*>(o));
        w.Add(o->activeSelf() && !o->destroyed());
        if (!o->activeSelf() || o->destroyed()) return false;
        w.Add(o->localPosition());
        w.Add(o->localRotation());
        w.Add(o->localScale());
        w.Add(o->name() == r.look_.trayObject);
        return true;
    }
    // After its components, before its children.
    void Leave(const engine::GameObject* o) { w.Add(o->children().size()); }
    // Components the renderer does not read (the game's own behaviours) are left out.
    void Component(const engine::GameObject* o, engine::Behaviour* b) {
        // One type record per type in a static build, as Collect relies on.
        Component(o, b, &typeid(*b));
    }
    void Component(const engine::GameObject* o, engine::Behaviour* b, const std::type_info* type) {
        if (!Drawn(type, b)) return;
        if (drawn) drawn->push_back({o, b, type});
        Fields(o, b, type);
    }
    // The words of a component known to be drawn, of type `type`.
    void Fields(const engine::GameObject* o, engine::Behaviour* b, const std::type_info* type) {
        w.Add(static_cast<const void*>(b));
        w.Add(static_cast<const void*>(type));
        w.Add(b->enabled() && !b->destroyed());
        if (type == &typeid(engine::MeshRenderer)) {
            const auto* mr = static_cast<const engine::MeshRenderer*>(b);
            w.Add(mr->mesh);
            const engine::MaterialPtr& m = mr->activeMaterial();
            w.Add(static_cast<const void*>(m.get()));
            if (!m) return;
            if (std::find(materials.begin(), materials.end(), m.get()) != materials.end()) return;
            materials.push_back(m.get());
            w.Add(m->color);
            w.Add(m->texture);
            w.Add(m->emission);
            w.Add(m->floats.size());
            for (const auto& [key, value] : m->floats) {
                w.Add(key);
                w.Add(value);
            }
        } else if (type == &typeid(engine::SpriteRenderer)) {
            const auto* sr = static_cast<const engine::SpriteRenderer*>(b);
            w.Add(sr->sprite);
            w.Add(sr->color);
            w.Add(sr->size);
            w.Add(sr->flipFace);
        } else if (type == &typeid(engine::TextMesh)) {
            const auto* tm = static_cast<const engine::TextMesh*>(b);
            w.Add(tm->text);
            w.Add(tm->size);
            w.Add(tm->color);
        } else if (type == &typeid(engine::ParticleEffect)) {
            const auto* fx = static_cast<const engine::ParticleEffect*>(b);
            w.Add(fx->preset);
            w.Add(fx->color);
            w.Add(fx->playing);
            w.Add(fx->playStartTime);
            w.Add(fx->screenSpace);
            playing = playing || (fx->playing && b->enabled() && !b->destroyed());
        } else if (type == &typeid(engine::Camera)) {
            const auto* cam = static_cast<const engine::Camera*>(b);
            w.Add(o->tag);
            w.Add(cam->orthographicSize);
            w.Add(cam->nearClip);
            w.Add(cam->farClip);
            w.Add(cam->backgroundColor);
            w.Add(cam->depth);
        } else if (type == &typeid(engine::Canvas)) {
            const auto* c = static_cast<const engine::Canvas*>(b);
            w.Add(c->referenceResolution);
            w.Add(c->matchWidthOrHeight);
            w.Add(c->sortingOrder);
            w.Add(c->overrideSorting);
        } else if (type == &typeid(engine::RectTransform)) {
            const auto* rt = static_cast<const engine::RectTransform*>(b);
            w.Add(rt->anchorMin);
            w.Add(rt->anchorMax);
            w.Add(rt->pivot);
            w.Add(rt->anchoredPosition);
            w.Add(rt->sizeDelta);
            w.Add(rt->bleed);
        } else if (type == &typeid(engine::CanvasGroup)) {
            w.Add(static_cast<const engine::CanvasGroup*>(b)->alpha);
        } else if (const engine::Graphic* g = b->AsGraphic()) {
            w.Add(g->color);
            // The exact types first: a dynamic_cast per element is most of a walk's cost.
            const engine::Image* img =
                type == &typeid(engine::Image) ? static_cast<const engine::Image*>(g) : nullptr;
            const engine::Text* text =
                type == &typeid(engine::Text) ? static_cast<const engine::Text*>(g) : nullptr;
            if (!img && !text) {
                img = dynamic_cast<const engine::Image*>(g);
                if (!img) text = dynamic_cast<const engine::Text*>(g);
            }
            if (img) {
                w.Add(img->sprite);
                w.Add(img->type);
                w.Add(img->fillMethod);
                w.Add(img->fillAmount);
                w.Add(img->fillOrigin);
                w.Add(img->fillClockwise);
                w.Add(img->cornerRadius);
                w.Add(img->outlineWidth);
                w.Add(img->outlineColor);
                w.Add(img->shadow);
            } else if (text) {
                w.Add(text->text);
                w.Add(text->fontSize);
                w.Add(text->align);
                w.Add(text->font);
                w.Add(text->outlineColor);
            }
        }
    }
};

namespace {

void StartWords(Words& w, std::vector<uint64_t>* out, const std::vector<uint64_t>* against,
                size_t expected) {
    if (against) {
        w.against = against->data();
        w.againstSize = against->size();
    } else {
        out->clear();
        out->reserve(expected + 64);
        w.out = out;
    }
}

}  // namespace

void SceneRenderer::Collect(engine::World& world, glm::ivec2 drawable) {
    // The walk also writes what Describe would of the tree as drawn: one walk, not two.
    Words words;
    StartWords(words, &shown_, nullptr, shown_.size());
    Describer describe{*this, words, &drawn_};
    drawn_.clear();
    describe.Roots(world, drawable);
    Walk& w = *walk_;
    w.Clear();
    // Render components are matched by their exact type, first by the address of its type
    // record (one per type in a static build), and nothing derives from them.
    const std::type_info& meshType = typeid(engine::MeshRenderer);
    const std::type_info& spriteType = typeid(engine::SpriteRenderer);
    const std::type_info& textType = typeid(engine::TextMesh);
    const std::type_info& effectType = typeid(engine::ParticleEffect);
    const std::type_info& canvasType = typeid(engine::Canvas);
    struct Visitor {
        SceneRenderer& r;
        Walk& w;
        const std::type_info &mesh, &sprite, &text, &effect, &canvas;
        Describer& d;
        void Visit(engine::GameObject* o, bool inCanvas) {
            if (!d.Enter(o)) return;  // off

            for (const auto& comp : o->components()) {
                engine::Behaviour* b = comp.get();
                const std::type_info& type = typeid(*b);
                d.Component(o, b, &type);
                if (b->destroyed()) continue;
                if (&type != &mesh && &type != &sprite && &type != &text && &type != &effect &&
                    &type != &canvas && !r.IsRenderType(type)) {
                    continue;
                }
                if (type == canvas) {
                    inCanvas = true;
                    continue;
                }
                if (!b->enabled()) continue;
                if (type == mesh) {
                    Mesh(o, static_cast<engine::MeshRenderer*>(b));
                } else if (type == sprite) {
                    w.sprites.push_back(static_cast<engine::SpriteRenderer*>(b));
                } else if (type == text) {
                    w.texts.push_back(static_cast<engine::TextMesh*>(b));
                } else if (type == effect) {
                    w.effects.push_back(static_cast<engine::ParticleEffect*>(b));
                }
            }
            if (!w.tray && !inCanvas && o->name() == r.look_.trayObject) w.tray = o;
            d.Leave(o);
            for (engine::GameObject* c : o->children()) Visit(c, inCanvas);
        }
        void Mesh(engine::GameObject* o, engine::MeshRenderer* mr) {
            const render::Mesh* m = r.meshes_.Find(mr->mesh);
            if (!m) return;
            w.meshes.push_back({mr, m});
            const glm::mat4& world = o->WorldMatrix();
            if (m == r.slotMesh_) {
                w.slots.push_back({glm::vec3(world[3]), world[3].y + kPlateTop * world[1].y,
                                   kPlateRadius * ColumnLength(world, 0)});
            } else if (m == r.tileMesh_) {
                const glm::vec3 at(world[3]);
                const float scale = ColumnLength(world, 0);
                engine::GameObject* stack = o->parent();
                const glm::vec3& local = o->localPosition();
                const bool resting = stack && std::abs(local.x) < 0.05f &&
                                     std::abs(local.z) < 0.05f &&
                                     std::abs(o->localRotation().w) > 0.999f;
                if (!resting) {
                    w.loose.push_back({at, scale});
                    return;
                }
                auto [it, added] = w.stackIndex.emplace(stack, w.stacks.size());
                if (added) {
                    w.stacks.push_back({});
                    w.stacks.back().base = glm::vec3(stack->WorldMatrix()[3]);
                }
                Walk::Stack& st = w.stacks[it->second];
                st.lowest = std::min(st.lowest, at.y);
                st.scale = std::max(st.scale, scale);
            }
        }
    };
    Visitor v{*this, w, meshType, spriteType, textType, effectType, canvasType, describe};
    for (engine::GameObject* root : world.roots()) v.Visit(root, false);
    // The engine's order, the one presses are routed by.
    for (engine::Canvas* c : engine::ui::CanvasesInOrder(world)) {
        if (c->gameObject()->activeInHierarchy()) w.canvases.push_back(c);
    }
}

bool SceneRenderer::Describe(engine::World& world, glm::ivec2 drawable,
                             const std::vector<uint64_t>& against, bool* playing) const {
    Words w;
    StartWords(w, nullptr, &against, 0);
    Describer v{*this, w};
    v.Roots(world, drawable);
    for (const engine::GameObject* root : world.roots()) v.Visit(root);
    if (playing) *playing = v.playing;
    return w.differs || w.n != against.size();
}

bool SceneRenderer::DescribeFields(engine::World& world, glm::ivec2 drawable,
                                   std::vector<uint64_t>* out, const std::vector<uint64_t>* against,
                                   bool* playing) const {
    Words w;
    StartWords(w, out, against, shownFields_.size());
    Describer v{*this, w};
    // The components lie all over the heap and a still frame's cost is in fetching them: asked
    // for all at once, the fetches overlap instead of waiting one after the other.
    for (const DrawnPart& part : drawn_) {
        const char* at = reinterpret_cast<const char*>(part.component);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + 128);
    }
    v.Header(world, drawable);
    w.Add(look_.trayObject);
    for (const DrawnPart& part : drawn_) {
        if (w.differs) break;
        v.Fields(part.object, part.component, part.type);
    }
    if (playing) *playing = v.playing;
    return w.differs || (against && w.n != against->size());
}

void SceneRenderer::PassStill(const engine::World& world) {
    lastTime_ = world.time().unscaledTime;
}

bool SceneRenderer::Changed(engine::World& world, glm::ivec2 drawable) {
    if (!shownValid_) return true;
    if (!particles_.particles().empty() || !canvasParticles_.particles().empty()) return true;
    bool playing = false;
    // An effect that plays draws something new each frame (a trail, a sweep).
    if (world.id() == shownWorld_ && world.sceneRevision() == shownRevision_) {
        // No object was made, moved, switched or renamed since that frame: only the fields of
        // the components it drew can differ, and the list of them still holds.
        if (DescribeFields(world, drawable, nullptr, &shownFields_, &playing) || playing)
            return true;
    } else {
        if (Describe(world, drawable, shown_, &playing) || playing) return true;
        // The same tree as drawn (a change undone, a transform set to what it was): the list
        // of drawn components is still the one the fields were read from.
        shownWorld_ = world.id();
        shownRevision_ = world.sceneRevision();
    }
    // A frame that shows nothing new still passes for the particles' clock, so the next effect
    // starts from now rather than from the last frame drawn.
    lastTime_ = world.time().unscaledTime;
    return false;
}

}  // namespace tessel::render
