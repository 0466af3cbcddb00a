#pragma once
// A world shown in a window and played through it. Each frame pumps SDL's events into
// the world (window_input.h), runs the world's frame, draws it and shows it:
//   GameView view(world, assets_dir);
//   if (Result r = view.open(settings, fixed_step); !r) ...r.error...;
//   while (!world.quit_requested()) view.frame();
// With fixed_step the world gets 1/60 s a frame whatever the clock says (scripted and
// tested runs stay the same from run to run); otherwise the real time that passed,
// held to 1/15 s so a stall does not fling the cranes. It also opens the sound device
// (a world AudioMixer), pausing it while the window has no focus.
// While a scene loads, each of the world's progress reports (0, 0.5, 1) is drawn and
// shown at once as the loading panel (loading_panel.h). A progress handler the world
// already had is kept: it is called after the panel is drawn and before it is shown.
// The world's simulated advertising service, if that is its service, gets a window
// overlay for its full-screen advertisements (simulated_ad_screen.h); while one is up,
// keys other than F11 do not reach the game.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/host/window_input.h"
#include "engine/host/render_window.h"
#include "engine/render/renderer.h"

namespace crane {
class World;
}

namespace crane::host {

class GameView {
public:
    // Stored preference: 1 (or missing) the high graphics quality, 0 the low one.
    static constexpr std::string_view graphics_quality_key = "GraphicsQuality";

    GameView(World& world, std::filesystem::path assets_dir, KeyBindings bindings = KeyBindings::crane_defaults());
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Window, drawing and sound; fails with the reason when there is no window to be had
    // (no sound is only a warning).
    Result open(const WindowSettings& settings, bool fixed_step);
    // Before open(): false leaves the simulated advertisements to end by themselves, as
    // headless (for unattended runs such as the autopilot's).
    void set_ad_overlay(bool on) { ad_overlay_ = on; }
    void frame();
    // Events only, without a world frame.
    void pump_events();
    // The world as it stands, drawn again (no step) and written as a PNG.
    Result screenshot(const std::filesystem::path& file);

    RenderWindow& window() { return window_; }
    InputRouter& input() { return input_; }
    const render::FrameStats& last_stats() const { return renderer_.last_stats(); }
    // The text shown in the Text of any object that carries a ui::KeyHelp.
    std::string key_help() const;

private:
    void draw();
    void show_key_help();
    void show_loading(std::string_view scene, float progress);

    World& world_;
    RenderWindow window_;
    render::Renderer renderer_;
    InputRouter input_;
    bool fixed_step_ = true;
    uint64_t last_ticks_ = 0;
    std::function<void(std::string_view, float)> earlier_progress_;
    bool progress_hooked_ = false;
    bool ad_overlay_ = true;
    bool ad_was_up_ = false;
};

}  // namespace crane::host
