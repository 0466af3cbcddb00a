/*
 * Keeps canvases laid out and turns pointer positions into events for components. A down raycasts
 * for the topmost hit, climbs to the nearest object with a live listener and stores it in presses_
 * under the pointer's id. Drags and the up then go to that object wherever the pointer is, and a
 * click follows only if the up lands on it again. Pointer input is ignored without a live
 * dispatcher. Listeners may destroy objects, so targets are held as handles and checked again
 * between events. press_button sends the same events straight to an object, without raycast or
 * stored press.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_dispatcher.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace crane::ui {

namespace {

// A live Button or Slider counts even without an image, and whether or not it is interactable.
bool is_raycast_target(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->is_live()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycast_target) return true;
        if (auto* txt = dynamic_cast<const Text*>(c.get()); txt && txt->raycast_target) return true;
        if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get())) return true;
    }
    return false;
}

bool has_live_listener(const SceneObject& o) {
    for (const auto& c : o.components())
        if (c->is_live() && dynamic_cast<PointerListener*>(c.get())) return true;
    return false;
}

struct Best {
    SceneObject* object = nullptr;
    int sort = 0;
};

// Depth first in hierarchy (drawing) order: among equal sort orders the last hit wins.
void raycast_walk(SceneObject& o, Vec2 p, bool under_canvas, int sort, Best& best) {
    if (!o.active_in_hierarchy()) return;
    if (const Canvas* c = o.get_component<Canvas>()) {
        // A disabled canvas takes its whole subtree out of the raycast, nested canvases included.
        if (!c->is_live()) return;
        under_canvas = true;
        // A nested canvas's order replaces the outer one instead of adding to it.
        sort = c->sort_order;
    }
    if (under_canvas && (!best.object || sort >= best.sort)) {
        const RectBox* box = o.get_component<RectBox>();
        if (box && box->laid_out() && box->contains_screen_point(p) && is_raycast_target(o)) best = {&o, sort};
    }
    // Children are tried even when this object was not hit, so one that sticks out of its parent
    // can still be pressed.
    for (std::size_t i = 0; i < o.child_count(); ++i) raycast_walk(*o.child(i), p, under_canvas, sort, best);
}

}  // namespace

void UiSystem::after_frame() {
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
    // Copied: a layout pass never adds canvases, but stay safe against it.
    layout_list_.assign(canvases_.begin(), canvases_.end());
    // Nested canvases are skipped, as the pass of their root lays them out too.
    for (const auto& h : layout_list_)
        if (Canvas* c = h.get(); c && c->is_root()) UiLayout::refresh(*c);
}

// Open presses are dropped without an up event, and the missing-dispatcher message may be logged
// once more for the next scene.
void UiSystem::on_scene_unloading() {
    presses_.clear();
    told_no_dispatcher_ = false;
}

void UiSystem::refresh_layout() { UiLayout::refresh(world_); }

void UiSystem::add_canvas(Canvas& canvas) {
    for (const auto& h : canvases_)
        if (h.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::remove_canvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

void UiSystem::add_dispatcher(EventDispatcher& d) {
    for (const auto& h : dispatchers_)
        if (h.get() == &d) return;
    dispatchers_.emplace_back(&d);
}

void UiSystem::remove_dispatcher(EventDispatcher& d) {
    std::erase_if(dispatchers_, [&](const Handle<EventDispatcher>& h) { return !h || h.get() == &d; });
}

bool UiSystem::has_dispatcher() const {
    return std::any_of(dispatchers_.begin(), dispatchers_.end(),
                       [](const Handle<EventDispatcher>& h) { return h && h->is_live(); });
}

bool UiSystem::dispatch_allowed() {
    if (has_dispatcher()) return true;
    if (!told_no_dispatcher_) {
        told_no_dispatcher_ = true;
        Log::info("UI: pointer input ignored, the scene has no EventDispatcher");
    }
    return false;
}

SceneObject* UiSystem::raycast(Vec2 position) {
    // The hit test reads laid-out rectangles, so changes made since the last pass have to be
    // applied first.
    refresh_layout();
    Best best;
    for (std::size_t i = 0; i < world_.roots().size(); ++i) raycast_walk(*world_.roots()[i], position, false, 0, best);
    return best.object;
}

// A press on a button's label thus reaches the button. The climb ends at the root canvas, after
// trying it, so listeners above it get nothing. A hit without any listener gives null and still
// blocks what lies beneath it.
SceneObject* UiSystem::listener_object(SceneObject* hit) const {
    const Canvas* root = hit ? UiLayout::root_canvas_of(*hit) : nullptr;
    for (SceneObject* o = hit; o; o = o->parent()) {
        if (has_live_listener(*o)) return o;
        if (root && o == &root->object()) break;
    }
    return nullptr;
}

void UiSystem::deliver(SceneObject& target, Kind kind, const PointerEvent& e) {
    // Listeners may destroy themselves or others: hold handles, check each before calling.
    std::vector<Handle<Component>> listeners;
    // Gathered whether live or not, as that is checked at each one's turn: a listener disabled by
    // an earlier one is skipped, one enabled by it is called.
    for (const auto& c : target.components())
        if (dynamic_cast<PointerListener*>(c.get())) listeners.emplace_back(c.get());
    for (const auto& h : listeners) {
        Component* c = h.get();
        if (!c || !c->is_live()) continue;
        auto* l = dynamic_cast<PointerListener*>(c);
        switch (kind) {
            case Kind::down: l->on_pointer_down(e); break;
            case Kind::up: l->on_pointer_up(e); break;
            case Kind::drag: l->on_pointer_drag(e); break;
            case Kind::click: l->on_pointer_click(e); break;
        }
    }
}

bool UiSystem::pointer_down(int pointer_id, Vec2 position) {
    if (!dispatch_allowed()) return false;
    // A down without the up before it: let the old press go quietly.
    if (auto it = presses_.find(pointer_id); it != presses_.end()) {
        Press old = it->second;
        // Erased before the up is sent, so a listener that asks for the pressed object finds none.
        // No click follows.
        presses_.erase(it);
        if (SceneObject* t = old.target.get())
            deliver(*t, Kind::up, {pointer_id, position, old.press_position, position - old.last_position});
    }
    // Stands after the clean-up above, so a pointer pressing again is not blocked by its own
    // leftover press.
    if (!multi_touch_ && !presses_.empty()) return false;
    SceneObject* target = listener_object(raycast(position));
    if (!target) return false;
    // Stored before delivery, so pressed_object already answers inside the down listeners.
    presses_[pointer_id] = {target, position, position};
    deliver(*target, Kind::down, {pointer_id, position, position, {0, 0}});
    return true;
}

void UiSystem::pointer_drag(int pointer_id, Vec2 position) {
    auto it = presses_.find(pointer_id);
    if (it == presses_.end()) return;
    if (!dispatch_allowed()) return;
    // Deltas are per step: a press at x 10 dragged to 15 and then 22 reports 5 and 7. The event is
    // complete before delivery, since a listener may change presses_ and invalidate the iterator.
    const PointerEvent e{pointer_id, position, it->second.press_position, position - it->second.last_position};
    it->second.last_position = position;
    SceneObject* t = it->second.target.get();
    if (!t) return;
    refresh_layout();
    deliver(*t, Kind::drag, e);
}

bool UiSystem::pointer_up(int pointer_id, Vec2 position) {
    auto it = presses_.find(pointer_id);
    if (it == presses_.end()) return false;
    const Press press = it->second;
    // Removed before the dispatcher check, so the press does not linger when input is not allowed.
    presses_.erase(it);
    if (!dispatch_allowed()) return false;
    SceneObject* t = press.target.get();
    if (!t) return false;
    const PointerEvent e{pointer_id, position, press.press_position, position - press.last_position};
    // Tested before the up is delivered, because an up listener may move or hide the object.
    const bool over_same = listener_object(raycast(position)) == t;
    const Handle<SceneObject> target = press.target;
    deliver(*t, Kind::up, e);
    // True is returned only when a click was sent; a release elsewhere has delivered its up but
    // returns false.
    if (!over_same || !target) return false;
    deliver(*target.get(), Kind::click, e);
    return true;
}

bool UiSystem::click(Vec2 position, int pointer_id) {
    if (!pointer_down(pointer_id, position)) return false;
    return pointer_up(pointer_id, position);
}

SceneObject* UiSystem::pressed_object(int pointer_id) const {
    auto it = presses_.find(pointer_id);
    return it == presses_.end() ? nullptr : it->second.target.get();
}

UiResult UiSystem::press_button(std::string_view path) {
    SceneObject* o = world_.find_path(path);
    if (!o) return {false, "no object \"" + std::string(path) + "\""};
    return press_button(*o);
}

// Tests one by one what could keep a press from working, so the result can name the reason. It
// asks neither for a dispatcher nor whether something covers the button.
UiResult UiSystem::press_button(SceneObject& object) {
    const std::string where = "\"" + object.path() + "\"";
    Button* button = object.get_component<Button>();
    if (!button) return {false, where + " has no Button"};
    if (!object.active_in_hierarchy()) return {false, where + " is not active"};
    if (!button->is_live()) return {false, "the Button of " + where + " is disabled"};
    // Looks at each canvas up to the top, since a disabled one anywhere above would hide the
    // button from a real pointer.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const Canvas* c = o->get_component<Canvas>(); c && !c->is_live())
            return {false, "the canvas " + std::string("\"") + o->path() + "\" of " + where + " is disabled"};
    if (!button->interactable) return {false, "the Button of " + where + " is not interactable"};
    refresh_layout();
    const RectBox* box = object.get_component<RectBox>();
    const Vec2 at = box ? box->screen_rect().centre() : Vec2(object.transform().position());
    // A pointer id no finger uses, so that a real press in progress is left alone.
    const PointerEvent e{-1000, at, at, {0, 0}};
    // The down or up listeners may destroy the object, so it is checked before each further event.
    // The result is success even then.
    const Handle<SceneObject> self(&object);
    deliver(object, Kind::down, e);
    if (self) deliver(object, Kind::up, e);
    if (self) deliver(object, Kind::click, e);
    return Result::success();
}

}  // namespace crane::ui
