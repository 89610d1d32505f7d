/*
 * Compiles a vertex and a fragment stage, links them into a GL program and sets its uniforms by
 * name. The object owns the program: building again or moving another into it deletes the one it
 * held, along with the cached uniform locations. The GL calls need a current context, and the
 * program must be in use before its uniforms are set.
 */
#include "render/shader.h"

#include <epoxy/gl.h>
#include <fmt/core.h>

#include <glm/gtc/type_ptr.hpp>

namespace tessel::render {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing null, which the loop below trims along with
    // trailing newlines.
    std::string log(static_cast<size_t>(std::max(0, length)), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(0, length)), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

}  // namespace

// On success the caller owns the shader and must delete it; on failure it is already deleted and
// the output is 0.
bool CompileShaderStage(unsigned stage, std::string_view source, unsigned* shader,
                        std::string* log) {
    GLuint id = glCreateShader(stage);
    const char* text = source.data();
    // A string_view need not end in a null, so GL is given the length explicitly.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(id, 1, &text, &length);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (log) *log = ShaderLog(id);
        glDeleteShader(id);
        *shader = 0;
        return false;
    }
    *shader = id;
    return true;
}

Shader::~Shader() {
    Release();
}

Shader::Shader(Shader&& other) noexcept
    : program_(other.program_), uniforms_(std::move(other.uniforms_)) {
    // Without this both objects would delete the same program.
    other.program_ = 0;
}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        Release();
        program_ = other.program_;
        uniforms_ = std::move(other.uniforms_);
        other.program_ = 0;
    }
    return *this;
}

bool Shader::Build(std::string_view name, std::string_view vertexSource,
                   std::string_view fragmentSource, std::string* error) {
    // The old program goes first, so a failed build leaves the object empty rather than with its
    // earlier program.
    Release();
    std::string log;
    GLuint vs = 0;
    GLuint fs = 0;
    if (!CompileShaderStage(GL_VERTEX_SHADER, vertexSource, &vs, &log)) {
        if (error) *error = fmt::format("shader {}: vertex stage: {}", name, log);
        return false;
    }
    if (!CompileShaderStage(GL_FRAGMENT_SHADER, fragmentSource, &fs, &log)) {
        glDeleteShader(vs);
        if (error) *error = fmt::format("shader {}: fragment stage: {}", name, log);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion; it is freed once the program lets go of it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) *error = fmt::format("shader {}: link: {}", name, ProgramLog(program));
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

void Shader::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    // Locations belong to one program and would be wrong for the next.
    uniforms_.clear();
}

void Shader::Use() const {
    glUseProgram(program_);
}

int Shader::Uniform(const char* name) const {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const int location = glGetUniformLocation(program_, name);
    // A name the program lacks is cached as -1 too, and GL silently ignores setting location -1.
    uniforms_.emplace(name, location);
    return location;
}

// glUniform calls write to the program in use, so call Use() on this shader first.
void Shader::Set(const char* name, int value) const {
    glUniform1i(Uniform(name), value);
}
void Shader::Set(const char* name, float value) const {
    glUniform1f(Uniform(name), value);
}
void Shader::Set(const char* name, const glm::vec2& v) const {
    glUniform2fv(Uniform(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec3& v) const {
    glUniform3fv(Uniform(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::vec4& v) const {
    glUniform4fv(Uniform(name), 1, glm::value_ptr(v));
}
void Shader::Set(const char* name, const glm::mat4& m) const {
    // glm stores matrices by column as GL expects, so no transpose is asked for.
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace tessel::render
