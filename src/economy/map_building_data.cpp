/*
 * Reads the map's JSON into plain records and refuses content that breaks the map's own rules.
 * Both parsers hand a reading step to one shared wrapper, which parses the text and turns a failed
 * check into a message, so a parse ends at its first failed check and gives either a full record
 * or errors. The content check builds on them: it parses the table of loaders, then each building
 * the table names, and compares the two costs. The table has to parse first, because the building
 * file names come from it.
 */
#include "economy/map_building_data.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "supply/json_read.h"

namespace tessel {
namespace {

using nlohmann::json;
namespace jr = json_read;

// Reveal heights and placements stay within the building's own few dozen units.
constexpr float kMapExtent = 1000.0f;

// Gives `def` when the key is absent, but a key that is present has to be an array of exactly
// three numbers; two numbers are an error and are not filled up from `def`.
glm::vec3 ReadVec3(const json& object, std::string_view key, std::string_view path, glm::vec3 def) {
    const json* v = jr::Find(object, key);
    if (!v) return def;
    const std::string at = jr::Member(path, key);
    jr::ExpectArray(*v, at);
    if (v->size() != 3) jr::Fail(at, "expected three numbers");
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        out[i] = jr::ExpectFloat((*v)[i], jr::Element(at, i));
        // The finite test is needed for NaN: a comparison with NaN is false, so the range test
        // alone would let it through. The limit itself is allowed, so 1000 and -1000 both pass.
        if (!std::isfinite(out[i]) || std::abs(out[i]) > kMapExtent) {
            jr::Fail(jr::Element(at, i), "must be a finite number within 1000");
        }
    }
    return out;
}

// Only `mesh` has to be present. Position, rotation, scale and color fall back to the same values
// as the defaults in MapPart, so a part with just a mesh stands at the building's origin, unturned
// and at unit size.
MapPart ReadPart(const json& value, const std::string& path) {
    jr::ExpectObject(value, path);
    MapPart part;
    part.mesh = jr::ExpectString(jr::Require(value, "mesh", path), jr::Member(path, "mesh"));
    if (!IsMapMeshName(part.mesh)) {
        jr::Fail(jr::Member(path, "mesh"), fmt::format("unknown mesh \"{}\"", part.mesh));
    }
    part.position = ReadVec3(value, "position", path, glm::vec3(0.0f));
    part.rotation = ReadVec3(value, "rotation", path, glm::vec3(0.0f));
    part.scale = ReadVec3(value, "scale", path, glm::vec3(1.0f));
    // A zero scale would flatten the mesh and a negative one would mirror it. ReadVec3 has already
    // refused NaN, so the plain `<=` test is enough here.
    for (int i = 0; i < 3; ++i) {
        if (part.scale[i] <= 0.0f)
            jr::Fail(jr::Element(jr::Member(path, "scale"), i), "must be positive");
    }
    if (const json* c = jr::Find(value, "color")) {
        const std::string at = jr::Member(path, "color");
        jr::ExpectArray(*c, at);
        // With three numbers the loop below leaves the fourth component at the 1.0 set by MapPart,
        // so a color without alpha is opaque.
        if (c->size() != 3 && c->size() != 4) jr::Fail(at, "expected three or four numbers");
        for (std::size_t i = 0; i < c->size(); ++i) {
            part.color[static_cast<int>(i)] = jr::ExpectFloat((*c)[i], jr::Element(at, i));
            // Written as "not inside the range" so that NaN fails as well; testing for below 0 or
            // above 1 would let it pass.
            if (!(part.color[static_cast<int>(i)] >= 0.0f &&
                  part.color[static_cast<int>(i)] <= 1.0f)) {
                jr::Fail(jr::Element(at, i), "must be between 0 and 1");
            }
        }
    }
    return part;
}

// `required` decides only what a missing key means: a failure, or an empty list. A list that is
// present but empty comes back empty in both cases, so a caller that needs at least one part has
// to check for that itself, as ParseMapBuilding does for meshes.
std::vector<MapPart> ReadParts(const json& object, std::string_view key, const std::string& path,
                               bool required) {
    std::vector<MapPart> parts;
    const json* list = required ? &jr::Require(object, key, path) : jr::Find(object, key);
    if (!list) return parts;
    const std::string at = jr::Member(path, key);
    jr::ExpectArray(*list, at);
    for (std::size_t i = 0; i < list->size(); ++i)
        parts.push_back(ReadPart((*list)[i], jr::Element(at, i)));
    return parts;
}

// The name becomes part of a path under Maps/, so slashes, dots and spaces are refused:
// "Old_Mill-2" passes, "../Mill" fails at its first dot. Length counts bytes, and 64 is still
// allowed.
bool ValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Runs `body` on the parsed document and collects what went wrong. A failed check leaves `body` by
// exception, so records it was filling may be half read; callers use them only when the returned
// list is empty. Only JsonReadFailure is caught around `body`, and any other exception goes on to
// the caller.
template <class Body>
std::vector<std::string> Guarded(std::string_view text, std::string_view source, Body body) {
    std::vector<std::string> errors;
    // The last argument turns exceptions off: broken text yields a discarded value instead of a
    // throw.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        // Parse again with exceptions only to learn where it broke.
        try {
            [[maybe_unused]] const json reparsed = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            errors.push_back(fmt::format("{}: {}", source, jr::DescribeParseError(text, e.byte)));
            return errors;
        }
        // Reached only if the second parse did not throw. It keeps the list from being empty for a
        // document that was discarded, which callers would take for success.
        errors.push_back(fmt::format("{}: not valid JSON", source));
        return errors;
    }
    try {
        body(doc, errors);
    } catch (const jr::JsonReadFailure& f) {
        errors.push_back(fmt::format("{}: {}: {}", source, f.path, f.problem));
    }
    return errors;
}

}  // namespace

// Adds in 64 bits and caps the result at 1000000000, so the cast to int cannot overflow however
// large the prices are. Data from ParseMapBuilding stays far below the cap, as the parser stops
// above 1000000. No elements give 0.
int MapBuildingData::SumHexa() const {
    long long sum = 0;
    for (const auto& e : elements) sum += e.hexaPrice;
    return static_cast<int>(std::min<long long>(sum, 1'000'000'000));
}

// The match is exact, including case: "box" is known, "Box" is not.
bool IsMapMeshName(std::string_view mesh) {
    for (std::string_view known :
         {"box", "cube", "cylinder", "roof", "dome", "cone", "hexa_tile", "plane"}) {
        if (mesh == known) return true;
    }
    return false;
}

// Elements keep the order of the file. An element is added only after its price, reveal range and
// parts have passed, and `building` is set only when the whole file has.
MapBuildingParse ParseMapBuilding(std::string_view text, std::string_view source) {
    MapBuildingParse result;
    MapBuildingData data;
    result.errors = Guarded(text, source, [&](const json& doc, std::vector<std::string>& errors) {
        jr::ExpectObject(doc, "");
        const json& list = jr::Require(doc, "elements", "");
        jr::ExpectArray(list, "elements");
        if (list.empty()) jr::Fail("elements", "a building needs at least one element");
        long long total = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = jr::Element("elements", i);
            jr::ExpectObject(list[i], path);
            MapElementData e;
            e.hexaPrice = jr::ExpectInt(jr::Require(list[i], "hexaPrice", path),
                                        jr::Member(path, "hexaPrice"));
            if (e.hexaPrice <= 0) jr::Fail(jr::Member(path, "hexaPrice"), "must be positive");
            // The sum is 64-bit because it is checked after adding: 1000000 so far plus a price
            // near the int limit of 2147483647 would overflow an int before the test could refuse
            // it. A total of exactly 1000000 is allowed.
            total += e.hexaPrice;
            if (total > 1'000'000)
                jr::Fail(jr::Member(path, "hexaPrice"),
                         "the building costs more than 1000000 tiles");
            e.minPoint = jr::ExpectFloat(jr::Require(list[i], "minPoint", path),
                                         jr::Member(path, "minPoint"));
            e.maxPoint = jr::ExpectFloat(jr::Require(list[i], "maxPoint", path),
                                         jr::Member(path, "maxPoint"));
            if (!std::isfinite(e.minPoint) || std::abs(e.minPoint) > kMapExtent) {
                jr::Fail(jr::Member(path, "minPoint"), "must be a finite number within 1000");
            }
            if (!std::isfinite(e.maxPoint) || std::abs(e.maxPoint) > kMapExtent) {
                jr::Fail(jr::Member(path, "maxPoint"), "must be a finite number within 1000");
            }
            // The reveal rises: nothing is drawn above the reveal height.
            if (!(e.minPoint < e.maxPoint)) {
                jr::Fail(jr::Member(path, "maxPoint"), "must be above minPoint");
            }
            e.meshes = ReadParts(list[i], "meshes", path, true);
            if (e.meshes.empty())
                jr::Fail(jr::Member(path, "meshes"), "an element needs at least one mesh");
            e.decorations = ReadParts(list[i], "decorations", path, false);
            data.elements.push_back(std::move(e));
        }
        (void)errors;
    });
    // Data left half filled by a failed read is dropped here, so callers can test `building`
    // alone.
    if (result.errors.empty()) result.building = std::move(data);
    return result;
}

// Beyond the fields themselves this checks the row as a whole: the exact number of buildings,
// unique names, indexes that follow the order of the file, and ranges that join without gap or
// overlap.
MapLoadersParse ParseMapLoaders(std::string_view text, std::string_view source) {
    MapLoadersParse result;
    std::vector<MapLoaderRecord> loaders;
    result.errors = Guarded(text, source, [&](const json& doc, std::vector<std::string>& errors) {
        jr::ExpectObject(doc, "");
        const json& list = jr::Require(doc, "mapBuildingLoaders", "");
        jr::ExpectArray(list, "mapBuildingLoaders");
        if (list.size() != static_cast<std::size_t>(kMapBuildingCount)) {
            jr::Fail("mapBuildingLoaders", fmt::format("expected {} buildings, found {}",
                                                       kMapBuildingCount, list.size()));
        }
        // The running total at which the next building must start. With costs of 100 and 150, the
        // first starts at 0, the second at 100 and the third at 250; a third start of 240 would
        // overlap and 260 would leave a gap.
        long long next = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = jr::Element("mapBuildingLoaders", i);
            jr::ExpectObject(list[i], path);
            MapLoaderRecord r;
            r.name = jr::ExpectString(jr::Require(list[i], "name", path), jr::Member(path, "name"));
            if (!ValidAssetName(r.name)) {
                jr::Fail(jr::Member(path, "name"), "must be 1 to 64 letters, digits, '_' or '-'");
            }
            // `loaders` holds only the records before this one, so a repeated name is reported at
            // its second place.
            for (const auto& earlier : loaders) {
                if (earlier.name == r.name)
                    jr::Fail(jr::Member(path, "name"),
                             fmt::format("\"{}\" is listed twice", r.name));
            }
            r.index = jr::ExpectInt(jr::Require(list[i], "index", path), jr::Member(path, "index"));
            if (r.index != static_cast<int>(i)) {
                jr::Fail(jr::Member(path, "index"),
                         fmt::format("must be {}, its place in the row", i));
            }
            r.startNode = jr::ExpectInt(jr::Require(list[i], "startNode", path),
                                        jr::Member(path, "startNode"));
            if (r.startNode != next) {
                jr::Fail(jr::Member(path, "startNode"),
                         fmt::format("must be {}, where the building before it ends", next));
            }
            r.sumHexa =
                jr::ExpectInt(jr::Require(list[i], "sumHexa", path), jr::Member(path, "sumHexa"));
            if (r.sumHexa <= 0) jr::Fail(jr::Member(path, "sumHexa"), "must be positive");
            next += r.sumHexa;
            // Tested after each building, so `next` enters every round at 100000000 or less and
            // each accepted `startNode` fits an int.
            if (next > 100'000'000)
                jr::Fail(jr::Member(path, "sumHexa"), "the row costs more than 100000000 tiles");
            r.mapName = jr::ExpectString(jr::Require(list[i], "mapName", path),
                                         jr::Member(path, "mapName"));
            if (r.mapName.empty() || r.mapName.size() > 40)
                jr::Fail(jr::Member(path, "mapName"), "must be 1 to 40 characters");
            loaders.push_back(std::move(r));
        }
        (void)errors;
    });
    if (result.errors.empty()) result.loaders = std::move(loaders);
    return result;
}

// A table that can't be read or parsed ends the check at once, since there are no names to follow.
// A bad building only adds its errors, so one run reports on every building in the row.
std::vector<std::string> CheckMapContent(const std::filesystem::path& assetsRoot) {
    std::vector<std::string> errors;
    const std::string tableName = std::string(kMapLoadersAsset) + ".json";
    std::string text;
    if (!engine::ReadWholeFile(assetsRoot / tableName, text)) {
        errors.push_back(fmt::format("{}: missing or unreadable ({})", tableName,
                                     (assetsRoot / tableName).string()));
        return errors;
    }
    MapLoadersParse table = ParseMapLoaders(text, tableName);
    if (!table.loaders) return table.errors;
    for (std::size_t i = 0; i < table.loaders->size(); ++i) {
        const MapLoaderRecord& r = (*table.loaders)[i];
        const std::string name = fmt::format("{}{}.json", kMapFolder, r.name);
        std::string body;
        if (!engine::ReadWholeFile(assetsRoot / name, body)) {
            errors.push_back(
                fmt::format("{}: missing or unreadable, named by {} mapBuildingLoaders[{}].name",
                            name, tableName, i));
            continue;
        }
        MapBuildingParse building = ParseMapBuilding(body, name);
        if (!building.building) {
            errors.insert(errors.end(), building.errors.begin(), building.errors.end());
            continue;
        }
        // Neither parser can see this mismatch alone, as the cost is written in two files.
        // Elements of 40 and 60 under a listed cost of 120 are reported as 120 against 100.
        // SpawnMap makes the same comparison when it loads a building, so change both together.
        if (building.building->SumHexa() != r.sumHexa) {
            errors.push_back(
                fmt::format("{}: mapBuildingLoaders[{}].sumHexa: {} but the elements of {} cost {}",
                            tableName, i, r.sumHexa, name, building.building->SumHexa()));
        }
    }
    return errors;
}

}  // namespace tessel
