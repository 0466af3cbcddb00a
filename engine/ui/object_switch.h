#pragma once
// Shows and hides a list of objects for buttons to bind to, so a menu moves between its
// panels from the scene file alone:
//   {"type": "ObjectSwitch", "targets": ["UI/Bridges", "UI/Levels"]}
//   {"target": "UI", "class": "ObjectSwitch", "operation": "ShowOnly", "argument": 1}
// Targets that are gone are passed over.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace crane {
template <class C>
class ClassBuilder;
class SceneObject;
}  // namespace crane

namespace crane::ui {

class ObjectSwitch : public Component {
public:
    std::vector<Handle<SceneObject>> targets;

    void Show();
    void Hide();
    // Each target flips on its own: of two panels with one shown, the other shows.
    void Toggle();
    // targets[index] on, all others off. An index outside the list, or a target that is
    // gone, changes nothing (with a warning), so a miswired button cannot blank the menu.
    void ShowOnly(int index);

    static void describe(ClassBuilder<ObjectSwitch>& c);

private:
    void set_all(bool on);
};

}  // namespace crane::ui
