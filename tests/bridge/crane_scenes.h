#pragma once
// Small crane rigs for the crane tests, as scene-file text. Each rig takes extra root
// objects (built pieces, targets) to stand around it.
#include <string>

#include "engine/core/math.h"

namespace crane::test {

// Headless runs step one frame of 1/60 s.
constexpr double frame = 1.0 / 60.0;

inline std::string vec_json(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A box collider on its own object: a built piece (layer 13), the active target (layer
// 14, a trigger) or anything else.
inline std::string box_json(const std::string& name, int layer, Vec3 centre, Vec3 size, bool trigger = false) {
    return R"({"name": ")" + name + R"(", "layer": )" + std::to_string(layer) + R"(, "position": )" + vec_json(centre) +
           R"(, "components": [{"type": "CollisionBox", "size": )" + vec_json(size) +
           R"(, "trigger": )" + (trigger ? "true" : "false") + "}]}";
}

inline std::string with_extra(const std::string& rig, const std::string& extra) {
    return R"({"objects": [)" + rig + (extra.empty() ? "" : ", " + extra) + "]}";
}

// The tower crane stands at (0, 0, 400). Its trolley runs along the jib (world x; the
// trolley is turned so its own -up points that way) from (10, 45, 400), and the hook
// hangs 15 below the trolley at (10, 30, 400).
inline constexpr Vec3 tower_hook_start{10, 30, 400};
inline std::string tower_rig(const std::string& fields = "") {
    return R"({"name": "Tower", "position": [0, 0, 400],
      "components": [{"type": "BB_TowerCraneControls", "TowerBase": "Tower/Top", "HookBase": "Tower/Top/Trolley",
                      "Hook": "Tower/Top/Trolley/Hook")" + fields + R"(}],
      "children": [{"name": "Top", "position": [0, 40, 0], "children": [
        {"name": "Trolley", "position": [10, 5, 0], "rotation": [0, 0, 90], "children": [
          {"name": "Hook", "position": [-15, 0, 0]}]}]}]})";
}
inline std::string tower_scene(const std::string& fields = "", const std::string& extra = "") {
    return with_extra(tower_rig(fields), extra);
}

// The derrick crane stands at (45, 0, 0), travelling on world x between 40 and 50, with
// its hook at (45, 15, 0), two wheels and one pair of tracks.
inline constexpr Vec3 derek_hook_start{45, 15, 0};
inline std::string derek_rig(const std::string& fields = "") {
    return R"({"name": "Derek", "position": [45, 0, 0],
      "components": [{"type": "BB_DerekCraneControls", "Wheels": ["Derek/W1", "Derek/W2"],
                      "TracksRight": ["Derek/R1"], "TracksLeft": ["Derek/L1"], "Hook": "Derek/Hook",
                      "x_limit_Max": 50, "x_limit_Min": 40)" + fields + R"(}],
      "children": [{"name": "Hook", "position": [0, 15, 0]},
        {"name": "W1", "position": [2, 1, 1]}, {"name": "W2", "position": [-2, 1, 1]},
        {"name": "R1", "components": [{"type": "MeshRenderer"}]},
        {"name": "L1", "components": [{"type": "MeshRenderer"}]}]})";
}
inline std::string derek_scene(const std::string& fields = "", const std::string& extra = "") {
    return with_extra(derek_rig(fields), extra);
}

// A truck crane's arm tip at (0, 40, 0) with a hook hanging 15 below it (rope length 15).
inline constexpr Vec3 hanging_hook_start{0, 25, 0};
inline std::string hanging_hook_rig(const std::string& fields = "") {
    return R"({"name": "ArmTip", "position": [0, 40, 0]},
      {"name": "Hook", "position": [0, 25, 0],
       "components": [{"type": "BB_HookPosition", "CopySource": "ArmTip")" + fields + R"(}]})";
}
inline std::string hanging_hook_scene(const std::string& fields = "", const std::string& extra = "") {
    return with_extra(hanging_hook_rig(fields), extra);
}

}  // namespace crane::test
