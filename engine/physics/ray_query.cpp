/*
 * Casts one ray and gathers its hits in the caller's vector. run hands the ray to Bullet's
 * broadphase, which calls back process with candidate objects; process finds the colliders behind
 * each, test filters them by layer and picks a shape test, and add records the hit. In nearest
 * mode m_lambda_max ties these together: add lowers it and test reads it as the reach, so later
 * shapes face a shorter ray. Otherwise hits stay in the order they were found, not sorted by
 * distance.
 */
#include "engine/physics/ray_query.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/ray_shapes.h"

namespace crane::detail {
namespace {

// Cuts [enter, leave] along the ray to the part inside the box; false when none is.
bool clip_to_box(const Vec3& origin, const Vec3& dir, const Vec3& lo, const Vec3& hi, float& enter, float& leave) {
    // Each axis narrows the range to where the ray lies between that axis's two planes. Going
    // along +x from x = 0, a box from 2 to 5 cuts a range of 0..10 to 2..5.
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes is between them for its whole length or not at all.
        // Dividing would give infinities, or NaN with the origin on a plane.
        if (dir[i] == 0.0f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - origin[i]) / dir[i];
        float b = (hi[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave;
}

}  // namespace

RayQuery::RayQuery(const Vec3& origin, const Vec3& dir, float length, LayerMask mask, bool nearest,
                   std::vector<RayHit>& out)
    : origin_(origin), dir_(dir), length_(length), mask_(mask), nearest_(nearest), out_(out) {
    // The broadphase reads these inherited fields for its box tests, so they must be set before
    // run. A zero component gets a huge reciprocal in place of a division by zero.
    for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = length;
}

void RayQuery::run(btBroadphaseInterface& broadphase) {
    broadphase.rayTest(to_bt(origin_), to_bt(origin_ + dir_ * length_), *this);
}

bool RayQuery::process(const btBroadphaseProxy* proxy) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == object_collider) {
        test(*static_cast<const ColliderSlot*>(obj->getUserPointer()), obj->getWorldTransform());
    } else if (obj->getUserIndex() == object_body) {
        const auto& b = *static_cast<const BodySlot*>(obj->getUserPointer());
        // Child poses are relative to the body, so the body's transform goes on the left. One body
        // can yield several hits, one per solid.
        for (const ColliderSlot* s : b.solids) test(*s, obj->getWorldTransform() * b.compound->getChildTransform(s->child));
    }
    return true;
}

void RayQuery::test(const ColliderSlot& s, const btTransform& pose) {
    if (!(layer_bit(s.collider->object().layer()) & mask_)) return;
    const float reach = nearest_ ? static_cast<float>(m_lambda_max) : length_;
    const Vec3 center = to_vec(pose.getOrigin());
    const Quat turn = to_quat(pose.getRotation());
    float t = 0;
    Vec3 n(0, 1, 0);
    bool hit = false;
    const btCollisionShape* shape = s.shape.get();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto* box = static_cast<const btBoxShape*>(shape);
            hit = ray_box(origin_, dir_, reach, center, turn, to_vec(box->getHalfExtentsWithMargin()), t, n);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const auto* sphere = static_cast<const btSphereShape*>(shape);
            hit = ray_sphere(origin_, dir_, reach, center, static_cast<float>(sphere->getRadius()), t, n);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* cap = static_cast<const btCapsuleShape*>(shape);
            Vec3 axis(0, 0, 0);
            // The half height leaves out the round caps. With 1 along y, no turn and a centre at y
            // = 5, the segment runs from y = 4 to 6.
            axis[cap->getUpAxis()] = static_cast<float>(cap->getHalfHeight());
            const Vec3 a = turn * axis;
            hit = ray_capsule(origin_, dir_, reach, center - a, center + a, static_cast<float>(cap->getRadius()), t, n);
            break;
        }
        default: {
            // Heightfields and anything else: Bullet's own test, which is exact for
            // triangles. Only the part of the ray inside the shape's box is handed over:
            // Bullet walks a terrain's cells along the whole ray it is given.
            btVector3 lo, hi;
            shape->getAabb(pose, lo, hi);
            const Vec3 margin(0.01f, 0.01f, 0.01f);
            float enter = 0, leave = reach;
            if (!clip_to_box(origin_, dir_, to_vec(lo) - margin, to_vec(hi) + margin, enter, leave)) break;
            const btVector3 from = to_bt(origin_ + dir_ * enter);
            const btVector3 to = to_bt(origin_ + dir_ * leave);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btTransform from_t(btQuaternion::getIdentity(), from);
            btTransform to_t(btQuaternion::getIdentity(), to);
            btCollisionWorld::rayTestSingle(from_t, to_t, s.object.get(), shape, pose, cb);
            if (cb.hasHit()) {
                hit = true;
                // The fraction covers only the clipped piece: with enter 10, leave 30 and fraction
                // 0.25, the distance is 15.
                t = enter + static_cast<float>(cb.m_closestHitFraction) * (leave - enter);
                n = glm::normalize(to_vec(cb.m_hitNormalWorld));
                if (glm::dot(n, dir_) > 0) n = -n;
            }
            break;
        }
    }
    if (hit) add(s, t, n);
}

void RayQuery::add(const ColliderSlot& s, float distance, const Vec3& normal) {
    RayHit h;
    h.distance = distance;
    h.point = origin_ + dir_ * distance;
    h.normal = normal;
    h.collider = s.handle;
    h.object = &s.collider->object();
    if (nearest_) {
        // On a tie the earlier hit stays. Entries already in the vector would compete here too, so
        // nearest mode needs it empty at the start.
        if (!out_.empty() && out_.front().distance <= distance) return;
        out_.clear();
        out_.push_back(h);
        m_lambda_max = distance;
    } else {
        out_.push_back(h);
    }
}

}  // namespace crane::detail
