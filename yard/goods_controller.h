#pragma once
// The cargo level's coordinator: serves the drop places one after another from
// startPosition, spawns each one's cargo at blocksPlace, counts the delivered containers
// and wins the level once, through Main.
//
// One per scene, reached through Instance(world): found in the scene, or made on a new
// object "GoodsController" when the scene has none.
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class Main;
class DropPlace;
class Container;

class GoodsController : public Behaviour {
public:
    static Handle<GoodsController> _instance;
    Handle<Main> main;  // default: the first Main in the scene
    std::vector<Handle<Container>> goods;  // delivered, in order
    int goodsToWin = 0;
    bool isWin = false;
    std::vector<Handle<DropPlace>> dropPlaces;
    Handle<Transform> blocksPlace;
    int startPosition = 0;  // written by the level set-up before the start

    static GoodsController& Instance(World& world);

    int currentGoods() const { return static_cast<int>(goods.size()); }
    void EnableDropPlace(DropPlace& dp, bool on);
    void EnableDropPlace(int i, bool on);
    void AddGoods(DropPlace& dropPlace, Container& container);
    void RemGoods(DropPlace& dropPlace, Container& container);
    // dropPlace has finished: the next drop place not yet loaded is enabled, or the level
    // is won when there is none or enough goods are in.
    void SwitchMarkers(DropPlace& dropPlace);

    void on_start() override;

    static void describe(ClassBuilder<GoodsController>& c);

private:
    void win();
};

}  // namespace crane
