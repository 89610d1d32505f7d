// Every shader is one GLSL ES 3.00 text that must build in both kinds of context the game can
// get: desktop OpenGL 3.3 core and OpenGL ES 3.0.
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "render/gl_test_support.h"
#include "render/shader.h"
#include "render/shader_sources.h"

namespace tessel::render {
namespace {

// Runs each test here once per context kind; the parameter is the API asked of OpenTestWindow.
// Each test opens its own window first, since building a shader needs a current context, and
// declares it before any Shader so the window outlives the programs. One test builds all sources
// the renderer lists, the other feeds in broken text and checks the error.
class ShaderInContext : public ::testing::TestWithParam<sdl::GlApi> {};

TEST_P(ShaderInContext, EveryShaderBuildsAndTheContextIsOfTheAskedKind) {
    auto window = testing::OpenTestWindow(GetParam(), 64, 64, 0);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->api(), GetParam());
    // An ES context names itself "OpenGL ES" in its version string, a desktop one does not.
    const bool es = window->glVersion().find("OpenGL ES") != std::string::npos;
    EXPECT_EQ(es, GetParam() == sdl::GlApi::Es30) << window->glVersion();
    EXPECT_EQ(epoxy_is_desktop_gl() != 0, GetParam() == sdl::GlApi::Core33);

    for (const ShaderSource& src : AllShaderSources()) {
        SCOPED_TRACE(src.name);
        // rfind from position 0 can only match at the start, so this is a prefix test; it fails if
        // defines ever land before the version line.
        EXPECT_EQ(std::string(src.vertex).rfind("#version 300 es\n", 0), 0u);
        EXPECT_EQ(std::string(src.fragment).rfind("#version 300 es\n", 0), 0u);
        Shader shader;
        std::string error;
        EXPECT_TRUE(shader.Build(src.name, src.vertex, src.fragment, &error)) << error;
        EXPECT_TRUE(shader.valid());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(ShaderInContext, BrokenSourceNamesTheShaderAndTheStage) {
    auto window = testing::OpenTestWindow(GetParam(), 64, 64, 0);
    ASSERT_TRUE(window);
    const ShaderSource& good = MeshShaderSource();
    const char* broken =
        "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() { o = nope; }\n";
    Shader shader;
    std::string error;
    EXPECT_FALSE(shader.Build("tile", good.vertex, broken, &error));
    EXPECT_FALSE(shader.valid());
    EXPECT_NE(error.find("shader tile: fragment stage:"), std::string::npos) << error;
    EXPECT_NE(error.find("nope"), std::string::npos) << error;

    // Now the undeclared name sits in the vertex stage, beside a good fragment, so the message
    // must name the other stage.
    EXPECT_FALSE(shader.Build("tile", "#version 300 es\nvoid main() { gl_Position = x; }\n",
                              good.fragment, &error));
    EXPECT_NE(error.find("shader tile: vertex stage:"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(BothContexts, ShaderInContext,
                         ::testing::Values(sdl::GlApi::Core33, sdl::GlApi::Es30),
                         [](const ::testing::TestParamInfo<sdl::GlApi>& info) {
                             // Test names may hold only letters, digits and underscores.
                             return info.param == sdl::GlApi::Core33 ? std::string("Gl33Core")
                                                                     : std::string("Gles30");
                         });

}  // namespace
}  // namespace tessel::render
