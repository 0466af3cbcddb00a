#pragma once
// An SDL2 window with an OpenGL ES 3 context: resizable, landscape, fullscreen on
// demand. SDL's video part is started by the first window and stopped by the last.
#include <string>

#include "engine/core/math.h"
#include "engine/core/result.h"

struct SDL_Window;

namespace crane::host {

struct WindowSettings {
    std::string title = "Crane";
    int width = 1280;
    int height = 720;
    bool vsync = true;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

class RenderWindow {
public:
    RenderWindow() = default;
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // A display is named (DISPLAY or WAYLAND_DISPLAY) and SDL can start its video on it.
    static bool display_available();

    // Fails with SDL's reason when there is no window or context to be had.
    Result open(const WindowSettings& settings);
    bool is_open() const { return window_ != nullptr; }
    void swap();
    // Makes this window's context the one drawn with (for programs with several windows).
    void make_current();
    // Window coordinates (what mouse events use) and pixels (what is drawn); they differ
    // on high-density screens.
    PixelSize window_size() const;
    PixelSize drawable_size() const;
    void toggle_fullscreen();
    bool fullscreen() const;
    SDL_Window* sdl_window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool video_started_ = false;
};

}  // namespace crane::host
