#include "app/runner.h"

#include <cstdio>

namespace crane {
int run_game(int, char**) {
    std::fprintf(stderr, "crane: not built yet\n");
    return 2;
}
}  // namespace crane
