#include "app/windowed_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/game_session.h"
#include "app/script_controls.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/input_router.h"
#include "engine/render/render_window.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace crane {

namespace {

// The file named by --screenshot, once the command line has that option.
template <class O>
std::string screenshot_option(const O& options) {
    if constexpr (requires { options.screenshot; })
        return options.screenshot;
    else
        return {};
}

// Textures and sounds sit beside the game's scenes.
std::filesystem::path assets_of(GameSession& session) {
    const auto& dir = session.world().profile().assets_dir;
    return dir.empty() ? default_assets_dir() : dir;
}

class SdlGameWindow : public GameWindow {
public:
    explicit SdlGameWindow(GameSession& session)
        : session_(session),
          world_(session.world()),
          renderer_(assets_of(session)),
          input_(session.world(), render::KeyBindings::crane_defaults()),
          scripted_(!session.options().script.empty()) {}

    ~SdlGameWindow() override {
        std::string file = screenshot_option(session_.options());
        if (const char* env = std::getenv("CRANE_SCREENSHOT"); file.empty() && env && *env) file = env;
        if (!file.empty()) {
            std::string why;
            if (!screenshot(file, why)) Log::error("Screenshot: " + why);
        }
        set_screenshot_taker(nullptr);
        session_.set_frame_driver(nullptr);
    }

    bool open(std::string& error) {
        render::WindowSettings s;
        s.title = world_.profile().name.empty() ? "Crane" : "Crane - " + world_.profile().name;
        s.vsync = !scripted_;  // scripts run as fast as they can
        if (!window_.open(s, error)) return false;
        if (!renderer_.init(error)) return false;
        const render::PixelSize d = window_.drawable_size();
        world_.set_screen_size(d.width, d.height);
        world_.system<ui::UiSystem>();

        audio::ClipLibrary::set_sounds_dir(assets_of(session_) / "sounds");
        std::string sound_error;
        if (!world_.system<audio::AudioMixer>().open_device(sound_error))
            Log::warning("Sound off: " + sound_error);

        session_.set_frame_driver([this] { frame(); });
        set_screenshot_taker([this](const std::string& file, std::string& why) { return screenshot(file, why); });
        last_ticks_ = SDL_GetPerformanceCounter();
        return true;
    }

private:
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const auto r = input_.handle(e, window_.window_size(), window_.drawable_size());
            if (r.toggle_fullscreen) window_.toggle_fullscreen();
        }
        if (auto* mixer = world_.find_system<audio::AudioMixer>()) mixer->set_paused(input_.paused_for_focus());

        const uint64_t now = SDL_GetPerformanceCounter();
        const double real = static_cast<double>(now - last_ticks_) / static_cast<double>(SDL_GetPerformanceFrequency());
        last_ticks_ = now;
        // Scripts must play the same way every time; players get the time that passed,
        // held to a frame of 1/15 s at most so a stall does not fling the cranes.
        const double dt = scripted_ ? 1.0 / 60.0 : std::clamp(real, 0.0, 1.0 / 15.0);
        world_.run_frame(dt);
        if (world_.time().frame_count % 30 == 1) show_key_help();
        draw();
        window_.swap();
    }

    void draw() {
        const render::PixelSize d = window_.drawable_size();
        if (d.width != world_.screen_width() || d.height != world_.screen_height()) world_.set_screen_size(d.width, d.height);
        renderer_.draw(world_, d.width, d.height);
    }

    // The key list goes into any Text on an object named "KeyBindingsText" (the pause
    // panel's).
    void show_key_help() {
        std::string help;
        for (const auto& line : input_.keyboard().bindings().help_lines()) help += (help.empty() ? "" : "\n") + line;
        world_.visit_objects([&](SceneObject& o) {
            if (o.name() != "KeyBindingsText") return;
            if (auto* t = o.get_component<ui::Text>(); t && t->text != help) t->set_text(help);
        });
    }

    bool screenshot(const std::string& file, std::string& why) {
        // Drawn again without a step: the picture of the world as it stands now.
        draw();
        const render::PixelSize d = window_.drawable_size();
        return render::write_png(file, render::Renderer::read_pixels(d.width, d.height), why);
    }

    GameSession& session_;
    World& world_;
    render::RenderWindow window_;
    render::Renderer renderer_;
    render::InputRouter input_;
    bool scripted_ = false;
    uint64_t last_ticks_ = 0;
};

}  // namespace

bool display_available() { return render::RenderWindow::display_available(); }

std::unique_ptr<GameWindow> open_game_window(GameSession& session, std::string& error) {
    auto w = std::make_unique<SdlGameWindow>(session);
    if (!w->open(error)) return nullptr;
    return w;
}

}  // namespace crane
