#pragma once
// A screen's authored layout: named element placements (anchor, position, size, font size) and
// its texts, read from a JSON asset such as "Layouts/Home". The code asks by name; the content
// check asks for every name a screen uses, so a missing or mistyped entry fails in CI.
#include <glm/glm.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace tessel {

struct LayoutElement {
    glm::vec2 anchor{0.5f};
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
    float font = 0.0f;
};

class ScreenLayout {
public:
    // The element or text of that name; a name that is not there gives a default placement (or
    // the name itself as text), so a broken file never stops the screen.
    const LayoutElement& Element(std::string_view name) const;
    const std::string& TextOf(std::string_view name) const;
    bool HasElement(std::string_view name) const { return elements_.count(std::string(name)) > 0; }
    bool HasText(std::string_view name) const { return texts_.count(std::string(name)) > 0; }

    std::map<std::string, LayoutElement, std::less<>> elements_;
    std::map<std::string, std::string, std::less<>> texts_;
};

struct ScreenLayoutResult {
    ScreenLayout layout;
    // One line per problem, naming the file and the field.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// {"elements": {"Name": {"anchor": [x, y], "pos": [x, y], "size": [w, h], "font": f}},
//  "texts": {"Name": "..."}}. Anchors lie in 0..1, sizes are positive, fonts not negative; each
// of `requiredElements` and `requiredTexts` must be present.
ScreenLayoutResult ParseScreenLayout(std::string_view text, std::string_view file,
                                     const std::vector<std::string>& requiredElements = {},
                                     const std::vector<std::string>& requiredTexts = {});

// Loads the asset and writes each problem to the debug log.
ScreenLayout LoadScreenLayout(engine::World& world, std::string_view assetPath,
                              const std::vector<std::string>& requiredElements,
                              const std::vector<std::string>& requiredTexts);

}  // namespace tessel
