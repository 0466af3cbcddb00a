#pragma once
// The crane behaviours need every scene reference they move; a scene that leaves one
// out gets one error line per behaviour instead of a crash, and that step is skipped.
#include <string_view>

namespace crane {

class Component;

class CraneMissingRefs {
public:
    // True when present; otherwise logs (first time only) that the field is not set.
    bool check(const Component& owner, bool present, std::string_view field);

private:
    bool told_ = false;
};

}  // namespace crane
