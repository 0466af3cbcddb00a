#pragma once
// The bare Bullet world our physics is measured against, and the per-step work any
// caller of it would do: counting pairs that began to touch, casting a ray for all hits.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace crane::bench {

struct BareBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Filter groups of the best loop: static pieces only meet sensors, so the pairs
    // that can never report are never made.
    static constexpr int static_group = btBroadphaseProxy::StaticFilter;
    static constexpr int sensor_group = btBroadphaseProxy::SensorTrigger;
    static constexpr int moving_group = btBroadphaseProxy::KinematicFilter;

    // Pairs touching after this step that were not touching after the last one. Only
    // pairs with a trigger count: solids that cannot push each other (a kinematic load
    // brushing a static piece) report nothing to a game.
    long long count_new_touches() {
        touching_.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= 0) {
                    touching_.emplace_back(m->getBody0(), m->getBody1());
                    break;
                }
        }
        std::sort(touching_.begin(), touching_.end());
        long long fresh = 0;
        for (const auto& t : touching_)
            if (!std::binary_search(last_touching_.begin(), last_touching_.end(), t)) ++fresh;
        touching_.swap(last_touching_);
        return fresh;
    }
    // Pairs touching after the last count_new_touches().
    std::size_t touching_count() const { return last_touching_.size(); }

    // Rays belong to every group, so the filter groups above leave them alone.
    std::size_t ray_hits(const btVector3& from, const btVector3& to) {
        btCollisionWorld::AllHitsRayResultCallback cb(from, to);
        cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        world.rayTest(from, to, cb);
        return static_cast<std::size_t>(cb.m_collisionObjects.size());
    }

private:
    std::vector<std::pair<const void*, const void*>> touching_, last_touching_;
};

}  // namespace crane::bench
