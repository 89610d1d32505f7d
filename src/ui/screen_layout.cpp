#include "ui/screen_layout.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/world.h"

namespace tessel {
namespace {

using json = nlohmann::json;

// Writes `out` as it goes, so [3, "a"] returns false with out.x already 3; the caller must drop
// the target on failure. A number too big for a float, such as 1e39, fails the finite test.
bool ReadPair(const json& value, glm::vec2& out) {
    if (!value.is_array() || value.size() != 2) return false;
    for (int i = 0; i < 2; ++i) {
        if (!value[i].is_number()) return false;
        const float v = value[i].get<float>();
        if (!std::isfinite(v)) return false;
        out[i] = v;
    }
    return true;
}

}  // namespace

const LayoutElement& ScreenLayout::Element(std::string_view name) const {
    // One shared default for all misses: centre anchor, zero position, 100 by 100, font 0.
    static const LayoutElement fallback;
    auto it = elements_.find(name);
    return it == elements_.end() ? fallback : it->second;
}

const std::string& ScreenLayout::TextOf(std::string_view name) const {
    auto it = texts_.find(name);
    if (it != texts_.end()) return it->second;
    // Each thread has one such string, and the next missed lookup on that thread overwrites it.
    // Copy the result before asking for another name that may be absent.
    static thread_local std::string missing;
    missing = std::string(name);
    return missing;
}

ScreenLayoutResult ParseScreenLayout(std::string_view text, std::string_view file,
                                     const std::vector<std::string>& requiredElements,
                                     const std::vector<std::string>& requiredTexts) {
    ScreenLayoutResult result;
    auto fail = [&](std::string field, std::string problem) {
        result.errors.push_back(fmt::format("{}: {}: {}", file, field, problem));
    };
    // With the last argument false a syntax error gives a discarded value instead of an exception.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.errors.push_back(fmt::format("{}: not a JSON object", file));
        return result;
    }

    // A document without this section is no error in itself; only the required names below can
    // make it one.
    if (auto it = doc.find("elements"); it != doc.end()) {
        if (!it->is_object()) {
            fail("elements", "must be an object of named placements");
        } else {
            for (const auto& [name, value] : it->items()) {
                const std::string path = "elements." + name;
                if (!value.is_object()) {
                    fail(path, "must be an object");
                    continue;
                }
                LayoutElement e;
                bool good = true;
                for (const char* field : {"anchor", "pos", "size"}) {
                    auto f = value.find(field);
                    // The first letter picks the member to fill, so a new field needs a letter of
                    // its own or a different test.
                    glm::vec2& target = field[0] == 'a'   ? e.anchor
                                        : field[0] == 'p' ? e.pos
                                                          : e.size;
                    if (f == value.end()) {
                        fail(path + "." + field, "missing");
                        good = false;
                    } else if (!ReadPair(*f, target)) {
                        fail(path + "." + field, "must be two numbers");
                        good = false;
                    }
                }
                // The range tests wait until all three pairs were read, since after a failure `e`
                // still holds defaults or half a pair.
                if (good &&
                    (e.anchor.x < 0 || e.anchor.x > 1 || e.anchor.y < 0 || e.anchor.y > 1)) {
                    fail(path + ".anchor", "must lie in 0..1");
                    good = false;
                }
                if (good && (e.size.x <= 0 || e.size.y <= 0)) {
                    fail(path + ".size", "must be positive");
                    good = false;
                }
                // The font is optional and stays 0 when absent. It is checked even when `good` is
                // already false, so that one run reports all the faulty fields.
                if (auto f = value.find("font"); f != value.end()) {
                    if (!f->is_number() || !std::isfinite(f->get<float>()) || f->get<float>() < 0) {
                        fail(path + ".font", "must be a size of 0 or more");
                        good = false;
                    } else {
                        e.font = f->get<float>();
                    }
                }
                if (good) result.layout.elements_[name] = e;
            }
        }
    }

    if (auto it = doc.find("texts"); it != doc.end()) {
        if (!it->is_object()) {
            fail("texts", "must be an object of named texts");
        } else {
            for (const auto& [name, value] : it->items()) {
                if (!value.is_string()) {
                    fail("texts." + name, "must be a text");
                } else {
                    result.layout.texts_[name] = value.get<std::string>();
                }
            }
        }
    }

    // Looks in the document, not in the parsed layout, so an entry that is present but malformed
    // is reported once and not again as missing. The order of the tests matters: operator[] on
    // this non-const document would insert an absent key.
    for (const std::string& name : requiredElements) {
        if (!doc.contains("elements") || !doc["elements"].is_object() ||
            !doc["elements"].contains(name)) {
            fail("elements." + name, "missing");
        }
    }
    for (const std::string& name : requiredTexts) {
        if (!doc.contains("texts") || !doc["texts"].is_object() || !doc["texts"].contains(name)) {
            fail("texts." + name, "missing");
        }
    }
    return result;
}

ScreenLayout LoadScreenLayout(engine::World& world, std::string_view assetPath,
                              const std::vector<std::string>& requiredElements,
                              const std::vector<std::string>& requiredTexts) {
    std::string text, error;
    const std::string file = std::string(assetPath) + ".json";
    if (!world.assets().LoadText(assetPath, text, error)) {
        // The loader's own message is preferred; the file name stands in when it gave none.
        engine::Debug::LogError(error.empty() ? file + ": cannot be read" : error);
        return {};
    }
    ScreenLayoutResult result = ParseScreenLayout(text, file, requiredElements, requiredTexts);
    for (const std::string& e : result.errors) engine::Debug::LogError(e);
    // Problems are logged but the usable entries are still returned. A member of a local is not
    // moved implicitly, hence the std::move.
    return std::move(result.layout);
}

}  // namespace tessel
