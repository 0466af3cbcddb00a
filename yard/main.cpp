/*
 * Turns joystick, slider and key input into crane motion and keeps the level's outcome. The
 * physics step turns the body and the arm; the frame step moves the hook between floor and holder,
 * adjusts the sound and eases released sliders to zero. Keys set the same joystick, sliders and
 * pressed flags that fingers do, so both reach the crane by one path. Win raises the stored level,
 * and EndLevel relies on that raise when it picks the next level, the next location or the menu.
 * on_start must run first, because turns are measured from the rotations it records.
 */
#include "yard/main.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_system.h"
#include "yard/level_controller.h"
#include "yard/level_info.h"
#include "yard/player_data.h"
#include "yard/terrain_deformer.h"
#include "yard/yard_names.h"

namespace crane {

CRANE_CLASS(Main)

void Main::describe(ClassBuilder<Main>& c) {
    c.field("loadingText", &Main::loadingText)
        .field("currentLevel", &Main::currentLevel)
        .field("location", &Main::location)
        .field("joystickAntiSensivity", &Main::joystickAntiSensivity)
        .field("armsAntiSensivity", &Main::armsAntiSensivity)
        .field("hookAntiSensivity", &Main::hookAntiSensivity)
        .field("bucket_slider", &Main::bucket_slider)
        .field("bucket_slider_pressed", &Main::bucket_slider_pressed)
        .field("win_button", &Main::win_button)
        .field("cameraPositions", &Main::cameraPositions)
        .field("current_cam_pos", &Main::current_cam_pos)
        .field("gameGUI", &Main::gameGUI)
        .field("pauseGUI", &Main::pauseGUI)
        .field("crane_joystick", &Main::crane_joystick)
        .field("bucket", &Main::bucket)
        .field("bucket_filled", &Main::bucket_filled)
        .field("can_dig", &Main::can_dig)
        .field("loseScreen", &Main::loseScreen)
        .field("hook_holder", &Main::hook_holder)
        .field("hook", &Main::hook)
        .field("hook_y", &Main::hook_y)
        .field("holder_slider", &Main::holder_slider)
        .field("holder_slider_pressed", &Main::holder_slider_pressed)
        .field("ambient", &Main::ambient)
        .field("crane_sound", &Main::crane_sound)
        .field("body", &Main::body)
        .field("bodyStartRotation", &Main::bodyStartRotation)
        .field("arm1", &Main::arm1)
        .field("arm1StartRotation", &Main::arm1StartRotation)
        .field("minArm1Rotation", &Main::minArm1Rotation)
        .field("maxArm1Rotation", &Main::maxArm1Rotation)
        .field("minHookY", &Main::minHookY)
        .field("hookYOffset", &Main::hookYOffset)
        .field("minContainerY", &Main::minContainerY)
        .operation("Win", &Main::Win)
        .operation("Lose", &Main::Lose)
        .operation("AbandonControls", &Main::AbandonControls)
        .operation("EndLevel", &Main::EndLevel)
        .operation("Restart", &Main::Restart)
        .operation("Menu", &Main::Menu)
        .operation("Pause", &Main::Pause)
        .operation("Cam", &Main::Cam)
        .operation("OnBucketSliderDown", &Main::OnBucketSliderDown)
        .operation("OnBucketSliderUp", &Main::OnBucketSliderUp)
        .operation("OnHolderSliderDown", &Main::OnHolderSliderDown)
        .operation("OnHolderSliderUp", &Main::OnHolderSliderUp);
}

namespace {

// An unset or dead handle is skipped, so a scene may leave out panels and texts.
void set_active(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->set_active(on);
}

// The turn about the local z axis that, after the start's x and y, gives q. Read from
// Euler angles it would be lost: a body at x = 270 is in gimbal lock, and the readback
// puts the whole turn into y.
float turn_about_z(const Quat& q, const Vec3& start) {
    // Cancelling the start's x and y from the left leaves a pure z turn, whose quaternion holds
    // half the angle: for 90 degrees r.z equals r.w, atan2 gives 45, doubled 90. The wrap is
    // needed because q and -q are the same rotation but read 360 degrees apart.
    const Quat r = glm::inverse(quat_from_euler(Vec3(start.x, start.y, 0))) * q;
    return wrap_degrees(glm::degrees(2.0f * std::atan2(r.z, r.w)));
}

// The same about y, before the start's x and z.
float turn_about_y(const Quat& q, const Vec3& start) {
    // Here the turn is the outermost factor, so the start is cancelled from the right instead.
    const Quat r = q * glm::inverse(quat_from_euler(Vec3(start.x, 0, start.z)));
    return wrap_degrees(glm::degrees(2.0f * std::atan2(r.y, r.w)));
}

}  // namespace

// A missing slider reads as 0, its rest value, so the hook or arm simply stays still.
float Main::hook_slider_value() const { return bucket_slider ? bucket_slider->value() : 0.0f; }
float Main::arm_slider_value() const { return holder_slider ? holder_slider->value() : 0.0f; }

void Main::on_start() {
    const PrefStore& prefs = world().prefs();
    location = prefs.get_int(yard_keys::location);
    currentLevel = prefs.get_int(yard_keys::level_current(location));
    Log::warning("Loaded Level: " + std::to_string(currentLevel) + " in location " + std::to_string(location));
    crane_sound = object().get_component<audio::AudioSource>();
    can_dig = true;
    put_camera_on_mount();
    // The joystick and the sliders are held at the same time.
    world().system<ui::UiSystem>().set_multi_touch(true);
    world().set_time_scale(0);
    if (!body || !arm1) Log::error("Crane -> Main -> body OR arm1 OR arm2 are not set!");
    if (body) bodyStartRotation = body->local_euler_angles();
    if (arm1) arm1StartRotation = arm1->local_euler_angles();
    // Seeds the running height from where the hook hangs, so the first frame does not make it
    // jump.
    if (hook) hook_y = hook->position().y;
}

void Main::put_camera_on_mount() {
    // An index outside the list leaves the camera where it is. The negative check comes first,
    // since the cast would turn -1 into a huge number.
    if (current_cam_pos < 0 || static_cast<std::size_t>(current_cam_pos) >= cameraPositions.size()) return;
    Transform* mount = cameraPositions[static_cast<std::size_t>(current_cam_pos)].get();
    Camera* camera = Camera::find_main(world());
    if (!mount || !camera) return;
    Transform& t = camera->transform();
    // The parent goes first: the zero offset and identity rotation after it are relative to the
    // new mount.
    t.set_parent(mount);
    t.set_local_position(Vec3(0, 0, 0));
    t.set_local_rotation(Quat(1, 0, 0, 0));
}

void Main::on_physics_step() {
    if (const Joystick* stick = crane_joystick.get(); body && stick && std::abs(stick->input.x) > 0.01f) {
        const float z = turn_about_z(body->local_rotation(), bodyStartRotation);
        // The angles are rebuilt from the recorded start plus the measured turn, so x and y cannot
        // drift. With the default divisor of 50, an input of 100 adds 2 degrees per step; the slew
        // has no end stops.
        body->set_local_euler_angles(
            Vec3(bodyStartRotation.x, bodyStartRotation.y, z + stick->input.x / joystickAntiSensivity));
    }
    if (const float value = arm_slider_value(); arm1 && std::abs(value) > 0.01f) {
        const float a = turn_about_y(arm1->local_rotation(), arm1StartRotation);
        // A positive slider lowers the angle: at 40 degrees, a value of 5 with the default divisor
        // of 10 gives 39.5. The clamp acts only while the slider is off rest, so an arm that
        // starts outside its limits jumps inside on its first move.
        const float y = std::clamp(a - value / armsAntiSensivity, minArm1Rotation, maxArm1Rotation);
        arm1->set_local_euler_angles(Vec3(arm1StartRotation.x, y, arm1StartRotation.z));
    }
}

void Main::on_frame() {
    const float dt = static_cast<float>(world().time().frame_delta);
    if (hook && hook_holder) {
        // The floor: the highest "TerrainForRaycast" surface under the hook.
        minHookY = std::numeric_limits<float>::lowest();
        const int floor_layer = world().layer_index("TerrainForRaycast");
        if (floor_layer >= 0)
            if (auto* physics = world().find_system<PhysicsWorld>()) {
                // From a hair above: a ray starting on a terrain's surface misses it, and a
                // hook resting on the ground would then sink through.
                const Vec3 from = hook->position() + Vec3(0, floor_probe_lift, 0);
                // The ray collects hits on all layers and the loop filters them, so cargo or other
                // objects under the hook do not hide the floor. Taking the maximum makes the order
                // of hits irrelevant. With no floor hit, minHookY stays at the lowest float and
                // the lower bound has no effect.
                physics->ray_cast_all(from, Vec3(0, -1, 0), unlimited_distance, all_layers, hits_);
                for (const RayHit& hit : hits_) {
                    const SceneObject* o = hit.hit_object();
                    if (o && o->layer() == floor_layer && hit.point.y > minHookY) minHookY = hit.point.y;
                }
            }
        hook_y += hook_slider_value() / hookAntiSensivity;
        // With a floor at 0, a load clearance of 2, a holder at 10 and an offset of 1, a loaded
        // hook stays within 2 to 9. The limited value is written back to hook_y, so pushing
        // against a limit stores up no travel to undo. The bounds can cross when the holder is
        // low, which std::clamp does not allow.
        const float lower = minHookY + (bucket_filled ? minContainerY : 0.0f);
        const Vec3 holder = hook_holder->position();
        const float upper = holder.y - hookYOffset;
        // Lower bound first: a floor above the top wins when the hook is under it.
        if (hook_y < lower)
            hook_y = lower;
        else if (hook_y > upper)
            hook_y = upper;
        // Taking x and z from the holder keeps the hook straight below it as the crane turns.
        hook->set_position(Vec3(holder.x, hook_y, holder.z));
    }

    // The share of the remaining distance covered this frame: at 0.02 s it is 0.2, so a pitch of
    // 1.0 heading for 1.2 becomes 1.04. The cap makes a frame longer than 0.1 s land on the target
    // instead of overshooting.
    const float k = std::min(1.0f, 10.0f * dt);
    if (audio::AudioSource* sound = crane_sound.get()) {
        const bool slewing = crane_joystick && crane_joystick->input.x != 0.0f;
        // Halves go to the even number, so 0.5 is still.
        const bool luffing = std::nearbyint(arm_slider_value()) != 0.0f;
        const float target = slewing || luffing ? 1.2f : 1.0f;
        sound->pitch += (target - sound->pitch) * k;
    }

    // Easing comes after the hook has used the value, so a released slider still moves it while
    // dying down: with k at 0.2, 5 becomes 4, then 3.2. A pressed slider is left to its finger or
    // key.
    if (!bucket_slider_pressed && bucket_slider) bucket_slider->set_value(bucket_slider->value() * (1.0f - k));
    if (!holder_slider_pressed && holder_slider) holder_slider->set_value(holder_slider->value() * (1.0f - k));

    // Mount 0 is the inside view: ambient off and the engine louder. Both are set again every
    // frame, so changes made to them elsewhere do not last.
    const bool outside = current_cam_pos != 0;
    set_active(ambient, outside);
    if (audio::AudioSource* sound = crane_sound.get()) sound->volume = outside ? 0.07f : 0.2f;
}

void Main::Win() {
    if (won_) {
        Log::info("Main: the level is already won");
        return;
    }
    if (lost_) {
        // A lost level earns nothing: no stars, no next level, no win panel over the loss.
        Log::info("Main: the level is already lost; the win is not recorded");
        AbandonControls();
        return;
    }
    won_ = true;
    PrefStore& prefs = world().prefs();
    PlayerData r = LoadPlayerData(prefs);
    const int L = r.Location;
    if (r.LevelsCurrent.has(L) && r.LevelsEnded.has(L)) {
        // LevelsEnded is the last level passed, -1 for none, and rises only when the level won
        // lies beyond it. Winning level 3 with 2 ended stores 3 ended and 4 current; replaying
        // level 1 then leaves ended at 3 and sets current to 2.
        if (r.LevelsEnded[L] < r.LevelsCurrent[L]) r.LevelsEnded[L] += 1;
        // The stars must be set before the current level is raised, or they would go to the next
        // level's key.
        prefs.set_int(yard_keys::stars(L, r.LevelsCurrent[L]), yard_keys::stars_won);
        r.LevelsCurrent[L] += 1;
        SavePlayerData(prefs, r);
    } else if (LevelInfo::level_id >= 1 && LevelInfo::level_id <= 10 && r.LocationsCount == 0) {
        // The older ten-level menu keeps no stored record: its passes live in LevelInfo.
    } else {
        // Only the record is skipped here: the controls are still released and the win panel still
        // appears.
        Log::error("Main: the progress store has no location " + std::to_string(L) + " (it holds " +
                   std::to_string(r.LocationsCount) + "); the win is not recorded");
    }
    // A level of the older ten-level menu is marked passed for this run.
    if (LevelInfo::level_id >= 1 && LevelInfo::level_id <= 10) LevelInfo::set_level_passed(LevelInfo::level_id, true);
    AbandonControls();
    set_active(win_button, true);
}

void Main::Lose() {
    if (won_) {
        Log::info("Main: the level is already won; the loss is ignored");
        return;
    }
    // Set only after the won check, so lost() and won() are never both true. Repeated calls, as
    // from several obstacle contacts, just show the same screen again.
    lost_ = true;
    AbandonControls();
    set_active(loseScreen, true);
}

void Main::AbandonControls() {
    // Nothing is snapped to rest: the knob eases home, and the cleared flags let on_frame ease the
    // sliders.
    if (Joystick* stick = crane_joystick.get()) stick->Up();
    bucket_slider_pressed = false;
    holder_slider_pressed = false;
}

void Main::EndLevel() {
    PrefStore& prefs = world().prefs();
    PlayerData r = LoadPlayerData(prefs);
    int L = r.Location;
    // Win has already raised the level, so in a location of 5 levels winning level 4 leaves 5 here
    // and moves on. If that was the last location, nothing is saved before the menu opens. An
    // empty store compares 0 with 0 and also ends in the menu.
    if (r.LevelsCurrent.get(L, 0) >= r.LevelsCount.get(L, 0)) {
        L += 1;
        if (L >= r.LocationsCount) {
            Menu();
            return;
        }
        r.LevelsCurrent.set(L, 0);
        r.Location = L;
        SavePlayerData(prefs, r);
    }
    Restart();
}

void Main::Restart() {
    world().set_time_scale(1);
    set_active(loadingText, true);
    // The loaded scene reads the stored location and level, so this one call replays a lost level
    // or plays the one EndLevel chose.
    world().load_scene(play_scene_index);
}

void Main::Menu() {
    world().prefs().set_int(yard_keys::open_level_page, 1);
    set_active(loadingText, true);
    world().load_scene(menu_scene_index);
    world().set_time_scale(1);
}

void Main::Pause() {
    // The scale is the only pause state, and this class sets it to exactly 0 or 1, so the equality
    // holds. After on_start it is 0, which makes the first call start play and show gameGUI.
    const bool playing = world().time_scale() == 1.0;
    for (const auto& h : gameGUI) set_active(h, !playing);
    for (const auto& h : pauseGUI) set_active(h, playing);
    world().set_time_scale(playing ? 0.0 : 1.0);
}

void Main::Cam() {
    const int mounts = static_cast<int>(cameraPositions.size());
    // Three mounts go 0, 1, 2, 0. With none the index stays 0 and the camera is not moved.
    current_cam_pos = current_cam_pos + 1 >= mounts ? 0 : current_cam_pos + 1;
    put_camera_on_mount();
}

void Main::on_key_control(const std::string& control, float value) {
    if (control == "slew") {
        Joystick* stick = crane_joystick.get();
        if (!stick) return;
        // Zero passes even when the knob is hidden or covered, so a key released under a panel
        // still lets go.
        if (value != 0 && !(stick->object().active_in_hierarchy() && KeyboardState::reachable(world(), stick->object())))
            return;
        stick->key_push(Vec2(value, 0));
    } else if (control == "arm") {
        key_slider(holder_slider.get(), holder_slider_pressed, arm_by_key_, value);
    } else if (control == "hook") {
        key_slider(bucket_slider.get(), bucket_slider_pressed, hook_by_key_, value);
    }
}

void Main::key_slider(ui::Slider* slider, bool& pressed, bool& by_key, float value) {
    if (!slider) return;
    if (value == 0) {
        // Let go as a finger lifting would: it eases back to rest.
        if (by_key) pressed = false;
        by_key = false;
        return;
    }
    if (!slider->object().active_in_hierarchy() || !slider->interactable ||
        !KeyboardState::reachable(world(), slider->object()))
        return;
    // The pressed flag stops on_frame from easing the value away. On a slider from -5 to 5, 0.5
    // sets 2.5 and -0.5 sets -2.5, the sign coming from min_value.
    by_key = true;
    pressed = true;
    // Held at the end the key points to, scaled by how far it pushes.
    slider->set_value(value > 0 ? value * slider->max_value : -value * slider->min_value);
}

// These flags only switch the easing; the crane moves by the slider's value.
void Main::OnBucketSliderDown() { bucket_slider_pressed = true; }
void Main::OnBucketSliderUp() { bucket_slider_pressed = false; }
void Main::OnHolderSliderDown() { holder_slider_pressed = true; }
void Main::OnHolderSliderUp() { holder_slider_pressed = false; }

void Main::Dig(SceneObject& dig_place) {
    if (!bucket) return;
    auto* physics = world().find_system<PhysicsWorld>();
    if (!physics) return;
    const Vec3 from = bucket->position();
    const auto hit = physics->ray_cast(from, Vec3(0, -1, 0));
    if (!hit) return;
    SceneObject* ground = hit->hit_object();
    // If the ray meets anything not tagged as terrain, such as an object under the bucket, there
    // is no dig.
    if (!ground || !ground->has_tag(yard_names::tags::Terrain)) return;
    if (!(glm::distance(from, hit->point) < dig_reach) || bucket_filled || !can_dig) return;
    // Both locks are set before the crater is made, so a further call is refused at once. The
    // timer frees can_dig, but nothing in this class clears bucket_filled. Without a deformer the
    // bucket still counts as full.
    bucket_filled = true;
    can_dig = false;
    if (TerrainDeformer* deformer = ground->get_component<TerrainDeformer>())
        deformer->DestroyTerrain(hit->point, dig_crater_size, true);
    else
        Log::warning("Main: the terrain \"" + ground->path() + "\" has no TerrainDeformer; nothing dug");
    start_routine(digDropPause());
    const LevelController* levels = object().get_component<LevelController>();
    const int id = LevelInfo::level_id;
    // Applies only to set-ups of the older menu; level 4 also needs its goal to be 4, read from a
    // LevelController on this same object.
    if (id == 1 || id == 5 || (id == 4 && levels && levels->level4_goal == 4)) dig_place.set_active(false);
}

Routine Main::digDropPause() {
    co_await wait_seconds(dig_cool_down);
    can_dig = true;
}

}  // namespace crane
