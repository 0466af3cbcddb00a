#pragma once
// The physics of a world, on Bullet: reached with world.system<PhysicsWorld>().
//
// Each physics step, after the behaviours' physics-step hooks (so that what they move
// counts in the same step): colliders without a dynamic body (static ones, and those of
// kinematic bodies) follow their transforms, only those whose transform changed since
// the last step, found from the world's list of moved transforms (so the cost follows
// what moved, however the scene's tree is shaped); joints waiting for a change are
// rebuilt; Bullet steps (collision detection alone while no body is dynamic) and
// updates the bounds of what moved only;
// dynamic bodies write their poses back; and the step's touching pairs are compared
// with the last step's to hand out trigger enter / stay / exit and collision enter,
// each pair of colliders once per step, to the behaviours of each collider's own object
// and of its body's object (so a body's behaviours hear each of its colliders' pairs).
// Bullet's callbacks only record; handing out works from a snapshot taken after the
// step, so what the behaviours do (destroy, deactivate, move) shows in the next step.
// Order within a step: exits, then enters, then stays.
//
// A pair whose collider is disabled or deactivated gets its exit in the next step, to
// the behaviours still live then; a pair whose collider is destroyed ends silently
// (there is no collider left to name), and a collider destroyed during the handing out
// is not named to anyone after that.
//
// Solid colliders meet when they are within a millimetre of each other, and the
// relative velocity is taken as Bullet first saw them coming; triggers meet when they
// overlap. Two colliders without a body never meet, nor do two solid colliders when
// neither has a dynamic body; colliders of one body never meet each other. The layer
// matrix applies to the layers of the two sides: a body's solid colliders go by the
// layer of the body's object, other colliders by their own object's.
//
// Ray casts see the simulation as of the last step (sync_transforms() brings it up to
// date at once), report triggers, and skip colliders that hold the ray's origin.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world_system.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/ray_hit.h"

class btDefaultCollisionConfiguration;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTransform;

namespace crane {

class Collider;
class HeightfieldTerrain;
class Joint;
class PhysicsBody;
class SceneObject;
class Transform;
class World;

namespace detail {
struct ColliderSlot;
struct BodySlot;
struct JointSlot;
class ContactTracker;
class PhysicsDispatcher;
class PairFilter;
}  // namespace detail

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return world_; }

    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& g);

    // --- layers ---
    // Starts from the game profile's "collision_matrix" (see layer_matrix.h), read
    // again whenever the profile document changes.
    const LayerMatrix& layer_matrix() const { return matrix_; }
    void set_layers_collide(int a, int b, bool on);
    bool layers_collide(int a, int b) const { return matrix_.collide(a, b); }

    // --- queries ---
    // Directions need not be unit length. Hits are on colliders whose own object's
    // layer is in the mask.
    std::optional<RayHit> ray_cast(const Vec3& origin, const Vec3& direction,
                                   float max_distance = unlimited_distance, LayerMask mask = all_layers) const;
    // Nearest first.
    std::vector<RayHit> ray_cast_all(const Vec3& origin, const Vec3& direction,
                                     float max_distance = unlimited_distance, LayerMask mask = all_layers) const;
    // The same into a list kept by the caller (cleared first); returns the count.
    std::size_t ray_cast_all(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                             std::vector<RayHit>& out) const;

    // A pointer press at a screen point (pixels, origin bottom-left): casts through the
    // main camera and presses the first collider's object. Returns it, or null.
    SceneObject* press_at_screen(const Vec2& screen);
    // Calls on_pointer_press() of the object's live behaviours.
    void press_object(SceneObject& object);

    // Brings the simulation up to date with the transforms now.
    void sync_transforms();

    // --- figures for tests and tools ---
    std::size_t collider_count() const { return colliders_.size(); }
    std::size_t body_count() const { return bodies_.size(); }
    std::size_t dynamic_body_count() const { return dynamic_count_; }
    std::size_t holding_joint_count() const;
    // Pairs touching after the last step.
    std::size_t touching_pair_count() const;
    long long step_count() const { return step_index_; }
    // Colliders and bodies the last transform poll looked at: those that may have moved.
    std::size_t last_poll_visits() const { return last_poll_visits_; }

    // --- WorldSystem ---
    SystemPhase phase() const override { return SystemPhase::physics; }
    void before_physics_step(double dt) override;
    void physics_step(double dt) override;

    // --- called by the physics components ---
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void collider_changed(Collider& c);
    void add_body(PhysicsBody& b);
    void remove_body(PhysicsBody& b);
    // The body is going for good: joints tied to it let go.
    void body_destroyed(PhysicsBody& b);
    // Kind, mass, gravity, freezing, drag or centre of mass changed.
    void body_changed(PhysicsBody& b);
    void add_joint(Joint& j);
    void remove_joint(Joint& j);
    void joint_changed(Joint& j, bool reconnect);
    void terrain_changed(HeightfieldTerrain& t, int x0, int z0, int x1, int z1);
    // Velocity of a body's slot for contacts: dynamic bodies as they entered the step,
    // kinematic ones as their transform moved in it.
    Vec3 body_velocity(const detail::BodySlot& b) const;
    // Bullet's bounds update, limited to what moved since the last one.
    void update_moved_bounds();

private:
    // The length of an unlimited ray from origin.
    float reach_to_edge(const Vec3& origin) const;
    friend class detail::PhysicsDispatcher;
    friend class detail::PairFilter;

    struct SyncEntry {
        const Transform* transform;
        std::uint64_t stamp;
        detail::ColliderSlot* collider;
        detail::BodySlot* body;
        std::uint32_t next_same;   // the next entry of the same transform, or no_entry
        std::uint64_t seen_poll;  // the last poll that looked at it
    };
    static constexpr std::uint32_t no_entry = ~std::uint32_t{0};

    void refresh_profile();
    void poll_transforms();
    void poll_entry(SyncEntry& e);
    void add_sync(const Transform& t, detail::ColliderSlot* c, detail::BodySlot* b, std::size_t& index_out);
    void remove_sync(std::size_t index);
    detail::BodySlot* find_owner(const SceneObject& object) const;
    void build_shape(detail::ColliderSlot& s);
    void attach(detail::ColliderSlot& s, detail::BodySlot* owner);
    void detach(detail::ColliderSlot& s);
    void sync_collider(detail::ColliderSlot& s);
    void sync_body(detail::BodySlot& b);
    void compound_changed(detail::BodySlot& b, bool membership_changed);
    void configure_body(detail::BodySlot& b);
    void place_in_world(detail::BodySlot& b, bool in_world);
    void release_joints_of(detail::BodySlot& b);
    void rebuild_joints();
    void write_back();
    void gather_contacts();
    void wake_in_box(const Vec3& lo, const Vec3& hi);
    void forget_moved(const btCollisionObject* o);
    btTransform collider_pose(const detail::ColliderSlot& s) const;
    btTransform body_frame(const detail::BodySlot& b) const;
    // Layer the matrix uses for a collider.
    int matrix_layer(const detail::ColliderSlot& s) const;
    // Whether Bullet should look at a pair at all (broadphase) and now (near phase).
    bool pair_possible(const btCollisionObject& a, const btCollisionObject& b) const;
    bool pair_allowed_now(const btCollisionObject& a, const btCollisionObject& b) const;
    detail::ColliderSlot* slot_at(const btCollisionObject& o, int child) const;

    World& world_;
    Vec3 gravity_{0, -9.81f, 0};
    LayerMatrix matrix_;
    const void* profile_document_ = nullptr;
    bool profile_read_ = false;

    // Declared so that they go in the right order: the world first, the configuration
    // last.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<detail::PhysicsDispatcher> dispatcher_;
    std::unique_ptr<detail::PairFilter> filter_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<detail::ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<detail::BodySlot>> bodies_;
    std::vector<std::unique_ptr<detail::JointSlot>> joints_;
    std::unordered_map<const SceneObject*, detail::BodySlot*> bodies_by_object_;
    std::vector<SyncEntry> sync_;
    // Each followed transform's first entry: the poll goes from what moved to its entries.
    std::unordered_map<const Transform*, std::uint32_t> sync_heads_;
    std::vector<Transform*> moved_transforms_;
    std::vector<const SceneObject*> poll_stack_;
    std::uint64_t poll_serial_ = 0;
    std::size_t last_poll_visits_ = 0;
    std::vector<btCollisionObject*> moved_;  // awake objects moved since Bullet's last bounds update
    std::unique_ptr<detail::ContactTracker> tracker_;
    struct MatrixSetting {
        int a, b;
        bool on;
    };
    std::vector<MatrixSetting> matrix_settings_;  // made in code, applied over the profile's
    std::uint32_t next_serial_ = 0;
    std::size_t dynamic_count_ = 0;
    bool joints_dirty_ = false;
    long long step_index_ = 0;
    double step_dt_ = 0.02;
};

}  // namespace crane
