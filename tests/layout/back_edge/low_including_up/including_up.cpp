// A lower floor including the floor above it: this must not build, though it would link.
#include "high/high_inline.h"
int include_up() { return high_inline_value(); }
