#pragma once
// The one harness of the tests: a world stepped by hand, with captured log lines.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/harness/test_paths.h"

namespace crane::test {

class FixtureWorld {
public:
    FixtureWorld();
    ~FixtureWorld();

    World& world() { return world_; }
    LogCapture& log() { return log_; }
    TimeInfo& time() { return world_.time(); }

    // Frames of dt unscaled seconds (1/60 by default).
    void frames(int n, double dt = 1.0 / 60.0);
    void seconds(double s, double dt = 1.0 / 60.0);

    // Installs a scene from a JSON text; fails the test (and returns false) when it does not load.
    bool load(std::string_view scene_json, std::string_view name = "fixture");
    // Same, returning the error text (empty when it loaded).
    std::string load_error(std::string_view scene_json, std::string_view name = "fixture");
    // Uses a profile document for layer names and scene lists (scenes may be left out).
    void set_profile_json(std::string_view profile_json);

    SceneObject& object(std::string_view path);
    SceneObject& make(std::string name, SceneObject* parent = nullptr) {
        return world_.create_object(std::move(name), parent);
    }

private:
    LogCapture log_;
    World world_;
    Handle<SceneObject> missing_;
};

}  // namespace crane::test
