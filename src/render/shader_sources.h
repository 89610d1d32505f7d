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

// Features of the mesh shader, combined as bits.
enum MeshVariant : int {
    kMeshPlain = 0,
    kMeshHeightClip = 1,   // discard above "_StartPoint" (costs early depth rejection)
    kMeshMainTexture = 2,  // the material's texture
    kMeshDecal = 4,        // a face symbol on the top face
    kMeshSprite = 8,       // the instance is a picture on a plane
    kMeshBands = 16,       // merged stacks coloured in bands
    kMeshVariantCount = 32,
};
const ShaderSource& MeshShaderSource(int variant = kMeshPlain);
const ShaderSource& UiShaderSource();
const ShaderSource& ParticleShaderSource();
std::vector<ShaderSource> AllShaderSources();

}  // namespace tessel::render
