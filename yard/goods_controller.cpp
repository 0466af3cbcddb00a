/*
 * Runs the sequence of drop places from the scene's start to the win. on_start marks the places
 * before startPosition as loaded and activates the one at it, so startPosition has to be written
 * before that. When a place is finished, SwitchMarkers looks for the next one by each DropPlace's
 * own isLoaded flag, not by a stored index. The level ends when no unloaded place is left or when
 * goods holds goodsToWin containers, and isWin keeps the two conditions from both calling win.
 */
#include "yard/goods_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "yard/container.h"
#include "yard/drop_place.h"
#include "yard/main.h"

namespace crane {

CRANE_CLASS(GoodsController)

Handle<GoodsController> GoodsController::_instance;

void GoodsController::describe(ClassBuilder<GoodsController>& c) {
    c.field("main", &GoodsController::main)
        .field("goodsToWin", &GoodsController::goodsToWin)
        .field("isWin", &GoodsController::isWin)
        .field("dropPlaces", &GoodsController::dropPlaces)
        .field("blocksPlace", &GoodsController::blocksPlace)
        .field("startPosition", &GoodsController::startPosition);
    // Runtime state: not in scenes, not copied.
    c.state(&GoodsController::goods);
}

GoodsController& GoodsController::Instance(World& world) {
    // A controller of another world (a test's or a bench's) is not this one's.
    if (GoodsController* g = _instance.get(); g && &g->world() == &world) return *g;
    // An empty handle or one from another world ends up here, and the result replaces the cache,
    // so two worlds asking in turn search again each time.
    GoodsController* g = world.find_component<GoodsController>();
    if (!g) g = &world.create_object("GoodsController").add_component<GoodsController>();
    _instance = g;
    return *g;
}

void GoodsController::on_start() {
    goods.clear();
    if (!main) main = world().find_component<Main>();
    // With startPosition 2, places 0 and 1 are marked loaded and deactivated, place 2 is activated
    // with its cargo, and the later ones stay inactive until SwitchMarkers reaches them.
    for (std::size_t i = 0; i < dropPlaces.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index < startPosition)
            if (DropPlace* dp = dropPlaces[i].get()) dp->isLoaded = true;
        EnableDropPlace(index, index == startPosition);
    }
}

void GoodsController::EnableDropPlace(DropPlace& dp, bool on) {
    dp.object().set_active(on);
    // Each switch-on with a template spawns a new cargo, so a place should be enabled once per
    // load.
    if (!on || !dp.cargoTemplate) return;
    if (!blocksPlace) {
        Log::warning("GoodsController: blocksPlace is not set; no cargo for \"" + dp.object().path() + "\"");
        return;
    }
    world().instantiate(*dp.cargoTemplate.get(), blocksPlace->position(), blocksPlace->rotation());
}

void GoodsController::EnableDropPlace(int i, bool on) {
    if (i < 0 || i >= static_cast<int>(dropPlaces.size())) return;
    if (DropPlace* dp = dropPlaces[static_cast<std::size_t>(i)].get()) {
        EnableDropPlace(*dp, on);
    } else {
        Log::warning("GoodsController: dropPlaces[" + std::to_string(i) + "] is not set");
    }
}

void GoodsController::AddGoods(DropPlace&, Container& container) { goods.emplace_back(&container); }

void GoodsController::RemGoods(DropPlace& dropPlace, Container& container) {
    // Matched by address. A container that is not in the list changes nothing there, but the
    // markers are switched all the same.
    auto it = std::find_if(goods.begin(), goods.end(), [&](const Handle<Container>& h) { return h.get() == &container; });
    if (it != goods.end()) goods.erase(it);
    SwitchMarkers(dropPlace);
}

void GoodsController::SwitchMarkers(DropPlace& dropPlace) {
    if (!dropPlaces.empty() && dropPlace.isLoaded) {
        DropPlace* next = nullptr;
        for (const auto& h : dropPlaces)
            if (DropPlace* dp = h.get(); dp && !dp->isLoaded) {
                next = dp;
                break;
            }
        if (next)
            EnableDropPlace(*next, true);
        else if (!isWin)
            win();
    }
    // Enough goods win even while unloaded places remain. isWin is read again because the branch
    // above may just have won.
    if (currentGoods() >= goodsToWin && !isWin) win();
}

void GoodsController::win() {
    // Set before Main is asked, so a missing Main is reported once and not at every later
    // delivery.
    isWin = true;
    if (main)
        main->Win();
    else
        Log::error("GoodsController: no Main in the scene to win the level");
}

}  // namespace crane
