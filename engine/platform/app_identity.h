#pragma once
// Who the running game is. The game-profile loader fills this in once at start-up;
// everything else only reads it.
#include <string>
#include <string_view>

namespace crane {

class AppIdentity {
public:
    static void set(std::string_view package, std::string_view company);
    // Copies, so a reader never holds a view into text another thread may replace.
    static std::string package();
    static std::string company();

    // True in builds made with CRANE_DEVELOPMENT_BUILD=1, or after set_development(true)
    // (the --development option). Turning it off at run time cannot undo the build flag.
    static bool development();
    static void set_development(bool on);
    static constexpr bool built_for_development() {
#if defined(CRANE_DEVELOPMENT_BUILD) && CRANE_DEVELOPMENT_BUILD
        return true;
#else
        return false;
#endif
    }
};

}  // namespace crane
