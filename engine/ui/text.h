/*
 * Holds one text component's state in public members that are written directly or through
 * set_text; set_text only stores the string and notifies nobody.
 */
#pragma once
// A line or block of text drawn in its object's rectangle.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::ui {

enum class TextAlignment {
    upper_left,
    upper_centre,
    upper_right,
    middle_left,
    middle_centre,
    middle_right,
    lower_left,
    lower_centre,
    lower_right
};

class Text : public Component {
public:
    std::string text;
    int font_size = 14;
    Vec4 colour{0, 0, 0, 1};
    TextAlignment alignment = TextAlignment::upper_left;
    // While true and the component is live, the pointer raycast can hit this text.
    bool raycast_target = true;

    void set_text(const std::string& t) { text = t; }

    static void describe(ClassBuilder<Text>& c);
};

}  // namespace crane::ui
