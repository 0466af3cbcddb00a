#pragma once
// Puts scene content in place when the scene starts: one copy of the first template.
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"
#include "engine/core/class_builder.h"

namespace crane {

class BB_Initializer : public Behaviour {
public:
    std::vector<TemplateRef> templatesToInitialize;  // only the first is used

    void on_start() override;

    static void describe(ClassBuilder<BB_Initializer>& c) {
        c.field("templatesToInitialize", &BB_Initializer::templatesToInitialize);
    }
};

}  // namespace crane
