#include "engine/core/asset_ref.h"

#include "engine/core/scene_object.h"

namespace crane {

// Out of line: the object type is only declared where templates are named.
SceneObject* TemplateRef::get() const { return object.get(); }

}  // namespace crane
