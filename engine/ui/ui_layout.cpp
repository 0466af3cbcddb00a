/*
 * Works out where UI rectangles sit from their anchors, pivot and size, and writes the result to
 * their transforms. A refresh finds the root canvases; lay_out_root fits each to the screen, and
 * lay_out_children walks down from there, handing each rectangle's size and pivot to the objects
 * below it. What a pass wrote is remembered, both to skip trees that have not changed and to
 * notice transforms moved by code. screen_rect repeats the arithmetic without writing anything, so
 * it also answers correctly for changes made since the last pass.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace crane::ui {

namespace {

struct Placement {
    Vec2 position;  // of the pivot, in the parent's units (origin at the parent's pivot)
    Vec2 size;
};

// Anchors are fractions of the parent, and size is added to the span between them. In a parent 200
// wide with pivot 0.5, anchors 0 and 1 span -100 to 100; a size of -20 then makes the box 180
// wide. Where both anchors are equal the span is zero and size is the whole size.
Placement place(const RectBox& r, Vec2 parent_size, Vec2 parent_pivot, Vec2 outside_move) {
    const Vec2 parent_min = -parent_pivot * parent_size;
    const Vec2 lo = parent_min + r.anchor_min * parent_size;
    const Vec2 hi = parent_min + r.anchor_max * parent_size;
    return {lo + (hi - lo) * r.pivot + r.anchored_position + outside_move, (hi - lo) + r.size};
}

struct Screen {
    float width, height, scale;
};

Screen screen_of(const Canvas& c) {
    const World& w = c.world();
    return {static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height()), c.scale_factor()};
}

// In canvas units: a 1920 x 1080 screen at scale 2 is 960 x 540.
Vec2 root_size(const Screen& s) { return Vec2(s.width, s.height) / s.scale; }

// Matches the world transform lay_out_root gives the canvas: centred on the screen, unrotated,
// uniformly scaled.
Mat4 root_matrix(const Screen& s) {
    return glm::scale(glm::translate(Mat4(1.0f), Vec3(s.width * 0.5f, s.height * 0.5f, 0)), Vec3(s.scale));
}

// Values taken through a parent's transform and back carry rounding errors; an exact test could
// rewrite them, and so change their stamps, at each pass.
bool near(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), Vec3(1e-4f))); }

void find_canvases(SceneObject& o, std::vector<Canvas*>& out) {
    if (Canvas* c = o.get_component<Canvas>()) {
        out.push_back(c);  // its pass covers everything below
        return;
    }
    for (auto& ch : o.children()) find_canvases(*ch, out);
}

}  // namespace

// Goes on to the top instead of stopping at the first canvas, so the outermost one wins. Null when
// there is none.
Canvas* UiLayout::root_canvas_of(const SceneObject& object) {
    Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->get_component<Canvas>()) found = c;
    return found;
}

void UiLayout::refresh(World& world) {
    std::vector<Canvas*> roots;
    for (auto& r : world.roots()) find_canvases(*r, roots);
    for (Canvas* c : roots) lay_out_root(*c);
}

void UiLayout::refresh(Canvas& canvas) {
    if (Canvas* root = root_canvas_of(canvas.object())) lay_out_root(*root);
}

void UiLayout::lay_out_root(Canvas& c) {
    const Screen s = screen_of(c);
    Transform& t = c.transform();
    const Vec3 pos(s.width * 0.5f, s.height * 0.5f, 0);
    const Quat identity(1, 0, 0, 0);
    // Written only on change so that change stamps keep meaning something.
    if (!t.parent()) {
        if (t.local_position() != pos) t.set_local_position(pos);
        if (t.local_rotation() != identity) t.set_local_rotation(identity);
        if (t.local_scale() != Vec3(s.scale)) t.set_local_scale(Vec3(s.scale));
    } else {
        // Cancels the parent's transform: under a parent scaled by 2, a canvas scale of 1 needs a
        // local scale of 0.5. An axis the parent scales to zero keeps the plain scale, which
        // avoids dividing by zero.
        const Vec3 ps = t.parent()->world_scale();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        const Vec3 ls(div(s.scale, ps.x), div(s.scale, ps.y), div(s.scale, ps.z));
        if (!near(t.local_scale(), ls)) t.set_local_scale(ls);
        if (t.rotation() != identity) t.set_rotation(identity);
        if (!near(t.position(), pos)) t.set_position(pos);
    }
    const Vec2 size = root_size(s);
    if (RectBox* r = c.object().get_component<RectBox>()) {
        // The canvas owns its own rectangle: the whole screen.
        r->anchor_min = r->anchor_max = r->pivot = {0.5f, 0.5f};
        r->anchored_position = {0, 0};
        r->size = size;
        r->rect_size_ = size;
        r->written_position_ = t.local_position();
        r->laid_out_ = true;
    }
    // Comes after the canvas's own transform and box are set, because laid_out_ lists only boxes
    // below the canvas and the check would miss those.
    if (still_laid_out(c, size)) return;
    c.laid_out_.clear();
    lay_out_children(c, c.object(), size, {0.5f, 0.5f});
    c.laid_out_structure_ = SceneObject::structure_stamp();
    c.laid_out_size_ = size;
}

std::array<Vec2, 5> UiLayout::fields_of(const RectBox& r) {
    return {r.anchor_min, r.anchor_max, r.pivot, r.anchored_position, r.size};
}

bool UiLayout::still_laid_out(const Canvas& c, Vec2 size) {
    // Compared before the loop, which follows raw pointers into the tree and relies on an
    // unchanged stamp to mean they still point at the same boxes.
    if (c.laid_out_structure_ != SceneObject::structure_stamp() || c.laid_out_size_ != size) return false;
    // Bitwise: a NaN left in a field must not force a pass every frame.
    const auto bits = [](Vec2 v) { return std::bit_cast<std::uint64_t>(v); };
    for (const Canvas::LaidOutBox& b : c.laid_out_) {
        const RectBox& r = *b.box;
        const Vec3& lp = b.transform->local_position();
        // XOR leaves zero for equal bits and OR gathers the differences. Local z, rotation and
        // scale are left out, since no placement is computed from them.
        const std::uint64_t changed =
            (bits(Vec2(lp)) ^ bits(b.written)) | (bits(r.anchor_min) ^ bits(b.fields[0])) |
            (bits(r.anchor_max) ^ bits(b.fields[1])) | (bits(r.pivot) ^ bits(b.fields[2])) |
            (bits(r.anchored_position) ^ bits(b.fields[3])) | (bits(r.size) ^ bits(b.fields[4]));
        if (changed) return false;
    }
    return true;
}

void UiLayout::lay_out_children(Canvas& root, SceneObject& o, Vec2 parent_size, Vec2 parent_pivot) {
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        SceneObject& ch = *o.child(i);
        RectBox* r = ch.get_component<RectBox>();
        if (!r) {
            lay_out_children(root, ch, parent_size, parent_pivot);
            continue;
        }
        Transform& t = ch.transform();
        const Vec3 lp = t.local_position();
        // Takes in a move made by code: if the last pass wrote x 40 and it is now 55,
        // anchored_position.x grows by 15 and place gives 55 again. Before the first pass there is
        // no written position to compare with.
        if (r->laid_out_ && (lp.x != r->written_position_.x || lp.y != r->written_position_.y))
            r->anchored_position += Vec2(lp.x - r->written_position_.x, lp.y - r->written_position_.y);
        const Placement p = place(*r, parent_size, parent_pivot, {0, 0});
        const Vec3 want(p.position, lp.z);
        if (want != lp) t.set_local_position(want);
        // Has to follow each write, or the next pass would take the layout's own move for one made
        // by code.
        r->written_position_ = want;
        r->rect_size_ = p.size;
        r->laid_out_ = true;
        root.laid_out_.push_back({r, &t, Vec2(want), fields_of(*r)});
        lay_out_children(root, ch, p.size, r->pivot);
    }
}

ScreenRect UiLayout::screen_rect(const RectBox& box) {
    const SceneObject& me = box.object();
    Mat4 m(1.0f);
    Vec2 size = box.size, pivot = box.pivot;
    if (Canvas* root = root_canvas_of(me)) {
        const Screen s = screen_of(*root);
        m = root_matrix(s);
        size = root_size(s);
        pivot = {0.5f, 0.5f};
        // Gathered from the box upwards, then reversed, because each rectangle needs its parent's
        // size first. For a box on the root canvas itself the chain is empty and the result is the
        // whole screen.
        std::vector<const SceneObject*> chain;
        for (const SceneObject* o = &me; o != &root->object(); o = o->parent()) chain.push_back(o);
        std::reverse(chain.begin(), chain.end());
        for (const SceneObject* o : chain) {
            const Transform& t = o->transform();
            if (const RectBox* r = o->get_component<RectBox>()) {
                const Vec3 lp = t.local_position();
                // A move not yet taken into anchored_position is added here, which gives the place
                // the next pass would.
                const Vec2 moved = r->laid_out_ ? Vec2(lp.x - r->written_position_.x, lp.y - r->written_position_.y)
                                                : Vec2(0, 0);
                const Placement p = place(*r, size, pivot, moved);
                Mat4 local = glm::translate(Mat4(1.0f), Vec3(p.position, lp.z)) * glm::mat4_cast(t.local_rotation());
                m = m * glm::scale(local, t.local_scale());
                size = p.size;
                pivot = r->pivot;
            } else {
                // A plain group moves what is below it, but size and pivot stay those of the
                // nearest rectangle above.
                m = m * t.local_matrix();
            }
        }
    } else {
        m = box.transform().world_matrix();
    }
    const Vec2 lo = -pivot * size, hi = (Vec2(1, 1) - pivot) * size;
    ScreenRect out;
    bool first = true;
    // All four corners are needed because the box may be rotated: a 100 x 100 square turned by 45
    // degrees gives bounds about 141 on a side.
    for (const Vec2 corner : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        const Vec4 w = m * Vec4(corner, 0, 1);
        const Vec2 p(w.x, w.y);
        out.min = first ? p : glm::min(out.min, p);
        out.max = first ? p : glm::max(out.max, p);
        first = false;
    }
    return out;
}

}  // namespace crane::ui
