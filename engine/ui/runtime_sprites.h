#pragma once
// Pictures made while the game runs (a downloaded banner), shown by an Image whose
// sprite holds the name add() gave. The names ("runtime:N") are no asset names, so they
// never reach the disk. Process-wide: the renderer may live apart from the world.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/picture.h"

namespace crane::ui {

class RuntimeSprites {
public:
    static constexpr std::string_view prefix = "runtime:";

    static std::string add(std::shared_ptr<const Picture> picture);
    static void remove(std::string_view name);
    // Null when the name is not (or no longer) held.
    static std::shared_ptr<const Picture> find(std::string_view name);
    static bool is_runtime_name(std::string_view name) { return name.starts_with(prefix); }
    static std::size_t count();
};

}  // namespace crane::ui
