#pragma once
// The crane yard's names, declared once: tags its scenes give and its code compares,
// the object names its code looks up or makes, and the axis the telescopic arm reads.
#include "engine/core/name_registry.h"

namespace crane::yard_names {

namespace tags {
inline const TagName Container{"Container"};          // a container still to deliver
inline const TagName ContainerStay{"ContainerStay"};  // one delivered, or one that stands in the yard
inline const TagName Crate{"crate"};                  // liftable crates: two kinds,
inline const TagName CrateContainer{"container"};     // not the deliverable "Container"
inline const TagName Ground{"ground"};
inline const TagName Terrain{"terrain"};
inline const TagName Bucket{"bucket"};
inline const TagName DiggingPlace{"DiggingPlace"};
}  // namespace tags

namespace objects {
inline const ObjectName Marker{"Marker"};  // optional child of containers and drop places
inline const ObjectName AttachmentPoint{"Attachment Point"};
inline const ObjectName CraneHook{"CRAHOOK"};
inline const ObjectName Excavator{"Excavator"};
inline const ObjectName Digger{"Digger"};
}  // namespace objects

namespace axes {
inline const AxisName Moving{"Moving"};
}  // namespace axes

}  // namespace crane::yard_names
