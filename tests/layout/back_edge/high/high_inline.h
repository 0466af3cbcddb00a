#pragma once
// Called from a header alone: a lower floor including this links without a trace.
inline int high_inline_value() { return 2; }
