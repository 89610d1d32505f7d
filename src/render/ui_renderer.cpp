/*
 * Collects 2D shapes, pictures and glyphs as quads in one vertex array and draws them in as few
 * calls as it can. Drawing methods fill in a QuadSpec and pass it to Quad, which applies the alpha
 * and rotation stacks on the CPU and appends four vertices. Flush uploads and draws the batch; it
 * runs at End, when a second texture turns up, and before the clip changes. Calls go between
 * Begin, which resets the batch and the stacks, and End, after Init has succeeded. Coordinates are
 * pixels with y up, and later quads cover earlier ones.
 */
#include "render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>

#include "render/shader_sources.h"

namespace tessel::render {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.right(), b.right());
    const float y1 = std::min(a.top(), b.top());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

// The first three pick the shape and one of the last two may be added on top, so a single float
// carries both: a rounded quad with an R8 texture is 1 + 8 = 9. The numbers must match those the
// UI shader tests for.
constexpr float kModeImage = 0.0f;
constexpr float kModeRounded = 1.0f;
constexpr float kModeShadow = 2.0f;
constexpr float kTextured = 4.0f;
constexpr float kCoverage = 8.0f;

// Adding 0.5 makes the cast round to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, which still
// truncates to 255. The clamp comes first because casting an out-of-range float to a byte is
// undefined.
glm::u8vec4 ToBytes(const glm::vec4& c) {
    const glm::vec4 k = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<uint8_t>(k.r), static_cast<uint8_t>(k.g), static_cast<uint8_t>(k.b),
            static_cast<uint8_t>(k.a)};
}

// Packs method, origin and direction into one number for the shader; 0 means the whole picture is
// shown, which is also the answer for a full amount. Radial codes start at 5 plus the origin's
// enum value, with 4 more for counter-clockwise, so reordering FillOrigin changes them.
float FillCode(const ImageFill& f) {
    if (f.amount >= 1.0f) return 0.0f;
    switch (f.method) {
        case FillMethod::Horizontal:
            return f.origin == FillOrigin::Right ? 2.0f : 1.0f;
        case FillMethod::Vertical:
            return f.origin == FillOrigin::Top ? 4.0f : 3.0f;
        case FillMethod::Radial360:
            return 5.0f + static_cast<float>(static_cast<int>(f.origin)) +
                   (f.clockwise ? 0.0f : 4.0f);
    }
    return 0.0f;
}

}  // namespace

UiRenderer::~UiRenderer() {
    Release();
}

// The shader is built first, so a failed build returns before any buffer is made. `text` is kept
// as a plain pointer and not owned: it must outlive its use here, and null just turns text off.
bool UiRenderer::Init(TextSystem* text, std::string* error) {
    text_ = text;
    const ShaderSource& src = UiShaderSource();
    if (!shader_.Build(src.name, src.vertex, src.fragment, error)) return false;
    const uint8_t white[4] = {255, 255, 255, 255};
    TextureOptions opts;
    opts.mipmaps = false;
    white_.Create(1, 1, TextureFormat::Rgba8, white, opts);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array object remembers the element buffer but not the array buffer, which is why
    // Flush binds vbo_ again yet never ebo_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attr = [stride](GLuint loc, GLint n, GLenum type, bool norm, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attr(0, 2, GL_FLOAT, false, offsetof(Vertex, pos));
    attr(1, 2, GL_FLOAT, false, offsetof(Vertex, uv));
    // Normalised bytes reach the shader as 0..1, so each colour takes 4 bytes of a vertex instead
    // of 16.
    attr(2, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, color));
    attr(3, 2, GL_FLOAT, false, offsetof(Vertex, local));
    attr(4, 4, GL_FLOAT, false, offsetof(Vertex, shape));
    attr(5, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex, border));
    attr(6, 4, GL_FLOAT, false, offsetof(Vertex, extra));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Release() {
    shader_.Release();
    white_.Release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    // Zeroed names make a second Release harmless. The capacities go with them, or Flush would
    // take the new buffers of a later Init for already allocated ones.
    vao_ = vbo_ = ebo_ = 0;
    vboCapacity_ = eboQuads_ = 0;
}

// Quads and stack entries left from an unfinished frame are dropped here, so an unmatched push
// can't leak into the next one. The viewport is held to at least 1x1.
void UiRenderer::Begin(glm::ivec2 viewport) {
    viewport_ = glm::max(viewport, glm::ivec2(1));
    vertices_.clear();
    clips_.clear();
    alphas_.clear();
    turns_.clear();
    texture_ = white_.id();
    textureUsed_ = false;
    stats_ = {};
    glViewport(0, 0, viewport_.x, viewport_.y);
    glDisable(GL_SCISSOR_TEST);
}

void UiRenderer::End() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void UiRenderer::Flush() {
    if (vertices_.empty()) return;
    const size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    // Indices follow the same pattern for each quad, so they are rebuilt only when a batch
    // outgrows them; quad 1 is 4, 5, 6, 4, 6, 7. At least doubling the size keeps rebuilds rare:
    // 10 quads followed by 11 give room for 20.
    if (quads > eboQuads_) {
        eboQuads_ = std::max(quads, eboQuads_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(eboQuads_ * 6);
        for (uint32_t q = 0; q < eboQuads_; ++q) {
            const uint32_t b = q * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // Null data only reserves storage, which grows and doesn't shrink; the vertices themselves are
    // written from offset 0 below.
    if (bytes > vboCapacity_) {
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    shader_.Use();
    shader_.Set("u_viewport", glm::vec2(viewport_));
    shader_.Set("u_tex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // State is set on each flush, so a batch doesn't depend on what was drawn before it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha builds up as coverage. A
    // half-transparent quad over an opaque target leaves alpha at 0.5 + 1 * 0.5 = 1; with
    // GL_SRC_ALPHA there it would drop to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ApplyClip();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    vertices_.clear();
    // The next batch may now take any texture without a flush.
    textureUsed_ = false;
}

void UiRenderer::ApplyClip() {
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // Edges round outwards so partly covered pixels stay: 10.3 to 20.2 becomes 10 to 21. Both the
    // clip and glScissor count y from the bottom, so nothing is flipped.
    const int x0 = static_cast<int>(std::floor(c.x));
    const int y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.right()));
    const int y1 = static_cast<int>(std::ceil(c.top()));
    // The outermost clip is stored as given and may have a negative size, which glScissor rejects
    // with an error.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void UiRenderer::PushClip(const Rect& r) {
    // Queued quads belong to the old clip and must be drawn before it changes. The new one is cut
    // to its parent, so nesting only narrows; rotations are not applied to it.
    Flush();
    clips_.push_back(clips_.empty() ? r : Rect::Intersect(clips_.back(), r));
}

void UiRenderer::PopClip() {
    Flush();
    if (!clips_.empty()) clips_.pop_back();
}

// Nested alphas multiply: 0.5 inside 0.5 gives 0.25. No flush is needed, since Quad writes the
// result into the vertex colours.
void UiRenderer::PushAlpha(float alpha) {
    const float parent = alphas_.empty() ? 1.0f : alphas_.back();
    alphas_.push_back(parent * std::clamp(alpha, 0.0f, 1.0f));
}

void UiRenderer::PopAlpha() {
    if (!alphas_.empty()) alphas_.pop_back();
}

// Positive angles turn counter-clockwise. The pivot is given in the coordinates callers draw with,
// before outer rotations, because the newest turn is applied first. Like alpha, turns go into the
// vertices and need no flush.
void UiRenderer::PushRotation(float radians, glm::vec2 pivot) {
    turns_.push_back({pivot, std::cos(radians), std::sin(radians)});
}

void UiRenderer::PopRotation() {
    if (!turns_.empty()) turns_.pop_back();
}

// Finds the upright box around r after the turns Quad would apply. A quarter turn about the origin
// takes {0, 0, 10, 2} to {-2, 0, 2, 10}.
Rect UiRenderer::TurnedBounds(const Rect& r) const {
    if (turns_.empty()) return r;
    glm::vec2 corners[4] = {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.top()}, {r.x, r.top()}};
    for (auto t = turns_.rbegin(); t != turns_.rend(); ++t) {
        for (glm::vec2& c : corners) {
            const glm::vec2 d = c - t->pivot;
            c = t->pivot + glm::vec2(d.x * t->cos - d.y * t->sin, d.x * t->sin + d.y * t->cos);
        }
    }
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiRenderer::Quad(const Texture& texture, const QuadSpec& q) {
    if (q.rect.w <= 0.0f || q.rect.h <= 0.0f) return;
    const float groupAlpha = alphas_.empty() ? 1.0f : alphas_.back();
    if (groupAlpha <= 0.0f) return;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        if (q.rect.x >= c.right() || q.rect.right() <= c.x || q.rect.y >= c.top() ||
            q.rect.top() <= c.y) {
            return;
        }
    }
    float mode = q.mode;
    // Plain quads use the white texture and get no texture flag, so they join a batch whatever it
    // has bound. A panel, icon A, another panel and icon A again are one draw call; only icon B
    // starts a new one.
    if (texture.id() != white_.id()) {
        if (textureUsed_ && texture_ != texture.id()) Flush();
        texture_ = texture.id();
        textureUsed_ = true;
        mode += texture.format() == TextureFormat::R8 ? kCoverage : kTextured;
    }
    const glm::vec2 center = q.rect.center();
    // A negative shapeHalf.x means the shape fills the quad. Shadow sets its own, as its quad is
    // larger than its shape.
    const glm::vec2 half =
        q.shapeHalf.x >= 0.0f ? q.shapeHalf : glm::vec2(q.rect.w, q.rect.h) * 0.5f;
    const glm::vec4 shape(half, q.radius, q.borderWidth);
    glm::vec4 border = q.borderColor;
    // Only alpha is scaled, because colours are not premultiplied and the blend function
    // multiplies by alpha itself.
    border.a *= groupAlpha;
    const glm::u8vec4 borderBytes = ToBytes(border);
    const glm::vec4 extra(mode, q.softness, q.fillAmount, q.fillMethod);
    glm::vec4 cb = q.colorBottom;
    glm::vec4 ct = q.colorTop;
    cb.a *= groupAlpha;
    ct.a *= groupAlpha;
    const glm::u8vec4 bottom = ToBytes(cb);
    const glm::u8vec4 top = ToBytes(ct);
    const float u0 = q.uv.x;
    const float u1 = q.uv.x + q.uv.z;
    // uv holds x, y, width and height with y at the picture's top, so the bottom corners take the
    // larger v.
    const float vTop = q.uv.y;
    const float vBottom = q.uv.y + q.uv.w;
    glm::vec2 corners[4] = {{q.rect.x, q.rect.y},
                            {q.rect.right(), q.rect.y},
                            {q.rect.right(), q.rect.top()},
                            {q.rect.x, q.rect.top()}};
    // Corners before turning are kept to give the shader positions relative to the centre.
    const glm::vec2 unturned[4] = {corners[0], corners[1], corners[2], corners[3]};
    for (auto t = turns_.rbegin(); t != turns_.rend(); ++t) {
        for (glm::vec2& c : corners) {
            const glm::vec2 d = c - t->pivot;
            c = t->pivot + glm::vec2(d.x * t->cos - d.y * t->sin, d.x * t->sin + d.y * t->cos);
        }
    }
    // Corners run bottom left, bottom right, top right, top left; the index pattern and the `i <
    // 2` colour choice below rely on that order.
    const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    for (int i = 0; i < 4; ++i) {
        // Shapes are measured in the quad's own frame, so they turn with it.
        vertices_.push_back({corners[i], uvs[i], i < 2 ? bottom : top, unturned[i] - center, shape,
                             borderBytes, extra});
    }
    ++stats_.quads;
}

void UiRenderer::FillRect(const Rect& r, const glm::vec4& color) {
    FillGradient(r, color, color);
}

void UiRenderer::FillGradient(const Rect& r, const glm::vec4& bottom, const glm::vec4& top) {
    QuadSpec q;
    q.rect = r;
    q.colorBottom = bottom;
    q.colorTop = top;
    Quad(white_, q);
}

void UiRenderer::Shadow(const Rect& r, float radius, float softness, const glm::vec4& color) {
    if (color.a <= 0.0f) return;
    QuadSpec q;
    // A negative inset grows the quad so that the blur has room outside the shape, while shapeHalf
    // keeps the size of r.
    q.rect = r.Inset(-2.0f * softness);
    q.shapeHalf = {r.w * 0.5f, r.h * 0.5f};
    q.radius = radius;
    q.softness = softness;
    q.mode = kModeShadow;
    q.colorBottom = q.colorTop = color;
    Quad(white_, q);
}

void UiRenderer::RoundedRect(const Rect& r, const RoundedRectStyle& s) {
    if (s.shadowColor.a > 0.0f)
        Shadow(r.Offset(s.shadowOffset), s.radius, s.shadowSoftness, s.shadowColor);
    QuadSpec q;
    q.rect = r;
    q.mode = kModeRounded;
    q.radius = s.radius;
    q.borderWidth = s.borderWidth;
    q.borderColor = s.borderColor;
    q.colorBottom = q.colorTop = s.color;
    Quad(white_, q);
}

// Paints back to front: shadow, lip, body, gloss. The lip takes at most 40% of the height, so a
// panel 20 high asking for 10 gets 8.
void UiRenderer::Panel(const Rect& r, const PanelStyle& s) {
    const float lip = std::min(s.lipHeight, r.h * 0.4f);
    Shadow(r.Offset({0.0f, -s.shadowSoftness * 0.5f}), s.radius, s.shadowSoftness, s.shadowColor);
    RoundedRectStyle base;
    base.radius = s.radius;
    base.borderWidth = s.borderWidth;
    base.borderColor = s.borderColor;
    if (lip > 0.0f) {
        // A fully transparent lipColor stands for "derive it": the body colour darkened to 72%
        // with its alpha kept.
        base.color =
            s.lipColor.a > 0.0f ? s.lipColor : glm::vec4(glm::vec3(s.color) * 0.72f, s.color.a);
        // Lip and body are the same size, with the body raised by `lip`. For a height of 50 and a
        // lip of 6, both are 44 high and the lower 6 pixels show as the edge.
        RoundedRect({r.x, r.y, r.w, r.h - lip}, base);
    }
    const Rect body{r.x, r.y + lip, r.w, r.h - lip};
    base.color = s.color;
    RoundedRect(body, base);
    if (s.gloss > 0.0f) {
        // For a body 44 high with a border of 2, the inset is 2 + 2 = 4 and the gloss (44 - 8) *
        // 0.46 = 16.56 high. In a very low body the height goes negative and Quad drops it. Taking
        // the inset off the radius keeps the corners concentric.
        const float inset = s.borderWidth + std::max(2.0f, body.h * 0.04f);
        const float h = (body.h - 2.0f * inset) * 0.46f;
        const Rect g{body.x + inset, body.top() - inset - h, body.w - 2.0f * inset, h};
        QuadSpec q;
        q.rect = g;
        q.mode = kModeRounded;
        q.radius = std::max(0.0f, s.radius - inset);
        q.colorBottom = {1.0f, 1.0f, 1.0f, s.gloss * 0.25f};
        q.colorTop = {1.0f, 1.0f, 1.0f, s.gloss};
        Quad(white_, q);
    }
}

void UiRenderer::Image(const Texture& texture, const Rect& r, const glm::vec4& tint,
                       const glm::vec4& uv, const ImageFill& fill, float cornerRadius) {
    QuadSpec q;
    q.rect = r;
    q.uv = uv;
    q.colorBottom = q.colorTop = tint;
    q.mode = cornerRadius > 0.0f ? kModeRounded : kModeImage;
    q.radius = cornerRadius;
    q.fillAmount = std::clamp(fill.amount, 0.0f, 1.0f);
    q.fillMethod = FillCode(fill);
    // An empty fill draws nothing, but only when a fill method applies; with code 0 the amount is
    // ignored and the whole picture shows.
    if (q.fillMethod > 0.0f && q.fillAmount <= 0.0f) return;
    Quad(texture, q);
}

// Border is left, bottom, right, top in texture pixels, and `scale` turns those into screen
// pixels.
void UiRenderer::NineSlice(const Texture& texture, const Rect& r, const glm::vec4& border,
                           const glm::vec4& tint, float scale) {
    const float tw = static_cast<float>(std::max(1, texture.width()));
    const float th = static_cast<float>(std::max(1, texture.height()));
    // Borders shrink together when the rectangle is smaller than both of them.
    float kx = std::min(1.0f, r.w / std::max(1.0f, (border.x + border.z) * scale));
    // Each axis shrinks by itself. Across, borders of 20 + 20 in a width of 30 give 0.75, so 15
    // each and an empty middle that Quad skips. The texture coordinates don't shrink, so corners
    // are squeezed rather than cropped. The inner max avoids dividing by zero without borders.
    float ky = std::min(1.0f, r.h / std::max(1.0f, (border.y + border.w) * scale));
    const float xs[4] = {r.x, r.x + border.x * scale * kx, r.right() - border.z * scale * kx,
                         r.right()};
    const float ys[4] = {r.y, r.y + border.y * scale * ky, r.top() - border.w * scale * ky,
                         r.top()};
    const float us[4] = {0.0f, border.x / tw, 1.0f - border.z / tw, 1.0f};
    // v runs from the picture's top, rows from the rectangle's bottom.
    const float vs[4] = {1.0f, 1.0f - border.y / th, border.w / th, 0.0f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            QuadSpec q;
            q.rect = {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // v falls as j rises, so vs[j + 1] is the top of the piece and the height stays
            // positive.
            q.uv = {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            q.colorBottom = q.colorTop = tint;
            Quad(texture, q);
        }
    }
}

// Measures at style.size and leaves out outline and minSize, so text that Text shrinks to fit
// comes out smaller than this says.
glm::vec2 UiRenderer::MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    if (!text_) return glm::vec2(0.0f);
    TextLayoutOptions o;
    o.face = style.face;
    o.size = style.size;
    o.align = style.align;
    o.lineSpacing = style.lineSpacing;
    o.wrapWidth = wrapWidth;
    return text_->Measure(utf8, o);
}

void UiRenderer::Text(std::string_view utf8, const Rect& r, const TextStyle& style) {
    if (!text_ || utf8.empty()) return;
    TextLayoutOptions o;
    o.face = style.face;
    o.size = style.size;
    o.align = style.align;
    o.lineSpacing = style.lineSpacing;
    o.wrapWidth = style.wrap ? r.w : 0.0f;
    // The fitted size goes into `o` before either layout is made, so fill and outline use the same
    // size.
    if (style.minSize > 0) o.size = text_->FitSize(utf8, o, {r.w, r.h}, style.minSize);
    const TextLayout fill = text_->Layout(utf8, o);
    TextLayout outline;
    if (style.outline > 0) {
        TextLayoutOptions oo = o;
        oo.outline = style.outline;
        outline = text_->Layout(utf8, oo);
    }
    float left = r.x;
    // Placement goes by the fill's size alone, so turning an outline on doesn't move the text.
    if (style.align == HAlign::Center) left = r.center().x - fill.size.x * 0.5f;
    if (style.align == HAlign::Right) left = r.right() - fill.size.x;
    float top = r.top();
    // With y up, `top` is the upper edge of the text block: 20 high in a rectangle from 0 to 40,
    // it starts at 20 + 10 = 30.
    if (style.valign == VAlign::Middle) top = r.center().y + fill.size.y * 0.5f;
    if (style.valign == VAlign::Bottom) top = r.y + fill.size.y;
    // Whole pixels keep glyph texels lined up with the screen; a fractional origin would blur
    // them.
    const glm::vec2 origin(std::round(left), std::round(top));

    auto draw = [this](const TextLayout& layout, glm::vec2 at, const glm::vec4& color) {
        for (const GlyphQuad& g : layout.quads) {
            if (!g.texture) continue;
            QuadSpec q;
            q.rect = {at.x + g.min.x, at.y + g.min.y, g.max.x - g.min.x, g.max.y - g.min.y};
            // uvMax belongs to the glyph's upper right corner, so the picture's top is uvMax.y and
            // the height runs from there to uvMin.y.
            q.uv = {g.uvMin.x, g.uvMax.y, g.uvMax.x - g.uvMin.x, g.uvMin.y - g.uvMax.y};
            q.colorBottom = q.colorTop = color;
            q.mode = kModeImage;
            Quad(*g.texture, q);
        }
    };
    const bool shadow = style.shadowColor.a > 0.0f &&
                        (style.shadowOffset.x != 0.0f || style.shadowOffset.y != 0.0f);
    // With an outline the shadow is cast from the outlined shape, or the outline would hide part
    // of it.
    const TextLayout& back = style.outline > 0 ? outline : fill;
    if (shadow) draw(back, origin + glm::round(style.shadowOffset), style.shadowColor);
    if (style.outline > 0) draw(outline, origin, style.outlineColor);
    draw(fill, origin, style.color);
}

}  // namespace tessel::render
