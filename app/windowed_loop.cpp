/*
 * Puts a session on screen by building a view over its world and lending out two callbacks, one
 * for frames and one for screenshots. Both are installed only once the view has opened, and
 * cleared when the window object is destroyed. The session therefore needs its world first and
 * must outlive the window.
 */
#include "app/windowed_loop.h"

#include "app/game_keys.h"
#include "app/game_session.h"
#include "app/script_controls.h"
#include "engine/core/world.h"
#include "engine/host/game_view.h"

namespace crane {

namespace {

// Textures and sounds sit beside the game's scenes.
std::filesystem::path assets_of(GameSession& session) {
    const auto& dir = session.world().profile().assets_dir;
    return dir.empty() ? default_assets_dir() : dir;
}

class SdlGameWindow : public GameWindow {
public:
    explicit SdlGameWindow(GameSession& session)
        : session_(session), view_(session.world(), assets_of(session), key_bindings_for(session.world().profile())) {}

    // Both callbacks capture this, so they are cleared here, before view_ is destroyed.
    ~SdlGameWindow() override {
        set_screenshot_taker(nullptr);
        session_.set_frame_driver(nullptr);
    }

    Result open() {
        const World& w = session_.world();
        host::WindowSettings s;
        s.title = w.profile().name.empty() ? "Crane" : "Crane - " + w.profile().name;
        // Scripts play the same way every time, as fast as they can.
        const bool scripted = !session_.options().script.empty() || !session_.options().autopilot.empty();
        // An autopilot run turns off both vsync and the ad overlay; a script alone turns off only
        // vsync.
        s.vsync = !scripted;
        // Nobody is there to close an advertisement for the autopilot.
        view_.set_ad_overlay(session_.options().autopilot.empty());
        if (Result r = view_.open(s, scripted); !r) return r;
        session_.set_frame_driver([this] { view_.frame(); });
        set_screenshot_taker([this](const std::string& file) { return view_.screenshot(file); });
        return Result::success();
    }

private:
    GameSession& session_;
    host::GameView view_;
};

}  // namespace

bool display_available() { return host::RenderWindow::display_available(); }

GameWindowResult open_game_window(GameSession& session) {
    auto w = std::make_unique<SdlGameWindow>(session);
    GameWindowResult opened;
    // Assigns only the Result part; on failure window stays null and w is destroyed on return.
    static_cast<Result&>(opened) = w->open();
    if (opened) opened.window = std::move(w);
    return opened;
}

}  // namespace crane
