#pragma once
// One element of a building, in build order: its meshes, its cost and its reveal heights.
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace tessel {

struct MapElement {
    // The first one also marks where the element stands (cubes fly to it).
    std::vector<engine::MeshRenderer*> meshRenderers;
    int hexaPrice = 0;
    int hexaNodeStart = 0;  // the running total at which the element begins
    float minPoint = 0.0f;
    float maxPoint = 0.0f;
    std::vector<engine::GameObject*> decorations;
    engine::GameObject* root = nullptr;  // holds the meshes; the punch scales it
};

// The reveal height of `element` at running total `count`: minPoint at its start, maxPoint once
// complete. The fraction is capped at 1 but not floored (an element not yet begun is not drawn).
inline float RevealValue(const MapElement& element, int count) {
    float fraction = element.hexaPrice > 0 ? static_cast<float>(count - element.hexaNodeStart) /
                                                 static_cast<float>(element.hexaPrice)
                                           : 1.0f;
    if (fraction > 1.0f) fraction = 1.0f;
    return element.minPoint - fraction * (element.minPoint - element.maxPoint);
}

}  // namespace tessel
