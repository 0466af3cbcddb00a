#pragma once
// Bootstraps a scene: one copy of each template when the scene is created, each where
// its template stands, then the bootstrap object goes.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane {

class InitScene : public Behaviour {
public:
    std::vector<TemplateRef> templates;

    void on_create() override;

    static void describe(ClassBuilder<InitScene>& c) { c.field("templates", &InitScene::templates); }
};

}  // namespace crane
