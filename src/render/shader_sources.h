#pragma once
// The GLSL of the renderer, all in GLSL ES 3.00 so one text serves OpenGL 3.3 core, OpenGL ES
// 3.0 and WebGL2.
#include <vector>

namespace tessel::render {

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// With heightClip, fragments above the instance's "_StartPoint" height are discarded; the
// plain variant keeps early depth rejection, which matters on a software rasteriser.
const ShaderSource& MeshShaderSource(bool heightClip = false);
const ShaderSource& UiShaderSource();
const ShaderSource& ParticleShaderSource();
std::vector<ShaderSource> AllShaderSources();

}  // namespace tessel::render
