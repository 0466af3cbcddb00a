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
// Templates not in the file come from assets/templates/NAME.json (one OBJECT).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"

namespace crane {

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

    World& world_;
    std::filesystem::path assets_dir_;
    std::string file_;
    const nlohmann::json* doc_ = nullptr;
    BuiltScene* out_ = nullptr;
    std::map<std::string, bool> building_;  // templates being built, to catch cycles
};

}  // namespace crane
