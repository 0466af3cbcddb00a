#include "engine/ui/sprite_look.h"

namespace crane::ui {

namespace {

// Filled before main by the registrars, read-only afterwards, like the class table.
std::vector<SpriteLookFinder>& finders() {
    static std::vector<SpriteLookFinder> list;
    return list;
}

}  // namespace

SpriteLook sprite_look(std::string_view sprite_name) {
    for (SpriteLookFinder f : finders())
        if (auto look = f(sprite_name)) return std::move(*look);
    return {};
}

SpriteLookRegistrar::SpriteLookRegistrar(SpriteLookFinder finder) {
    if (finder) finders().push_back(finder);
}

}  // namespace crane::ui
