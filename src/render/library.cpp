/*
 * Fills the name tables through which meshes and sprites are looked up. MeshLibrary builds its
 * shapes with the mesh generators and owns the results. SpriteLibrary hands its textures functions
 * that make their pictures, then registers sprites that point at those textures. Since the sprites
 * hold plain pointers into the library, it must stay at the same address after Init and outlive
 * their use.
 */
#include "render/library.h"

#include "render/procedural_textures.h"

namespace tessel::render {

bool MeshLibrary::Init() {
    Add("hexa_tile", MakeHexTile());
    Add("slot_plate", MakeSlotPlate());
    Add("plane", MakeDragPlane(1.0f, 1.0f));
    Add("cube", MakeCube());
    Add("box", MakeBox(glm::vec3(1.0f)));
    Add("cylinder", MakeCylinder(0.5f, 1.0f));
    Add("roof", MakeRoof(1.0f, 1.0f, 0.5f));
    Add("dome", MakeDome(0.5f));
    Add("cone", MakeCone(0.5f, 1.0f));
    for (const auto& [name, mesh] : meshes_) {
        if (!mesh->valid()) return false;
    }
    return true;
}

void MeshLibrary::Add(std::string name, const MeshData& data) {
    // Reusing a name destroys the earlier mesh, so pointers Find gave out for it become invalid.
    meshes_[std::move(name)] = std::make_unique<Mesh>(data);
}

const Mesh* MeshLibrary::Find(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second.get();
}

bool SpriteLibrary::Init(Image symbolAtlas) {
    // The lambda is mutable so that it can move the finished picture out instead of copying it.
    auto makeSymbols = [made = std::move(symbolAtlas)]() mutable {
        return made.empty() ? MakeSymbolAtlas() : std::move(made);
    };
    if (!symbols_.CreateLater(std::move(makeSymbols)) ||
        !glow_.CreateLater([] { return MakeGlowImage(64); }) ||
        !targetRing_.CreateLater([] { return MakeHexRingImage(128); })) {
        return false;
    }
    for (int i = 0; i < kTileSymbolCount; ++i) {
        const Sprite s{&symbols_, SymbolAtlasRect(i)};
        Add("symbol_" + std::string(TileSymbolName(static_cast<TileSymbol>(i))), s);
        Add("symbol_" + std::to_string(i), s);
    }
    Add("glow", {&glow_, {0.0f, 0.0f, 1.0f, 1.0f}});
    Add("target_ring", {&targetRing_, {0.0f, 0.0f, 1.0f, 1.0f}});
    return true;
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteLibrary::Add(std::string name, const Sprite& sprite) {
    sprites_[std::move(name)] = sprite;
}

const Texture* SpriteLibrary::Own(std::string name, Texture texture) {
    auto owned = std::make_unique<Texture>(std::move(texture));
    const Texture* raw = owned.get();
    // The sprite is pointed at the new texture before the next line, where an earlier texture of
    // the same name would be destroyed. That line also moves the name away, so it has to come
    // second.
    Add(name, {raw, {0.0f, 0.0f, 1.0f, 1.0f}});
    owned_[std::move(name)] = std::move(owned);
    return raw;
}

}  // namespace tessel::render
