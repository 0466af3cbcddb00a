#pragma once
// Owns the world's advertising service and pumps its events once a frame, after the
// frame's scheduled work, so every handler runs on the game thread.
//
//   AdService& ads = world.system<AdServiceHost>().service();
//
// A mobile build installs its SDK's service at start-up; otherwise the first use makes
// a SimulatedAdService from the game profile's "ads"."simulation" settings.
#include <memory>

#include "engine/adservice/ad_service.h"
#include "engine/core/world_system.h"

namespace crane {

class World;
class SimulatedAdService;

class AdServiceHost : public WorldSystem {
public:
    explicit AdServiceHost(World& world) : world_(world) {}
    ~AdServiceHost() override;

    AdService& service();
    // The service when it is the simulated one, else nullptr.
    SimulatedAdService* simulated();
    // Before anything registers handlers: the old service and its handlers are dropped.
    void install(std::unique_ptr<AdService> service);
    bool has_service() const { return service_ != nullptr; }

    SystemPhase phase() const override { return SystemPhase::ads; }
    void after_frame() override;

private:
    World& world_;
    std::unique_ptr<AdService> service_;
};

}  // namespace crane
