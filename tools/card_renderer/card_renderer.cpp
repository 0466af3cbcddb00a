/*
 * Makes the bridge pictures for the menu's cards by playing each bridge to its end and
 * photographing the result. Opening reads the menu scene and turns every named card picture into a
 * job for that bridge's last level. Rendering a job lets the autopilot win the level, rearranges
 * the scene left behind so only the finished bridge and its surroundings show, and places a new
 * main camera. The world is then drawn at a multiple of the card's size, read back, averaged down
 * and written as a PNG. One world, window and renderer serve all jobs, so opening must succeed
 * before rendering.
 */
#include "tools/card_renderer/card_renderer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>

#include "bridge/bb_menu.h"
#include "bridge/mission_pieces.h"
#include "engine/core/camera.h"
#include "engine/core/game_profile.h"
#include "engine/core/mesh_renderer.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app_identity.h"
#include "engine/render/camera_view.h"
#include "engine/host/render_window.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/stb_libraries.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tools/autopilot/autopilot.h"
#include "tools/card_renderer/card_camera.h"

namespace crane::cards {

namespace {

// Used both to advance the world and as the length the autopilot is told, so its clock agrees with
// the game's.
constexpr double frame_seconds = 1.0 / 60.0;

// What stands in front of the bridge in a mission and is not part of it.
const std::set<std::string> cranes = {"Crane", "Derek"};
// Where a scene keeps the bridge's parts: the target lists (built pieces of every level
// and the targets), the parts shown per level, and the cables.
const std::set<std::string> bridge_roots = {"Lists", "BridgeParts", "Cables"};
// Pieces lying ready beside the crane are on the built-piece layer but not built.
const std::string waiting_pieces_root = "Pieses";

// The target lists' parent and how far beyond a bridge's plan its other parts may stand.
constexpr const char* lists_root = "Lists";
constexpr float plan_margin = 3.0f;

// Appends exactly eight points, which stage_finished_bridge relies on when it takes the last eight
// back. The bits of corner choose low or high per axis: 5 is binary 101, giving hi.x, lo.y, hi.z.
// Each corner is transformed on its own because a rotated box's world corners do not follow from
// lo and hi alone.
void add_corners(const MeshRenderer& r, std::vector<Vec3>& points) {
    const Mat4 m = r.transform().world_matrix();
    const Vec3 lo = r.bounds_min(), hi = r.bounds_max();
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        points.push_back(Vec3(m * Vec4(p, 1.0f)));
    }
}

// Each channel to the nearest of 43 levels: no change the eye sees, a third less to store.
constexpr int channel_step = 6;
// Adding half a step before the integer division rounds to the nearest multiple: 100 gives 103 / 6
// = 17, so 102. White gives 258, which the cap brings back to 255; without it the cast would wrap
// to 2 and turn white nearly black.
uint8_t coarser(uint8_t v) {
    return static_cast<uint8_t>(std::min(255, (v + channel_step / 2) / channel_step * channel_step));
}

const SceneObject& root_of(const SceneObject& o) {
    const SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

}  // namespace

CardRenderer::CardRenderer(std::filesystem::path assets_dir, std::string game, CardSize size)
    : assets_dir_(std::move(assets_dir)), game_(std::move(game)), size_(size) {}

CardRenderer::~CardRenderer() {
    // The world's textures and buffers go before the context they were made in.
    world_.reset();
    // The renderer was initialised in the window's context, so it goes before the window. After an
    // open that failed early, some of these are still null and reset does nothing.
    renderer_.reset();
    window_.reset();
}

// Sets up in dependency order and returns the first failure. The identity is taken from the
// profile before the profile is moved into the world, and the renderer is initialised only once a
// window is open.
Result CardRenderer::open() {
    auto profile = load_game_profile(game_, assets_dir_);
    if (!profile.ok) return Result::failure(profile.error);
    AppIdentity::set(profile.profile.package, profile.profile.company);
    // A fixed seed makes the random sequence start the same on every run.
    Random::seed(0);
    world_ = std::make_unique<World>();
    world_->set_profile(std::move(profile.profile));
    world_->system<ui::UiSystem>();

    const int w = size_.width * size_.supersample, h = size_.height * size_.supersample;
    window_ = std::make_unique<host::RenderWindow>();
    host::WindowSettings settings;
    settings.title = "Crane cards";
    settings.width = w;
    settings.height = h;
    settings.vsync = false;
    if (Result r = window_->open(settings); !r) return r;
    const host::PixelSize drawn = window_->drawable_size();
    // A larger drawable is accepted, since only w by h pixels are drawn and read back. A smaller
    // one could not hold the whole picture.
    if (drawn.width < w || drawn.height < h)
        return Result::failure("the window is " + std::to_string(drawn.width) + "x" + std::to_string(drawn.height) +
                               ", not " + std::to_string(w) + "x" + std::to_string(h) +
                               " (is the display big enough?)");
    renderer_ = std::make_unique<render::Renderer>(assets_dir_);
    if (Result r = renderer_->init(); !r) return r;
    world_->set_screen_size(w, h);

    const LoadResult menu = world_->load_scene_now(0);
    if (!menu.ok) return Result::failure(menu.error);
    world_->run_frame(frame_seconds);
    const BB_menu* m = world_->find_component<BB_menu>();
    if (!m) return Result::failure("the profile's first scene has no BB_menu");
    for (int l = 0; l < 3; ++l) {
        const std::vector<SpriteRef>& pictures = *m->card_pictures_of(l);
        const std::vector<int>& levels = *m->level_counts_of(l);
        for (std::size_t b = 0; b < pictures.size(); ++b) {
            // An empty name means the bridge has no card to make, and so needs no levels either.
            if (pictures[b].empty()) continue;
            if (b >= levels.size() || levels[b] <= 0)
                return Result::failure("the menu names card picture \"" + pictures[b].name + "\" for bridge " +
                                       std::to_string(b) + " of location " + std::to_string(l) +
                                       ", which has no levels in LevelCounts" + std::to_string(l));
            // Levels count from zero, so a bridge with 4 levels is played at level 3, the one that
            // completes it.
            jobs_.push_back({l, static_cast<int>(b), levels[b] - 1, pictures[b].name});
        }
    }
    return Result::success();
}

// Plays the level, stages it and draws it. No game frame runs between staging and drawing, so the
// scene's behaviours get no frame in which to undo the arrangement.
Result CardRenderer::render(const CardJob& job, const std::filesystem::path& file) {
    World& w = *world_;
    const std::string level =
        std::to_string(job.location) + ":" + std::to_string(job.bridge) + ":" + std::to_string(job.last_level);
    const AutopilotDrive drive{w, [&w] { w.run_frame(frame_seconds); }, frame_seconds};
    if (run_autopilot(drive, level) != 0) return Result::failure("the autopilot did not finish level " + level);
    if (Result r = stage_finished_bridge(job.bridge, job.last_level); !r) return r;

    const int width = size_.width * size_.supersample, height = size_.height * size_.supersample;
    renderer_->draw(w, width, height);
    // Read before the swap, because the back buffer's contents are undefined afterwards.
    const render::RgbaImage drawn = render::Renderer::read_pixels(width, height);
    window_->swap();
    return write_card_png(file, shrink(drawn, size_.supersample));
}

// Sorts the scene into bridge, surroundings and things to hide, then aims a camera at the bridge.
// The changes are made to the live scene and not undone, so the level is not meant to be played on
// from here.
Result CardRenderer::stage_finished_bridge(int bridge, int last_level) {
    World& w = *world_;
    for (ui::Canvas* c : w.find_components<ui::Canvas>(true)) c->object().set_active(false);
    for (const auto& root : w.roots())
        if (cranes.count(root->name())) root->set_active(false);

    // The bridge's plan: every piece of every level of its target lists, shown or not.
    // The last level's pieces stand where the autopilot set them; the earlier levels'
    // are put in place too, for the scenes that show none or only some of them built.
    const SceneObject* lists = w.find_path(lists_root);
    std::vector<MeshRenderer*> plan;
    // The trailing underscore keeps bridge 1 from also matching the lists of bridge 10.
    const std::string prefix = "M" + std::to_string(bridge) + "_";
    if (lists)
        for (const auto& list : lists->children()) {
            if (list->name().rfind(prefix, 0) != 0) continue;
            list->get_components_in_children<MeshRenderer>(plan, true);
            if (list->name() == prefix + std::to_string(last_level)) continue;
            list->set_active(true);
            for (const auto& piece : list->children()) piece->set_active(true);
        }
    // Without a plan the bounds below would stay inverted and every bridge part would be rejected
    // as lying outside them.
    if (plan.empty())
        return Result::failure("the scene has no target lists " + std::string(lists_root) + "/" + prefix + "*");
    CardScene scene;
    // Plan pieces count towards the framing even when they are not shown, so the picture leaves
    // room for the whole planned bridge.
    for (const MeshRenderer* r : plan) add_corners(*r, scene.points);
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& p : scene.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Only the ground axes grow, and height is never tested. A plan from x = 10 to 40 accepts
    // parts whose middle lies between 7 and 43.
    lo -= Vec3(plan_margin, 0, plan_margin);
    hi += Vec3(plan_margin, 0, plan_margin);
    for (MeshRenderer* r : w.find_components<MeshRenderer>()) {
        if (!r->is_live()) continue;
        const SceneObject& root = root_of(r->object());
        // The layer alone is not enough, as the pieces lying ready share it; their root tells them
        // apart. Those then count as scenery that can hide the bridge.
        const bool built = r->object().layer() == built_piece_layer && root.name() != waiting_pieces_root;
        const Mat4 m = r->transform().world_matrix();
        if (!built && !bridge_roots.count(root.name())) {
            // The inverse matrix lets the sight test run in the mesh's own space, where its bounds
            // are an upright box however the object is turned.
            scene.occluders.push_back({glm::inverse(m), r->bounds_min(), r->bounds_max()});
            continue;
        }
        const Vec3 c = Vec3(m * Vec4((r->bounds_min() + r->bounds_max()) * 0.5f, 1.0f));
        // A scene shows the bridges before this one built; they are not on its card.
        if (c.x < lo.x || c.x > hi.x || c.z < lo.z || c.z > hi.z) {
            r->object().set_active(false);
            continue;
        }
        // Plan pieces that are shown get their corners added a second time. That leaves the extent
        // unchanged, though they weigh double when card_camera works out the bridge's long axis.
        add_corners(*r, scene.points);
        // Its middle and, a little inside, its corners: what must be seen of it.
        scene.pieces.push_back(c);
        const std::size_t first = scene.points.size() - 8;
        // Moves each corner 15% of the way to the middle, so that a part merely touching the
        // scenery is not counted as hidden by it. With the middle, each part gives nine points to
        // be seen.
        for (std::size_t i = first; i < scene.points.size(); ++i)
            scene.pieces.push_back(glm::mix(c, scene.points[i], 0.85f));
    }
    const auto* lighting = w.find_component<render::SceneLighting>();
    // A scene without lighting of its own falls back to the default settings, so the camera still
    // has a sunny side to prefer.
    scene.sun_direction = lighting ? lighting->settings().sun_direction() : render::LightingSettings{}.sun_direction();
    CardFraming framing;
    framing.aspect = static_cast<float>(size_.width) / static_cast<float>(size_.height);
    const CardCamera pose = card_camera(scene, framing);

    const int width = size_.width * size_.supersample, height = size_.height * size_.supersample;
    const auto view = render::CameraView::looking(pose.position, pose.rotation, pose.field_of_view, pose.near_plane,
                                                  pose.far_plane, width, height);
    Vec2 box_lo(1e30f), box_hi(-1e30f);
    for (const Vec3& p : scene.points) {
        const Vec2 at = view.project(p);
        box_lo = glm::min(box_lo, at);
        box_hi = glm::max(box_hi, at);
    }
    const float k = static_cast<float>(size_.supersample);
    // Converts from supersampled pixels with y up to card pixels with y down, so the highest y
    // becomes the top edge. At supersample 2 and height 800, y from 200 to 500 gives top 150 and
    // bottom 300. Rounding outwards keeps the whole bridge inside the box.
    bridge_box_ = {static_cast<int>(std::floor(box_lo.x / k)), static_cast<int>(std::floor((height - box_hi.y) / k)),
                   static_cast<int>(std::ceil(box_hi.x / k)), static_cast<int>(std::ceil((height - box_lo.y) / k))};

    // Every existing camera gives up the main role first, inactive ones included, so the new one
    // is the only main camera when the world is drawn.
    for (Camera* c : w.find_components<Camera>(true)) c->set_main(false);
    SceneObject& eye = w.create_object("CardCamera");
    Camera& camera = eye.add_component<Camera>();
    camera.set_main(true);
    camera.set_field_of_view(pose.field_of_view);
    camera.set_clip_planes(pose.near_plane, pose.far_plane);
    eye.transform().set_position_and_rotation(pose.position, pose.rotation);
    // Starts the new camera without running a whole frame, which would also advance the game.
    w.run_pending_starts();
    return Result::success();
}

// Averages each factor by factor block into one pixel. Rows and columns that do not fill a block
// at the right and bottom are dropped, and a factor below 1 counts as 1.
render::RgbaImage shrink(const render::RgbaImage& image, int factor) {
    factor = std::max(factor, 1);
    render::RgbaImage out;
    out.width = image.width / factor;
    out.height = image.height / factor;
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    const int n = factor * factor;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) sum += image.at(x * factor + dx, y * factor + dy)[c];
                // Adding n / 2 rounds to nearest: at factor 2, values 10, 10, 11 and 12 sum to 43,
                // and (43 + 2) / 4 gives 11.
                out.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                            static_cast<std::size_t>(x)) *
                               4 +
                           static_cast<std::size_t>(c)] = static_cast<uint8_t>((sum + n / 2) / n);
            }
    return out;
}

// Drops alpha and coarsens the colours before writing, so the file holds tightly packed RGB rows
// of width * 3 bytes. An empty picture is refused up front.
Result write_card_png(const std::filesystem::path& file, const render::RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return Result::failure("empty picture");
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) rgb.push_back(coarser(image.pixels[i + static_cast<std::size_t>(c)]));
    // This is a global of the stb library, so it stays in force for later PNG writes in the
    // process as well.
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 3, rgb.data(), image.width * 3))
        return Result::failure("cannot write " + file.string() + ": " + std::strerror(errno));
    return Result::success();
}

}  // namespace crane::cards
