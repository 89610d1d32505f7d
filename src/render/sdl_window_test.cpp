// The window: size option parsing, a hidden window with a context under the offscreen driver,
// and the frame pacer's schedule on a fake clock.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "render/gl_test_support.h"
#include "render/shader.h"

namespace tessel::sdl {
namespace {

TEST(SdlWindow, ParsesSizeOptions) {
    struct Case {
        const char* text;
        std::optional<glm::ivec2> size;
    };
    const Case cases[] = {
        {"540x960", glm::ivec2(540, 960)},
        {"1080X1920", glm::ivec2(1080, 1920)},
        {"x960", std::nullopt},
        {"540x", std::nullopt},
        {"540", std::nullopt},
        {"0x960", std::nullopt},
        {"-5x10", std::nullopt},
        {"540x960x2", std::nullopt},
        {"abcxdef", std::nullopt},
        {"99999x10", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseWindowSize(c.text), c.size) << c.text;
    }
}

TEST(SdlWindow, HiddenPortraitWindowHasADesktopCoreContextByDefault) {
    auto window = render::testing::OpenTestWindow(GlApi::Auto, 540, 960, 4);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->api(), GlApi::Core33);
    EXPECT_EQ(window->windowSize(), glm::ivec2(540, 960));
    EXPECT_EQ(window->drawableSize(), glm::ivec2(540, 960));
    EXPECT_FLOAT_EQ(window->pixelScale(), 1.0f);
    EXPECT_TRUE(window->samples() == 4 || window->samples() == 0);
    // Drivers may hand out a newer core profile than 3.3; it must be core, not compatibility.
    EXPECT_NE(window->glVersion().find("Core Profile"), std::string::npos) << window->glVersion();
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(window->glRenderer().empty());
    std::vector<PlatformEvent> events;
    window->PollEvents(events);
    for (const PlatformEvent& e : events) EXPECT_NE(e.kind, PlatformEvent::Kind::Quit);
}

TEST(SdlWindow, SoftwareRasteriserGetsMultisamplingOnlyWhenAskedFor) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    for (bool onSoftware : {false, true}) {
        WindowOptions options;
        options.hidden = true;
        options.width = 64;
        options.height = 64;
        options.multisampleOnSoftware = onSoftware;
        std::string error;
        auto window = Window::Create(options, &error);
        ASSERT_TRUE(window) << error;
        if (!window->softwareRenderer())
            GTEST_SKIP() << "a hardware driver: " << window->glRenderer();
        EXPECT_EQ(window->samples() > 0, onSoftware);
        // Whichever try gave it, it is the context asked for first.
        EXPECT_EQ(window->api(), GlApi::Core33);
        EXPECT_NE(window->glVersion().find("Core Profile"), std::string::npos);
    }
}

TEST(SdlWindow, EsContextCanBeAskedFor) {
    auto window = render::testing::OpenTestWindow(GlApi::Es30, 100, 200, 0);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->api(), GlApi::Es30);
    EXPECT_NE(window->glVersion().find("OpenGL ES"), std::string::npos) << window->glVersion();
}

struct FakeClock {
    FramePacer::Clock::time_point now{};
    std::vector<FramePacer::Clock::duration> sleeps;
};

using std::chrono::milliseconds;

TEST(SdlWindow, ASwapOnASoftwareRasteriserWaitsForTheFrameBefore) {
    // Each frame a software rasteriser has not drawn yet holds its binned commands: a frame
    // swapped must wait for the one before it, or a game that draws fast piles them up.
    auto window = render::testing::OpenTestWindow(GlApi::Auto, 540, 960, 0);
    ASSERT_TRUE(window);
    if (!window->softwareRenderer()) GTEST_SKIP() << "a hardware driver: " << window->glRenderer();
    render::Shader slow;
    std::string error;
    ASSERT_TRUE(slow.Build("slow", R"(#version 300 es
void main() {
    vec2 p = vec2(float(gl_VertexID == 1) * 4.0 - 1.0, float(gl_VertexID == 2) * 4.0 - 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)",
                           R"(#version 300 es
precision highp float;
out vec4 o_color;
void main() {
    float v = gl_FragCoord.x * 0.01;
    for (int i = 0; i < 24; ++i) v = sin(v * 1.7 + gl_FragCoord.y * 0.001);
    o_color = vec4(v, 0.5, 0.25, 0.1);
}
)",
                           &error))
        << error;
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    slow.Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 24; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
    // Signalled once everything drawn before it is done.
    GLsync firstDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    window->Swap();
    glClear(GL_COLOR_BUFFER_BIT);
    window->Swap();
    GLint status = GL_UNSIGNALED;
    glGetSynciv(firstDrawn, GL_SYNC_STATUS, 1, nullptr, &status);
    EXPECT_EQ(status, GL_SIGNALED);
    glDeleteSync(firstDrawn);
    glDeleteVertexArrays(1, &vao);
}

TEST(FramePacer, SleepsUntilTheNextDeadlineAndRestartsWhenLate) {
    FakeClock clock;
    FramePacer pacer(
        50.0, [&] { return clock.now; },
        [&](FramePacer::Clock::duration d) {
            clock.sleeps.push_back(d);
            clock.now += d;
        });
    EXPECT_EQ(pacer.frameLength(), milliseconds(20));
    EXPECT_DOUBLE_EQ(pacer.Wait(), 0.0);  // the first frame only starts the schedule
    EXPECT_TRUE(clock.sleeps.empty());

    clock.now += milliseconds(5);  // a quick frame waits out the rest of its 20 ms
    EXPECT_NEAR(pacer.Wait(), 0.020, 1e-9);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], milliseconds(15));

    clock.now += milliseconds(25);  // a bit late: no sleep, and the next deadline keeps the beat
    EXPECT_NEAR(pacer.Wait(), 0.025, 1e-9);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    clock.now += milliseconds(10);
    pacer.Wait();
    ASSERT_EQ(clock.sleeps.size(), 2u);
    EXPECT_EQ(clock.sleeps[1], milliseconds(5));

    clock.now += milliseconds(200);  // a long stall: start over from now instead of rushing
    pacer.Wait();
    clock.now += milliseconds(1);
    pacer.Wait();
    ASSERT_EQ(clock.sleeps.size(), 3u);
    EXPECT_EQ(clock.sleeps[2], milliseconds(19));
}

}  // namespace
}  // namespace tessel::sdl
