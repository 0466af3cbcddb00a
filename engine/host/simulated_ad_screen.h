#pragma once
// The windowed game's picture of a full-screen simulated advertisement: a plain screen
// over everything, labelled as a simulated advertisement, whose close button appears
// once it has been up for SimulatedAdOverlay::close_button_delay_seconds (unscaled
// time, so a paused game still gets it). It is made of UI objects (a top canvas that
// survives scene loads), so a click, a touch or a script's pointer reaches it the way
// they reach the game, and nothing beneath it takes a pointer while it is up.
//
// GameView installs one on the world's simulated advertising service when its window
// opens; the service then ends an advertisement when the player closes it.
#include <memory>

#include "engine/adservice/simulated_ad_service.h"
#include "engine/core/handle.h"

namespace crane {
class World;
class SceneObject;
}  // namespace crane

namespace crane::host {

class SimulatedAdScreen : public SimulatedAdOverlay {
public:
    static constexpr const char* root_name = "SimulatedAdOverlay";
    static constexpr const char* close_path = "SimulatedAdOverlay/Close";
    static constexpr int sort_order = 30000;

    explicit SimulatedAdScreen(World& world);
    ~SimulatedAdScreen() override;
    SimulatedAdScreen(const SimulatedAdScreen&) = delete;
    SimulatedAdScreen& operator=(const SimulatedAdScreen&) = delete;

    void open(AdKind kind) override;
    bool closed_by_player() override;
    void close() override;

    bool is_open() const;
    bool close_button_shown() const;

private:
    World& world_;
    Handle<SceneObject> root_;
    Handle<SceneObject> close_button_;
    double opened_at_ = 0;
    // Shared with the close button's handler, which may outlive neither side.
    std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
};

}  // namespace crane::host
