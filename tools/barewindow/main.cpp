// The smallest GL program on the game's window set-up: SDL opens a window (or, with no display,
// SDL's off-screen driver a hidden one) of the game's size with the same OpenGL 3.3 core context,
// then clears and shows a frame at a time. tools/perf runs it under the same conditions as the game,
// so its peak resident memory is what the window system and the driver cost before the game's own
// memory starts, and the moment its first frame is shown (printed, counted from the process's start
// as the game's `--fps-report` counts it) is the floor under the game's first frame.
// Usage: bare_window [FRAMES] [WIDTH HEIGHT]
#include "engine/core/ProcessAge.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ParseCount(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 1000000) {
        return false;
    }
    out = int(value);
    return true;
}

}

int main(int argc, char** argv) {
    engine::ProcessAge::MarkMainStart();
    int frames = 600;
    int width = 720;
    int height = 1280;
    if ((argc > 1 && !ParseCount(argv[1], frames)) || argc == 3 || argc > 4 ||
        (argc == 4 && (!ParseCount(argv[2], width) || !ParseCount(argv[3], height)))) {
        std::fprintf(stderr, "usage: bare_window [FRAMES] [WIDTH HEIGHT]\n");
        return 2;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::string(driver) == "offscreen";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    // The attributes and flags the game's window asks for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (offscreen ? Uint32(SDL_WINDOW_HIDDEN) : Uint32(SDL_WINDOW_SHOWN));
    SDL_Window* window = SDL_CreateWindow("Swerve bare window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: cannot open a window with an OpenGL 3.3 context: %s\n",
                     SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return 1;
    }
    if (offscreen || SDL_GL_SetSwapInterval(1) != 0) {
        SDL_GL_SetSwapInterval(0);
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("bare window: %dx%d on %s%s, %d frames\n", drawableWidth, drawableHeight,
                renderer ? renderer : "unknown", offscreen ? " (off screen)" : "", frames);
    bool open = true;
    for (int frame = 0; frame < frames && open; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                open = false;
            }
        }
        const float shade = float(frame % 60) / 60.0f;
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0.2f, 0.5f + 0.3f * shade, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        // Marked where the game marks its first frame: once the swap has returned.
        if (frame == 0) {
            std::printf("bare window: first frame %.1f ms after process start\n",
                        engine::ProcessAge::Seconds() * 1000.0);
            std::fflush(stdout);
        }
        // As in the game: nothing paces an off-screen surface, so each frame is finished before the next.
        if (offscreen) {
            glFinish();
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
