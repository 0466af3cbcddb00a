/*
 * Copies the passed flag of the level before onto the Button every frame, so level 3 follows the
 * flag of level 2.
 */
#include "menus/level_button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "yard/level_info.h"

namespace crane {

void levelButton::on_frame() {
    if (levelID < 2 || levelID > 4) return;
    if (auto* button = object().get_component<ui::Button>()) button->set_interactable(LevelInfo::level_passed(levelID - 1));
}

CRANE_CLASS(levelButton)

}  // namespace crane
