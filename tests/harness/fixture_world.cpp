/*
 * Steps a world by hand for tests and feeds it scenes and profiles given as JSON text. The
 * constructor installs a small profile, which set_profile_json() later copies and changes. load()
 * rests on load_error(), which passes the text through a file, and turns an error into a test
 * failure; object() then looks up what was loaded.
 */
#include "tests/harness/fixture_world.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/scene_loader.h"
#include "tests/harness/temp_folder.h"

namespace crane::test {

FixtureWorld::FixtureWorld() {
    Log::set_console(false);
    GameProfile p;
    p.name = "fixture";
    p.assets_dir = source_dir() / "tests" / "fixtures";
    p.layers[0] = "Default";
    world_.set_profile(std::move(p));
}

FixtureWorld::~FixtureWorld() = default;

void FixtureWorld::frames(int n, double dt) {
    for (int i = 0; i < n; ++i) world_.run_frame(dt);
}

void FixtureWorld::seconds(double s, double dt) {
    // Rounds to the nearest whole frame: 0.5 s at 1/60 gives 30.5, cut to 30 frames.
    const int n = static_cast<int>(s / dt + 0.5);
    frames(n, dt);
}

std::string FixtureWorld::load_error(std::string_view scene_json, std::string_view name) {
    // Through a temporary file so the world's own loading path is the one tested.
    const TempFolder dir("fixture-scene");
    const auto file = dir / (std::string(name) + ".json");
    {
        // The inner block closes the stream, so the whole text is on disk before the loader opens
        // the file.
        std::ofstream out(file);
        out << scene_json;
    }
    const LoadResult r = world_.load_scene_file_now(file, std::string(name));
    return r.ok ? std::string() : r.error;
}

bool FixtureWorld::load(std::string_view scene_json, std::string_view name) {
    const std::string err = load_error(scene_json, name);
    EXPECT_EQ(err, "");
    return err.empty();
}

void FixtureWorld::set_profile_json(std::string_view profile_json) {
    auto doc = nlohmann::json::parse(profile_json);
    // Starts from the current profile, so layers the document doesn't mention keep their names. In
    // an array the position is the layer and a non-string entry clears its name; in an object the
    // key is, so {"8": "Water"} names layer 8.
    GameProfile p = world_.profile();
    if (doc.contains("layers")) {
        const auto& l = doc["layers"];
        if (l.is_array())
            for (std::size_t i = 0; i < l.size() && i < 32; ++i) p.layers[i] = l[i].is_string() ? l[i].get<std::string>() : "";
        else
            for (auto it = l.begin(); it != l.end(); ++it) p.layers[static_cast<std::size_t>(std::stoi(it.key()))] = it->get<std::string>();
    }
    p.document = std::make_shared<const nlohmann::json>(doc);
    world_.set_profile(std::move(p));
}

SceneObject& FixtureWorld::object(std::string_view path) {
    SceneObject* o = world_.find_path(path);
    if (!o) {
        ADD_FAILURE() << "no object at " << path;
        // A stand-in of this world, so a failing test goes on without touching freed memory.
        if (!missing_) missing_ = &world_.create_object("missing");
        return *missing_.get();
    }
    return *o;
}

}  // namespace crane::test
