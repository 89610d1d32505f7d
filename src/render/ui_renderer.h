#pragma once
// The 2D canvas: everything in drawable pixels, origin bottom-left, y up (the same space the
// pointer events and the UI model's screen rectangles use). Calls append to one vertex batch
// that is only split when the texture or the clip rectangle changes.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "render/shader.h"
#include "render/text.h"
#include "render/texture.h"

namespace tessel::render {

struct Rect {
    float x = 0.0f;  // left
    float y = 0.0f;  // bottom
    float w = 0.0f;
    float h = 0.0f;

    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    float right() const { return x + w; }
    float top() const { return y + h; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Rect Offset(glm::vec2 d) const { return {x + d.x, y + d.y, w, h}; }
    static Rect Intersect(const Rect& a, const Rect& b);
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left/Right; Vertical: Bottom/Top; Radial360: Bottom, Right, Top, Left.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

struct ImageFill {
    FillMethod method = FillMethod::Horizontal;
    FillOrigin origin = FillOrigin::Left;
    float amount = 1.0f;
    bool clockwise = true;
};

struct RoundedRectStyle {
    glm::vec4 color{1.0f};
    float radius = 12.0f;
    float borderWidth = 0.0f;
    glm::vec4 borderColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Drop shadow drawn first, offset and blurred by `shadowSoftness` pixels.
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 shadowOffset{0.0f, -6.0f};
    float shadowSoftness = 8.0f;
};

// A casual-game panel or button face: a darker lip below the body, a border and a soft gloss
// across the top half.
struct PanelStyle {
    glm::vec4 color{0.98f, 0.93f, 0.84f, 1.0f};
    glm::vec4 borderColor{0.55f, 0.36f, 0.22f, 1.0f};
    glm::vec4 lipColor{0.0f};  // alpha 0: a darker shade of `color`
    float radius = 24.0f;
    float borderWidth = 4.0f;
    float lipHeight = 8.0f;
    float gloss = 0.22f;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.3f};
    float shadowSoftness = 12.0f;
};

struct TextStyle {
    FontFace face = FontFace::Bold;
    int size = 32;
    glm::vec4 color{1.0f};
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    float lineSpacing = 1.0f;
    bool wrap = false;
    int minSize = 0;  // > 0: shrink down to this size until the text fits its rectangle
    int outline = 0;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 shadowOffset{0.0f};
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.45f};
};

class UiRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int quads = 0;
    };

    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(TextSystem* text, std::string* error);
    void Release();

    void Begin(glm::ivec2 viewport);
    void End();

    void FillRect(const Rect& r, const glm::vec4& color);
    // Bottom and top colours: a vertical gradient.
    void FillGradient(const Rect& r, const glm::vec4& bottom, const glm::vec4& top);
    void RoundedRect(const Rect& r, const RoundedRectStyle& style);
    void Shadow(const Rect& r, float radius, float softness, const glm::vec4& color);
    void Panel(const Rect& r, const PanelStyle& style);
    // uv = (x, y, w, h) in the texture with v = 0 at the picture's top. A single-channel (R8)
    // texture is coverage: it draws white with that channel as alpha, as glyph pages do.
    void Image(const Texture& texture, const Rect& r, const glm::vec4& tint = glm::vec4(1.0f),
               const glm::vec4& uv = {0, 0, 1, 1}, const ImageFill& fill = {},
               float cornerRadius = 0.0f);
    // Nine-slice: `border` pixels of the texture stay unscaled at each edge (left, bottom,
    // right, top), drawn `scale` times their size.
    void NineSlice(const Texture& texture, const Rect& r, const glm::vec4& border,
                   const glm::vec4& tint = glm::vec4(1.0f), float scale = 1.0f);
    void Text(std::string_view utf8, const Rect& r, const TextStyle& style);
    glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f);

    // Clipping for scroll views; nested rectangles intersect.
    void PushClip(const Rect& r);
    void PopClip();
    // Group alpha (fades of whole popups); nested values multiply.
    void PushAlpha(float alpha);
    void PopAlpha();
    // Turns what follows by `radians` (counter-clockwise, y up) about `pivot`; nested turns
    // apply inner first. Clipping still tests the unturned rectangles.
    void PushRotation(float radians, glm::vec2 pivot);
    void PopRotation();
    // The screen box a rectangle drawn now covers, after the turns in effect.
    Rect TurnedBounds(const Rect& r) const;

    const Stats& stats() const { return stats_; }
    TextSystem* text() const { return text_; }
    const Texture& whiteTexture() const { return white_; }

private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        glm::u8vec4 color;
        glm::vec2 local;
        glm::vec4 shape;
        glm::u8vec4 border;
        glm::vec4 extra;
    };
    struct QuadSpec {
        Rect rect;
        glm::vec4 uv{0, 0, 1, 1};
        glm::vec4 colorBottom{1.0f};
        glm::vec4 colorTop{1.0f};
        float mode = 0.0f;
        float radius = 0.0f;
        float borderWidth = 0.0f;
        glm::vec4 borderColor{0.0f};
        float softness = 0.0f;
        float fillAmount = 1.0f;
        float fillMethod = 0.0f;
        // The shape's own half size when the quad is larger than the shape (shadows).
        glm::vec2 shapeHalf{-1.0f};
    };

    // `texture`: the image or glyph page the quad shows; the white texture for none.
    void Quad(const Texture& texture, const QuadSpec& q);
    void Flush();
    void ApplyClip();

    TextSystem* text_ = nullptr;
    Shader shader_;
    Texture white_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ebo_ = 0;
    size_t vboCapacity_ = 0;
    size_t eboQuads_ = 0;
    glm::ivec2 viewport_{1};
    // The texture of the batch (an image or a glyph page); quads without one fit any batch,
    // so a batch splits only when a second texture is needed.
    unsigned texture_ = 0;
    bool textureUsed_ = false;
    std::vector<Vertex> vertices_;
    std::vector<Rect> clips_;
    std::vector<float> alphas_;
    struct Turn {
        glm::vec2 pivot;
        float cos;
        float sin;
    };
    std::vector<Turn> turns_;
    Stats stats_;
};

}  // namespace tessel::render
