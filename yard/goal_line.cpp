/*
 * Builds the progress text from the scene each frame and puts it on the label. Trucks come first:
 * if their drops_needed add up to more than zero the line counts loads, otherwise it counts the
 * goods of the GoodsController.
 */
#include "yard/goal_line.h"

#include <algorithm>

#include "engine/core/world.h"
#include "yard/drop_place.h"
#include "yard/goods_controller.h"
#include "yard/truck.h"

namespace crane {

CRANE_CLASS(GoalLine)

void GoalLine::on_start() {
    if (!label) label = object().get_component<ui::Text>();
    on_frame();
}

void GoalLine::on_frame() {
    if (ui::Text* t = label.get()) t->set_text(words());
}

std::string GoalLine::words() const {
    // A level with a truck digs; its trucks say how many loads it wants.
    int dug = 0, loads = 0;
    for (const truck* t : world().find_components<truck>()) {
        // Capped per truck, so a surplus in one does not cover for another: 5 of 3 and 1 of 3 read
        // as 4 of 6.
        dug += std::min(t->drops, t->drops_needed);
        loads += t->drops_needed;
    }
    if (loads > 0) return digWords + ": " + std::to_string(dug) + " of " + std::to_string(loads) + " loads dug";
    const GoodsController* goods = world().find_component<GoodsController>(true);
    if (!goods) return cargoWords;
    // Places before the level's start were filled by earlier levels.
    int wanted = 0;
    for (std::size_t i = 0; i < goods->dropPlaces.size(); ++i)
        if (static_cast<int>(i) >= goods->startPosition)
            if (const DropPlace* dp = goods->dropPlaces[i].get()) wanted += dp->goodsMax;
    // This can lower the total but not raise it: room for 4 with goodsToWin 3 reads "of 3", with 6
    // still "of 4".
    if (goods->goodsToWin > 0) wanted = std::min(wanted, goods->goodsToWin);
    const int done = std::min(goods->currentGoods(), wanted);
    return cargoWords + ": " + std::to_string(done) + " of " + std::to_string(wanted) + " delivered";
}

}  // namespace crane
