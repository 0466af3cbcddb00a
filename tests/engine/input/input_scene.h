#pragma once
// A control panel for the input tests on a 1280x720 screen (canvas units are pixels at
// that size): a joystick pad at the bottom left whose knob rests at (200, 200), and two
// hold buttons at the bottom right for one axis, up at (1100, 250) and down at (1100, 150).
#include <string>

namespace crane::test {

inline std::string control_panel(const std::string& joystick_fields = R"("horizontal_axis": "Horizontal2", "vertical_axis": "Vertical2", "radius": 50)") {
    return R"({"objects": [
      {"name": "Events", "components": [{"type": "EventDispatcher"}]},
      {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pad", "components": [{"type": "Image"},
           {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0],
            "anchored_position": [100, 100], "size": [200, 200]}],
         "children": [
           {"name": "Knob", "components": [{"type": "Image"}, {"type": "RectBox", "size": [60, 60]},
              {"type": "OnScreenJoystick", )" + joystick_fields + R"(}]}]},
        {"name": "HookUp", "components": [{"type": "Image"},
           {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "anchored_position": [1100, 250], "size": [80, 80]},
           {"type": "HoldButton", "axis": "VerticalHookPosition"}]},
        {"name": "HookDown", "components": [{"type": "Image"},
           {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "anchored_position": [1100, 150], "size": [80, 80]},
           {"type": "HoldButton", "axis": "VerticalHookPosition", "value": -1}]}]}]})";
}

}  // namespace crane::test
