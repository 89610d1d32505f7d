#include "render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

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

}  // namespace

bool SceneRenderer::Init(std::string* error) {
    if (!renderer_.Init(error) || !particleRenderer_.Init(error) || !text_.Init(error) ||
        !ui_.Init(&text_, error)) {
        return false;
    }
    if (!meshes_.Init() || !sprites_.Init()) {
        if (error) *error = "cannot build the meshes and pictures";
        return false;
    }
    if (const Mesh* tile = meshes_.Find("hexa_tile")) renderer_.SetStackMesh(tile);
    return true;
}

const Sprite* SceneRenderer::FindSprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (const Sprite* s = sprites_.Find(name)) return s;
    // Tile faces are named by their symbol ("face_star" is the picture "symbol_star").
    if (name.rfind("face_", 0) == 0) return sprites_.Find("symbol_" + name.substr(5));
    return nullptr;
}

void SceneRenderer::Draw(engine::World& world, glm::ivec2 drawable) {
    stats_ = {};
    engine::Camera* camera = engine::Camera::Main(world);
    glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.13f, 0.12f, 0.28f, 1.0f);
    ClearFrame(drawable, background);
    DrawCanvases(world, drawable, true);
    Draw3D(world, drawable);
    DrawCanvases(world, drawable, false);
}

void SceneRenderer::Draw3D(engine::World& world, glm::ivec2 drawable) {
    engine::Camera* cam = engine::Camera::Main(world);
    haveCamera_ = cam != nullptr;
    double now = world.time().unscaledTime;
    float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(std::max(0.0, now - lastTime_));
    lastTime_ = now;
    if (!cam) return;

    CameraView view;
    view.position = cam->gameObject()->position();
    view.right = cam->right();
    view.up = cam->up();
    view.forward = cam->forward();
    view.orthographicSize = cam->orthographicSize;
    view.aspect = drawable.y > 0 ? static_cast<float>(drawable.x) / static_cast<float>(drawable.y) : 1.0f;
    view.nearClip = cam->nearClip;
    view.farClip = cam->farClip;
    renderer_.Begin(view);
    viewProj_ = renderer_.viewProjection();

    for (auto* mr : world.FindObjectsOfType<engine::MeshRenderer>()) {
        if (!mr->isActiveAndEnabled()) continue;
        const Mesh* mesh = meshes_.Find(mr->mesh);
        const engine::MaterialPtr& src = mr->activeMaterial();
        if (!mesh || !src) continue;
        Material m;
        m.color = src->color;
        if (const Sprite* tex = FindSprite(src->texture)) m.texture = tex->texture;
        for (const auto& [key, value] : src->floats) m.SetFloat(key, value);
        if (src->emission > 0) m.SetFloat(kEmission, src->emission);
        if (m.color.a < 0.999f) m.blend = BlendMode::Alpha;
        Decal decal;
        engine::GameObject* go = mr->gameObject();
        if (IsTopOfParent(go)) {
            for (auto* child : go->children()) {
                auto* sr = child->GetComponent<engine::SpriteRenderer>();
                if (!sr || sr->flipFace || !sr->isActiveAndEnabled()) continue;
                if (const Sprite* s = FindSprite(sr->sprite)) {
                    decal.texture = s->texture;
                    decal.uvRect = s->uvRect;
                    decal.opacity = sr->color.a;
                }
                break;
            }
        }
        renderer_.Draw(*mesh, go->localToWorldMatrix(), m, decal);
        ++stats_.meshes;
    }
    // Free-standing sprites (the lock on a slot, effects' pictures); face sprites of meshes were
    // drawn as decals above.
    for (auto* sr : world.FindObjectsOfType<engine::SpriteRenderer>()) {
        if (!sr->isActiveAndEnabled() || sr->flipFace) continue;
        engine::GameObject* parent = sr->gameObject()->parent();
        if (parent && parent->GetComponent<engine::MeshRenderer>()) continue;
        const Sprite* s = FindSprite(sr->sprite);
        if (!s || !s->texture) continue;
        renderer_.DrawSprite(*s->texture, s->uvRect, sr->gameObject()->localToWorldMatrix(), sr->color,
                             sr->size);
        ++stats_.sprites;
    }
    renderer_.End();
    stats_.drawCalls3d = renderer_.stats().drawCalls;

    // Effects start when the game plays them; the simulation runs on real time.
    for (auto* fx : world.FindObjectsOfType<engine::ParticleEffect>()) {
        if (!fx->playing || fx->screenSpace) continue;
        auto it = played_.find(fx);
        if (it != played_.end() && it->second == fx->playStartTime) continue;
        played_[fx] = fx->playStartTime;
        render::ParticleEffect kind;
        if (ParticleEffectFromName(fx->preset, &kind)) {
            particles_.Play(kind, fx->gameObject()->position(), fx->color);
        }
    }
    // Forget effects that went away so a new one at the same address plays.
    for (auto it = played_.begin(); it != played_.end();) {
        bool alive = false;
        for (auto* fx : world.FindObjectsOfType<engine::ParticleEffect>(true)) alive |= fx == it->first;
        it = alive ? std::next(it) : played_.erase(it);
    }
    particles_.Update(dt);
    particleRenderer_.Draw(particles_, view, viewProj_);

    // Texts standing in the board (costs on locks) are drawn where their point lands.
    ui_.Begin(drawable);
    for (auto* tm : world.FindObjectsOfType<engine::TextMesh>()) {
        if (!tm->isActiveAndEnabled() || tm->text.empty()) continue;
        glm::vec2 at = WorldToCanvas(viewProj_, drawable, tm->gameObject()->position());
        float px = tm->size / (2.0f * cam->orthographicSize) * static_cast<float>(drawable.y);
        TextStyle style;
        style.size = std::max(8, static_cast<int>(px));
        style.color = tm->color;
        style.outline = 2;
        style.outlineColor = {0.1f, 0.08f, 0.2f, 1.0f};
        ui_.Text(tm->text, {at.x - px * 3, at.y - px, px * 6, px * 2}, style);
    }
    ui_.End();
}

void SceneRenderer::DrawCanvases(engine::World& world, glm::ivec2 drawable, bool backdrops) {
    ui_.Begin(drawable);
    for (engine::Canvas* canvas : engine::ui::CanvasesInOrder(world)) {
        if ((canvas->sortingOrder < 0) != backdrops) continue;
        if (!canvas->gameObject()->activeInHierarchy()) continue;
        std::function<void(engine::GameObject*, int)> walk = [&](engine::GameObject* o, int depth) {
            if (!o->activeSelf() || o->destroyed()) return;
            bool clipped = false;
            bool grouped = false;
            if (auto* group = o->GetComponent<engine::CanvasGroup>()) {
                ui_.PushAlpha(group->alpha);
                grouped = true;
            }
            DrawElement(o);
            if (o->GetComponent<engine::ScrollRect>()) {
                if (auto* rt = o->GetComponent<engine::RectTransform>()) {
                    ui_.PushClip(ToRect(rt->ScreenRect()));
                    clipped = true;
                }
            }
            for (auto* c : o->children()) walk(c, depth + 1);
            if (clipped) ui_.PopClip();
            if (grouped) ui_.PopAlpha();
        };
        walk(canvas->gameObject(), 0);
    }
    ui_.End();
    stats_.drawCallsUi += ui_.stats().drawCalls;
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
            style.size = std::max(6, static_cast<int>(text->fontSize * scale));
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
