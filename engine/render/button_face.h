#pragma once
// Where a stand-in button's picture and its words go, so the words never sit on the
// picture, and the size at which words stay inside their box.
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace crane::render {

class FontAtlas;

struct ButtonFaceLayout {
    Vec2 icon_min, icon_max;        // the picture's square
    Vec2 caption_min, caption_max;  // the room left for the words
};

// For a face lo..hi (y up) that shows a picture, with edge the width of its dark rim and
// lip that of its darker lower edge. On a wide face (more than 1.8 times as wide as
// tall) the picture stands at the left and the words take the room right of it; on
// others it stands above the middle and the words go under it.
ButtonFaceLayout button_face_layout(Vec2 lo, Vec2 hi, float edge = 0.0f, float lip = 0.0f);

// lo..hi shrunk, where it reaches over the picture, to the words' room. A box that lies
// clear of the picture (a count under a button) is left as it is.
void keep_off_icon(const ButtonFaceLayout& face, Vec2& lo, Vec2& hi);

// The largest size up to wanted (never under 6) at which text, laid out in lo..hi by
// the atlas, keeps all its glyphs inside lo..hi.
float fitted_font_size(const FontAtlas& atlas, std::string_view text, float wanted, Vec2 lo, Vec2 hi,
                       ui::TextAlignment alignment);

}  // namespace crane::render
