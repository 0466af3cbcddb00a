#include "tests/harness/test_paths.h"
