#pragma once
// Steers a mission scene's crane through the virtual axes, as a player with the on-screen
// controls would: bring the hook over the free piece, lower it onto it, lift it, bring it
// over the red place and lower it in. It drives the truck-mounted crane, the tower crane
// on rails and the derrick on its quay, whichever the scene shows. It looks only at what
// is on screen: where objects stand and how big they are.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace crane {

class World;

class CranePilot {
public:
    explicit CranePilot(World& world);

    // False, with the reason, when the scene lacks a crane the pilot knows.
    bool ready(std::string& why) const;
    bool won() const;
    // Sets the axes for the coming frame.
    void step();
    // Lets go of every axis.
    void release();
    // Counts a piece that left the hook since the last look.
    void note_set_down();
    int pieces_placed() const { return placed_; }
    std::string describe() const;

private:
    struct Box {
        Vec3 centre{0};
        Vec3 size{0};
    };
    static Box world_box(const SceneObject& o);
    SceneObject* active_target() const;
    SceneObject* free_piece(const SceneObject& target) const;
    SceneObject* carried_piece() const;
    enum class Kind { truck, tower, derek };
    Kind kind() const;
    SceneObject* hook() const;
    // Axis values that bring the hook over (x, z) at height y.
    void steer(Vec3 goal, float final_height, float tolerance);
    void steer_truck(Vec3 goal, float final_height, float tolerance);
    void steer_tower(Vec3 goal, float final_height, float tolerance);
    void steer_derek(Vec3 goal, float final_height, float tolerance);
    // Learns a control's sign from how the quantity it drives moved since the last frame.
    static void learn(float change, float last_command, float& sign, int& wrong);

    World& world_;
    Handle<SceneObject> hook_, tip_, base_, win_panel_, lists_;
    Handle<SceneObject> tower_, tower_hook_, derek_, derek_hook_;
    Handle<SceneObject> last_carried_;
    std::vector<Handle<SceneObject>> placed_pieces_;
    int placed_ = 0;
    std::string phase_ = "start";
    // Which way each control turns out to move the crane (+1 or -1), learnt as it goes.
    float slew_sign_ = 1, luff_sign_ = 1, rope_sign_ = 1;
    float last_slew_cmd_ = 0, last_luff_cmd_ = 0;
    float last_yaw_ = 0, last_radius_ = 0;
    int slew_wrong_ = 0, luff_wrong_ = 0;
    // The tower's rail drive and the derrick's drive along x.
    float drive_sign_ = 1, last_drive_cmd_ = 0, last_drive_ = 0;
    int drive_wrong_ = 0;
    // A push on the derrick's drive backs it towards -x (the arrows on its buttons say so):
    // it starts against its +x stop, where a wrong guess would never move it to learn from.
    float derek_sign_ = -1;
    bool have_last_ = false;
};

}  // namespace crane
