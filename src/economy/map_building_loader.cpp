/*
 * Turns the text of one building into a tree of game objects, once, when it is first asked for.
 * SpawnMap loads and parses the text, compares the cost with the listed one, has the tree built,
 * then passes the start of the range to the controller and sets it up. Afterwards either `map` or
 * `isBroken` is set, and each of them makes a later call return at once.
 */
#include "economy/map_building_loader.h"

#include <fmt/format.h>

#include "economy/map_building_data.h"
#include "economy/map_layout.h"
#include "economy/map_upgrade_controller.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/world.h"

namespace tessel {
namespace {

// Position, rotation and scale are local to `parent`. `out` may be null when the caller has no use
// for the renderer.
engine::GameObject* MakePart(engine::World& world, const MapPart& part, const std::string& name,
                             engine::GameObject* parent, bool clipped, engine::MeshRenderer** out) {
    engine::GameObject* go = world.CreateObject(name, parent);
    go->SetLocalPosition(part.position);
    go->SetLocalEulerAngles(part.rotation);
    go->SetLocalScale(part.scale);
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->mesh = part.mesh;
    // Each clipped mesh reveals on its own, so it needs a material of its own.
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->color = part.color;
    material->emission = map_layout::kBuildingGlow;
    // Only clipped parts carry this value from the start; decorations are made without it.
    if (clipped) material->floats["_StartPoint"] = 0.0f;
    mr->material = std::move(material);
    if (out) *out = mr;
    return go;
}

}  // namespace

// The file follows from the object's own name, not from `mapName`, so renaming the object changes
// what is loaded. The extension is left off here and added only in messages.
std::string MapBuildingLoader::AssetPath() const {
    return std::string(kMapFolder) + gameObject()->name();
}

// The tree is Map, then Building, then one Element object for each record with its meshes and
// decorations below it. SpawnMap finds the controller through the first child of Map, so Building
// has to stay first.
engine::GameObject* BuildMapObjects(engine::World& world, const MapBuildingData& data,
                                    engine::GameObject* parent) {
    engine::GameObject* root = world.CreateObject("Map", parent);
    engine::GameObject* building = world.CreateObject("Building", root);
    auto* controller = building->AddComponent<MapUpgradeController>();
    for (std::size_t i = 0; i < data.elements.size(); ++i) {
        const MapElementData& src = data.elements[i];
        MapElement e;
        e.hexaPrice = src.hexaPrice;
        e.minPoint = src.minPoint;
        e.maxPoint = src.maxPoint;
        e.root = world.CreateObject(fmt::format("Element{}", i), building);
        for (std::size_t k = 0; k < src.meshes.size(); ++k) {
            engine::MeshRenderer* mr = nullptr;
            MakePart(world, src.meshes[k], fmt::format("Mesh{}", k), e.root, true, &mr);
            e.meshRenderers.push_back(mr);
        }
        for (std::size_t k = 0; k < src.decorations.size(); ++k) {
            engine::GameObject* d = MakePart(
                world, src.decorations[k], fmt::format("Decoration{}", k), e.root, false, nullptr);
            // Decorations start hidden; the list in the element is how the controller can reach
            // them later.
            d->SetActive(false);
            e.decorations.push_back(d);
        }
        controller->elements.push_back(std::move(e));
    }
    return root;
}

void MapBuildingLoader::SpawnMap() {
    if (map || isBroken) return;
    const std::string path = AssetPath();
    std::string text, error;
    std::vector<std::string> problems;
    if (!world().assets().LoadText(path, text, error)) {
        problems.push_back(error.empty() ? fmt::format("{}.json: missing or unreadable", path)
                                         : error);
    } else {
        MapBuildingParse parsed = ParseMapBuilding(text, path + ".json");
        problems = parsed.errors;
        // A cost that differs from the listed one counts as a problem even though the file parsed,
        // because the building would no longer fill its range of the row.
        if (parsed.building && parsed.building->SumHexa() != sumHexa) {
            problems.push_back(
                fmt::format("{}.json: the elements cost {} but the building is listed at {}", path,
                            parsed.building->SumHexa(), sumHexa));
        }
        if (problems.empty()) {
            engine::World::Construction scope(world());
            map = BuildMapObjects(world(), *parsed.building, gameObject());
            mapUpgradeController = map->child(0)->GetComponent<MapUpgradeController>();
        }
    }
    // `map` is still null after any failure above: unreadable text, a failed parse or a wrong
    // cost. The problems are logged once, since `isBroken` stops the next attempt.
    if (!map) {
        isBroken = true;
        for (const std::string& p : problems) engine::Debug::LogError(p);
        engine::Debug::LogError(
            fmt::format("Map building \"{}\" is not shown", gameObject()->name()));
        return;
    }
    // Set before InitMap, so that the setup runs with the building's place in the running total
    // already known.
    mapUpgradeController->startNode = startNode;
    mapUpgradeController->InitMap();
}

}  // namespace tessel
