#include "render/scene_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "render/material.h"

namespace tessel::render {
namespace {

Rect ToRect(const engine::Rect& r) { return {r.min.x, r.min.y, r.size().x, r.size().y}; }

HAlign ToAlign(engine::Text::Align a) {
    switch (a) {
        case engine::Text::Align::Left: return HAlign::Left;
        case engine::Text::Align::Right: return HAlign::Right;
        default: return HAlign::Center;
    }
}

FontFace ToFace(engine::Text::Font f) {
    switch (f) {
        case engine::Text::Font::Regular: return FontFace::Regular;
        case engine::Text::Font::Icons: return FontFace::Icons;
        default: return FontFace::Bold;
    }
}

FillMethod ToFill(engine::Image::FillMethod m) {
    switch (m) {
        case engine::Image::FillMethod::Vertical: return FillMethod::Vertical;
        case engine::Image::FillMethod::Radial360: return FillMethod::Radial360;
        default: return FillMethod::Horizontal;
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

float ColumnLength(const glm::mat4& m, int c) { return glm::length(glm::vec3(m[c])); }

bool IsWhite(const glm::vec4& c) { return c.r > 0.999f && c.g > 0.999f && c.b > 0.999f; }

// A Font Awesome glyph as a white picture with a dark outline, so a tint colours its face.
Image RasterIcon(const std::string& fontPath, uint32_t codepoint, int size) {
    Image out;
    if (!TTF_WasInit()) return out;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) return out;
    const int outline = std::max(2, size / 14);
    TTF_SetFontOutline(font, outline);
    SDL_Surface* back = TTF_RenderGlyph32_Blended(font, codepoint, {40, 28, 60, 255});
    TTF_SetFontOutline(font, 0);
    SDL_Surface* face = TTF_RenderGlyph32_Blended(font, codepoint, {255, 255, 255, 255});
    TTF_CloseFont(font);
    SDL_Surface* b = back ? SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_Surface* f = face ? SDL_ConvertSurfaceFormat(face, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (back) SDL_FreeSurface(back);
    if (face) SDL_FreeSurface(face);
    if (b && f) {
        const int side = std::max(b->w, b->h) + 4;
        out = Image(side, side);
        auto blit = [&out, side](SDL_Surface* s, int dx, int dy) {
            const int ox = (side - s->w) / 2 + dx;
            const int oy = (side - s->h) / 2 + dy;
            for (int y = 0; y < s->h; ++y) {
                const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                for (int x = 0; x < s->w; ++x) {
                    const int tx = ox + x, ty = oy + y;
                    if (tx < 0 || ty < 0 || tx >= side || ty >= side) continue;
                    const uint8_t* src = row + x * 4;
                    uint8_t* dst = out.At(tx, ty);
                    const float a = src[3] / 255.0f;
                    const float da = dst[3] / 255.0f;
                    const float oa = a + da * (1.0f - a);
                    for (int k = 0; k < 3; ++k) {
                        const float c = oa > 0.0f ? (src[k] * a + dst[k] * da * (1.0f - a)) / oa : 0;
                        dst[k] = static_cast<uint8_t>(std::clamp(c, 0.0f, 255.0f));
                    }
                    dst[3] = static_cast<uint8_t>(std::clamp(oa * 255.0f, 0.0f, 255.0f));
                }
            }
        };
        blit(b, 0, 0);
        blit(f, 0, 0);
    }
    if (b) SDL_FreeSurface(b);
    if (f) SDL_FreeSurface(f);
    return out;
}

// A soft hexagon the shape of a tile's footprint, full in the middle: the contact shadow.
Image MakeHexShadow(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = std::abs((static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
            const float v = std::abs((static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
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
    std::vector<Loose> loose;  // tiles in the air, each with its own shadow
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
        tray = nullptr;
    }
};

SceneRenderer::SceneRenderer() : walk_(std::make_unique<Walk>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string* error) {
    if (!renderer_.Init(error) || !particleRenderer_.Init(error) || !text_.Init(error) ||
        !ui_.Init(&text_, error)) {
        return false;
    }
    if (!meshes_.Init() || !sprites_.Init()) {
        if (error) *error = "cannot build the meshes and pictures";
        return false;
    }
    tileMesh_ = meshes_.Find("hexa_tile");
    slotMesh_ = meshes_.Find("slot_plate");
    Texture shadow;
    if (shadow.Create(MakeHexShadow(64))) sprites_.Own("contact_shadow", std::move(shadow));
    shadow_ = sprites_.Find("contact_shadow");
    if (tileMesh_) renderer_.SetStackMesh(tileMesh_);
    return MakeIcons(error);
}

bool SceneRenderer::MakeIcons(std::string* /*error*/) {
    // Pictures the scene names that are glyphs of the icon font; without the font the scene
    // simply shows no padlock.
    const std::pair<const char*, uint32_t> icons[] = {{"lock", 0xF023}};
    for (const auto& [name, codepoint] : icons) {
        Image img = RasterIcon(text_.fontPath(FontFace::Icons), codepoint, 112);
        if (img.empty()) continue;
        Texture tex;
        if (tex.Create(img)) sprites_.Own(name, std::move(tex));
    }
    return true;
}

const Sprite* SceneRenderer::FindSprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (const Sprite* s = sprites_.Find(name)) return s;
    // Tile faces are named by their symbol ("face_star" is the picture "symbol_star").
    if (name.rfind("face_", 0) == 0) return sprites_.Find("symbol_" + name.substr(5));
    return nullptr;
}

void SceneRenderer::Collect(engine::World& world) {
    Walk& w = *walk_;
    w.Clear();
    std::function<void(engine::GameObject*)> visit = [&](engine::GameObject* o) {
        if (!o->activeSelf() || o->destroyed()) return;
        for (const auto& comp : o->components()) {
            if (!comp->enabled() || comp->destroyed()) continue;
            engine::Behaviour* b = comp.get();
            if (auto* mr = dynamic_cast<engine::MeshRenderer*>(b)) {
                const Mesh* mesh = meshes_.Find(mr->mesh);
                if (!mesh) continue;
                w.meshes.push_back({mr, mesh});
                const glm::mat4& m = o->WorldMatrix();
                if (mesh == slotMesh_) {
                    const float s = ColumnLength(m, 0);
                    w.slots.push_back({glm::vec3(m[3]), o->TransformPoint({0, kPlateTop, 0}).y,
                                       kPlateRadius * s});
                } else if (mesh == tileMesh_) {
                    const glm::vec3 at(m[3]);
                    const float scale = ColumnLength(m, 0);
                    engine::GameObject* stack = o->parent();
                    const glm::vec3& local = o->localPosition();
                    const bool resting = stack && std::abs(local.x) < 0.05f &&
                                         std::abs(local.z) < 0.05f &&
                                         std::abs(o->localRotation().w) > 0.999f;
                    if (!resting) {
                        w.loose.push_back({at, scale});
                    } else {
                        auto [it, added] = w.stackIndex.emplace(stack, w.stacks.size());
                        if (added) {
                            w.stacks.push_back({});
                            w.stacks.back().base = stack->position();
                        }
                        Walk::Stack& st = w.stacks[it->second];
                        st.lowest = std::min(st.lowest, at.y);
                        st.scale = std::max(st.scale, scale);
                    }
                }
            } else if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(b)) {
                w.sprites.push_back(sr);
            } else if (auto* tm = dynamic_cast<engine::TextMesh*>(b)) {
                w.texts.push_back(tm);
            } else if (auto* fx = dynamic_cast<engine::ParticleEffect*>(b)) {
                w.effects.push_back(fx);
            }
        }
        if (!w.tray && o->name() == look_.trayObject) w.tray = o;
        for (engine::GameObject* c : o->children()) visit(c);
    };
    for (engine::GameObject* root : world.roots()) visit(root);
}

void SceneRenderer::Draw(engine::World& world, glm::ivec2 drawable) {
    stats_ = {};
    const double now = world.time().unscaledTime;
    const float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(std::max(0.0, now - lastTime_));
    lastTime_ = now;

    Collect(world);
    engine::Camera* cam = engine::Camera::Main(world);
    haveCamera_ = cam != nullptr;
    if (cam) {
        view_.position = cam->gameObject()->position();
        view_.right = cam->right();
        view_.up = cam->up();
        view_.forward = cam->forward();
        view_.orthographicSize = cam->orthographicSize;
        view_.aspect = drawable.y > 0 ? static_cast<float>(drawable.x) / static_cast<float>(drawable.y)
                                      : 1.0f;
        view_.nearClip = cam->nearClip;
        view_.farClip = cam->farClip;
        viewProj_ = ProjectionMatrix(view_) * ViewMatrix(view_);
    }
    canvasUnit_ = look_.canvasEffectPixelsPerUnit * static_cast<float>(drawable.y) / 960.0f;

    const glm::vec4 background = cam ? cam->backgroundColor : glm::vec4(0.13f, 0.12f, 0.28f, 1.0f);
    ClearFrame(drawable, background);
    if (cam) DrawSky(background, drawable);
    DrawCanvases(world, drawable, true);
    if (cam) {
        DrawDressing(drawable);
        Draw3D(world, drawable);
    }
    UpdateEffects(world, drawable, dt);
    if (cam) {
        particleRenderer_.Draw(particles_, view_, viewProj_);
        DrawTexts(drawable);
    }
    DrawCanvases(world, drawable, false);
    if (!canvasParticles_.particles().empty()) {
        particleRenderer_.DrawOnCanvas(canvasParticles_, drawable, canvasUnit_);
    }
    stats_.particles =
        static_cast<int>(particles_.particles().size() + canvasParticles_.particles().size());
}

void SceneRenderer::DrawSky(glm::vec4 background, glm::ivec2 drawable) {
    const glm::vec4 low(glm::vec3(background) * (1.0f - look_.skyDarkening), 1.0f);
    ui_.Begin(drawable);
    ui_.FillGradient({0, 0, static_cast<float>(drawable.x), static_cast<float>(drawable.y)}, low,
                     background);
    ui_.End();
    stats_.drawCallsUi += ui_.stats().drawCalls;
}

void SceneRenderer::DrawDressing(glm::ivec2 drawable) {
    const Walk& w = *walk_;
    if (w.slots.empty() && !w.tray) return;
    const float px = static_cast<float>(drawable.y) / 960.0f;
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
        const float d = glm::length(glm::vec2(p.x - at.x, p.z - at.z)) + 0.3f * std::abs(p.y - at.y);
        if (d < best) {
            best = d;
            color = src->color;
        }
    }
    return {color.r, color.g, color.b, 1.0f};
}

void SceneRenderer::Draw3D(engine::World& world, glm::ivec2 drawable) {
    (void)world;
    (void)drawable;
    Walk& w = *walk_;
    renderer_.Begin(view_);

    // Materials are shared by many meshes (one per tile colour), so each converts once.
    std::unordered_map<const engine::Material*, Material> converted;
    const glm::mat4 centreTile = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -kTileHeight / 2, 0.0f));
    for (const Walk::MeshItem& item : w.meshes) {
        engine::MeshRenderer* mr = item.renderer;
        const engine::MaterialPtr& src = mr->activeMaterial();
        if (!src || src->color.a <= 0.001f) continue;  // a see-through surface draws nothing
        auto [it, added] = converted.try_emplace(src.get());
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
        renderer_.DrawSprite(*s->texture, s->uvRect, sr->gameObject()->WorldMatrix(), sr->color,
                             sr->size);
        ++stats_.sprites;
    }
    renderer_.End();
    stats_.drawCalls3d = renderer_.stats().drawCalls;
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
        renderer_.DrawSprite(*shadow_->texture, shadow_->uvRect, glm::translate(glm::mat4(1.0f), p),
                             color, glm::vec2(size));
        ++stats_.shadows;
    };
    const float halfTile = kTileHeight / 2;
    for (const Walk::Stack& st : w.stacks) shadow(st.base, st.lowest - halfTile, st.scale, 1.0f);
    for (const Walk::Loose& t : w.loose) shadow(t.at, t.at.y - halfTile, t.scale * 0.8f, 0.7f);
}

void SceneRenderer::UpdateEffects(engine::World& world, glm::ivec2 drawable, float dt) {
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
            state.color = !IsWhite(fx->color) ? fx->color : (fx->screenSpace ? kGold : TintNear(at));
            state.last = at;
            // Sweeps draw their line as they travel (below), and a trail starts where it stands.
            if (kind != ParticleEffect::ClearSweep) system.Play(kind, at, state.color);
        } else if (fx->playing && state.playStartTime == fx->playStartTime) {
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
    (void)drawable;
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
        const float px =
            tm->size * scale / (2.0f * view_.orthographicSize) * static_cast<float>(drawable.y);
        if (px < 4.0f) continue;
        TextStyle style;
        style.size = std::max(8, static_cast<int>(std::lround(px)));
        style.color = tm->color;
        style.outline = std::max(2, style.size / 12);
        style.outlineColor = {0.1f, 0.08f, 0.2f, tm->color.a};
        style.shadowOffset = {0.0f, -std::max(1.0f, px / 14.0f)};
        style.shadowColor = {0.0f, 0.0f, 0.1f, 0.35f * tm->color.a};
        ui_.Text(tm->text, {at.x - px * 4, at.y - px, px * 8, px * 2}, style);
        ++stats_.texts3d;
    }
    ui_.End();
    stats_.drawCallsUi += ui_.stats().drawCalls;
}

void SceneRenderer::DrawCanvases(engine::World& world, glm::ivec2 drawable, bool backdrops) {
    ui_.Begin(drawable);
    for (engine::Canvas* canvas : engine::ui::CanvasesInOrder(world)) {
        if ((canvas->sortingOrder < 0) != backdrops) continue;
        if (!canvas->gameObject()->activeInHierarchy()) continue;
        DrawTree(canvas->gameObject());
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
    for (auto* c : o->children()) DrawTree(c);
    if (clipped) ui_.PopClip();
    if (turned) ui_.PopRotation();
    if (grouped) ui_.PopAlpha();
}

void SceneRenderer::DrawElement(engine::GameObject* o) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt || o->GetComponent<engine::Canvas>()) return;
    Rect r = ToRect(rt->ScreenRect());
    float scale = rt->ScreenScale().y;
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
            style.align = ToAlign(text->align);
            style.wrap = text->text.find('\n') == std::string::npos && r.w < style.size * 14.0f;
            if (text->outlineColor.a > 0) {
                style.outline = std::max(1, style.size / 14);
                style.outlineColor = text->outlineColor;
            } else if (style.face != FontFace::Regular) {
                style.shadowOffset = {0.0f, -std::max(1.0f, style.size / 16.0f)};
            }
            ui_.Text(text->text, r, style);
            ++stats_.uiElements;
        }
    }
}

}  // namespace tessel::render
