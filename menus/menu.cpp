/*
 * Switches between two pages and redraws the level entries every frame from LevelInfo's flags, so
 * a change there needs no call to this menu. Level leaves its choice in LevelInfo before it asks
 * for the play scene.
 */
#include "menus/menu.h"

#include "engine/core/world.h"
#include "yard/level_info.h"

namespace crane {

namespace {
void set_active(const Handle<SceneObject>& h, bool on) {
    if (SceneObject* o = h.get()) o->set_active(on);
}

void hide_entry(const std::vector<Handle<SceneObject>>& list, int index) {
    // An index outside the list is passed over, so a scene may list fewer entries than
    // shown_levels.
    if (index >= 0 && index < static_cast<int>(list.size())) set_active(list[static_cast<std::size_t>(index)], false);
}
}  // namespace

// The level must be 1 to 10, as it indexes the array unchecked; on_frame passes 1 to 8.
Handle<ui::Image>& Menu::stars_of(int level) {
    Handle<ui::Image>* images[10] = {&level1Stars, &level2Stars, &level3Stars, &level4Stars, &level5Stars,
                                     &level6Stars, &level7Stars, &level8Stars, &level9Stars, &level10Stars};
    return *images[level - 1];
}

void Menu::on_start() {
    world().set_time_scale(1);
    // The first visit of a run keeps the page the scene shows; later ones come back
    // from a level and go straight to the levels.
    if (LevelInfo::started)
        LevelSelectGUI();
    else
        LevelInfo::started = true;
}

void Menu::on_frame() {
    for (int n = 1; n <= shown_levels; ++n) {
        const bool passed = LevelInfo::level_passed(n);
        if (ui::Image* image = stars_of(n).get())
            image->sprite = passed ? stars2 : stars1;
        // Entries are hidden here and not shown again: level 3 hides levelLocked[2] when passed,
        // otherwise levelOpened[2].
        hide_entry(passed ? levelLocked : levelOpened, n - 1);
    }
}

void Menu::LevelSelectGUI() {
    set_active(start_GUI, false);
    set_active(level_select_GUI, true);
}

void Menu::StartGUI() {
    set_active(level_select_GUI, false);
    set_active(start_GUI, true);
}

void Menu::Level(int id) {
    set_active(loadScreen, true);
    LevelInfo::level_id = id;
    world().load_scene(play_scene_index);
}

CRANE_CLASS(Menu)

}  // namespace crane
