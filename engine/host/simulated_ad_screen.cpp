#include "engine/host/simulated_ad_screen.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/text.h"

namespace crane::host {

namespace {

// Anchors on opposite corners with no extra size make the box match its parent, also after a
// resize.
ui::RectBox& fill_parent(SceneObject& o) {
    auto& box = o.add_component<ui::RectBox>();
    box.anchor_min = {0, 0};
    box.anchor_max = {1, 1};
    box.size = {0, 0};
    return box;
}

// Both anchors sit on one point, so centre is a fraction of the parent: {0.5, 0.6} is halfway
// across and a little above the middle.
ui::Text& label(SceneObject& parent, const std::string& name, const std::string& text, int size, Vec2 centre,
                Vec2 extent, Vec4 colour) {
    SceneObject& o = parent.world().create_object(name, &parent);
    auto& box = o.add_component<ui::RectBox>();
    box.anchor_min = box.anchor_max = centre;
    box.size = extent;
    auto& t = o.add_component<ui::Text>();
    t.text = text;
    t.font_size = size;
    t.alignment = ui::TextAlignment::middle_centre;
    t.colour = colour;
    // Lets a press on the Close label reach the button beneath it.
    t.raycast_target = false;
    return t;
}

const char* kind_line(AdKind kind) {
    switch (kind) {
        case AdKind::rewarded: return "Rewarded video: watch it to the end for the reward";
        case AdKind::banner: return "Banner";
        // Leaves the switch for the return below it.
        case AdKind::interstitial: break;
    }
    return "Interstitial";
}

}  // namespace

SimulatedAdScreen::SimulatedAdScreen(World& world) : world_(world) {}

SimulatedAdScreen::~SimulatedAdScreen() { close(); }

bool SimulatedAdScreen::is_open() const { return root_.get() != nullptr; }

bool SimulatedAdScreen::close_button_shown() const {
    const SceneObject* b = close_button_.get();
    return b && b->active_in_hierarchy();
}

void SimulatedAdScreen::open(AdKind kind) {
    // Removes an earlier advertisement first, so two never stack; the flag is then cleared so an
    // old click does not close the new one.
    close();
    *closed_ = false;
    opened_at_ = world_.time().unscaled_time;

    SceneObject& root = world_.create_object(root_name);
    // Keeps the advertisement up through a scene change.
    root.set_survives_loads(true);
    root.add_component<ui::Canvas>().sort_order = sort_order;
    fill_parent(root);
    root_ = &root;

    // Opaque and a pointer target: the game beneath sees nothing and takes nothing.
    SceneObject& back = world_.create_object("Backdrop", &root);
    fill_parent(back);
    back.add_component<ui::Image>().colour = {0.16f, 0.17f, 0.20f, 1.0f};

    const Vec4 light{0.92f, 0.93f, 0.95f, 1.0f};
    label(root, "Title", "Simulated advertisement", 56, {0.5f, 0.6f}, {1000, 90}, light);
    label(root, "Kind", kind_line(kind), 28, {0.5f, 0.48f}, {1000, 50}, {0.70f, 0.72f, 0.76f, 1.0f});
    label(root, "Note", "No real advertisement is shown: this build uses the simulated advertising service", 20,
          {0.5f, 0.4f}, {1100, 40}, {0.55f, 0.57f, 0.62f, 1.0f});

    SceneObject& close_button = world_.create_object("Close", &root);
    auto& box = close_button.add_component<ui::RectBox>();
    // Anchors and pivot share the top right corner, so the box spans 30 to 190 units in from the
    // right edge and 30 to 94 down from the top.
    box.anchor_min = box.anchor_max = box.pivot = {1, 1};
    box.anchored_position = {-30, -30};
    box.size = {160, 64};
    close_button.add_component<ui::Image>().colour = light;
    auto& button = close_button.add_component<ui::Button>();
    // Captures a copy of the flag's pointer, not this, so the handler does not reach into the
    // screen object.
    button.add_click_handler([flag = closed_] { *flag = true; });
    label(close_button, "Label", "Close", 30, {0.5f, 0.5f}, {160, 64}, {0.12f, 0.14f, 0.18f, 1.0f});
    close_button.set_active(false);
    close_button_ = &close_button;
}

// Must be polled, because the button is revealed only here. Unscaled time lets the delay pass
// while the game stands still at scale 0, and the 1e-9 accepts a sum of frame times that lands a
// hair short.
bool SimulatedAdScreen::closed_by_player() {
    if (!is_open()) return *closed_;
    if (SceneObject* b = close_button_.get();
        b && !b->active_self() && world_.time().unscaled_time - opened_at_ >= close_button_delay_seconds - 1e-9)
        b->set_active(true);
    return *closed_;
}

// Destroys at once, so the root's name is free and the keys return without waiting for the end of
// a frame. Does nothing when already closed, and leaves the click flag as it was.
void SimulatedAdScreen::close() {
    if (SceneObject* root = root_.get()) world_.destroy_now(*root);
    root_ = {};
    close_button_ = {};
}

}  // namespace crane::host
