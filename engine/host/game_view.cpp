/*
 * Plays a world in a window. Opening brings up the window, then the renderer, then the world's
 * screen size, UI, sound, advertisement overlay and loading handler. From then on each frame runs
 * in one order: events become input, the world steps, the result is drawn, and the buffers are
 * swapped. The view holds the world by reference and installs a handler in it that points back at
 * the view, so the world must outlive the view.
 */
#include "engine/host/game_view.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/adservice/ad_service_host.h"
#include "engine/adservice/simulated_ad_service.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/host/simulated_ad_screen.h"
#include "engine/ui/key_help.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace crane::host {

GameView::GameView(World& world, std::filesystem::path assets_dir, KeyBindings bindings)
    : world_(world), renderer_(assets_dir), input_(world, std::move(bindings)) {
    // Still needs assets_dir intact, which is why the renderer above gets it without a move.
    audio::ClipLibrary::set_sounds_dir(assets_dir / "sounds");
}

GameView::~GameView() {
    // The installed handler captures this view, so the world must get its earlier one back before
    // the view is gone.
    if (progress_hooked_) world_.on_scene_progress = std::move(earlier_progress_);
    // The renderer's GL objects belong to this window's context.
    if (window_.is_open()) window_.make_current();
}

Result GameView::open(const WindowSettings& settings, bool fixed_step) {
    fixed_step_ = fixed_step;
    if (Result r = window_.open(settings); !r) return r;
    // Comes after the window, whose open leaves a current context for the renderer's GL calls.
    if (Result r = renderer_.init(); !r) return r;
    const PixelSize d = window_.drawable_size();
    world_.set_screen_size(d.width, d.height);
    world_.system<ui::UiSystem>();
    if (const Result sound = world_.system<audio::AudioMixer>().open_device(); !sound) Log::warning("Sound off: " + sound.error);
    // The simulated advertising service shows its full-screen advertisements in the
    // window and lets the player close them (simulated_ad_screen.h).
    if (ad_overlay_)
        if (SimulatedAdService* ads = world_.system<AdServiceHost>().simulated())
            ads->set_overlay(std::make_unique<SimulatedAdScreen>(world_));
    // Saved before the new handler replaces it, so show_loading can pass the reports on.
    earlier_progress_ = std::move(world_.on_scene_progress);
    world_.on_scene_progress = [this](std::string_view scene, float progress) { show_loading(scene, progress); };
    progress_hooked_ = true;
    // Taken last, so the time spent opening does not count towards the first frame.
    last_ticks_ = SDL_GetPerformanceCounter();
    return Result::success();
}

void GameView::show_loading(std::string_view scene, float progress) {
    window_.make_current();
    const PixelSize d = window_.drawable_size();
    // A window without any pixels skips the panel, but the earlier handler still gets its report.
    if (d.width > 0 && d.height > 0) renderer_.draw_loading(d.width, d.height, progress, "Loading");
    if (earlier_progress_) earlier_progress_(scene, progress);
    window_.swap();
}

void GameView::pump_events() {
    // A full-screen advertisement takes the keys as it takes the pointers: the crane
    // does not move beneath it. Keys held when it went up are let go.
    const bool ad_up = world_.find_path(SimulatedAdScreen::root_name) != nullptr;
    // Runs on the change from no advertisement to one, not on each pump while it is up.
    if (ad_up && !ad_was_up_) input_.keyboard().release_all(world_);
    ad_was_up_ = ad_up;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Drops key presses alone; releases still reach the router.
        if (ad_up && e.type == SDL_KEYDOWN && e.key.keysym.scancode != SDL_SCANCODE_F11) continue;
        const auto r = handle_window_event(input_, e, window_.window_size(), window_.drawable_size());
        if (r.toggle_fullscreen) window_.toggle_fullscreen();
    }
    // Looks the mixer up without creating one, after the events, so a focus change in this batch
    // counts at once.
    if (auto* mixer = world_.find_system<audio::AudioMixer>()) mixer->set_paused(input_.paused_for_focus());
}

void GameView::frame() {
    pump_events();
    const uint64_t now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last_ticks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ticks_ = now;
    // A stall of 0.5 s gives the world 1/15 s; last_ticks_ has already moved past the whole stall,
    // so the rest is not made up later.
    const double dt = fixed_step_ ? 1.0 / 60.0 : std::clamp(real, 0.0, 1.0 / 15.0);
    world_.run_frame(dt);
    // Counts 1, 31, 61 and so on refresh the help, since doing so walks the whole object tree.
    if (world_.time().frame_count % 30 == 1) show_key_help();
    draw();
    window_.swap();
}

void GameView::draw() {
    window_.make_current();
    const PixelSize d = window_.drawable_size();
    // A resize is noticed after the world's frame, so behaviours see the new size from the next
    // one. A zero size is not passed on: the world keeps its last real one.
    if (d.width > 0 && d.height > 0 && (d.width != world_.screen_width() || d.height != world_.screen_height()))
        world_.set_screen_size(d.width, d.height);
    // Read at each draw, so a changed preference shows without reopening the window.
    renderer_.set_detailed(world_.prefs().get_int(graphics_quality_key, 1) != 0);
    renderer_.draw(world_, d.width, d.height);
}

std::string GameView::key_help() const {
    std::string help;
    // The line break goes before each line except the first, so the text neither starts nor ends
    // with one.
    for (const auto& line : input_.keyboard().bindings().help_lines_for(world_)) help += (help.empty() ? "" : "\n") + line;
    return help;
}

void GameView::show_key_help() {
    const std::string help = key_help();
    world_.visit_objects([&](SceneObject& o) {
        if (!o.get_component<ui::KeyHelp>()) return;
        // Compares first, so unchanged help leaves the Text alone.
        if (auto* t = o.get_component<ui::Text>(); t && t->text != help) t->set_text(help);
    });
}

Result GameView::screenshot(const std::filesystem::path& file) {
    // Draws without a swap, because the pixels are read from the buffer just drawn and a swap
    // would leave its content undefined.
    draw();
    const PixelSize d = window_.drawable_size();
    return render::write_png(file, render::Renderer::read_pixels(d.width, d.height));
}

}  // namespace crane::host
