#pragma once
// The meshes and sprites the scene refers to by name, built once when the GL context exists.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "render/mesh.h"
#include "render/texture.h"

namespace tessel::render {

// "hexa_tile" and "slot_plate" at board size (mesh.h); "plane" 1 x 1 in x/z facing up; "cube"
// and "box" the unit cube about the origin; "cylinder" 1 across from y = 0 to 1; "roof" on a
// 1 x 1 base, 0.5 high; "dome" a half sphere 1 across on y = 0; "cone" 1 across from y = 0 to
// its tip at 1. The scene sizes the rest with its transforms.
class MeshLibrary {
public:
    bool Init();
    const Mesh* Find(std::string_view name) const;
    void Add(std::string name, const MeshData& data);

private:
    std::map<std::string, std::unique_ptr<Mesh>, std::less<>> meshes_;
};

struct Sprite {
    const Texture* texture = nullptr;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, w, h; v = 0 at the picture's top
};

// Named pictures: "symbol_circle" ... "symbol_wave" (the tile face symbols, in one atlas),
// "symbol_0" ... "symbol_15" for the same by index, and "glow". Textures added later by the
// game (loaded images) sit beside them.
class SpriteLibrary {
public:
    // `symbolAtlas`: the symbol atlas made already (MakeSymbolAtlas()); empty, it is made when
    // first drawn.
    bool Init(Image symbolAtlas = {});
    const Sprite* Find(std::string_view name) const;
    void Add(std::string name, const Sprite& sprite);
    // Keeps the texture alive with the library.
    const Texture* Own(std::string name, Texture texture);

    const Texture& symbolAtlas() const { return symbols_; }
    const Texture& glow() const { return glow_; }

private:
    Texture symbols_;
    Texture glow_;
    Texture targetRing_;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> owned_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace tessel::render
