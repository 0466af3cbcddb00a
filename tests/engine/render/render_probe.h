#pragma once
// A binding target for the render and window tests: counts the operations called on it.
#include <map>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane::test {

struct RenderTestProbe : Behaviour {
    std::map<std::string, int> calls;
    void Clicked() { ++calls["Clicked"]; }
    void PausePressed() { ++calls["PausePressed"]; }
    void Button_Camera() { ++calls["Button_Camera"]; }
    int count(const std::string& op) const {
        auto it = calls.find(op);
        return it == calls.end() ? 0 : it->second;
    }
    static void describe(ClassBuilder<RenderTestProbe>& c) {
        c.operation("Clicked", &RenderTestProbe::Clicked)
            .operation("PausePressed", &RenderTestProbe::PausePressed)
            .operation("Button_Camera", &RenderTestProbe::Button_Camera);
    }
};

// A button of w x h pixels whose bottom-left corner is at x, y, calling op on the probe.
inline std::string probe_button(const std::string& name, int x, int y, int w, int h, const std::string& op,
                                const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "anchored_position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) + ", " +
           std::to_string(h) + R"(]},
      {"type": "Image", "colour": [0.1, 0.3, 0.9, 1]},
      {"type": "Button")" + extra + R"(, "on_click": [{"target": "Probe", "class": "RenderTestProbe", "operation": ")" + op + R"("}]}]})";
}

}  // namespace crane::test
