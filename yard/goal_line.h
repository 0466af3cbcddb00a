#pragma once
// The line over the play that says what the level wants and how far along it is:
// containers delivered of those the level needs, or loads emptied into the truck of
// those it wants when the level digs.
#include <string>

#include "engine/core/class_builder.h"
#include "engine/ui/text.h"

namespace crane {

class GoalLine : public Behaviour {
public:
    Handle<ui::Text> label;  // default: the text on its own object
    std::string cargoWords = "Set each container on the green place";
    std::string digWords = "Dig and empty the bucket into the truck";

    void on_start() override;
    void on_frame() override;

    // The words for the scene as it stands now.
    std::string words() const;

    static void describe(ClassBuilder<GoalLine>& c) {
        c.field("label", &GoalLine::label).field("cargoWords", &GoalLine::cargoWords).field("digWords", &GoalLine::digWords);
    }
};

}  // namespace crane
