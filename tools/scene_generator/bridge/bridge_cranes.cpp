/*
 * Builds the truck crane of a bridge mission as a tree of JSON objects with components.
 * truck_crane() assembles body, arm, rope and hook, taking the hook from hook_body() and the
 * viewpoints and main camera from add_views_and_camera(). Components refer to other objects by
 * path text such as "Crane/Base/Arm", so renaming or moving an object means changing those paths
 * too.
 */
#include "tools/scene_generator/bridge/bridge_scenes.h"


namespace scenegen::bridge {

// The two arrays are paired by index. The camera begins with the place and turn of V0, and its
// start component names that same view by a path built from the crane's name, so the crane must be
// named before this call.
void add_views_and_camera(json& crane, const std::array<V3, 4>& view_at, const std::array<V3, 4>& view_turn) {
    json views = object("Views");
    for (int i = 0; i < 4; ++i) add_child(views, object("V" + std::to_string(i), view_at[i], view_turn[i]));
    add_child(crane, views);
    json camera = object("Main Camera", view_at[0], view_turn[0]);
    camera["tag"] = "MainCamera";
    json cam = component("Camera");
    cam["main"] = true;
    add_component(camera, cam);
    json start = component("BB_StartView");
    start["Viewpoint"] = crane["name"].get<std::string>() + "/Views/V0";
    add_component(camera, start);
    add_child(crane, camera);
}

// Kinematic and without gravity, so the physics does not move the hook; its position has to be set
// from outside. The trigger is 0.8 high against the drawn block's 0.6.
json hook_body(const std::string& name, V3 local, V3 turn) {
    json hook = object(name, local, turn);
    add_box(hook, {0.8, 0.6, 0.8}, {}, "Steel", false);
    show_as(hook, "hook_block");
    json body = component("PhysicsBody");
    body["kinematic"] = true;
    body["use_gravity"] = false;
    add_component(hook, body);
    json trigger = component("CollisionBox");
    trigger["size"] = vec({0.8, 0.8, 0.8});
    trigger["trigger"] = true;
    add_component(hook, trigger);
    return hook;
}

json truck_crane(const Location& loc, V3 at) {
    json crane = object("Crane", at);
    json rot = component("BB_CarCraneRotation");
    rot["BaseOfCrane"] = "Crane/Base";
    rot["ArmOfCrane"] = "Crane/Base/Arm";
    add_component(crane, rot);

    json body = object("Body", {0, 1.2, 0});
    add_box(body, {2.6, 2.4, 9}, {}, "TruckYellow", false);
    show_as(body, "truck", 3);
    add_child(crane, body);
    json cab = object("Cab", {0, 2.9, 3.3});
    add_box(cab, {2.4, 1.6, 1.8}, {}, "TruckYellow", false);
    add_child(crane, cab);

    json base = object("Base", truck_base_offset);
    add_box(base, {2.2, 1, 2.2}, {0, 0.5, 0}, "Steel", false);
    // The arm's own up axis is the luffing axis (world -x when it points along +z).
    json arm = object("Arm", {0, truck_pivot_up, 0}, {-truck_start_luff, 0, 90});
    // Centred half way along the arm, so the boom reaches from the pivot at 0 to truck_arm, where
    // the tip sits.
    json boom = object("Boom", {0, 0, truck_arm / 2});
    add_box(boom, {0.8, 0.8, truck_arm}, {}, "TruckYellow", false);
    show_as(boom, "telescopic", 4);
    add_child(arm, boom);
    json tip = object("Tip", {0, 0, truck_arm});
    json rope = object("Rope", {}, {90 - truck_start_luff, 0, 0});
    json scaler = component("BB_TrosScaler");
    scaler["Hook"] = "Crane/Hook";
    scaler["multiplier"] = 0.25;
    add_component(rope, scaler);
    // Four long and centred at 2, the rope begins exactly at the tip, so scaling it along z moves
    // only its far end.
    add_box(rope, {0.12, 0.12, 4}, {0, 0, 2}, "Rope", false);
    show_as(rope, "tube");
    add_child(tip, rope);
    add_child(arm, tip);
    add_child(base, arm);
    add_child(crane, base);

    // The hook hangs under the crane object, not under the tip, so turning the arm does not carry
    // it along; BB_HookPosition gets the tip's path for that.
    json hook = hook_body("Hook", truck_tip_start() - V3{0, truck_start_rope, 0});
    json hp = component("BB_HookPosition");
    hp["CopySource"] = "Crane/Base/Arm/Tip";
    hp["DistanceLimitMax"] = rope_max;
    hp["DistanceLimitMin"] = rope_min;
    add_component(hook, hp);
    json grab = component(loc.grab);
    grab["MM"] = "Mission";
    grab["BBH"] = "Crane/Hook";
    add_component(hook, grab);
    add_child(crane, hook);

    // V0 and V1 mirror each other across the crane; V2 looks down steeply from 30 up.
    add_views_and_camera(crane, {{{-14, 16, -18}, {14, 16, -18}, {0, 30, 4}, {-22, 6, 10}}},
                         {{{25, 35, 0}, {25, -35, 0}, {80, 0, 0}, {5, 70, 0}}});
    return crane;
}

}  // namespace scenegen::bridge
