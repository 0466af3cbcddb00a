#include "app/windowed_loop.h"

#include "app/game_session.h"

namespace crane {

bool display_available() { return false; }

std::unique_ptr<GameWindow> open_game_window(GameSession&, std::string& error) {
    error = "this build has no window support";
    return nullptr;
}

}  // namespace crane
