/*
 * Turns a world's UI tree, or the loading panel, into one list of coloured, textured triangles and
 * sends it to OpenGL. Each frame starts by clearing the lists; walk then visits the tree and
 * add_object appends triangles through the add_ helpers, which record them as pieces tagged with a
 * sort order and a texture. flush sorts the pieces, joins neighbours that share a texture, uploads
 * everything once and draws. Font atlases, sprite looks and fitted text sizes are kept between
 * frames. init must succeed before the first draw, and a GL context must be current for init,
 * drawing and destruction.
 */
#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/hold_button.h"
#include "engine/input/onscreen_joystick.h"
#include "engine/render/loading_panel.h"
#include "engine/render/button_face.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_box.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace crane::render {

namespace {

// Positions arrive in screen pixels with y upwards: on a 1280 wide screen x = 640 becomes 640 /
// 1280 * 2 - 1 = 0, the middle of clip space.
const char* const ui_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texel is multiplied by the vertex colour, so a white texel gives the plain colour. That is
// what lets untextured shapes share a texture with other pieces.
const char* const ui_fragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_colour;
out vec4 out_colour;
void main() { out_colour = texture(u_texture, v_uv) * v_colour; }
)";

// Red goes into the lowest byte, which on a little-endian machine puts the bytes in memory as r,
// g, b, a, the order attribute 2 reads. Clamping first keeps a channel from spilling into its
// neighbour, and adding 0.5 rounds: 0.5 becomes 127.5 + 0.5 = 128.
uint32_t pack_colour(const Vec4& c) {
    const Vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<uint32_t>(v.r) | static_cast<uint32_t>(v.g) << 8 | static_cast<uint32_t>(v.b) << 16 |
           static_cast<uint32_t>(v.a) << 24;
}

// The component of type T on the object, or null when it is absent or not live, so callers need
// one test for both.
template <class T>
const T* live(const SceneObject& o) {
    const T* c = o.get_component<T>();
    return c && c->is_live() ? c : nullptr;
}

}  // namespace

// Darkens the colour channels and keeps the alpha, so a pressed widget does not become more
// see-through.
Vec4 pressed_look(const Vec4& c) { return Vec4(Vec3(c) * 0.72f, c.a); }
Vec4 disabled_look(const Vec4& c) { return Vec4(glm::mix(Vec3(c), Vec3(0.5f), 0.6f) * 0.8f, c.a * 0.5f); }

UiRenderer::UiRenderer(TextureLibrary& textures) : textures_(textures) {}

UiRenderer::~UiRenderer() {
    for (auto& [size, a] : atlases_) glDeleteTextures(1, &a.texture);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

Result UiRenderer::init() {
    if (Result r = program_.build(ui_vertex, ui_fragment); !r) return r;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute layout together with the buffer bound at each
    // glVertexAttribPointer call, so both must be bound before the pointers are set. flush then
    // needs just the vertex array to get the layout back.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the four bytes, so 0..255 reaches the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glBindVertexArray(0);
    return Result::success();
}

// Finds or builds the glyph atlas for a pixel size; null means there is no font. The map's nodes
// do not move when others are added and entries stay until destruction, so the returned pointer
// can be kept across frames, as plain_atlas_ is.
const UiRenderer::AtlasTexture* UiRenderer::atlas_for(int pixel_size) {
    if (!font_tried_) {
        // Set before loading, so a missing font is tried and logged once rather than for every
        // text in every frame.
        font_tried_ = true;
        if (const Result r = font_.load(default_font_file); !r) Log::warning("UI: no font, texts are not drawn (" + r.error + ")");
    }
    if (!font_.loaded()) return nullptr;
    // Clamped before the lookup, so requests outside the range share the atlas at its limit
    // instead of each making a new one.
    pixel_size = std::clamp(pixel_size, 6, FontAtlas::largest_size);
    auto it = atlases_.find(pixel_size);
    if (it != atlases_.end()) return &it->second;
    AtlasTexture a;
    a.atlas = std::make_unique<FontAtlas>(font_, pixel_size);
    a.texture = TextureLibrary::upload(a.atlas->rgba().data(), a.atlas->width(), a.atlas->height(), false, false);
    return &atlases_.emplace(pixel_size, std::move(a)).first->second;
}

// Appends a rectangle given in the object's own units, with its corners carried to the screen by
// m. A fully transparent one adds nothing.
void UiRenderer::add_quad(int sort, GLuint texture, const Mat4& m, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi,
                          const Vec4& colour) {
    if (colour.a <= 0.0f) return;
    const uint32_t c = pack_colour(colour);
    auto at = [&](float x, float y) { return Vec2(m * Vec4(x, y, 0, 1)); };
    // uv_lo is the top-left of the picture: image rows run top first.
    const Vertex bl{at(lo.x, lo.y), {uv_lo.x, uv_hi.y}, c}, br{at(hi.x, lo.y), {uv_hi.x, uv_hi.y}, c},
        tr{at(hi.x, hi.y), {uv_hi.x, uv_lo.y}, c}, tl{at(lo.x, hi.y), {uv_lo.x, uv_lo.y}, c};
    add_vertices(sort, texture, {bl, br, tr, bl, tr, tl});
}

// Extends the last piece when texture and sort order match and its vertices end where the new ones
// begin; otherwise a new piece starts. Calling order is drawing order within a sort order, so a
// background must be added before what lies on it.
void UiRenderer::add_vertices(int sort, GLuint texture, std::initializer_list<Vertex> list) {
    if (!pieces_.empty() && pieces_.back().texture == texture && pieces_.back().sort == sort &&
        pieces_.back().first + pieces_.back().count == vertices_.size()) {
        pieces_.back().count += list.size();
    } else {
        // The piece's start is the current vertex count, so this has to run before the vertices
        // are inserted.
        pieces_.push_back({sort, pieces_.size(), texture, vertices_.size(), list.size()});
    }
    vertices_.insert(vertices_.end(), list);
}

void UiRenderer::add_text(int sort, const Mat4& m, const std::string& text, float font_size, Vec2 lo, Vec2 hi,
                          ui::TextAlignment alignment, const Vec4& colour) {
    // The length of the transformed x axis is the scale on screen. The atlas is picked at the size
    // in pixels while the layout stays in local units: size 20 at scale 1.5 uses the 30 pixel
    // atlas and so stays sharp.
    const float scale = glm::length(Vec3(m[0]));
    const AtlasTexture* a = atlas_for(static_cast<int>(std::lround(font_size * scale)));
    if (!a) return;
    const auto glyphs = a->atlas->layout(text, font_size, lo, hi, alignment);
    for (const GlyphQuad& g : glyphs) add_quad(sort, a->texture, m, g.min, g.max, g.uv_min, g.uv_max, colour);
    // Tallied for draw, which picks the atlas with the most glyphs for the next frame's plain
    // shapes.
    glyphs_by_atlas_[a] += glyphs.size();
}

// Each three vertices make a triangle; one or two left over at the end are ignored. Positions are
// fractions of the box, so (0.5, 0.5) lands at its centre.
void UiRenderer::add_shapes(int sort, const Mat4& m, const ui::ShapeList& shapes, Vec2 lo, Vec2 hi, const Vec4& colour,
                            GLuint plain, Vec2 plain_uv) {
    for (std::size_t i = 0; i + 2 < shapes.size(); i += 3) {
        auto at = [&](std::size_t k) {
            return Vertex{Vec2(m * Vec4(lo + (hi - lo) * shapes[k].position, 0, 1)), plain_uv, pack_colour(colour * shapes[k].colour)};
        };
        add_vertices(sort, plain, {at(i), at(i + 1), at(i + 2)});
    }
}

// Works out a sprite name's look once and keeps it. References into an unordered_map survive later
// insertions, so the result stays valid while other looks are added.
UiRenderer::KnownLook& UiRenderer::look_of(const std::string& sprite_name) {
    auto it = looks_.find(sprite_name);
    if (it == looks_.end()) it = looks_.emplace(sprite_name, KnownLook{ui::sprite_look(sprite_name), Vec2(0), {}}).first;
    return it->second;
}

void UiRenderer::add_object(const SceneObject& o, int sort) {
    const ui::RectBox* box = o.get_component<ui::RectBox>();
    if (!box) return;
    const Mat4 m = o.transform().world_matrix();
    Vec2 lo = box->local_min(), hi = box->local_max();
    // Before its first layout the box has no usable size, so the object is passed over.
    if (!box->laid_out()) return;

    // The state look of whatever control sits on this object.
    int state = 0;  // 1 pressed, 2 disabled
    // Later checks override earlier ones: a held hold button or joystick wins over a disabled
    // Button, and a slider that is not interactable wins over them all.
    if (const auto* b = live<ui::Button>(o)) state = !b->interactable ? 2 : b->pressed() ? 1 : 0;
    if (const auto* h = live<HoldButton>(o); h && h->held()) state = 1;
    if (const auto* j = live<OnScreenJoystick>(o); j && j->held()) state = 1;
    const auto* slider = live<ui::Slider>(o);
    if (slider && !slider->interactable) state = 2;
    auto look = [&](Vec4 c) { return state == 1 ? pressed_look(c) : state == 2 ? disabled_look(c) : c; };

    // A rectangle without a picture: the white texture, or the white patch of a font atlas.
    GLuint plain = textures_.white();
    Vec2 plain_uv(0.5f, 0.5f);
    // The atlas was chosen at the end of an earlier draw; until some text has been drawn the white
    // texture serves.
    if (plain_atlas_) {
        plain = plain_atlas_->texture;
        plain_uv = plain_atlas_->atlas->white_uv();
    }
    auto add_plain = [&](Vec2 a, Vec2 b, const Vec4& colour) { add_quad(sort, plain, m, a, b, plain_uv, plain_uv, colour); };

    const auto* image = live<ui::Image>(o);
    if (image) {
        const TextureInfo& t = textures_.sprite(image->sprite.name);
        static const ui::SpriteLook picture_or_colour;
        // A look is needed only when the sprite has no picture. With a picture, known stays null
        // and the default look stands in, unread by the branch that draws it.
        KnownLook* known = t.has_image ? nullptr : &look_of(image->sprite.name);
        const ui::SpriteLook& stand_in = known ? known->look : picture_or_colour;
        // The state is applied after the tint, so the shapes below that multiply by colour are
        // dimmed or greyed along with it.
        const Vec4 colour = look(image->colour * t.tint);
        if (t.has_image) {
            add_quad(sort, t.texture, m, lo, hi, {0, 0}, {1, 1}, colour);
        } else if (stand_in.shape == ui::SpriteLook::Shape::disc) {
            const Vec2 c = (lo + hi) * 0.5f, r = (hi - lo) * 0.5f;
            const uint32_t fill = pack_colour(colour * Vec4(0.92f, 0.93f, 0.95f, 0.85f));
            const uint32_t rim = pack_colour(colour * Vec4(0.30f, 0.33f, 0.38f, 0.9f));
            constexpr int segments = 40;
            auto at = [&](float angle, float k) { return Vec2(m * Vec4(c + r * k * Vec2(std::cos(angle), std::sin(angle)), 0, 1)); };
            const Vec2 centre = Vec2(m * Vec4(c, 0, 1));
            for (int i = 0; i < segments; ++i) {
                const float a0 = 2.0f * pi * static_cast<float>(i) / segments, a1 = 2.0f * pi * static_cast<float>(i + 1) / segments;
                // Inner radius of the rim as a fraction of the whole: the rim is 3 units wide but
                // at most 8% of the radius. Radius 100 gives 0.97, radius 20 gives 0.92. The inner
                // max guards the division for tiny boxes.
                const float edge = 1.0f - std::min(0.08f, 3.0f / std::max(std::min(r.x, r.y), 1.0f));
                // One slice of the fill followed by the two triangles of the rim beside it. They
                // meet at the inner radius without overlapping, so translucent colours are not
                // blended twice.
                add_vertices(sort, plain, {{centre, plain_uv, fill}, {at(a0, edge), plain_uv, fill}, {at(a1, edge), plain_uv, fill},
                                           {at(a0, edge), plain_uv, rim}, {at(a0, 1), plain_uv, rim}, {at(a1, 1), plain_uv, rim},
                                           {at(a0, edge), plain_uv, rim}, {at(a1, 1), plain_uv, rim}, {at(a1, edge), plain_uv, rim}});
            }
        } else if (stand_in.shape == ui::SpriteLook::Shape::stars) {
            // Five-pointed stars side by side, each a dark star with its fill a little inside;
            // a locked level's row is the same, faint.
            const Vec2 size = hi - lo;
            const float slot = size.x / ui::SpriteLook::star_slots;
            const float r = std::max(std::min(slot, size.y) * 0.45f, 1.0f);
            const float scale = std::max(glm::length(Vec3(m[0])), 1e-3f);
            // About 2.5 screen pixels whatever the scale, capped at 30% of the radius so that a
            // small star keeps some fill.
            const float rim = std::min(2.5f / scale, r * 0.3f);
            auto star = [&](Vec2 c, float outer, uint32_t fill) {
                // Ten points, 36 degrees apart starting straight up: even ones are tips, odd ones
                // the notches between them. Point 10 falls on point 0 and closes the outline.
                auto point = [&](int k) {
                    const float a = pi * 0.5f + pi * static_cast<float>(k) / 5.0f;
                    const float radius = k % 2 == 0 ? outer : outer * 0.45f;
                    return Vec2(m * Vec4(c + radius * Vec2(std::cos(a), std::sin(a)), 0, 1));
                };
                const Vec2 centre = Vec2(m * Vec4(c, 0, 1));
                for (int k = 0; k < 10; ++k)
                    add_vertices(sort, plain, {{centre, plain_uv, fill}, {point(k), plain_uv, fill}, {point(k + 1), plain_uv, fill}});
            };
            const Vec4 faint = stand_in.locked ? Vec4(1, 1, 1, 0.3f) : Vec4(1.0f);
            const uint32_t edge = pack_colour(colour * faint * Vec4(0.30f, 0.26f, 0.12f, 1.0f));
            const uint32_t lit = pack_colour(colour * faint * Vec4(1.0f, 0.80f, 0.18f, 1.0f));
            const uint32_t unlit = pack_colour(colour * faint * Vec4(0.62f, 0.64f, 0.70f, 1.0f));
            for (int i = 0; i < ui::SpriteLook::star_slots; ++i) {
                // A star reaches its full radius upwards but only about 0.81 of it downwards, so
                // its centre is set slightly below the middle of the box.
                const Vec2 c(lo.x + slot * (static_cast<float>(i) + 0.5f), (lo.y + hi.y) * 0.5f - r * 0.05f);
                star(c, r, edge);
                // Drawn over the dark star just added, leaving its border visible. With stars = 2
                // the slots 0 and 1 are lit and the rest are not.
                star(c, r - rim, i < stand_in.stars ? lit : unlit);
            }
        } else if (stand_in.shape == ui::SpriteLook::Shape::drawing) {
            KnownLook& drawn = *known;
            // The triangles are made again only when the box size differs from the last one used
            // for this sprite name. Their positions are offsets from lo in the box's units, not
            // fractions as in add_shapes.
            if (drawn.drawn_size != hi - lo) {
                drawn.drawn_size = hi - lo;
                drawn.drawn = stand_in.drawing ? stand_in.drawing(hi - lo) : ui::ShapeList{};
            }
            for (const ui::ShapeVertex& v : drawn.drawn) {
                const Vertex at{Vec2(m * Vec4(lo + v.position, 0, 1)), plain_uv, pack_colour(colour * v.colour)};
                // Single vertices are fine here: they follow each other with one texture and sort
                // order, so they join into one piece and every three form a triangle.
                add_vertices(sort, plain, {at});
            }
        } else if (stand_in.shape == ui::SpriteLook::Shape::panel) {
            // A light face inside a dark edge of about three pixels; a button's face is
            // lit from above and stands on a deeper lower edge, a locked one is dimmed.
            const float scale = std::max(glm::length(Vec3(m[0])), 1e-3f);
            // Three screen pixels in local units, at most a quarter of the shorter side so the
            // face keeps an area. At scale 1.5 this is 2 units.
            const float e = std::min(3.0f / scale, std::min(hi.x - lo.x, hi.y - lo.y) * 0.25f);
            const bool raised = o.get_component<ui::Button>() || o.get_component<HoldButton>();
            // At scale 1 and height 60 the edge is 3 and the lip 5; the 30% cap keeps the lip from
            // swallowing a low button.
            const float lip = raised ? std::min(e + 2.0f / scale, (hi.y - lo.y) * 0.3f) : e;
            Vec4 face_top(0.92f, 0.93f, 0.95f, 0.95f), face_bottom = face_top;
            if (raised) {
                face_top = Vec4(0.97f, 0.97f, 0.98f, 0.95f);
                face_bottom = Vec4(0.80f, 0.82f, 0.86f, 0.95f);
            }
            if (stand_in.locked) {
                face_top *= Vec4(0.74f, 0.75f, 0.78f, 1.0f);
                face_bottom *= Vec4(0.74f, 0.75f, 0.78f, 1.0f);
            }
            // The dark edge is a full rectangle with the face laid over it, inset by e and, at the
            // bottom, by the lip.
            add_plain(lo, hi, colour * Vec4(0.30f, 0.33f, 0.38f, 1.0f));
            add_gradient(sort, m, lo + Vec2(e, lip), hi - Vec2(e), colour * face_bottom, colour * face_top, plain, plain_uv);
            // Looks at direct children only, and tells a caption that exists from one that is
            // switched on.
            bool has_text = false, shows_text = false;
            for (std::size_t i = 0; i < o.child_count(); ++i)
                if (o.child(i)->get_component<ui::Text>()) {
                    has_text = true;
                    shows_text = shows_text || o.child(i)->active_self();
                }
            Vec2 label_lo = lo + Vec2(e), label_hi = hi - Vec2(e);
            label_lo.y = lo.y + lip;
            if (!stand_in.icon.empty()) {
                const ButtonFaceLayout face = button_face_layout(lo, hi, e, lip);
                // Uses white with the state look rather than the image's colour, so a tinted
                // button does not tint its icon.
                add_shapes(sort, m, stand_in.icon, face.icon_min, face.icon_max, look(Vec4(1.0f)), plain, plain_uv);
                // The object's captions keep to the room the picture leaves them.
                caption_rooms_[&o] = {m, face};
                label_lo = face.caption_min;
                label_hi = face.caption_max;
            } else if (state == 2 && !stand_in.disabled_badge.empty()) {
                const float side = std::min(hi.x - lo.x, hi.y - lo.y) * 0.24f;
                // Upper right corner, with a gap of 0.15 of the badge's side inside the edge. On a
                // 100 by 50 box with e = 3 the side is 12 and the badge spans x 83.2 to 95.2.
                const Vec2 at(hi.x - e - side * 1.15f, hi.y - e - side * 1.15f);
                add_shapes(sort, m, stand_in.disabled_badge, at, at + Vec2(side), Vec4(1.0f), plain, plain_uv);
            }
            // An unlocked panel with a Text child leaves the wording to it even while that child
            // is switched off; a locked one falls back to the label unless a caption is switched
            // on.
            const bool label_wanted = stand_in.locked ? !shows_text : !has_text;
            if (!stand_in.label.empty() && label_wanted && !o.get_component<ui::Text>()) {
                // Sized to fit: DejaVu's letters average a little over half their size across.
                const float fit = (label_hi.x - label_lo.x) / (0.62f * static_cast<float>(stand_in.label.size()));
                const float wanted = std::clamp(std::min((hi.y - lo.y) * 0.3f, fit), 8.0f, 40.0f);
                const float size = fitted_size(m, stand_in.label, wanted, label_lo, label_hi, ui::TextAlignment::middle_centre);
                add_text(sort, m, stand_in.label, size, label_lo, label_hi, ui::TextAlignment::middle_centre,
                         look(Vec4(0.12f, 0.14f, 0.18f, image->colour.a)));
            }
        } else {
            add_plain(lo, hi, colour);
        }
    }
    // A disabled Image counts as none here, because image holds a live one or null.
    if (slider && !image && o.child_count() == 0) {
        const bool vertical = slider->direction == ui::SliderDirection::bottom_to_top ||
                              slider->direction == ui::SliderDirection::top_to_bottom;
        const bool reversed = slider->direction == ui::SliderDirection::right_to_left ||
                              slider->direction == ui::SliderDirection::top_to_bottom;
        // Position along the axis from its low end. Right to left at value 0.25 over 0..200 gives
        // t = 0.75 and at = 150, and the fill covers 150..200, a quarter of the track.
        const float t = reversed ? 1.0f - slider->normalized_value() : slider->normalized_value();
        const int axis = vertical ? 1 : 0, across = 1 - axis;
        Vec2 tlo = lo, thi = hi;
        // The track takes the middle 40% of the thickness; the handle below uses the full
        // thickness.
        const float mid = (lo[across] + hi[across]) * 0.5f, half = (hi[across] - lo[across]) * 0.2f;
        tlo[across] = mid - half;
        thi[across] = mid + half;
        add_plain(tlo, thi, look(Vec4(0.25f, 0.27f, 0.30f, 0.85f)));
        const float at = lo[axis] + (hi[axis] - lo[axis]) * t;
        Vec2 flo = tlo, fhi = thi;
        if (reversed)
            flo[axis] = at;
        else
            fhi[axis] = at;
        add_plain(flo, fhi, look(Vec4(0.35f, 0.65f, 0.95f, 1.0f)));
        const float knob = (hi[across] - lo[across]) * 0.5f;
        Vec2 klo = lo, khi = hi;
        // For a thickness of 20 the handle is 12 long, centred on the value, so at either end it
        // reaches 6 past the box.
        klo[axis] = at - knob * 0.6f;
        khi[axis] = at + knob * 0.6f;
        add_plain(klo, khi, look(Vec4(0.95f, 0.95f, 0.95f, 1.0f)));
    }
    if (const auto* text = live<ui::Text>(o); text && !text->text.empty() && text->font_size > 0) {
        float size = static_cast<float>(text->font_size);
        if (const SceneObject* parent = o.parent()) {
            if (auto room = caption_rooms_.find(parent); room != caption_rooms_.end()) {
                // The parent's picture and caption room, in this object's own units.
                const Mat4 to_local = glm::inverse(m) * room->second.to_screen;
                auto local = [&](Vec2 a, Vec2 b, Vec2& out_lo, Vec2& out_hi) {
                    const Vec2 p = Vec2(to_local * Vec4(a, 0, 1)), q = Vec2(to_local * Vec4(b, 0, 1));
                    // A mirroring transform can swap the corners, so they are put back in order.
                    out_lo = glm::min(p, q);
                    out_hi = glm::max(p, q);
                };
                ButtonFaceLayout face;
                local(room->second.face.icon_min, room->second.face.icon_max, face.icon_min, face.icon_max);
                local(room->second.face.caption_min, room->second.face.caption_max, face.caption_min, face.caption_max);
                keep_off_icon(face, lo, hi);
            }
            // A button's words stay on the button.
            if (parent->get_component<ui::Button>()) size = fitted_size(m, text->text, size, lo, hi, text->alignment);
        }
        // The text keeps its own colour; the pressed and disabled looks are not applied to it.
        add_text(sort, m, text->text, size, lo, hi, text->alignment, text->colour);
    }
}

float UiRenderer::fitted_size(const Mat4& m, const std::string& text, float font_size, Vec2 lo, Vec2 hi,
                              ui::TextAlignment alignment) {
    const float scale = glm::length(Vec3(m[0]));
    const AtlasTexture* a = atlas_for(static_cast<int>(std::lround(font_size * scale)));
    // Without a font nothing will be drawn, so the wanted size is returned unchanged.
    if (!a) return font_size;
    char shape[128];
    // Everything the result depends on goes into the key. %g keeps six significant digits, so
    // boxes differing by less than that share an entry.
    std::snprintf(shape, sizeof shape, "|%g|%g|%g|%g|%g|%g|%d", font_size, scale, lo.x, lo.y, hi.x, hi.y,
                  static_cast<int>(alignment));
    const std::string key = text + shape;
    if (auto it = fitted_sizes_.find(key); it != fitted_sizes_.end()) return it->second;
    // Emptied before inserting, so text that changes constantly, such as a counter, cannot make
    // the map grow without limit.
    if (fitted_sizes_.size() > 512) fitted_sizes_.clear();
    return fitted_sizes_[key] = fitted_font_size(*a->atlas, text, font_size, lo, hi, alignment);
}

// Like add_quad but with one colour along the bottom and another along the top, which the
// rasteriser blends between. It is skipped only when both ends are transparent, so a fade to
// nothing still draws.
void UiRenderer::add_gradient(int sort, const Mat4& m, Vec2 lo, Vec2 hi, const Vec4& bottom, const Vec4& top,
                              GLuint plain, Vec2 plain_uv) {
    if (bottom.a <= 0.0f && top.a <= 0.0f) return;
    const uint32_t b = pack_colour(bottom), t = pack_colour(top);
    auto at = [&](float x, float y) { return Vec2(m * Vec4(x, y, 0, 1)); };
    const Vertex bl{at(lo.x, lo.y), plain_uv, b}, br{at(hi.x, lo.y), plain_uv, b}, tr{at(hi.x, hi.y), plain_uv, t},
        tl{at(lo.x, hi.y), plain_uv, t};
    add_vertices(sort, plain, {bl, br, tr, bl, tr, tl});
}

void UiRenderer::walk(const SceneObject& o, int sort, bool under_canvas) {
    // An inactive object hides its whole subtree, as does a canvas that is not live, including
    // canvases nested in it.
    if (!o.active_in_hierarchy()) return;
    if (const ui::Canvas* c = o.get_component<ui::Canvas>()) {
        if (!c->is_live()) return;
        under_canvas = true;
        // sort and under_canvas are copies, so a nested canvas's order holds for its subtree and
        // its siblings keep the outer one.
        sort = c->sort_order;
    }
    // Objects outside a canvas draw nothing, but their children are still visited to find canvases
    // further down.
    if (under_canvas) add_object(o, sort);
    for (std::size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), sort, under_canvas);
}

void UiRenderer::draw(const World& world, int width, int height, FrameStats& stats) {
    vertices_.clear();
    pieces_.clear();
    glyphs_by_atlas_.clear();
    caption_rooms_.clear();
    for (const auto& root : world.roots()) walk(*root, 0, false);
    // The walk has already used plain_atlas_, so the choice here takes effect in the next frame. A
    // frame without text leaves the earlier choice in place.
    std::size_t most = 0;
    for (const auto& [atlas, count] : glyphs_by_atlas_)
        if (count > most) {
            most = count;
            plain_atlas_ = atlas;
        }
    flush(width, height, stats);
}

void UiRenderer::draw_loading(int width, int height, float progress, const std::string& label, FrameStats& stats) {
    vertices_.clear();
    pieces_.clear();
    glyphs_by_atlas_.clear();
    const LoadingPanel panel = LoadingPanel::for_screen(width, height);
    // The panel is already in screen pixels, so the transform is the identity.
    const Mat4 screen(1.0f);
    const GLuint white = textures_.white();
    auto plain = [&](Vec2 lo, Vec2 hi, const Vec4& colour) {
        add_quad(0, white, screen, lo, hi, {0.5f, 0.5f}, {0.5f, 0.5f}, colour);
    };
    // Frame, track and fill overlap and share one sort order, so the order of these calls decides
    // which is on top.
    plain(panel.bar_min - Vec2(panel.edge), panel.bar_max + Vec2(panel.edge), LoadingPanel::frame);
    plain(panel.bar_min, panel.bar_max, LoadingPanel::track);
    if (progress > 0.0f) plain(panel.bar_min, {panel.fill_end(progress), panel.bar_max.y}, LoadingPanel::fill);
    if (!label.empty()) {
        // 4.5% of the height within limits: 720 gives 32.4, while 1080 gives 48.6 and is held at
        // 48.
        const float size = std::clamp(static_cast<float>(height) * 0.045f, 12.0f, 48.0f);
        const Vec2 lo(panel.bar_min.x, panel.bar_max.y + panel.edge + size * 0.4f);
        add_text(0, screen, label, size, lo, {panel.bar_max.x, lo.y + size * 1.6f}, ui::TextAlignment::middle_centre,
                 LoadingPanel::frame);
    }
    flush(width, height, stats);
}

void UiRenderer::flush(int width, int height, FrameStats& stats) {
    if (pieces_.empty()) return;
    // The sort must be stable: pieces of equal order stay as the walk added them, which keeps
    // children over their parents.
    std::stable_sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) { return a.sort < b.sort; });

    // Vertices in drawing order, so runs of one texture are one draw call.
    std::vector<Vertex> ordered;
    ordered.reserve(vertices_.size());
    struct Run {
        GLuint texture;
        std::size_t first, count;
    };
    std::vector<Run> runs;
    for (const Piece& p : pieces_) {
        // Compares textures alone, so pieces from canvases with different sort orders also merge
        // once they are neighbours.
        if (!runs.empty() && runs.back().texture == p.texture)
            runs.back().count += p.count;
        else
            runs.push_back({p.texture, ordered.size(), p.count});
        ordered.insert(ordered.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(p.first),
                       vertices_.begin() + static_cast<std::ptrdiff_t>(p.first + p.count));
    }

    glViewport(0, 0, width, height);
    // With the depth test off, later triangles cover earlier ones. Culling is off because a
    // mirrored transform reverses the winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses its own factors so that the target's alpha builds up as coverage: 0.5 drawn over
    // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("u_screen", Vec2(static_cast<float>(width), static_cast<float>(height)));
    program_.set("u_texture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array's state, so it is bound again for
    // the upload below.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Capacity counts vertices and grows to twice the need, so a slowly growing UI does not
    // reallocate every frame: 3000 vertices against a capacity of 2000 make it 6000.
    if (ordered.size() > vbo_capacity_) {
        vbo_capacity_ = ordered.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ordered.size() * sizeof(Vertex)), ordered.data());
    for (const Run& r : runs) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        stats.add_draw(r.count / 3);
        ++stats.ui_draw_calls;
    }
    glBindVertexArray(0);
    // Puts blending and the depth test back for whatever is drawn next.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace crane::render
