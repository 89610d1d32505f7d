#pragma once
// The authored records of the map: each building's elements in build order (Maps/<name>.json)
// and the row of loaders with their ranges of the running total (MapLoaders.json). Parsing
// checks every promise the map makes to itself, so the game and `tessel validate` refuse the
// same files with the same messages, each naming file and field.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

inline constexpr std::string_view kMapFolder = "Maps/";
inline constexpr std::string_view kMapLoadersAsset = "MapLoaders";
inline constexpr int kMapBuildingCount = 10;

// One mesh of an element or a decoration, placed in the building's own space.
struct MapPart {
    std::string mesh;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};
};

struct MapElementData {
    int hexaPrice = 0;
    float minPoint = 0.0f;  // reveal height with nothing shown
    float maxPoint = 0.0f;  // reveal height with the element complete
    std::vector<MapPart> meshes;
    std::vector<MapPart> decorations;
};

struct MapBuildingData {
    std::vector<MapElementData> elements;
    int SumHexa() const;
};

struct MapLoaderRecord {
    std::string name;  // the building's asset name under Maps/
    int index = 0;
    int startNode = 0;
    int sumHexa = 0;
    std::string mapName;
};

struct MapBuildingParse {
    std::optional<MapBuildingData> building;
    std::vector<std::string> errors;
};
struct MapLoadersParse {
    std::optional<std::vector<MapLoaderRecord>> loaders;
    std::vector<std::string> errors;
};

// Meshes a building part may name (those the renderer builds).
bool IsMapMeshName(std::string_view mesh);

// `source` names the file in messages ("Maps/Cottage.json").
MapBuildingParse ParseMapBuilding(std::string_view text, std::string_view source);
MapLoadersParse ParseMapLoaders(std::string_view text, std::string_view source);

// Everything of the map under `assetsRoot`: the loaders, each building, and that each loader's
// cost is its building's. Empty when all is fine.
std::vector<std::string> CheckMapContent(const std::filesystem::path& assetsRoot);

}  // namespace tessel
