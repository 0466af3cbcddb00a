#include "yard/crane.h"

namespace crane {

CRANE_CLASS(Crane)

}  // namespace crane
