#pragma once
// The UI of a world: lays out canvases once a frame and routes pointer events.
//   auto& ui = world.system<ui::UiSystem>();
//   ui.pointer_down(0, {100, 200}); ui.pointer_drag(0, {140, 200}); ui.pointer_up(0, {140, 200});
//
// A down goes to the topmost raycast target under the pointer: over live canvases,
// higher sort_order first, then whatever comes later in the hierarchy (drawn later).
// Raycast targets are live Images and Texts with raycast_target, and live Buttons and
// Sliders, all with a RectBox. The event goes to the nearest object at or above the hit
// (up to its canvas) with a live PointerListener (Button, Slider, PointerBindings or the
// game's own); drags and the up follow that object for that pointer id, and the up is
// followed by a click when it lands over the same object. Nothing is routed unless the
// scene has a live EventDispatcher.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/core/world_system.h"
#include "engine/ui/pointer_event.h"

namespace crane {
class World;
class SceneObject;
class Component;
}  // namespace crane

namespace crane::ui {

class Canvas;
class EventDispatcher;

using UiResult = Result;

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    SystemPhase phase() const override { return SystemPhase::ui; }
    void after_frame() override;
    void on_scene_unloading() override;

    // True when some object took the down.
    bool pointer_down(int pointer_id, Vec2 position);
    void pointer_drag(int pointer_id, Vec2 position);
    // True when a click was raised.
    bool pointer_up(int pointer_id, Vec2 position);
    // Down and up at one place; true when a click was raised.
    bool click(Vec2 position, int pointer_id = 0);

    // For automation: a full press of the button at its centre, as if clicked. Refused
    // when the object has no live Button, is inactive, sits on a disabled canvas or is
    // not interactable.
    UiResult press_button(SceneObject& object);
    UiResult press_button(std::string_view path);

    // With multi-touch off only one pointer is routed at a time: a down while another
    // pointer is held goes nowhere, and so do its drags and its up. On by default.
    void set_multi_touch(bool on) { multi_touch_ = on; }
    bool multi_touch() const { return multi_touch_; }

    bool has_dispatcher() const;
    // The topmost raycast target under a screen point (nullptr: no UI there).
    SceneObject* raycast(Vec2 position);
    bool is_over_ui(Vec2 position) { return raycast(position) != nullptr; }
    // The object that took this pointer's down, while it is down.
    SceneObject* pressed_object(int pointer_id) const;
    void refresh_layout();

    // Called by the components.
    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);
    void add_dispatcher(EventDispatcher& dispatcher);
    void remove_dispatcher(EventDispatcher& dispatcher);

private:
    enum class Kind { down, up, drag, click };
    struct Press {
        Handle<SceneObject> target;
        Vec2 press_position{0, 0};
        Vec2 last_position{0, 0};
    };

    bool dispatch_allowed();
    SceneObject* listener_object(SceneObject* hit) const;
    static void deliver(SceneObject& target, Kind kind, const PointerEvent& e);

    World& world_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Handle<Canvas>> layout_list_;  // kept to spare an allocation a frame
    std::vector<Handle<EventDispatcher>> dispatchers_;
    std::map<int, Press> presses_;
    bool told_no_dispatcher_ = false;
    bool multi_touch_ = true;
};

}  // namespace crane::ui
