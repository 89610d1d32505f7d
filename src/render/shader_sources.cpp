#include "render/shader_sources.h"

#include <string>

namespace tessel::render {

namespace {

// Per instance: model matrix, colour, the face symbol's rectangle in its atlas (w <= 0: none)
// and params = (clip height, symbol opacity or -1 for a sprite, gloss, emission). Lighting is worked out per
// vertex: faces are flat, the light is directional and the camera orthographic, so it is the
// same across a face, and fragments stay cheap on a software rasteriser.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_uvRect;
layout(location = 9) in vec4 a_params;
uniform mat4 u_viewProj;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec3 u_viewDir;
out vec3 v_world;
out vec2 v_uv;
out vec3 v_light;
out vec3 v_spec;
out float v_up;
flat out vec4 v_color;
flat out vec4 v_uvRect;
flat out vec4 v_params;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    // Inverse-transpose of a rotation-and-scale matrix without inverting it per vertex.
    mat3 m = mat3(a_model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (a_normal / s2));
    vec3 l = -normalize(u_lightDir);
    float ndl = dot(n, l);
    vec3 ambient = mix(u_groundColor, u_skyColor, n.y * 0.5 + 0.5);
    v_light = ambient + u_lightColor * max(ndl, 0.0) + vec3(a_params.w);
    vec3 h = normalize(l - normalize(u_viewDir));
    v_spec = u_lightColor * (pow(max(dot(n, h), 0.0), 48.0) * a_params.z * step(0.0, ndl));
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
in highp vec3 v_world;
in vec2 v_uv;
in vec3 v_light;
in vec3 v_spec;
in float v_up;
flat in vec4 v_color;
flat in vec4 v_uvRect;
flat in highp vec4 v_params;
uniform sampler2D u_mainTex;
uniform sampler2D u_decalTex;
uniform bool u_hasMainTex;
out vec4 o_color;
void main() {
#ifdef HEIGHT_CLIP
    if (v_world.y > v_params.x) discard;
#endif
    vec4 base = v_color;
    if (u_hasMainTex) base *= texture(u_mainTex, v_uv);
    if (v_uv.x >= 0.0) {
        if (v_uvRect.z > 0.0 && v_uv.y >= 0.0 && v_uv.x <= 1.0 && v_uv.y <= 1.0) {
            vec4 d = texture(u_decalTex, v_uvRect.xy + v_uv * v_uvRect.zw);
            if (v_params.y < 0.0) {
                // A sprite: the picture itself, tinted.
                base *= d;
            } else {
                // Dark symbols on light colours, light ones on dark: readable on every tile.
                float lum = dot(v_color.rgb, vec3(0.299, 0.587, 0.114));
                vec3 ink = lum > 0.64 ? base.rgb * 0.45 : mix(base.rgb, vec3(1.0), 0.88);
                base.rgb = mix(base.rgb, ink, d.a * v_params.y);
            }
        }
        // A soft sheen across upward faces, brightest towards the top-left corner.
        if (v_up > 0.9 && v_params.y >= 0.0) {
            base.rgb *= 1.0 + 0.10 * (1.0 - clamp(length(v_uv - vec2(0.3, 0.25)) * 1.4, 0.0, 1.0));
        }
    } else {
        // Tile sides darken towards their foot, so stacked tiles read as separate pieces.
        base.rgb *= mix(0.7, 1.0, smoothstep(0.0, 0.55, v_uv.y));
    }
    o_color = vec4(base.rgb * v_light + v_spec, base.a);
}
)";

// Each vertex carries its rectangle's shape so one batch draws flat quads, rounded panels with
// borders, soft shadows, text and partly filled images alike.
//   a_shape = (half width, half height, corner radius, border width)
//   a_extra = (mode, softness, fill amount, fill method)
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
flat out vec4 v_extra;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    v_border = a_border;
    v_extra = a_extra;
    gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
flat in vec4 v_shape;
flat in vec4 v_border;
flat in vec4 v_extra;
uniform sampler2D u_tex;
uniform sampler2D u_glyphs;
out vec4 o_color;

float roundBox(vec2 p, vec2 halfSize, float r) {
    r = min(r, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

bool outsideFill(vec2 p, vec2 halfSize, float amount, float method) {
    if (method < 0.5 || amount >= 1.0) return false;
    if (amount <= 0.0) return true;
    if (method < 1.5) return (p.x + halfSize.x) > amount * 2.0 * halfSize.x;
    if (method < 2.5) return (halfSize.x - p.x) > amount * 2.0 * halfSize.x;
    if (method < 3.5) return (p.y + halfSize.y) > amount * 2.0 * halfSize.y;
    if (method < 4.5) return (halfSize.y - p.y) > amount * 2.0 * halfSize.y;
    // Radial: methods 5..8 start at bottom, right, top, left going clockwise; 9..12 the same
    // counter-clockwise.
    float m = method - 5.0;
    bool ccw = m >= 3.5;
    float origin = mod(m, 4.0);
    float start = -1.5707963 + origin * 1.5707963;
    vec2 s = vec2(cos(start), sin(start));
    float ang = atan(s.x * p.y - s.y * p.x, dot(s, p));
    if (!ccw) ang = -ang;
    if (ang < 0.0) ang += 6.2831853;
    return ang > amount * 6.2831853;
}

void main() {
    // Modes 0-2 are shapes (flat or image, rounded, shadow), 3 is text; 4-6 are the shapes
    // with an image, so untextured quads never split a batch over which texture is bound.
    float mode = v_extra.x;
    if (outsideFill(v_local, v_shape.xy, v_extra.z, v_extra.w)) discard;
    bool textured = mode > 3.5;
    if (textured) mode -= 4.0;
    vec4 c;
    if (mode > 2.5) {
        c = vec4(v_color.rgb, v_color.a * texture(u_glyphs, v_uv).r);
    } else {
        vec4 fill = textured ? texture(u_tex, v_uv) * v_color : v_color;
        if (mode < 0.5) {
            c = fill;
        } else if (mode < 1.5) {
            float d = roundBox(v_local, v_shape.xy, v_shape.z);
            if (v_shape.w > 0.0) {
                float inner = clamp(0.5 - (d + v_shape.w), 0.0, 1.0);
                fill = mix(v_border, fill, inner);
            }
            c = vec4(fill.rgb, fill.a * clamp(0.5 - d, 0.0, 1.0));
        } else {
            float d = roundBox(v_local, v_shape.xy, v_shape.z);
            float s = max(v_extra.y, 1.0);
            c = v_color;
            c.a *= 1.0 - smoothstep(-s, s, d);
        }
    }
    o_color = c;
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
std::string WithDefine(const char* source, const char* define) {
    std::string s(source);
    const size_t eol = s.find('\n') + 1;
    s.insert(eol, std::string("#define ") + define + "\n");
    return s;
}

const ShaderSource& MeshShaderSource(bool heightClip) {
    static const ShaderSource plain{"mesh", kMeshVertex, kMeshFragment};
    static const std::string clipped = WithDefine(kMeshFragment, "HEIGHT_CLIP");
    static const ShaderSource clip{"mesh_clipped", kMeshVertex, clipped.c_str()};
    return heightClip ? clip : plain;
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
    return {MeshShaderSource(false), MeshShaderSource(true), UiShaderSource(),
            ParticleShaderSource()};
}

}  // namespace tessel::render
