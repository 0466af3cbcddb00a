#pragma once
// A button that opens the publisher's page in an app store (more games) or this game's
// own store page. The publisher rows are data: the game profile's "promo"."publishers"
// (promo/promo_settings.h).
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane {

class BtnUrl : public Behaviour {
public:
    bool isMoreGames = false;

    void OpenGameURL();

    static void describe(ClassBuilder<BtnUrl>& c) {
        c.field("isMoreGames", &BtnUrl::isMoreGames).operation("OpenGameURL", &BtnUrl::OpenGameURL);
    }
};

}  // namespace crane
