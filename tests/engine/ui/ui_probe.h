#pragma once
// Test behaviours for the UI tests: a target of bindings that records its calls, and a
// pointer listener that records its events.
#include <string>
#include <vector>

#include "engine/core/class_builder.h"
#include "engine/ui/pointer_listener.h"

namespace crane::test {

struct UiTestProbe : Behaviour {
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void TakeInt(int v) { calls.push_back("TakeInt " + std::to_string(v)); }
    void TakeFloat(float v) { calls.push_back("TakeFloat " + format_float(v, 2)); }
    void TakeBool(bool v) { calls.push_back(std::string("TakeBool ") + (v ? "true" : "false")); }
    void TakeText(const std::string& v) { calls.push_back("TakeText " + v); }
    // Destroys its own object at once, from inside a callback.
    void Vanish();
    static void describe(ClassBuilder<UiTestProbe>& c);
};

struct UiTestListener : Behaviour, ui::PointerListener {
    std::vector<std::string> events;
    std::vector<ui::PointerEvent> seen;
    void on_pointer_down(const ui::PointerEvent& e) override { note("down", e); }
    void on_pointer_up(const ui::PointerEvent& e) override { note("up", e); }
    void on_pointer_drag(const ui::PointerEvent& e) override { note("drag", e); }
    void on_pointer_click(const ui::PointerEvent& e) override { note("click", e); }

private:
    void note(const char* what, const ui::PointerEvent& e) {
        events.push_back(std::string(what) + "#" + std::to_string(e.pointer_id));
        seen.push_back(e);
    }
};

}  // namespace crane::test
