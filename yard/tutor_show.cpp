/*
 * Steps through the messages with one counter, curentShow, which is the index of the next message
 * to show. on_enable hides the controls and joysticks and makes the first Show() call; later calls
 * come from outside this class.
 */
#include "yard/tutor_show.h"

#include "bridge/bb_mission_manager_new.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(TutorShow)

namespace {
void set_object_active(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->set_active(on);
}
}  // namespace

void TutorShow::on_enable() {
    // With no messages nothing is hidden, as no later step would be due to bring it back.
    if (messages.empty()) return;
    HideControls(false);
    set_joysticks(false);
    Show();
}

// With 3 messages, calls 1 to 3 show indexes 0 to 2, each hiding the one before, and call 4 closes
// the tutorial.
void TutorShow::Show() {
    const int count = static_cast<int>(messages.size());
    if (curentShow >= count) {
        // The last message goes too, wherever it sits in the scene.
        if (count > 0) set_object_active(messages[static_cast<std::size_t>(count - 1)], false);
        HideControls(true);
        if (ShowJoystickAfter) set_joysticks(true);
        object().set_active(false);
        return;
    }
    if (curentShow > 0) set_object_active(messages[static_cast<std::size_t>(curentShow - 1)], false);
    set_object_active(messages[static_cast<std::size_t>(curentShow)], true);
    ++curentShow;
}

void TutorShow::HideControls(bool active) {
    for (const auto& c : controls) set_object_active(c, active);
}

void TutorShow::set_joysticks(bool active) {
    // Tutorials also run in scenes without a mission; there the joysticks are left alone.
    auto* manager = world().find_component<BB_MissionManagerNew>();
    if (!manager) {
        Log::warning("TutorShow: no BB_MissionManagerNew in the scene; joysticks left as they are");
        return;
    }
    manager->JoysticksSetActive(active);
}

}  // namespace crane
