// Frame time in a 1280 x 720 window under Mesa's software renderer, events, world,
// drawing and showing included, of two scenes: a heavy built-in one (about a thousand
// boxes of a bridge and its piles, a crane that turns every frame, cables, ground and
// water, a full set of on-screen controls) and the bridge game's base location as the
// game loads it, each at the low graphics quality and at the high one, side by side in
// one run, their repetitions interleaved. Starts its own Xvfb. CRANE_RENDER_SHOT_HEAVY=FILE.png and
// CRANE_RENDER_SHOT_MISSION=FILE.png keep a picture of each scene's last frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "bench/result_reporter.h"
#include "bench/scratch_folder.h"
#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/game_profile.h"
#include "engine/core/world.h"
#include "engine/prefs/pref_store.h"
#include "engine/host/game_view.h"
#include "engine/render/gl_headers.h"
#include "engine/render/image_file.h"
#include "tools/virtual_display/xvfb_display.h"

namespace crane {
namespace {

// Top carries this behaviour in the heavy scene, so the jib, rope and hook below it move each
// frame. Multiplying by frame_delta ties the turn to elapsed time, not to how many frames were
// drawn.
struct BenchSlew : Behaviour {
    float speed = 20;
    void on_frame() override { transform().turn({0, speed * static_cast<float>(world().time().frame_delta), 0}); }
    static void describe(ClassBuilder<BenchSlew>& c) { c.field("speed", &BenchSlew::speed); }
};
// The heavy scene refers to this class by the string "BenchSlew" in its JSON, so a rename here has
// to be made in write_heavy_scene() too.
CRANE_CLASS(BenchSlew)

using nlohmann::json;

// Returns one component, not a list: callers put it in another pair of braces to get the array
// that object() stores under "components".
json mesh(const char* shape, Vec3 size, const std::string& texture, Vec4 colour = {1, 1, 1, 1}) {
    return {{"type", "MeshRenderer"}, {"mesh", shape}, {"mesh_size", {size.x, size.y, size.z}},
            {"main_texture", texture}, {"colour", {colour.r, colour.g, colour.b, colour.a}}};
}

// Children sit in their parent's space, so a position given here is relative once the result is
// nested, as the jib parts are under Top.
json object(const std::string& name, Vec3 at, json components, json children = json::array()) {
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", std::move(components)},
            {"children", std::move(children)}};
}

// Both anchors get the same point, which leaves the box at its fixed size. The label in widget()
// does the reverse: anchors from 0 to 1 and a size of 0.
json ui_box(Vec2 anchor, Vec2 at, Vec2 size) {
    return {{"type", "RectBox"}, {"anchor_min", {anchor.x, anchor.y}}, {"anchor_max", {anchor.x, anchor.y}},
            {"anchored_position", {at.x, at.y}}, {"size", {size.x, size.y}}};
}

// Builds a coloured box, with the entries of extra added after its Image. An empty label gives no
// Label child, yet "children" is still an array, so a caller may push into it, as the joystick
// does with its knob.
json widget(const std::string& name, Vec2 anchor, Vec2 at, Vec2 size, Vec4 colour, const std::string& label,
            json extra = json::array()) {
    json comps = {ui_box(anchor, at, size), {{"type", "Image"}, {"colour", {colour.r, colour.g, colour.b, colour.a}}}};
    for (auto& e : extra) comps.push_back(e);
    json children = json::array();
    if (!label.empty())
        children.push_back({{"name", "Label"},
                            {"components",
                             {{{"type", "RectBox"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}},
                              {{"type", "Text"}, {"text", label}, {"font_size", 24}, {"alignment", "middle_centre"},
                               {"colour", {1, 1, 1, 1}}}}}});
    return {{"name", name}, {"components", comps}, {"children", children}};
}

// Writes the scene and its one generated texture below dir and returns the scene file's path. The
// same dir is later handed to the view as its assets folder, so the "textures" subfolder must keep
// its name.
std::filesystem::path write_heavy_scene(const std::filesystem::path& dir) {
    json objects = json::array();
    objects.push_back(object("Camera", {0, 30, -70}, {{{"type", "Camera"}, {"main", true}, {"far", 1500}}}));
    // object() takes no rotation, so it is added to the entry just pushed; this must come before
    // the next push_back, which changes what back() means.
    objects.back()["rotation"] = {20, 15, 0};
    objects.push_back(object("Ground", {0, 0, 0}, {mesh("plane", {800, 1, 800}, "GrassTexture")}));
    objects.push_back(object("River", {0, 0.05f, 40}, {mesh("plane", {800, 1, 40}, "RiverWater")}));
    // Piers and deck: 10 piers of 40 blocks, a deck of 400 planks, 200 loose pieces.
    int n = 0;
    // n runs on across the piers, so names go from Pier0 to Pier399 without repeats. Blocks lie
    // two to a layer: b = 39 is the second block of layer 19, at y = 19.5, which puts the pier's
    // top at 20, just under the deck.
    for (int p = 0; p < 10; ++p)
        for (int b = 0; b < 40; ++b, ++n)
            objects.push_back(object("Pier" + std::to_string(n), {-90.0f + p * 20.0f + (b % 2) * 1.1f, 0.5f + (b / 2) * 1.0f, 40},
                                     {mesh("box", {1, 1, 2}, "Concrete")}));
    // Four rows 1.2 apart in z, taken in turn. As i % 4 and i % 2 share their parity, rows 0 and 2
    // are all steel and rows 1 and 3 all wood.
    for (int i = 0; i < 400; ++i)
        objects.push_back(object("Plank" + std::to_string(i), {-100.0f + i * 0.5f, 20.5f, 40.0f + (i % 4) * 1.2f},
                                 {mesh("box", {0.5f, 0.3f, 1.2f}, i % 2 ? "Wood" : "Steel")}));
    // Twenty columns, five rows and two layers make the 200 pieces. Piece 137 is column 17, row 1,
    // layer 1, so it lies at x = -2.6, y = 1.5, z = -7.5. One piece alone has a different texture.
    for (int i = 0; i < 200; ++i)
        objects.push_back(object("Piece" + std::to_string(i), {-40.0f + (i % 20) * 2.2f, 0.5f + (i / 100) * 1.0f, -10.0f + (i / 20 % 5) * 2.5f},
                                 {mesh("box", {2, 1, 2}, i == 7 ? "RedTexture" : "YellowPaint")}));
    for (int i = 0; i < 40; ++i)
        objects.push_back(object("Cable" + std::to_string(i), {-95.0f + i * 5.0f, 26, 40},
                                 {mesh("cylinder", {0.15f, 12, 0.15f}, "Steel")}));
    // A crane: a base and a turning top with its jib, trolley, rope and hook.
    json jib = json::array();
    // Positions are relative to Top, which sits on the mast's axis, so the jib swings round the
    // mast as Top turns.
    for (int i = 0; i < 12; ++i) jib.push_back(object("Jib" + std::to_string(i), {0, 30, 2.0f + i * 2.0f}, {mesh("box", {1, 1, 2}, "YellowPaint")}));
    jib.push_back(object("Rope", {0, 22, 20}, {mesh("cylinder", {0.1f, 16, 0.1f}, "Steel")}));
    jib.push_back(object("Hook", {0, 14, 20}, {mesh("sphere", {0.8f, 0.8f, 0.8f}, "Steel")}));
    json mast = json::array();
    for (int i = 0; i < 15; ++i) mast.push_back(object("Mast" + std::to_string(i), {0, 1.0f + i * 2.0f, 0}, {mesh("box", {1.5f, 2, 1.5f}, "YellowPaint")}));
    objects.push_back(object("Crane", {10, 0, 10}, mast));
    // The mast boxes went into object() as its components argument. These two assignments put them
    // under "children" and leave the crane itself with no components; both are needed.
    objects.back()["children"] = mast;
    objects.back()["components"] = json::array();
    // The innermost braces are a key and value, the next an object, the outermost the components
    // array. nlohmann reads a list made up only of string-led pairs as an object, so dropping one
    // level changes the type. The mast is a sibling of Top and stays still.
    objects.back()["children"].push_back(object("Top", {0, 0, 0}, {{{"type", "BenchSlew"}}}, jib));

    // The on-screen controls of a mission.
    json ui = json::array();
    ui.push_back(widget("JoystickBack", {0, 0}, {180, 180}, {260, 260}, {1, 1, 1, 0.4f}, ""));
    // Nested in JoystickBack and anchored at its middle, so the knob is placed relative to the
    // back plate rather than to the canvas.
    ui.back()["children"].push_back(widget("Knob", {0.5f, 0.5f}, {0, 0}, {110, 110}, {1, 1, 1, 0.9f}, ""));
    const char* holds[] = {"Up", "Down", "Forward", "Back"};
    // A 2 x 2 block measured from anchor (1, 0): i % 2 picks the column and i / 2 the row. "Back",
    // i = 3, lands at (-230, 230).
    for (int i = 0; i < 4; ++i)
        ui.push_back(widget(std::string("Hold") + holds[i], {1, 0}, {-100.0f - (i % 2) * 130.0f, 100.0f + (i / 2) * 130.0f},
                            {110, 110}, {0.2f, 0.4f, 0.8f, 0.9f}, holds[i]));
    const char* buttons[] = {"Pause", "Camera", "Restart", "Menu"};
    // A step of 150 for a width of 140 leaves gaps of 10. Restart, i = 2, lies at x = -390. These
    // four are the widgets given a Button component.
    for (int i = 0; i < 4; ++i)
        ui.push_back(widget(std::string(buttons[i]) + "Button", {1, 1}, {-90.0f - i * 150.0f, -50}, {140, 60},
                            {0.1f, 0.6f, 0.3f, 1}, buttons[i], json::array({{{"type", "Button"}}})));
    ui.push_back(widget("Money", {0, 1}, {160, -50}, {280, 60}, {0, 0, 0, 0.5f}, "Money: 12 450"));
    ui.push_back(widget("Hint", {0.5f, 1}, {0, -130}, {600, 80}, {0, 0, 0, 0.35f}, "Carry the piece to the red target"));
    // Written out by hand because object() would add a position, which this entry does without.
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}, {{"type", "RectBox"}}}}, {"children", ui}});
    objects.push_back(object("Events", {0, 0, 0}, {{{"type", "EventDispatcher"}}}));

    std::filesystem::create_directories(dir / "textures");
    render::RgbaImage wood;
    wood.width = wood.height = 64;
    // Pixels are appended row by row as four bytes each, in the order the image expects for its
    // width and height. The remainder runs from 0 to 8, so grain stays within 120 to 155 and fits
    // a byte. At x = 1, y = 0 it is 7, giving 151, 113, 75.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto grain = static_cast<uint8_t>(120 + 40 * ((x * 7 + y / 3) % 9) / 9);
            wood.pixels.insert(wood.pixels.end(), {grain, static_cast<uint8_t>(grain * 3 / 4), static_cast<uint8_t>(grain / 2), 255});
        }
    (void)render::write_png(dir / "textures" / "Wood.png", wood);
    const auto file = dir / "heavy.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned and loaded.
    std::ofstream(file) << json{{"objects", objects}}.dump();
    return file;
}

// One scene in its own window.
struct Shown {
    // Declared before view, which is built on it: members are destroyed in reverse order, so the
    // view goes first.
    World world;
    std::unique_ptr<host::GameView> view;

    // Both callers load their scene before this, so the warm-up frames already run that scene. On
    // failure error is filled in and the caller drops the whole object.
    bool open(const std::filesystem::path& assets, std::string& error) {
        view = std::make_unique<host::GameView>(world, assets);
        host::WindowSettings s;
        // With vsync on, a frame would wait for the display's refresh and the benchmark would time
        // that wait.
        s.vsync = false;
        if (const Result opened = view->open(s, true); !opened) {
            error = opened.error;
            return false;
        }
        for (int i = 0; i < 40; ++i) view->frame();  // starts, fonts, resting batches
        return true;
    }
};

// Null means the scene or its window could not be opened; run_frames(), print_stats() and the
// screenshot loop test for it. Being globals, they would outlive main()'s locals, hence the resets
// at its end.
std::unique_ptr<Shown> heavy, mission;

std::unique_ptr<Shown> open_heavy_scene(const std::filesystem::path& dir, std::string& error) {
    auto s = std::make_unique<Shown>();
    auto r = s->world.load_scene_file_now(write_heavy_scene(dir), "heavy");
    if (!r.ok) {
        error = r.error;
        return nullptr;
    }
    // dir is the assets folder here, because write_heavy_scene() put its texture there.
    if (!s->open(dir, error)) return nullptr;
    return s;
}

// The bridge game's base location (scene 1), the biggest mission scene, as the game loads it.
std::unique_ptr<Shown> open_mission_scene(const std::filesystem::path& data, std::string& error) {
    const std::filesystem::path assets = std::filesystem::path(CRANE_SOURCE_DIR) / "assets";
    auto prof = load_game_profile("bridge", assets);
    if (!prof.ok) {
        error = prof.error;
        return nullptr;
    }
    auto s = std::make_unique<Shown>();
    // Preferences and profile are in place before the load, so the scene starts with them. The
    // store lives in the folder passed in, which main() puts inside the scratch folder.
    s->world.set_prefs(std::make_unique<PrefStore>(PrefStore::open(data)));
    s->world.set_profile(std::move(prof.profile));
    auto r = s->world.load_scene_now(1);
    if (!r.ok) {
        error = r.error;
        return nullptr;
    }
    if (!s->open(assets, error)) return nullptr;
    return s;
}

// quality: the stored graphics quality, 1 high, 0 low; the same window and scene draw both.
void run_frames(benchmark::State& state, Shown* shown, int quality) {
    // A scene that did not open skips its own benchmarks; the other scene's can still run.
    if (!shown) {
        state.SkipWithError("no window or no scene");
        return;
    }
    // The low and high benchmarks share one window and alternate, so each call has to set its
    // quality again rather than rely on what the last one left.
    shown->world.prefs().set_int(host::GameView::graphics_quality_key, quality);
    for (int i = 0; i < 5; ++i) shown->view->frame();  // textures looked up again, shadows redrawn
    for (auto _ : state) {
        shown->view->frame();
        // Waits until GL has finished the frame. Without it the timing could end with drawing
        // still queued and charge that work to a later frame.
        glFinish();
    }
}

// Each scene at each quality; the pairs are compared from interleaved repetitions.
void BM_RenderFrameHeavySceneLow(benchmark::State& state) { run_frames(state, heavy.get(), 0); }
// main() looks results up by these function names as strings, so a renamed benchmark needs its
// string there changed as well.
BENCHMARK(BM_RenderFrameHeavySceneLow)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_RenderFrameHeavyScene(benchmark::State& state) { run_frames(state, heavy.get(), 1); }
BENCHMARK(BM_RenderFrameHeavyScene)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_RenderFrameBaseMissionLow(benchmark::State& state) { run_frames(state, mission.get(), 0); }
BENCHMARK(BM_RenderFrameBaseMissionLow)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_RenderFrameBaseMission(benchmark::State& state) { run_frames(state, mission.get(), 1); }
BENCHMARK(BM_RenderFrameBaseMission)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Reads the counts once, after the benchmarks, so they describe a single frame and not an average.
// A missing scene reports -1 for draw calls and triangles.
void print_stats(const char* prefix, const Shown* shown) {
    // Returns a temporary string; the c_str() taken from it in the calls below stays valid until
    // the end of each call.
    auto name = [&](const char* what) { return std::string(prefix) + "_" + what; };
    if (!shown) {
        for (const char* what : {"draw_calls", "triangles"}) bench::print_result(name(what).c_str(), -1, "");
        return;
    }
    const auto& st = shown->view->last_stats();
    bench::print_result(name("draw_calls").c_str(), st.draw_calls, "calls");
    bench::print_result(name("shadow_draw_calls").c_str(), st.shadow_draw_calls, "calls");
    bench::print_result(name("ui_draw_calls").c_str(), st.ui_draw_calls, "calls");
    bench::print_result(name("triangles").c_str(), static_cast<double>(st.triangles), "triangles");
    bench::print_result(name("objects_drawn").c_str(), st.instances, "objects");
    bench::print_result(name("batches_uploaded_per_frame").c_str(), st.batches_uploaded, "batches");
}

}  // namespace
}  // namespace crane

int main(int argc, char** argv) {
    crane::Log::set_console(false);
    // Repeated and interleaved, the fastest of each kept: the two qualities compared meet
    // the same neighbours, which a loaded machine otherwise lets favour whichever ran first.
    if (!crane::bench::start_repeated(argc, argv, 8, true)) return 1;
    // Comes before the display is started and so before any window or GL context is created.
    crane::test::use_software_rendering();
    crane::test::XvfbDisplay display;
    // Outlives both scenes, which are let go before main returns.
    const crane::bench::ScratchFolder scratch("render");
    std::string error;
    // No failure in here ends the program: the benchmarks still run, skip themselves over the null
    // scenes, and their results come out negative.
    if (display.start(error)) {
        crane::heavy = crane::open_heavy_scene(scratch.path(), error);
        if (!crane::heavy) std::fprintf(stderr, "bench_render: heavy scene: %s\n", error.c_str());
        crane::mission = crane::open_mission_scene(scratch.path() / "prefs", error);
        if (!crane::mission) std::fprintf(stderr, "bench_render: base mission: %s\n", error.c_str());
    } else {
        std::fprintf(stderr, "bench_render: no display: %s\n", error.c_str());
    }
    crane::bench::ResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Taken after all timing, so writing a picture cannot disturb it, and before the views are
    // closed. An unset or empty variable means no picture.
    for (const char* shot_of : {"heavy", "mission"}) {
        const std::string var = std::string("CRANE_RENDER_SHOT_") + (shot_of[0] == 'h' ? "HEAVY" : "MISSION");
        auto* shown = shot_of[0] == 'h' ? crane::heavy.get() : crane::mission.get();
        if (const char* file = std::getenv(var.c_str()); shown && file && *file) {
            if (const crane::Result shot = shown->view->screenshot(file); !shot)
                std::fprintf(stderr, "bench_render: %s\n", shot.error.c_str());
        }
    }
    // From here plain heavy and mission are times in seconds, while crane::heavy and
    // crane::mission are still the open scenes.
    const double heavy = reporter.seconds("BM_RenderFrameHeavyScene");
    const double mission = reporter.seconds("BM_RenderFrameBaseMission");
    const double heavy_low = reporter.seconds("BM_RenderFrameHeavySceneLow");
    const double mission_low = reporter.seconds("BM_RenderFrameBaseMissionLow");
    // A negative time marks a missing result and passes through unscaled; 0.016 becomes 16.
    auto ms = [](double s) { return s < 0 ? s : s * 1e3; };
    // Gives -1 when either time is missing, and also for a low time of zero, which would divide by
    // zero. 0.030 over 0.012 gives 2.5.
    auto ratio = [](double high, double low) { return high < 0 || low <= 0 ? -1.0 : high / low; };
    crane::bench::print_result("render_frame_heavy_scene_low_quality", ms(heavy_low), "ms");
    crane::bench::print_result("render_heavy_scene_high_over_low", ratio(heavy, heavy_low), "x");
    crane::bench::print_result("render_frame_base_mission_low_quality", ms(mission_low), "ms");
    crane::bench::print_result("render_base_mission_high_over_low", ratio(mission, mission_low), "x");
    crane::bench::print_result("render_frame_heavy_scene", heavy < 0 ? heavy : heavy * 1e3, "ms");
    crane::print_stats("render_heavy_scene", crane::heavy.get());
    crane::bench::print_result("render_frame_base_mission", mission < 0 ? mission : mission * 1e3, "ms");
    crane::print_stats("render_base_mission", crane::mission.get());
    // The windows have to close while the virtual display is still running. It is a local and ends
    // with main(), before globals are destroyed.
    crane::mission.reset();
    crane::heavy.reset();
    return 0;
}
