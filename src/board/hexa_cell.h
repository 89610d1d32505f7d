#pragma once
// One tile of a stack. Tiles come from the tile pool and go back to it; they carry no rules of
// their own, only their colour and the renderers that show it.
#include "engine/object.h"

namespace engine {
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace tessel {

class HexaCell : public engine::Behaviour {
public:
    int colorIndex = 0;
    engine::MeshRenderer* meshRenderer = nullptr;
    engine::SpriteRenderer* spriteRendererTop = nullptr;
    engine::SpriteRenderer* spriteRendererBottom = nullptr;
};

}  // namespace tessel
