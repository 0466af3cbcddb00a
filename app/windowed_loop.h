#pragma once
// The game in a window: SDL2 events in, OpenGL ES 3 frames out. While a window is open
// it drives every frame of the session (GameSession::set_frame_driver), so scripts and
// the plain loop run the same way in a window as headless.
#include <memory>
#include <string>

#include "engine/core/result.h"

namespace crane {

class GameSession;

// True when a window can be opened here (a display is set and answers).
bool display_available();

class GameWindow {
public:
    virtual ~GameWindow() = default;
};

struct GameWindowResult : Result {
    std::unique_ptr<GameWindow> window;  // set when ok
};

// Opens the window and takes over the session's frames; fails with the reason when it
// cannot (the session then runs headless).
GameWindowResult open_game_window(GameSession& session);

}  // namespace crane
