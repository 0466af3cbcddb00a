/*
 * Instantiates the set templates in list order during creation and then destroys its own object; a
 * template listed twice gives two copies, an unset one a warning.
 */
#include "menus/init_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace crane {

void InitScene::on_create() {
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (const SceneObject* t = templates[i].get())
            world().instantiate(*t);
        else
            Log::warning("InitScene on \"" + object().path() + "\": templates[" + std::to_string(i) +
                         "] is not set; passed over");
    }
    world().destroy(object());
}

CRANE_CLASS(InitScene)

}  // namespace crane
