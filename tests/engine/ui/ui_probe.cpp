/*
 * Registers the test behaviours by name and lists the probe's operations, which is how a binding
 * in a scene reaches them.
 */
#include "tests/engine/ui/ui_probe.h"

#include "engine/core/world.h"

namespace crane::test {

void UiTestProbe::Vanish() {
    calls.push_back("Vanish");
    // Comes last because it destroys the object that owns this probe; no member may be touched
    // afterwards.
    world().destroy_now(object());
}

void UiTestProbe::describe(ClassBuilder<UiTestProbe>& c) {
    c.operation("Ping", &UiTestProbe::Ping)
        .operation("TakeInt", &UiTestProbe::TakeInt)
        .operation("TakeFloat", &UiTestProbe::TakeFloat)
        .operation("TakeBool", &UiTestProbe::TakeBool)
        .operation("TakeText", &UiTestProbe::TakeText)
        .operation("Vanish", &UiTestProbe::Vanish);
}

}  // namespace crane::test

CRANE_CLASS_NAMED(crane::test::UiTestProbe, "UiTestProbe")
CRANE_CLASS_NAMED(crane::test::UiTestListener, "UiTestListener")
