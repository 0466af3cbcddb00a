#pragma once
// A button that opens the link set in the scene, through the engine's link opener.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane {

class OpenUrl : public Behaviour {
public:
    std::string link;

    void OpenLink();

    static void describe(ClassBuilder<OpenUrl>& c) {
        c.field("link", &OpenUrl::link).operation("OpenLink", &OpenUrl::OpenLink);
    }
};

}  // namespace crane
