// The bare twin of the game: an SDL window with a GL ES 3 context, the board's hex tile mesh and
// one small lit shader, nothing else. It is the floor `bench/compare` holds the game against:
//
//   twin --start           present one frame of stacks and exit (start-up)
//   twin --idle SECONDS    present one frame, then a paced 60 fps loop that only pumps events
//                          (add --redraw to clear, draw and swap every frame instead)
//   twin --stacks N --frames F
//                          draw N stacks of 6 tiles per frame, F frames unpaced (frame cost)
//
// It prints "first-frame-ns <CLOCK_MONOTONIC ns>" once the first frame is presented and, for
// --frames, "frame-ms <ms>" for each frame (drawn and swapped).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "render/mesh.h"

namespace {

// Locations 0 and 1 are fed by the mesh's vertex array and location 3 by the per-instance buffer
// Scene::Setup adds, so the numbers here must match the ones used there. Instances are only
// shifted, never turned, so the normal passes through unchanged. A hue of 0 gives the colour (0.4,
// 0.9, 0.5); the highest hue Setup writes, 5/6, gives about (0.9, 0.48, 0.75).
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_instance;  // xyz offset, w hue
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec3 v_color;
void main() {
    v_normal = a_normal;
    float hue = a_instance.w;
    v_color = vec3(0.4 + 0.6 * hue, 0.9 - 0.5 * hue, 0.5 + 0.3 * hue);
    gl_Position = u_viewProj * vec4(a_position + a_instance.xyz, 1.0);
}
)";

// Light runs from 0.45 on faces turned away from the light to 1.0 on faces looking straight at it.
// The normal is normalized again because interpolation across a triangle can shorten it.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec3 v_color;
out vec4 o_color;
void main() {
    float light = 0.45 + 0.55 * max(dot(normalize(v_normal), normalize(vec3(0.3, 1.0, -0.4))), 0.0);
    o_color = vec4(v_color * light, 1.0);
}
)";

// The seconds are widened to 64 bits before the multiplication, so the product cannot overflow a
// narrower time_t.
int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A shader that does not compile ends the process with status 1 after printing the log, so callers
// need no check of their own.
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "twin: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

struct Options {
    bool start = false;
    // Negative means --idle was not given; 0 is a valid request that presents the first frame and
    // leaves the loop at once.
    double idleSeconds = -1;
    bool redraw = false;
    int stacks = 30;
    int frames = 0;
    int width = 540;
    int height = 960;
};

void Usage() {
    std::puts(
        "usage: twin (--start | --idle SECONDS [--redraw] | --frames F) [--stacks N] [--size WxH]");
}

// Fails on an unknown option, on a missing value, and when no mode was chosen: "--stacks 10" alone
// is refused because it names nothing to run.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i past the value it returns, so the loop does not read that value as an option.
        // Gives null when the option was the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--start") {
            o.start = true;
        } else if (a == "--redraw") {
            o.redraw = true;
        } else if (a == "--idle") {
            const char* v = next();
            if (!v) return false;
            o.idleSeconds = std::atof(v);
        } else if (a == "--stacks") {
            const char* v = next();
            if (!v) return false;
            o.stacks = std::atoi(v);
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) return false;
            o.frames = std::atoi(v);
        } else if (a == "--size") {
            const char* v = next();
            // Both numbers must be read: "540x" converts only one and is refused.
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
        } else {
            return false;
        }
    }
    return o.start || o.idleSeconds >= 0 || o.frames > 0;
}

// Every tile of every stack in one instanced draw: the least a frame of stacks can cost.
struct Scene {
    GLuint program = 0;
    GLint viewProj = -1;
    GLuint instances = 0;
    int instanceCount = 0;
    tessel::render::Mesh tile;
    glm::mat4 vp{1.0f};

    // Needs the tile mesh uploaded first, because the instance attribute is added to the mesh's
    // own vertex array. Stacks fill rows of five: stack 7 lands in cell (7 / 5 - 3, 7 % 5 - 2) =
    // (-2, 0), and the default 30 stacks cover rows -3 to 2 and columns -2 to 2.
    void Setup(int stacks) {
        std::vector<glm::vec4> data;
        const int columns = 5;
        for (int s = 0; s < stacks; ++s) {
            const glm::vec3 base = tessel::render::CellCenter(s / columns - 3, s % columns - 2);
            for (int t = 0; t < 6; ++t) {
                // The hue steps by a sixth per tile and wraps, so the six tiles of a stack all
                // differ: stack 4 runs 4/6, 5/6, 0, 1/6, 2/6, 3/6.
                data.emplace_back(base.x, base.y + t * tessel::render::kTileHeight, base.z,
                                  static_cast<float>((s + t) % 6) / 6.0f);
            }
        }
        instanceCount = static_cast<int>(data.size());
        glGenBuffers(1, &instances);
        glBindVertexArray(tile.vao());
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(glm::vec4)),
                     data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        // The vertex array records whichever buffer is bound to GL_ARRAY_BUFFER at this call, so
        // the instance buffer must still be bound here.
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
        // Advances the attribute once per instance instead of once per vertex, which keeps all
        // vertices of a tile at the same offset and hue.
        glVertexAttribDivisor(3, 1);
        glBindVertexArray(0);
    }

    void Draw(int width, int height) const {
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glClearColor(0.13f, 0.12f, 0.28f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        glBindVertexArray(tile.vao());
        // The null pointer is an offset of zero into the index buffer held by the vertex array,
        // not a missing array.
        glDrawElementsInstanced(GL_TRIANGLES, tile.indexCount(), GL_UNSIGNED_INT, nullptr,
                                instanceCount);
        glBindVertexArray(0);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        Usage();
        return 0;
    }
    if (!Parse(argc, argv, o)) {
        Usage();
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "twin: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("twin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    // A failed window leaves the context null too, so one check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "twin: %s\n", SDL_GetError());
        return 1;
    }
    // Turns off waiting for vertical sync, so --frames measures work rather than the display's
    // refresh. It acts on the current context and therefore follows its creation.
    SDL_GL_SetSwapInterval(0);

    Scene scene;
    scene.program = glCreateProgram();
    glAttachShader(scene.program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(scene.program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(scene.program);
    scene.viewProj = glGetUniformLocation(scene.program, "u_viewProj");
    scene.tile.Upload(tessel::render::MakeHexTile());
    scene.Setup(o.stacks);
    const float aspect = static_cast<float>(o.width) / static_cast<float>(o.height);
    // The camera sits about 29.5 units from the origin (26 up, 14 back), well inside the 0.5 to
    // 100 depth range.
    scene.vp = glm::perspective(glm::radians(40.0f), aspect, 0.5f, 100.0f) *
               glm::lookAt(glm::vec3(0.0f, 26.0f, -14.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));

    scene.Draw(o.width, o.height);
    SDL_GL_SwapWindow(window);
    // The clock is read after the swap returns, and the flush hands the line to a reader on a pipe
    // at once instead of when the process ends.
    std::printf("first-frame-ns %lld\n", static_cast<long long>(MonotonicNs()));
    std::fflush(stdout);

    // With --start neither loop below does any work, even if --frames was given as well. Without
    // it, --frames takes precedence over --idle.
    bool running = !o.start;
    using Clock = std::chrono::steady_clock;
    if (o.frames > 0) {
        for (int f = 0; f < o.frames && running; ++f) {
            const auto t0 = Clock::now();
            scene.Draw(o.width, o.height);
            SDL_GL_SwapWindow(window);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            std::printf("frame-ms %.3f\n", ms);
            // Events are drained after the time is taken, so neither pumping nor printing counts
            // towards the frame's milliseconds.
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
            }
        }
    } else if (running) {
        // One sixtieth of a second, rounded to whole microseconds.
        const auto frame = std::chrono::microseconds(16667);
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(o.idleSeconds));
        auto deadline = Clock::now() + frame;
        while (running && Clock::now() < end) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
            }
            if (o.redraw) {
                scene.Draw(o.width, o.height);
                SDL_GL_SwapWindow(window);
            }
            std::this_thread::sleep_until(deadline);
            // The deadline moves by a fixed step from its previous value, not from the current
            // time, so the work done in a pass does not stretch the period. After a late pass the
            // sleeps return at once until the loop has caught up.
            deadline += frame;
        }
    }
    // The scene object outlives the context, so its GL objects are released by hand while the
    // context still exists.
    glDeleteBuffers(1, &scene.instances);
    scene.tile.Release();
    glDeleteProgram(scene.program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
