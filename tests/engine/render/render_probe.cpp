/*
 * Registers the probe class by name, so scene files can create it.
 */
#include "tests/engine/render/render_probe.h"

CRANE_CLASS_NAMED(crane::test::RenderTestProbe, "RenderTestProbe")
