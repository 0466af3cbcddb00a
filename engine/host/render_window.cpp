/*
 * Owns SDL's video part, one window and its OpenGL ES context. Opening acquires them in that
 * order, since each needs the one before, and records each in a member as it succeeds. A failed
 * open returns at once and leaves what it had acquired to the destructor. The remaining methods
 * work on the window and expect a successful open.
 */
#include "engine/host/render_window.h"

#include <cstdlib>

#include <SDL2/SDL.h>

namespace crane::host {

// An empty variable counts as unset. The trial start is undone at once; SDL counts starts and
// stops, so a window already open keeps its video.
bool RenderWindow::display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wl && *wl)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Releases in reverse order of acquiring; the checks let it follow an open that stopped halfway.
RenderWindow::~RenderWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Result RenderWindow::open(const WindowSettings& s) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // The mouse stays a mouse (no touch copies of it); the mouse copies SDL makes of
    // fingers are dropped by the input router, so one press never counts twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a fullscreen window up when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Result::failure(std::string("SDL video: ") + SDL_GetError());
    }
    // Set only after a successful start, so the destructor's stop always matches one.
    video_started_ = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        return Result::failure(std::string("SDL window: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        return Result::failure(std::string("OpenGL ES 3 context: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Acts on the current context, hence after the line above. The result is ignored: a driver
    // that refuses vsync does not stop the window from opening.
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    return Result::success();
}

void RenderWindow::swap() { SDL_GL_SwapWindow(window_); }

void RenderWindow::make_current() {
    // Skips the switch when the context is already current, so callers can ask before each draw.
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

PixelSize RenderWindow::window_size() const {
    PixelSize p;
    SDL_GetWindowSize(window_, &p.width, &p.height);
    return p;
}

PixelSize RenderWindow::drawable_size() const {
    PixelSize p;
    SDL_GL_GetDrawableSize(window_, &p.width, &p.height);
    return p;
}

bool RenderWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Desktop fullscreen keeps the display's resolution instead of changing its mode; 0 goes back to a
// window.
void RenderWindow::toggle_fullscreen() { SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

}  // namespace crane::host
