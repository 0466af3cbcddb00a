#include "engine/ui/object_switch.h"

#include <string>
#include <utility>

#include "engine/core/class_builder.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace crane::ui {

void ObjectSwitch::Show() { set_all(true); }

void ObjectSwitch::Hide() { set_all(false); }

void ObjectSwitch::Toggle() {
    // Read every flag before writing any: a target may sit below another.
    std::vector<std::pair<Handle<SceneObject>, bool>> flips;
    for (const auto& t : targets)
        if (SceneObject* o = t.get()) flips.emplace_back(t, !o->active_self());
    for (const auto& [t, on] : flips)
        if (SceneObject* o = t.get()) o->set_active(on);
}

void ObjectSwitch::ShowOnly(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= targets.size()) {
        Log::warning("ObjectSwitch on \"" + object().path() + "\": ShowOnly(" + std::to_string(index) +
                     ") outside its " + std::to_string(targets.size()) + " targets; nothing changed");
        return;
    }
    const auto shown = static_cast<std::size_t>(index);
    if (!targets[shown]) {
        Log::warning("ObjectSwitch on \"" + object().path() + "\": ShowOnly(" + std::to_string(index) +
                     ") names a target that is gone; nothing changed");
        return;
    }
    // Off first, so the one shown is never hidden by a duplicate later in the list, and
    // what it starts sees the others already gone.
    const auto list = targets;
    SceneObject* const keep = list[shown].get();
    for (const auto& t : list)
        if (SceneObject* o = t.get(); o && o != keep) o->set_active(false);
    if (SceneObject* o = list[shown].get()) o->set_active(true);
}

void ObjectSwitch::set_all(bool on) {
    // A copy: a target's own components may change the list while it switches.
    const auto list = targets;
    for (const auto& t : list)
        if (SceneObject* o = t.get()) o->set_active(on);
}

void ObjectSwitch::describe(ClassBuilder<ObjectSwitch>& c) {
    c.field("targets", &ObjectSwitch::targets)
        .operation("Show", &ObjectSwitch::Show)
        .operation("Hide", &ObjectSwitch::Hide)
        .operation("Toggle", &ObjectSwitch::Toggle)
        .operation("ShowOnly", &ObjectSwitch::ShowOnly);
}

}  // namespace crane::ui

CRANE_CLASS_NAMED(crane::ui::ObjectSwitch, "ObjectSwitch")
