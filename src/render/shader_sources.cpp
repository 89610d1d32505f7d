/*
 * Supplies the GLSL text of the mesh, UI and particle programs as name, vertex and fragment
 * pointers. UI and particle texts are fixed; the mesh text is assembled on request by putting one
 * #define per feature bit behind the version line, and each variant is kept for the life of the
 * process. A ShaderSource only borrows its strings, from literals or from that cache, so copies of
 * it stay usable. AllShaderSources walks the mesh variants and adds the other two programs. The
 * cache has no lock, so only one thread at a time may ask for a mesh variant.
 */
#include "render/shader_sources.h"

#include <map>
#include <memory>
#include <string>

namespace tessel::render {

namespace {

// Per instance: model matrix, colour, the face symbol's rectangle in its atlas, params =
// (clip height, symbol opacity, gloss, emission) and, for merged stacks, (added height, band
// row, band count, tile height). Lighting is worked out per vertex: faces are flat, the light
// is directional and the camera orthographic, so it is the same across a face. Features are
// compiled in or out (MeshVariant) rather than branched on, because a software
// rasteriser runs both sides of a branch for every pixel.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_uvRect;
layout(location = 9) in vec4 a_params;
layout(location = 10) in vec4 a_stack;
uniform mat4 u_viewProj;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec3 u_viewDir;
#ifdef HEIGHT_CLIP
out float v_worldY;
#endif
#ifdef BANDS
out float v_band;
out vec3 v_lightBevel;
flat out float v_bandRow;
flat out float v_bandCount;
#endif
out vec2 v_uv;
out vec3 v_light;
out float v_spec;
out float v_up;
flat out vec4 v_color;
flat out vec4 v_uvRect;
flat out vec4 v_params;
void main() {
    vec3 p = a_position;
#ifdef BANDS
    // A merged stack: the tile's upper half rises by the height of the tiles above it.
    if (p.y > 0.5 * a_stack.w) p.y += a_stack.x;
    v_band = p.y / a_stack.w;
    v_bandRow = a_stack.y;
    v_bandCount = a_stack.z;
#endif
    vec4 world = a_model * vec4(p, 1.0);
#ifdef HEIGHT_CLIP
    v_worldY = world.y;
#endif
    // Inverse-transpose of a rotation-and-scale matrix without inverting it per vertex.
    mat3 m = mat3(a_model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (a_normal / s2));
    vec3 l = -normalize(u_lightDir);
    float ndl = dot(n, l);
    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);
    v_light = ambient + u_lightColor * max(ndl, 0.0) + vec3(a_params.w);
#ifdef BANDS
    // How the bevel along the top of a side would be lit.
    vec3 nb = normalize(n + vec3(0.0, 1.0, 0.0));
    v_lightBevel = mix(u_groundColor, u_skyColor, nb.y * 0.5 + 0.5) +
                   u_lightColor * max(dot(nb, l), 0.0) + vec3(a_params.w);
#endif
    vec3 h = normalize(l - normalize(u_viewDir));
    v_spec = pow(max(dot(n, h), 0.0), 48.0) * a_params.z * step(0.0, ndl);
    v_up = n.y;
    v_uv = a_uv;
    v_color = a_color;
    v_uvRect = a_uvRect;
    v_params = a_params;
    gl_Position = u_viewProj * world;
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
#ifdef HEIGHT_CLIP
in highp float v_worldY;
#endif
#ifdef BANDS
in highp float v_band;
in vec3 v_lightBevel;
flat in float v_bandRow;
flat in float v_bandCount;
uniform sampler2D u_bands;
uniform float u_bevel;
#endif
in vec2 v_uv;
in vec3 v_light;
in float v_spec;
in float v_up;
flat in vec4 v_color;
flat in vec4 v_uvRect;
flat in highp vec4 v_params;
#ifdef MAIN_TEX
uniform sampler2D u_mainTex;
#endif
#if defined(DECAL) || defined(SPRITE)
uniform sampler2D u_decalTex;
#endif
uniform highp vec3 u_lightColor;
out vec4 o_color;
void main() {
#ifdef HEIGHT_CLIP
    if (v_worldY > v_params.x) discard;
#endif
    vec4 base = v_color;
    vec3 light = v_light;
#ifdef MAIN_TEX
    base *= texture(u_mainTex, v_uv);
#endif
#ifdef SPRITE
    // A sprite: the picture itself, tinted.
    base *= texture(u_decalTex, v_uvRect.xy + v_uv * v_uvRect.zw);
#else
    if (v_uv.x >= 0.0) {
#ifdef DECAL
        vec2 inside = step(vec2(0.0), v_uv) * step(v_uv, vec2(1.0));
        float a = texture(u_decalTex, v_uvRect.xy + v_uv * v_uvRect.zw).a * v_params.y *
                  inside.x * inside.y;
        // Dark symbols on light colours, light ones on dark: readable on every tile.
        float lum = dot(v_color.rgb, vec3(0.299, 0.587, 0.114));
        vec3 ink = lum > 0.64 ? base.rgb * 0.45 : mix(base.rgb, vec3(1.0), 0.88);
        base.rgb = mix(base.rgb, ink, a);
#endif
        // A soft sheen across upward faces, brightest towards the top-left corner.
        float sheen = 1.0 - clamp(length(v_uv - vec2(0.3, 0.25)) * 1.4, 0.0, 1.0);
        base.rgb *= 1.0 + 0.10 * sheen * step(0.9, v_up);
    } else {
        // Tile sides darken towards their foot, so stacked tiles read as separate pieces.
        float along = v_uv.y;
#ifdef BANDS
        // In a merged stack each band is one tile: its straight side, then its top bevel up to
        // where the next tile's side starts, u_bevel = bevel / tile height above the joint.
        float shifted = v_band - u_bevel;
        float band = clamp(floor(shifted), 0.0, v_bandCount - 1.0);
        base = texelFetch(u_bands, ivec2(int(band), int(v_bandRow)), 0);
        float t = shifted - band;
        if (v_up < 0.3 && t > 1.0 - 2.0 * u_bevel) light = v_lightBevel;
        along = min(u_bevel + t, 1.0);
#endif
        base.rgb *= mix(0.7, 1.0, smoothstep(0.0, 0.55, along));
    }
#endif
    o_color = vec4(base.rgb * light + u_lightColor * v_spec, base.a);
}
)";

// Each vertex carries its rectangle's shape so one batch draws flat quads, rounded panels with
// borders, soft shadows, text and partly filled images alike.
//   a_shape = (half width, half height, corner radius, border width)
//   a_extra = (mode, shadow softness, fill amount, fill method)
// Modes: 0 flat, 1 rounded, 2 shadow; +4 takes the texture (an image), +8 takes it as coverage
// alone (a single-channel glyph page: white, its red channel the alpha). A
// software rasteriser runs every branch for every pixel, so the fragment stage is written as
// one straight path with a single texture read, and the fill cut is set up per vertex.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_border;
layout(location = 6) in vec4 a_extra;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
flat out vec4 v_shape;
flat out vec4 v_border;
// (texture: 0 none, 1 picture, 2 coverage; shape: 0 flat, 1 rounded, 2 shadow; shadow softness;
// fill kind: 0, 1 line, 2 turn)
flat out vec4 v_mode;
// Line fill: keep where dot(p, xy) + z <= w. Turn fill: start direction xy, turning sense z,
// and w the end as a "diamond angle" in [0, 4).
flat out vec4 v_fill;

float diamond(vec2 q) {
    if (q.y >= 0.0) return q.x >= 0.0 ? q.y / (q.x + q.y) : 1.0 - q.x / (-q.x + q.y);
    return q.x < 0.0 ? 2.0 - q.y / (-q.x - q.y) : 3.0 + q.x / (q.x - q.y);
}

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    v_border = a_border;
    float mode = a_extra.x;
    float coverage = mode > 7.5 ? 1.0 : 0.0;
    mode -= 8.0 * coverage;
    float textured = mode > 3.5 ? 1.0 : 0.0;
    mode -= 4.0 * textured;
    float method = a_extra.w;
    float amount = clamp(a_extra.z, 0.0, 1.0);
    vec2 halfSize = a_shape.xy;
    v_fill = vec4(0.0, 0.0, 0.0, 1.0);
    float kind = 0.0;
    if (method > 0.5 && method < 4.5) {
        kind = 1.0;
        if (method < 1.5) v_fill = vec4(1.0, 0.0, halfSize.x, amount * 2.0 * halfSize.x);
        else if (method < 2.5) v_fill = vec4(-1.0, 0.0, halfSize.x, amount * 2.0 * halfSize.x);
        else if (method < 3.5) v_fill = vec4(0.0, 1.0, halfSize.y, amount * 2.0 * halfSize.y);
        else v_fill = vec4(0.0, -1.0, halfSize.y, amount * 2.0 * halfSize.y);
    } else if (method > 4.5) {
        // Radial: methods 5..8 start at bottom, right, top, left going clockwise; 9..12 the
        // same counter-clockwise.
        kind = 2.0;
        float m = method - 5.0;
        float ccw = m > 3.5 ? 1.0 : -1.0;
        float start = -1.5707963 + mod(m, 4.0) * 1.5707963;
        float end = amount * 6.2831853;
        v_fill = vec4(cos(start), sin(start), ccw,
                      amount >= 1.0 ? 4.0 : diamond(vec2(cos(end), sin(end))));
    }
    v_mode = vec4(textured + 2.0 * coverage, mode, max(a_extra.y, 1.0), kind);
    gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// v_local is the pixel offset from the quad's centre. With half size 50 by 20 and radius 8, the
// edge point (50, 0) gives q = (8, -12) and d = 0, so cover is 0.5: the edge fades over one pixel.
// A border of width 2 shows until d falls below -1.5 and has given way to the fill at -2.5.
// diamond() grows with the angle without needing atan, so a quarter turn, which ends at 1, is a
// plain comparison. Untextured quads still read u_tex, then mix it out. Colour leaves unmultiplied
// by alpha, unlike in the particle shader.
const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
flat in vec4 v_shape;
flat in vec4 v_border;
flat in vec4 v_mode;
flat in vec4 v_fill;
uniform sampler2D u_tex;
out vec4 o_color;

float diamond(vec2 q) {
    if (q.y >= 0.0) return q.x >= 0.0 ? q.y / (q.x + q.y) : 1.0 - q.x / (-q.x + q.y);
    return q.x < 0.0 ? 2.0 - q.y / (-q.x - q.y) : 3.0 + q.x / (q.x - q.y);
}

void main() {
    vec4 tex = texture(u_tex, v_uv);
    tex = v_mode.x > 1.5 ? vec4(1.0, 1.0, 1.0, tex.r) : tex;
    vec4 fill = mix(vec4(1.0), tex, min(v_mode.x, 1.0)) * v_color;
    // Rounded-box distance, in pixels, negative inside.
    float r = min(v_shape.z, min(v_shape.x, v_shape.y));
    vec2 q = abs(v_local) - v_shape.xy + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float inner = clamp(0.5 - (d + v_shape.w), 0.0, 1.0);
    fill = v_shape.w > 0.0 ? mix(v_border, fill, inner) : fill;
    float cover = v_mode.y < 0.5 ? 1.0 : clamp(0.5 - d, 0.0, 1.0);
    float shadow = 1.0 - smoothstep(-v_mode.z, v_mode.z, d);
    float alpha = v_mode.y > 1.5 ? shadow : cover;
    // Fill cut.
    vec2 turned = vec2(dot(v_local, v_fill.xy),
                       v_fill.z * (v_fill.x * v_local.y - v_fill.y * v_local.x));
    float keepLine = step(dot(v_local, v_fill.xy) + v_fill.z, v_fill.w);
    float keepTurn = step(diamond(turned), v_fill.w);
    float keep = v_mode.w < 0.5 ? 1.0 : (v_mode.w < 1.5 ? keepLine : keepTurn);
    o_color = vec4(fill.rgb, fill.a * alpha * keep);
}
)";

// Premultiplied output: a_extra.x = 1 adds light, 0 blends normally, in one batch.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_additive;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out float v_additive;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_additive = a_additive;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Both kinds of particle fit one blend, source + destination * (1 - source alpha). A texel of
// colour 0.8 and alpha 0.5 writes 0.4; with v_additive 0 its alpha is 0.5 and covers half of what
// lies behind, with v_additive 1 its alpha is 0, so the background stays whole and the 0.4 is
// added. The colour must be multiplied here, since that blend does not do it.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_additive;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    vec4 c = texture(u_tex, v_uv) * v_color;
    o_color = vec4(c.rgb * c.a, c.a * (1.0 - v_additive));
}
)";

}  // namespace

// The version line must stay first, so defines go right after it.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    // find gives the newline that ends the version line and +1 the start of the next, index 16 for
    // the texts here. Every define must end in a newline of its own, or the source line after it
    // would be swallowed; an empty string leaves the source as it was.
    const size_t eol = s.find('\n') + 1;
    s.insert(eol, defines);
    return s;
}

const ShaderSource& MeshShaderSource(int variant) {
    // Owns the strings that source points into, so the two must live and die together.
    struct Built {
        std::string name, vertex, fragment;
        ShaderSource source;
    };
    // Each Built sits in its own allocation, made before its strings are filled, so it never
    // moves. Moving it could shift a short string's characters, which may live inside the string
    // object, and leave source.name dangling.
    static std::map<int, std::unique_ptr<Built>> cache;
    // The count must be a power of two for this to be a mask: 32 - 1 keeps the five feature bits,
    // and a stray higher bit is dropped, so 33 is served as variant 1.
    variant &= kMeshVariantCount - 1;
    auto& slot = cache[variant];
    if (!slot) {
        slot = std::make_unique<Built>();
        std::string defines;
        slot->name = "mesh";
        // The order here fixes the order in the name: variant 5 is named mesh+HEIGHT_CLIP+DECAL
        // and gets those two defines. A new bit needs an entry here and a larger
        // kMeshVariantCount, or the mask above removes it.
        const std::pair<int, const char*> flags[] = {{kMeshHeightClip, "HEIGHT_CLIP"},
                                                     {kMeshMainTexture, "MAIN_TEX"},
                                                     {kMeshDecal, "DECAL"},
                                                     {kMeshSprite, "SPRITE"},
                                                     {kMeshBands, "BANDS"}};
        for (const auto& [bit, define] : flags) {
            if (variant & bit) {
                defines += std::string("#define ") + define + "\n";
                slot->name += std::string("+") + define;
            }
        }
        // Both stages get the same defines, because HEIGHT_CLIP and BANDS add outputs to the
        // vertex stage that the fragment stage reads; the fragment stage alone would not link.
        slot->vertex = WithDefines(kMeshVertex, defines);
        slot->fragment = WithDefines(kMeshFragment, defines);
        // Taken last: changing the name or the texts after this could leave these pointers stale.
        slot->source = {slot->name.c_str(), slot->vertex.c_str(), slot->fragment.c_str()};
    }
    return slot->source;
}

const ShaderSource& UiShaderSource() {
    static const ShaderSource s{"ui", kUiVertex, kUiFragment};
    return s;
}

const ShaderSource& ParticleShaderSource() {
    static const ShaderSource s{"particle", kParticleVertex, kParticleFragment};
    return s;
}

std::vector<ShaderSource> AllShaderSources() {
    std::vector<ShaderSource> all;
    // Of the 32 combinations, 8 hold both the sprite and the decal bit and are skipped, so the
    // list has 24 mesh sources and the two others, 26 in all. Listing them builds and caches each
    // of the 24.
    for (int v = 0; v < kMeshVariantCount; ++v) {
        // A sprite is its own picture; it never also carries a face symbol.
        if ((v & kMeshSprite) && (v & kMeshDecal)) continue;
        all.push_back(MeshShaderSource(v));
    }
    all.push_back(UiShaderSource());
    all.push_back(ParticleShaderSource());
    return all;
}

}  // namespace tessel::render
