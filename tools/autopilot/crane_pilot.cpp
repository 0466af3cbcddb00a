/*
 * Works out, frame by frame, which axis values bring the crane's hook to where it is wanted. Each
 * step() first counts a piece that has left the hook, then looks for the red place and steers
 * either the carried piece to it or the empty hook to a loose piece of the same name. Both cases
 * become a goal point and a final hook height, which steer() hands to the method for the crane now
 * shown. Those methods compare the present position with the last frame's to find out which way a
 * control moves the crane. The pilot holds handles into one scene, so it must be built after that
 * scene is loaded, and ready() must pass before step() is called.
 */
#include "tools/autopilot/crane_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mesh_renderer.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/core/input_axes.h"

namespace crane {
namespace {

constexpr int target_place_layer = 14;
constexpr float to_degrees = 57.29577951308232f;

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Keeps a turn on the short way round: from yaw 170 to a goal of -170 the plain difference is
// -340, which becomes 20.
float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// An object does not count as its own ancestor.
bool descends_from(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

CranePilot::CranePilot(World& world) : world_(world) {
    auto h = [&](const char* path) {
        SceneObject* o = world.find_path(path);
        return Handle<SceneObject>(o);
    };
    hook_ = h("Crane/Hook");
    tip_ = h("Crane/Base/Arm/Tip");
    base_ = h("Crane/Base");
    tower_ = h("Crane/Top");
    tower_hook_ = h("Crane/Top/Trolley/Hook");
    derek_ = h("Derek");
    derek_hook_ = h("Derek/Hook");
    win_panel_ = h("UI/WinPanel");
    lists_ = h("Lists");
}

// The truck needs all three of its parts, the tower only its hook. Lists is required because
// active_target() and free_piece() use it without testing it again.
bool CranePilot::ready(std::string& why) const {
    if (!(hook_ && tip_ && base_) && !tower_hook_) {
        why = "no truck crane (Crane/Hook, Crane/Base/Arm/Tip) or tower crane (Crane/Top/Trolley/Hook) in the scene";
        return false;
    }
    if (!win_panel_ || !lists_) {
        why = "no UI/WinPanel or Lists in the scene";
        return false;
    }
    return true;
}

// Asked afresh at each use, so a crane that is shown or hidden during a level takes effect at the
// next step. A visible derrick goes before a visible tower, and the truck is what remains.
CranePilot::Kind CranePilot::kind() const {
    if (derek_ && derek_hook_ && derek_->active_in_hierarchy()) return Kind::derek;
    if (tower_hook_ && tower_hook_->active_in_hierarchy()) return Kind::tower;
    return Kind::truck;
}

SceneObject* CranePilot::hook() const {
    switch (kind()) {
        case Kind::derek: return derek_hook_.get();
        case Kind::tower: return tower_hook_.get();
        case Kind::truck: break;
    }
    return hook_.get();
}

bool CranePilot::won() const { return win_panel_ && win_panel_->active_in_hierarchy(); }

// The size is scaled but not turned with the object, so size.y is a height only for an upright
// piece: a mesh 2 high at scale 1.5 gives 3. Without a mesh the box is a point at the object's
// position.
CranePilot::Box CranePilot::world_box(const SceneObject& o) {
    Box b;
    const Transform& t = o.transform();
    if (const auto* r = o.get_component<MeshRenderer>()) {
        const Vec4 c = t.world_matrix() * Vec4(r->mesh_offset, 1.0f);
        b.centre = Vec3(c);
        b.size = r->mesh_size * t.world_scale();
    } else {
        b.centre = t.position();
    }
    return b;
}

SceneObject* CranePilot::active_target() const {
    // The red place: the one target shown on the target-place layer.
    for (std::size_t i = 0; i < lists_->child_count(); ++i) {
        SceneObject* list = lists_->child(i);
        if (!list->active_in_hierarchy()) continue;
        for (std::size_t j = 0; j < list->child_count(); ++j) {
            SceneObject* p = list->child(j);
            if (p->active_in_hierarchy() && p->layer() == target_place_layer) return p;
        }
    }
    return nullptr;
}

// Piece and place are matched by name alone. Top-level objects are searched first, and the whole
// scene only when none of them fits.
SceneObject* CranePilot::free_piece(const SceneObject& target) const {
    // The loose copy of the red place's piece, standing on its own and not yet set down.
    for (const auto& root : world_.roots()) {
        SceneObject* o = root.get();
        if (!o->active_in_hierarchy() || o->name() != target.name() || o == lists_.get()) continue;
        // A piece already set down may still stand at the top level under the same name; without
        // this test the crane would go back and fetch it again.
        const bool set_down = std::any_of(placed_pieces_.begin(), placed_pieces_.end(),
                                          [&](const Handle<SceneObject>& h) { return h.get() == o; });
        if (!set_down) return o;
    }
    // A barge may carry it.
    SceneObject* best = nullptr;
    // The visit runs on over every object, so once a piece is found the later calls do nothing.
    world_.visit_objects([&](SceneObject& o) {
        if (best || &o == &target || !o.active_in_hierarchy() || o.name() != target.name()) return;
        // What lies under Lists are the places themselves, and top-level objects were dealt with
        // above.
        if (descends_from(o, *lists_) || !o.parent()) return;
        if (SceneObject* h = hook(); h && descends_from(o, *h)) return;
        best = &o;
    });
    return best;
}

// Hanging directly under the hook is what marks a piece as carried. A child named Visual is passed
// over even though it may have a mesh.
SceneObject* CranePilot::carried_piece() const {
    SceneObject* h = hook();
    if (!h) return nullptr;
    for (std::size_t i = 0; i < h->child_count(); ++i)
        if (SceneObject* c = h->child(i); c->get_component<MeshRenderer>() && c->name() != "Visual") return c;
    return nullptr;
}

// last_command is the direction wanted, before the sign is applied, so a right sign makes change
// and command agree. With a command of 0.5 and changes of -0.02, the fourth such frame flips the
// sign. One frame of right movement clears the count, while a weak push or a tiny movement leaves
// it as it was.
void CranePilot::learn(float change, float last_command, float& sign, int& wrong) {
    if (std::abs(last_command) > 0.3f && std::abs(change) > 1e-4f) wrong = (change * last_command < 0) ? wrong + 1 : 0;
    if (wrong >= 4) sign = -sign, wrong = 0;
}

// The goal gives the point in x and z, final_height the hook's height once there, and tolerance
// how near it must be before it comes down.
void CranePilot::steer(Vec3 goal, float final_height, float tolerance) {
    switch (kind()) {
        case Kind::truck: steer_truck(goal, final_height, tolerance); return;
        case Kind::tower: steer_tower(goal, final_height, tolerance); return;
        case Kind::derek: steer_derek(goal, final_height, tolerance); return;
    }
}

void CranePilot::steer_tower(Vec3 goal, float final_height, float tolerance) {
    // The crane runs along world z on its rails, the tower slews, the trolley runs along
    // the jib and the hook hangs straight below it.
    constexpr float rail_back = 385.3f, rail_front = 415.7f;
    constexpr float run_in = 8.3f, run_out = 18.7f;  // the trolley's reach from the mast
    constexpr float carry_height = 40.0f;
    InputAxes& axes = world_.axes();
    const Vec3 axis = world_.find_path("Crane")->transform().position();
    const Vec3 hook = tower_hook_->transform().position();

    // Stand on the rails level with the goal and reach across; where the rails or the run
    // fall short, stand at the nearest point that reaches.
    const float dx = goal.x - axis.x;
    // With the goal 5 to the side, the reach is raised to 8.3 and the crane must stand 6.6 along
    // the rails from it, since 8.3² - 5² = 6.6². At 12 to the side it stands level with the goal.
    // At 25 the reach stops at 18.7 and the root is held at 0 instead of being taken of a negative
    // number.
    const float reach = std::clamp(std::abs(dx), run_in, run_out);
    const float along = std::sqrt(std::max(reach * reach - dx * dx, 0.0f));
    float stand = goal.z;
    // Of the two places to stand, before or behind the goal, the one nearer to the crane is taken.
    if (along > 0) stand = std::abs(goal.z - along - axis.z) < std::abs(goal.z + along - axis.z) ? goal.z - along : goal.z + along;
    stand = std::clamp(stand, rail_back, rail_front);

    const float yaw = std::atan2(hook.x - axis.x, hook.z - axis.z) * to_degrees;
    // Measured from where the crane will stand, not from where it is, so slewing and trolley can
    // settle while it is still driving. Yaw 0 points along +z and grows towards +x, as for the
    // hook above.
    const float yaw_goal = std::atan2(dx, goal.z - stand) * to_degrees;
    const float radius = glm::length(Vec2(hook.x - axis.x, hook.z - axis.z));
    const float radius_goal = glm::length(Vec2(dx, goal.z - stand));

    if (have_last_) {
        learn(wrap180(yaw - last_yaw_), last_slew_cmd_, slew_sign_, slew_wrong_);
        learn(radius - last_radius_, last_luff_cmd_, luff_sign_, luff_wrong_);
        learn(axis.z - last_drive_, last_drive_cmd_, drive_sign_, drive_wrong_);
    }
    // Full speed from 3 degrees off, then in proportion: 1.5 degrees gives 0.5. The trolley and
    // the rail drive slow down within 2 units in the same way.
    const float slew = clamp1(wrap180(yaw_goal - yaw) / 3.0f);
    const float run = clamp1((radius_goal - radius) * 0.5f);
    const float drive = clamp1((stand - axis.z) * 0.5f);
    const float horizontal = glm::length(Vec2(goal.x - hook.x, goal.z - hook.z));
    // Carry high over everything built; come down only once over the goal.
    const float height = horizontal > tolerance * 2 ? carry_height : final_height;
    axes.set("Horizontal2", slew * slew_sign_);
    axes.set("Vertical2", run * luff_sign_);
    axes.set("Moving", drive * drive_sign_);
    axes.set("VerticalHookPosition", clamp1((height - hook.y) * 1.5f) * rope_sign_);
    // Kept without the sign, as learn() compares the wanted direction with the movement that came
    // of it.
    last_slew_cmd_ = slew;
    last_luff_cmd_ = run;
    last_drive_cmd_ = drive;
    last_yaw_ = yaw;
    last_radius_ = radius;
    last_drive_ = axis.z;
    have_last_ = true;
}

void CranePilot::steer_derek(Vec3 goal, float final_height, float tolerance) {
    // The derrick drives along world x only; its hook's line already crosses the barge and
    // the red place, so only x and the hook's height are steered.
    constexpr float travel_height = 23.0f;
    InputAxes& axes = world_.axes();
    const Vec3 hook = derek_hook_->transform().position();
    const float x = derek_->transform().position().x;
    // Learning follows the derrick's own x, while aiming uses the hook's x, because it is the hook
    // that must arrive.
    if (have_last_) learn(x - last_drive_, last_drive_cmd_, derek_sign_, drive_wrong_);
    // The drive is slow: full speed until close.
    const float drive = clamp1((goal.x - hook.x) * 4.0f);
    const float off = std::abs(goal.x - hook.x);
    // A final height above the travel height is used for the journey too, so the hook never has to
    // climb on arrival.
    const float height = off > tolerance ? std::max(travel_height, final_height) : final_height;
    axes.set("Moving", drive * derek_sign_);
    axes.set("VerticalHookPosition", clamp1((height - hook.y) * 1.5f) * rope_sign_);
    // Clears slewing and trolley values that steering another crane may have left set.
    axes.set("Horizontal2", 0);
    axes.set("Vertical2", 0);
    last_drive_cmd_ = drive;
    last_drive_ = x;
    have_last_ = true;
}

void CranePilot::steer_truck(Vec3 goal, float final_height, float tolerance) {
    InputAxes& axes = world_.axes();
    const Vec3 tip = tip_->transform().position();
    const Vec3 hook = hook_->transform().position();
    const Vec3 axis = base_->transform().position();

    // The hook hangs straight below the tip, so steering the tip steers the hook.
    const Vec2 to_tip(tip.x - axis.x, tip.z - axis.z);
    const Vec2 to_goal(goal.x - axis.x, goal.z - axis.z);
    const float yaw = std::atan2(to_tip.x, to_tip.y) * to_degrees;
    const float radius = glm::length(to_tip);
    const float yaw_goal = std::atan2(to_goal.x, to_goal.y) * to_degrees;
    const float radius_goal = glm::length(to_goal);

    // Learn which way the controls move the arm: a push that keeps moving it the wrong
    // way for a few frames means the sign is the other one.
    if (have_last_) {
        const float dyaw = wrap180(yaw - last_yaw_);
        // The same rule as learn(), but with a larger least movement for the yaw, which is in
        // degrees. The radius uses learn()'s own limit.
        if (std::abs(last_slew_cmd_) > 0.3f && std::abs(dyaw) > 1e-3f)
            slew_wrong_ = (dyaw * last_slew_cmd_ < 0) ? slew_wrong_ + 1 : 0;
        if (slew_wrong_ >= 4) slew_sign_ = -slew_sign_, slew_wrong_ = 0;
        const float dr = radius - last_radius_;
        if (std::abs(last_luff_cmd_) > 0.3f && std::abs(dr) > 1e-4f)
            luff_wrong_ = (dr * last_luff_cmd_ < 0) ? luff_wrong_ + 1 : 0;
        if (luff_wrong_ >= 4) luff_sign_ = -luff_sign_, luff_wrong_ = 0;
    }

    const float yaw_err = wrap180(yaw_goal - yaw);
    const float slew = clamp1(yaw_err / 3.0f);
    const float luff = clamp1((radius_goal - radius) * 0.5f);
    const float horizontal = glm::length(Vec2(goal.x - hook.x, goal.z - hook.z));
    // Travel high with a short rope; come down only once over the goal.
    const float height = horizontal > tolerance * 2 ? tip.y - 2.5f : final_height;
    const float rope = clamp1((height - hook.y) * 1.5f);

    axes.set("Horizontal2", slew * slew_sign_);
    axes.set("Vertical2", luff * luff_sign_);
    // No steering method learns the rope's sign. It stays +1, so a positive value has to raise the
    // hook.
    axes.set("VerticalHookPosition", rope * rope_sign_);
    last_slew_cmd_ = slew;
    last_luff_cmd_ = luff;
    last_yaw_ = yaw;
    last_radius_ = radius;
    have_last_ = true;
}

// An empty hook after a frame with a piece on it is taken as a piece set down. Clearing
// last_carried_ makes a second call harmless, which matters because both step() and the winning
// branch of play_level call this.
void CranePilot::note_set_down() {
    if (!carried_piece() && last_carried_) {
        // Let go of: it sits on its place now.
        placed_pieces_.push_back(last_carried_);
        last_carried_ = {};
        ++placed_;
    }
}

void CranePilot::step() {
    note_set_down();
    SceneObject* carried = carried_piece();
    SceneObject* target = active_target();
    if (!target) {
        phase_ = "no red place";
        // Without this the axes would keep their last values and the crane would run on with
        // nothing to steer for.
        release();
        return;
    }
    if (carried) {
        last_carried_ = Handle<SceneObject>(carried);
        phase_ = "carrying " + carried->name();
        const Box piece = world_box(*carried);
        const Box place = world_box(*target);
        const Vec3 hook_at = hook()->transform().position();
        // The hook must stop as far from the place's centre as it now is from the piece's centre.
        const Vec3 hang = hook_at - piece.centre;
        // Half the piece sunk into its place is enough for it to touch.
        const Vec3 goal = place.centre + hang;
        // With the place's centre at 10, a height of 2 and the hook 3 above the piece's centre,
        // the hook goes down to 10 + 1 + 3 = 14. The piece's centre is then level with the top of
        // the place.
        steer(goal, place.centre.y + 0.5f * place.size.y + hang.y, 0.15f);
        return;
    }
    SceneObject* piece = free_piece(*target);
    if (!piece) {
        phase_ = "no free piece";
        release();
        return;
    }
    phase_ = "fetching " + piece->name();
    const Box b = world_box(*piece);
    // Aims a quarter unit below the piece's top, so that the hook meets it instead of stopping
    // just above: centre 5 and height 2 give 5.75.
    steer(b.centre, b.centre.y + 0.5f * b.size.y - 0.25f, 0.25f);
}

// Only the axes are cleared; learnt signs and the piece last carried are kept for the next step.
void CranePilot::release() {
    InputAxes& axes = world_.axes();
    for (const char* a : {"Horizontal2", "Vertical2", "VerticalHookPosition", "Moving"}) axes.set(a, 0);
}

// A missing hook is shown at the origin, and a text longer than the buffer is cut off, not
// overrun.
std::string CranePilot::describe() const {
    const SceneObject* hk = hook();
    const Vec3 h = hk ? hk->transform().position() : Vec3(0);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s, hook at (%.1f, %.1f, %.1f)", phase_.c_str(), h.x, h.y, h.z);
    return buf;
}

}  // namespace crane
