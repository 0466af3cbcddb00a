#pragma once
// Pieces of fixture scenes for the UI tests. Screens are 1280x720 against the default
// reference resolution, so canvas units are pixels.
#include <string>

namespace crane::test {

// A RectBox from the bottom-left corner of its parent: x, y, width, height in pixels.
inline std::string ui_box(int x, int y, int w, int h) {
    return R"({"type": "RectBox", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0], "anchored_position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}";
}

// A binding to the probe object's UiTestProbe.
inline std::string probe_call(const std::string& op, const std::string& argument = "") {
    return R"({"target": "Probe", "class": "UiTestProbe", "operation": ")" + op + "\"" +
           (argument.empty() ? "" : ", \"argument\": " + argument) + "}";
}

}  // namespace crane::test
