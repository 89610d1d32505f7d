#pragma once
// A linked GL program. Every shader of the game is written once as GLSL ES 3.00 ("#version 300
// es"), which desktop OpenGL 3.3 core (through ARB_ES3_compatibility), OpenGL ES 3.0 and WebGL2
// all accept.
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tessel::render {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;

    // False with *error holding the stage and the driver's log when compiling or linking fails.
    bool Build(std::string_view name, std::string_view vertexSource,
               std::string_view fragmentSource, std::string* error);
    void Release();
    bool valid() const { return program_ != 0; }
    unsigned program() const { return program_; }

    void Use() const;
    // -1 for a uniform the program does not have (the driver may drop unused ones).
    int Uniform(const char* name) const;
    void Set(const char* name, int value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, const glm::vec2& value) const;
    void Set(const char* name, const glm::vec3& value) const;
    void Set(const char* name, const glm::vec4& value) const;
    void Set(const char* name, const glm::mat4& value) const;

private:
    unsigned program_ = 0;
    mutable std::unordered_map<std::string, int> uniforms_;
};

// Compiles one stage on its own; used by Build and by tests that check each source alone.
bool CompileShaderStage(unsigned stage, std::string_view source, unsigned* shader,
                        std::string* log);

}  // namespace tessel::render
