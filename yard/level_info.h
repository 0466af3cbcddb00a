#pragma once
// Process-wide state of the older ten-level menu: the chosen level, the levels passed
// and a declared list of terrain deformations. Static fields, so they survive scene
// loads for the whole run; a launch starts them afresh. Tests call reset().
#include <vector>

#include "engine/core/class_builder.h"

namespace crane {

class LevelInfo : public Behaviour {
public:
    struct Deform {
        Vec3 position{0, 0, 0};
        float radius = 0;
        bool dig = false;
    };

    static inline int level_id = 0;  // 1..10, 0 when none was chosen
    static inline bool level1Passed = false;
    static inline bool level2Passed = false;
    static inline bool level3Passed = false;
    static inline bool level4Passed = false;
    static inline bool level5Passed = false;
    static inline bool level6Passed = false;
    static inline bool level7Passed = false;
    static inline bool level8Passed = false;
    static inline bool level9Passed = false;
    static inline bool level10Passed = false;
    static inline bool started = false;
    static inline std::vector<Deform> deforms;

    // The passed flag of level 1..10; other numbers read false and set nothing.
    static bool level_passed(int level);
    static void set_level_passed(int level, bool passed);

    // Every field back to its value at launch.
    static void reset();
};

}  // namespace crane
