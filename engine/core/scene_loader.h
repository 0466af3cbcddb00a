#pragma once
// Builds the objects of a scene file, with lifecycle held back, for the world to install.
//
// A scene file:
//   { "templates": { "Piece": OBJECT, ... },      // optional, in-file templates
//     "objects": [ OBJECT, ... ] }
// OBJECT:
//   { "name": "Crane", "id": "crane", "tag": "Player", "layer": 13 | "BuiltPieces",
//     "active": true, "survives": false,
//     "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z],   // local
//     "template": "Piece",          // start from a copy of a template; the other keys apply on top
//     "components": [ { "type": "BoxCollider", "enabled": true, FIELD: VALUE, ... } ],
//     "children": [ OBJECT, ... ] }
// References are object paths from a root ("Root/Child"), or "#id". Inside a template,
// "." is the template's root and "./A/B" a path below it; ids are the template's own.
// Templates not in the file come from assets/templates/NAME.json (one OBJECT); NAME is
// a plain file name.
// Limits, each a clean error: objects nest at most max_object_nesting levels (templates
// in templates count), a field's value max_field_nesting levels; a scene makes at most
// max_scene_objects objects (templates' own included) and its components' large
// allocations (terrain maps) take at most max_scene_map_bytes.
// Tags, and the names in fields that hold axis or object names, are checked against
// the declared names: an undeclared one is an error line with its place, not a failure.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/name_registry.h"
#include "engine/core/result.h"

namespace crane {

inline constexpr int max_object_nesting = 256;
inline constexpr int max_field_nesting = 64;
inline constexpr std::size_t max_scene_objects = 100'000;
inline constexpr std::size_t max_scene_map_bytes = std::size_t{256} << 20;

class World;
class SceneObject;

struct BuiltScene : Result {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::pair<std::string, std::unique_ptr<SceneObject>>> templates;
};

class SceneLoader {
public:
    SceneLoader(World& world, std::filesystem::path assets_dir);
    BuiltScene build(const std::filesystem::path& file);
    // From a document already in memory; file names the source in messages.
    BuiltScene build(const nlohmann::json& doc, const std::string& file);

private:
    struct Scope;
    class Context;
    friend class Context;

    std::unique_ptr<SceneObject> build_object(const nlohmann::json& j, Scope& scope, bool in_template,
                                              const std::string& place);
    void apply_object_keys(SceneObject& o, const nlohmann::json& j, Scope& scope, bool in_template,
                           const std::string& place);
    void resolve(Scope& scope);
    SceneObject* template_named(const std::string& name, const std::string& place);
    SceneObject* resolve_in_scope(const std::string& ref, Scope& scope);
    [[noreturn]] void fail(const std::string& place, const std::string& message);
    // Refuses an object placed, scaled or sized past the world limit.
    void check_world_limit(const SceneObject& o, const nlohmann::json& j, const std::string& place);
    void add_objects(std::size_t count, const std::string& place);
    // Undeclared axes, tags and object names are logged with their place; the load goes on.
    void check_declared_name(NameKind kind, const std::string& name, const std::string& place) const;
    void check_declared_names(NameKind kind, const nlohmann::json& value, const std::string& place) const;
    void add_map_bytes(std::size_t bytes, const std::string& place);

    World& world_;
    std::filesystem::path assets_dir_;
    std::string file_;
    const nlohmann::json* doc_ = nullptr;
    BuiltScene* out_ = nullptr;
    std::map<std::string, bool> building_;  // templates being built, to catch cycles
    int depth_ = 0;               // objects being built, one inside the other
    std::size_t objects_ = 0;     // objects made so far
    std::size_t map_bytes_ = 0;   // what the scene's components will allocate when created
};

}  // namespace crane
