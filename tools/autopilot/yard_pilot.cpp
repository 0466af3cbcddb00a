/*
 * Plays the crane as a state machine stepped once a frame. step clears the wishes, step_phase (or
 * step_dig while a truck is active) reads the scene and sets how far the knob and the two sliders
 * should be pulled, and apply turns that into pointer events. Phases move on through go when a
 * position has been held for some frames, a flag or tag changes, or a time limit sends the crane
 * on or back. ready has to hold before the first step, because the steering code uses the crane's
 * parts without checking them.
 */
#include "tools/autopilot/yard_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mesh_renderer.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_body.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/ui_system.h"
#include "yard/container.h"
#include "yard/dig_place.h"
#include "yard/drop_place.h"
#include "yard/joystick.h"
#include "yard/main.h"
#include "yard/obstacles.h"
#include "yard/truck.h"

namespace crane {
namespace {

constexpr float pi_f = 3.14159265f;
// Pointers: one finger on the knob, one on each slider, as a player's thumbs would be.
constexpr int knob_finger = 0, hook_finger = 1, arm_finger = 2;

// Makes the crane slew the short way round: from 170 to -170 degrees the difference is -340, which
// becomes 20.
float wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

Vec2 xz(Vec3 p) { return Vec2(p.x, p.z); }

ui::ScreenRect rect_of(SceneObject* o) {
    if (!o) return {};
    if (auto* r = o->get_component<ui::RectBox>()) return r->screen_rect();
    return {};
}

}  // namespace

YardPilot::YardPilot(World& world, bool careless) : world_(world), careless_(careless) {
    main_ = world.find_component<Main>();
    if (!main_) return;
    if (Joystick* j = main_->crane_joystick.get()) knob_ = &j->object();
    if (auto* s = main_->bucket_slider.get()) hook_slider_ = &s->object();
    if (auto* s = main_->holder_slider.get()) arm_slider_ = &s->object();
}

bool YardPilot::ready(std::string& why) const {
    if (!main_) why = "no crane operator in the scene";
    else if (!knob_ || !hook_slider_ || !arm_slider_) why = "the crane's joystick or sliders are missing";
    else if (!main_->body || !main_->hook) why = "the crane has no body or hook";
    else return true;
    return false;
}

bool YardPilot::won() const {
    SceneObject* w = main_ ? main_->win_button.get() : nullptr;
    return w && w->active_in_hierarchy();
}

bool YardPilot::lost() const {
    SceneObject* l = main_ ? main_->loseScreen.get() : nullptr;
    return l && l->active_in_hierarchy();
}

// Angle 0 lies towards negative x and 90 towards positive z: an offset of (-3, 0) gives 0 degrees
// at radius 3, (0, 4) gives 90 at radius 4.
YardPilot::Polar YardPilot::polar_of(Vec3 p) const {
    const Vec2 d = xz(p) - xz(main_->body->position());
    return {std::atan2(d.y, -d.x) * 180.0f / pi_f, glm::length(d)};
}

SceneObject* YardPilot::waiting_container() const {
    for (SceneObject* c : world_.find_all_with_tag("Container"))
        if (c->active_in_hierarchy() && c->get_component<Container>()) return c;
    return nullptr;
}

SceneObject* YardPilot::open_drop_place() const {
    for (DropPlace* d : world_.find_components<DropPlace>())
        if (!d->isLoaded) return &d->object();
    return nullptr;
}

// Clear of every obstacle and of the row being built, with room to spare; a careless
// pilot only clears the ground.
float YardPilot::carry_height() const {
    const Container* c = load_ ? load_->get_component<Container>() : nullptr;
    const float height = c ? c->height : 2.6f;
    float clear = 0;
    if (!careless_) {
        for (Obstacles* o : world_.find_components<Obstacles>())
            if (auto* m = o->object().get_component<MeshRenderer>())
                clear = std::max(clear, o->transform().position().y + m->mesh_size.y * 0.5f);
        if (SceneObject* d = open_drop_place()) clear = std::max(clear, d->transform().position().y + height * 0.5f);
        clear += 2.0f;
    }
    // This is a height for the hook, with the load hanging under it, so the load's own height is
    // added. A highest obstacle top of 3 and a load 2.6 high give 3 + 2 + 2.6 + 0.8 = 8.4; a
    // careless pilot gets 3.4.
    return clear + height + 0.8f;
}

// False comes back just for a press the UI refuses; the control is then left as not held and
// pressed again next frame if still wanted.
bool YardPilot::pointer(const char* phase, int finger, Vec2 at) {
    if (one_finger_) finger = 0;
    if (sink_) {
        sink_(phase, finger, at);
        return true;
    }
    auto& ui = world_.system<ui::UiSystem>();
    const std::string p = phase;
    if (p == "down") return ui.pointer_down(finger, at);
    if (p == "drag") ui.pointer_drag(finger, at);
    else ui.pointer_up(finger, at);
    return true;
}

void YardPilot::knob(float dx) {
    const Vec3 base = knob_->transform().parent()->position();
    const Vec2 centre(base.x, base.y);
    if (std::abs(dx) < 0.5f) {
        if (knob_held_) pointer("up", knob_finger, centre + Vec2(knob_at_, 0));
        knob_held_ = false;
        knob_at_ = 0;
        return;
    }
    const bool fresh = !knob_held_;
    if (fresh) knob_held_ = pointer("down", knob_finger, centre);
    if (fresh || dx != knob_at_) pointer("drag", knob_finger, centre + Vec2(dx, 0));
    knob_at_ = dx;
}

void YardPilot::slider(int finger, SceneObject* s, float value, bool& held, float& at) {
    const ui::ScreenRect r = rect_of(s);
    // Values from -1 to 1 span the slider's height: with the centre at 300 and a height of 200,
    // 0.5 presses at 350.
    const Vec2 point(r.centre().x, r.centre().y + value * r.size().y * 0.5f);
    if (std::abs(value) < 0.05f) {
        if (held) pointer("up", finger, Vec2(r.centre().x, r.centre().y + at * r.size().y * 0.5f));
        held = false;
        return;
    }
    // A small change sends no event; at keeps the value last sent, so slow drift still adds up to
    // a drag.
    if (held && std::abs(value - at) < 0.05f) return;
    if (held)
        pointer("drag", finger, point);
    else
        held = pointer("down", finger, point);
    at = value;
}

bool YardPilot::steer_over(Vec3 p, float tolerance, float max_knob) {
    const Polar hook = polar_of(main_->hook->position());
    const Polar goal = polar_of(p);
    const float da = wrap(goal.angle - hook.angle);
    // The angle is turned into an arc length so one tolerance serves both directions: 10 degrees
    // at radius 12 is about 2.1 units across, a knob pull of about 12.6 pixels.
    const float across = da * pi_f / 180.0f * std::max(goal.radius, 1.0f);
    const float out = goal.radius - hook.radius;
    // The knob is pulled over gently, so a hanging load is not jerked into a swing.
    // An empty hook has nothing to swing.
    static constexpr float knob_per_frame = 2.5f;
    float want = std::clamp(across * 6.0f, -max_knob, max_knob);
    if (!careless_ && main_->bucket_filled) want = std::clamp(want, last_knob_ - knob_per_frame, last_knob_ + knob_per_frame);
    // Corrections stop at half the tolerance while arrival is judged at the whole of it, so the
    // hook does not hunt around the edge. This cut to zero skips the gradual limit above.
    if (std::abs(across) < tolerance * 0.5f) want = 0;
    want_knob_ = want;
    const float luff = std::abs(out) < tolerance * 0.5f ? 0.0f : std::clamp(out * 0.4f, -1.0f, 1.0f);
    want_arm_ = std::round(luff * 20) / 20;
    return std::abs(across) < tolerance && std::abs(out) < tolerance;
}

void YardPilot::hold_height(float y, float gain) {
    const float e = y - main_->hook->position().y;
    // The pull eases off near the height: at gain 0.6 an error of 1 gives 0.6, and full pull
    // starts at about 1.67. Within 0.1 the hook is left alone, so a phase that waits for a height
    // has to aim past it.
    const float v = std::abs(e) < 0.1f ? 0.0f : std::clamp(e * gain, -1.0f, 1.0f);
    want_hook_ = std::round(v * 20) / 20;
}

void YardPilot::apply() {
    if (one_finger_) {
        // Keep to the control in hand while it still has work; else take the first that has.
        const bool held_busy = (knob_held_ && want_knob_ != 0) || (hook_held_ && std::abs(want_hook_) >= 0.05f) ||
                               (arm_held_ && std::abs(want_arm_) >= 0.05f);
        int pick = -1;
        if (held_busy)
            pick = knob_held_ ? 0 : hook_held_ ? 1 : 2;
        else if (std::abs(want_hook_) >= 0.05f)
            pick = 1;
        else if (want_knob_ != 0)
            pick = 0;
        else if (std::abs(want_arm_) >= 0.05f)
            pick = 2;
        // The wishes dropped here are not lost, as step_phase works them out anew next frame.
        if (pick != 0) want_knob_ = 0;
        if (pick != 1) want_hook_ = 0;
        if (pick != 2) want_arm_ = 0;
    }
    // Recorded after the choice above, so a knob that had to wait starts its gradual pull from
    // zero.
    last_knob_ = want_knob_;
    // Lets go first, so a single finger is free for the next control.
    if (want_knob_ == 0) knob(0);
    if (std::abs(want_hook_) < 0.05f) slider(hook_finger, hook_slider_.get(), 0, hook_held_, hook_at_);
    if (std::abs(want_arm_) < 0.05f) slider(arm_finger, arm_slider_.get(), 0, arm_held_, arm_at_);
    if (want_knob_ != 0) knob(want_knob_);
    slider(hook_finger, hook_slider_.get(), want_hook_, hook_held_, hook_at_);
    slider(arm_finger, arm_slider_.get(), want_arm_, arm_held_, arm_at_);
}

void YardPilot::release() {
    knob(0);
    last_knob_ = 0;
    slider(hook_finger, hook_slider_.get(), 0, hook_held_, hook_at_);
    slider(arm_finger, arm_slider_.get(), 0, arm_held_, arm_at_);
}

void YardPilot::step() {
    if (!main_ || won() || lost()) return release();
    ++phase_frames_;
    want_knob_ = want_hook_ = want_arm_ = 0;
    step_phase();
    apply();
}

void YardPilot::step_phase() {
    auto go = [&](const char* next) {
        phase_ = next;
        phase_frames_ = 0;
        still_frames_ = 0;
    };
    const Vec3 hook = main_->hook->position();
    SceneObject* truck_object = active_truck();
    if (truck_object && (phase_ == "start" || phase_.rfind("dig_", 0) == 0)) {
        // The dig place goes once dug; the load in the bucket still goes to the truck.
        SceneObject* place = active_dig_place();
        // With the place gone the truck is passed instead, but it is not used as a dig target:
        // when the bucket is filled, step_dig moves on to dig_lift before it steers to the place.
        if (place || main_->bucket_filled) return step_dig(place ? *place : *truck_object, *truck_object);
        return;
    }
    if (phase_ == "start" || phase_ == "to_container") {
        load_ = waiting_container();
        SceneObject* load = load_.get();
        if (!load || main_->bucket_filled) return;
        phase_ = "to_container";
        const Vec3 top = load->transform().position() + Vec3(0, 1.3f, 0);
        hold_height(top.y + 2.5f);
        still_frames_ = steer_over(top, 0.25f, 100) ? still_frames_ + 1 : 0;
        if (still_frames_ > 10) go("lower");
    } else if (phase_ == "lower") {
        // Hands off the knob and the arm: the hook takes a load only from a still crane.
        SceneObject* load = load_.get();
        // bucket_filled also tells of a container on the hook, not just of a dug load.
        if (main_->bucket_filled) return go("lift");
        if (!load || phase_frames_ > 600) return go("to_container");
        // Twenty frames without input let the crane come to rest. The aim is below the load's
        // middle so the hook keeps sinking until it takes hold.
        if (phase_frames_ > 20) hold_height(load->transform().position().y - 1.0f, 0.5f);
    } else if (phase_ == "lift") {
        hold_height(carry_height() + 0.5f);
        // The second test allows for the hook's upper limit: a carry height beyond the crane's
        // reach would otherwise keep the load in this phase for good.
        if (hook.y >= carry_height() || hook.y >= main_->hook_holder->position().y - main_->hookYOffset - 0.05f)
            go("carry");
    } else if (phase_ == "carry") {
        SceneObject* dp = open_drop_place();
        SceneObject* load = load_.get();
        if (!dp || !load) return;
        hold_height(carry_height() + 0.5f);
        const bool over = steer_over(dp->transform().position(), 0.2f, careless_ ? 100.0f : 60.0f);
        const Vec2 swing = xz(load->transform().position()) - xz(hook);
        const PhysicsBody* body = load->get_component<PhysicsBody>();
        // Lowering starts after sixteen calm frames in a row over the place: the load hangs within
        // 0.3 of the hook sideways and moves slower than 0.3.
        const bool calm = glm::length(swing) < 0.3f && (!body || glm::length(body->velocity()) < 0.3f);
        still_frames_ = over && calm ? still_frames_ + 1 : 0;
        if (still_frames_ > 15) go("descend");
    } else if (phase_ == "descend") {
        SceneObject* dp = open_drop_place();
        SceneObject* load = load_.get();
        // Looked at before the missing-place return below, because the load just set down may have
        // filled the last open place.
        if (load && load->has_tag("ContainerStay")) {
            ++delivered_;
            return go("rise");
        }
        if (!dp || !load) return;
        steer_over(dp->transform().position(), 0.2f, 8);
        hold_height(dp->transform().position().y - 2.0f, 0.4f);
        if (phase_frames_ > 900) go("carry");
    } else if (phase_ == "rise") {
        hold_height(carry_height() + 1.0f);
        if (phase_frames_ > 60) go("to_container");
    }
}

SceneObject* YardPilot::active_dig_place() const {
    for (DigPlace* d : world_.find_components<DigPlace>())
        if (d->object().active_in_hierarchy()) return &d->object();
    return nullptr;
}

int YardPilot::dug() const {
    SceneObject* t = active_truck();
    const truck* tr = t ? t->get_component<truck>() : nullptr;
    return tr ? tr->drops : 0;
}

SceneObject* YardPilot::active_truck() const {
    for (truck* t : world_.find_components<truck>())
        if (t->object().active_in_hierarchy()) return &t->object();
    return nullptr;
}

// Goes round dig_to_place, dig_lower, dig_lift and dig_to_truck until the caller stops calling, as
// it does once neither a place nor a filled bucket is left.
void YardPilot::step_dig(SceneObject& place, SceneObject& truck_object) {
    auto go = [&](const char* next) {
        phase_ = next;
        phase_frames_ = 0;
        still_frames_ = 0;
    };
    // High enough to clear the truck's cab and the yard's crates.
    constexpr float travel_height = 8.0f;
    const Vec3 hook = main_->hook->position();
    if (phase_ == "start") go("dig_to_place");
    if (phase_ == "dig_to_place") {
        if (main_->bucket_filled) return go("dig_lift");
        hold_height(travel_height);
        still_frames_ = steer_over(place.transform().position(), 0.4f, 100) ? still_frames_ + 1 : 0;
        if (still_frames_ > 10) go("dig_lower");
    } else if (phase_ == "dig_lower") {
        if (main_->bucket_filled) return go("dig_lift");
        // Down to the floor: the crane stops the hook on it, where the bucket bites.
        hold_height(place.transform().position().y - 1.0f, 0.5f);
        if (phase_frames_ > 600) go("dig_to_place");
    } else if (phase_ == "dig_lift") {
        hold_height(travel_height + 0.5f);
        if (hook.y >= travel_height || phase_frames_ > 300) go("dig_to_truck");
    } else if (phase_ == "dig_to_truck") {
        // Nothing is pressed to tip the load: the hook is held over the truck until bucket_filled
        // clears.
        if (!main_->bucket_filled) return go("dig_to_place");
        hold_height(travel_height + 0.5f);
        steer_over(truck_object.transform().position(), 0.5f, 60);
    }
}

bool YardPilot::is_phase(const std::string& name) {
    // Holds the names phase_ can take, without "start", which is where the pilot begins. A new
    // phase has to be added here, or LEVEL@PHASE refuses it.
    static const char* const phases[] = {"to_container", "lower",        "lift",      "carry",    "descend",
                                         "rise",         "dig_to_place", "dig_lower", "dig_lift", "dig_to_truck"};
    for (const char* p : phases)
        if (name == p) return true;
    return false;
}

std::string YardPilot::describe() const {
    std::string s = "phase " + phase_ + ", " + std::to_string(delivered_) + " delivered";
    if (const int loads = dug()) s += ", " + std::to_string(loads) + " loads in the truck";
    if (main_ && main_->hook) {
        const Vec3 h = main_->hook->position();
        s += ", hook at (" + std::to_string(h.x) + ", " + std::to_string(h.y) + ", " + std::to_string(h.z) + ")";
    }
    return s;
}

}  // namespace crane
