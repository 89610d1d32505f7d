#pragma once
// What a mesh is drawn with: a colour, an optional texture and named float properties, the way
// the scene's materials carry them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace tessel::render {

class Texture;

enum class BlendMode { Opaque, Alpha, Additive };

// Properties the mesh shader understands.
inline constexpr std::string_view kStartPoint = "_StartPoint";  // world y above which nothing draws
inline constexpr std::string_view kGlossiness = "_Glossiness";  // 0..1 specular strength
inline constexpr std::string_view kEmission = "_Emission";      // 0..1 self-lit brightness

struct Material {
    glm::vec4 color{1.0f};
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;

    void SetFloat(std::string_view name, float value) {
        for (auto& [key, v] : floats_) {
            if (key == name) {
                v = value;
                return;
            }
        }
        floats_.emplace_back(std::string(name), value);
    }
    bool HasFloat(std::string_view name) const {
        for (const auto& entry : floats_) {
            if (entry.first == name) return true;
        }
        return false;
    }
    float GetFloat(std::string_view name, float fallback = 0.0f) const {
        for (const auto& [key, v] : floats_) {
            if (key == name) return v;
        }
        return fallback;
    }
    // Removing "_StartPoint" turns the height clip off again.
    void ClearFloat(std::string_view name) {
        for (auto it = floats_.begin(); it != floats_.end(); ++it) {
            if (it->first == name) {
                floats_.erase(it);
                return;
            }
        }
    }

private:
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace tessel::render
