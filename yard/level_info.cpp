/*
 * Gives access by number to ten separate static flags through one table of pointers, which the
 * getter, the setter and reset share.
 */
#include "yard/level_info.h"

#include <array>

namespace crane {

CRANE_CLASS(LevelInfo)

namespace {
// Pointers, not copies, so a write through an entry changes the static field. Level n sits at
// index n - 1, which makes the order binding.
std::array<bool*, 10> passed_flags() {
    return {&LevelInfo::level1Passed, &LevelInfo::level2Passed, &LevelInfo::level3Passed, &LevelInfo::level4Passed,
            &LevelInfo::level5Passed, &LevelInfo::level6Passed, &LevelInfo::level7Passed, &LevelInfo::level8Passed,
            &LevelInfo::level9Passed, &LevelInfo::level10Passed};
}
}  // namespace

bool LevelInfo::level_passed(int level) { return level >= 1 && level <= 10 && *passed_flags()[level - 1]; }

void LevelInfo::set_level_passed(int level, bool passed) {
    if (level >= 1 && level <= 10) *passed_flags()[level - 1] = passed;
}

// Lists the fields by hand, so a new static field needs a line here too.
void LevelInfo::reset() {
    level_id = 0;
    for (bool* f : passed_flags()) *f = false;
    started = false;
    deforms.clear();
}

}  // namespace crane
