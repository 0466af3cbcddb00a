#include "menus/menu_backdrop.h"

#include <algorithm>
#include <cmath>

namespace crane {

namespace {

struct Painter {
    std::vector<BackdropVertex>& out;

    void tri(Vec2 a, Vec2 b, Vec2 c, const Vec4& colour) { out.insert(out.end(), {{a, colour}, {b, colour}, {c, colour}}); }
    // A rectangle fading from bottom to top.
    void rect(Vec2 lo, Vec2 hi, const Vec4& bottom, const Vec4& top) {
        out.insert(out.end(), {{lo, bottom}, {{hi.x, lo.y}, bottom}, {hi, top}, {lo, bottom}, {hi, top}, {{lo.x, hi.y}, top}});
    }
    void rect(Vec2 lo, Vec2 hi, const Vec4& colour) { rect(lo, hi, colour, colour); }
    // A straight bar of the given width from a to b.
    void bar(Vec2 a, Vec2 b, float width, const Vec4& colour) {
        const Vec2 d = b - a;
        const float len = glm::length(d);
        if (len <= 0.0f) return;
        const Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
        tri(a - n, a + n, b + n, colour);
        tri(a - n, b + n, b - n, colour);
    }
};

Vec4 shade(const Vec4& c, float k) { return Vec4(Vec3(c) * k, c.a); }

}  // namespace

std::vector<BackdropVertex> menu_backdrop(Vec2 size, int variant) {
    std::vector<BackdropVertex> v;
    if (size.x <= 0.0f || size.y <= 0.0f) return v;
    v.reserve(900);
    Painter p{v};
    const bool dusk = variant == 1, river = variant == 2;
    const float w = size.x, h = size.y;
    const float horizon = h * 0.3f;
    // The crane and the containers take their size from the height, but narrow boxes
    // (a phone held upright) shrink them so the jib stays inside.
    const float s = std::min(h, w * 0.6f);

    // Sky and yard.
    const Vec4 zenith = dusk ? Vec4(0.30f, 0.36f, 0.62f, 1) : Vec4(0.46f, 0.66f, 0.90f, 1);
    const Vec4 haze = dusk ? Vec4(0.98f, 0.76f, 0.56f, 1) : Vec4(0.86f, 0.92f, 0.97f, 1);
    p.rect({0, horizon}, {w, h}, haze, zenith);
    const Vec4 far_ground = dusk ? Vec4(0.42f, 0.40f, 0.44f, 1) : Vec4(0.58f, 0.60f, 0.60f, 1);
    const Vec4 near_ground = dusk ? Vec4(0.26f, 0.25f, 0.29f, 1) : Vec4(0.40f, 0.42f, 0.43f, 1);
    p.rect({0, 0}, {w, horizon}, near_ground, far_ground);
    const float bank = horizon * 0.72f;
    if (river) {
        // The near yard becomes a river under a far bank.
        p.rect({0, 0}, {w, bank}, Vec4(0.16f, 0.36f, 0.56f, 1), Vec4(0.36f, 0.58f, 0.76f, 1));
        p.rect({0, bank}, {w, horizon}, Vec4(0.36f, 0.50f, 0.30f, 1), Vec4(0.52f, 0.62f, 0.46f, 1));
        for (int i = 0; i < 14; ++i) {
            const float y = bank * (0.12f + 0.06f * static_cast<float>(i));
            const float x = w * std::fmod(0.37f * static_cast<float>(i) + 0.11f, 1.0f);
            p.rect({x, y}, {std::min(x + w * 0.08f, w), y + std::max(h * 0.003f, 1.0f)}, Vec4(0.62f, 0.78f, 0.90f, 1));
        }
    }

    // A far skyline of sheds and blocks, pale with the distance.
    const Vec4 far = dusk ? Vec4(0.62f, 0.52f, 0.60f, 1) : Vec4(0.70f, 0.77f, 0.85f, 1);
    const float unit = h * 0.05f;
    static constexpr float heights[] = {1.2f, 0.7f, 2.1f, 1.0f, 1.6f, 0.8f, 2.6f, 1.1f, 0.6f, 1.8f, 1.3f, 0.9f};
    static constexpr float widths[] = {2.2f, 3.0f, 1.4f, 2.6f, 1.8f, 3.4f, 1.2f, 2.0f, 2.8f, 1.6f, 2.4f, 3.2f};
    for (float x = 0; x < w;) {
        const std::size_t i = static_cast<std::size_t>(x / unit) % std::size(heights);
        const float bw = widths[i] * unit;
        p.rect({x, horizon}, {std::min(x + bw, w), horizon + heights[i] * unit}, far);
        x += bw + unit * 0.15f;
    }
    p.rect({0, horizon - h * 0.004f}, {w, horizon + h * 0.004f}, shade(far_ground, 0.85f));

    // Stacks of containers along the yard's far edge, each with a darker foot and ribs.
    static constexpr Vec3 paints[] = {{0.72f, 0.22f, 0.16f}, {0.20f, 0.38f, 0.62f}, {0.26f, 0.52f, 0.30f},
                                      {0.86f, 0.56f, 0.16f}, {0.55f, 0.56f, 0.60f}};
    static constexpr int tiers[] = {2, 3, 1, 2, 3, 2, 1, 3, 2, 1};
    const float ch = s * 0.042f, cw = ch * 2.4f, base = horizon - s * 0.02f;
    const float light = dusk ? 0.7f : 1.0f;
    const Vec3 mist(haze);
    int k = 0;
    for (float x = w * 0.02f; !river && x + cw < w; x += cw * 1.1f, ++k) {
        const int stack = tiers[k % std::size(tiers)];
        for (int t = 0; t < stack; ++t) {
            const Vec4 paint(glm::mix(paints[(k * 3 + t * 2) % std::size(paints)] * light, mist, 0.3f), 1.0f);
            const Vec2 lo(x, base + ch * static_cast<float>(t)), hi(x + cw, lo.y + ch * 0.96f);
            p.rect(lo, hi, shade(paint, 0.78f), paint);
            for (int r = 1; r < 6; ++r) {
                const float rx = lo.x + cw * static_cast<float>(r) / 6.0f;
                p.rect({rx - ch * 0.03f, lo.y + ch * 0.1f}, {rx + ch * 0.03f, hi.y - ch * 0.1f}, shade(paint, 0.7f));
            }
        }
    }

    if (river) {
        // A girder bridge over the river on piers, its truss above the deck.
        const Vec4 concrete(0.70f, 0.70f, 0.68f, 1), girder(0.30f, 0.33f, 0.40f, 1);
        const float deck = bank + s * 0.07f, thick = s * 0.022f, truss = s * 0.06f, span = s * 0.2f;
        const float end = w * 0.66f;
        for (float x = span * 0.5f; x < end; x += span)
            p.rect({x - s * 0.012f, bank * 0.45f}, {x + s * 0.012f, deck}, shade(concrete, 0.8f), concrete);
        p.rect({0, deck}, {end, deck + thick}, shade(girder, 0.8f), girder);
        const float line_w = std::max(s * 0.004f, 1.0f);
        p.bar({0, deck + thick + truss}, {end, deck + thick + truss}, line_w * 1.6f, girder);
        for (float x = line_w; x + truss <= end; x += truss) {
            p.bar({x, deck + thick}, {x + truss, deck + thick + truss}, line_w, girder);
            p.bar({x + truss, deck + thick}, {x + truss, deck + thick + truss}, line_w, girder);
        }
    }

    // The tower crane on the right third: a lattice mast, the jib reaching left, the
    // counter-jib with its weights, the cab, the peak and its ties, a container on the hook.
    const Vec4 steel = dusk ? Vec4(0.16f, 0.15f, 0.22f, 1) : Vec4(0.20f, 0.24f, 0.32f, 1);
    const Vec4 yellow = dusk ? Vec4(0.78f, 0.56f, 0.20f, 1) : Vec4(0.95f, 0.74f, 0.16f, 1);
    const float mx = w - s * 0.42f;  // the mast's middle
    // Over the river it stands lower, on a barge, so its jib passes under the bridge menu's cards.
    const float mast_w = s * 0.04f, foot = horizon - s * 0.08f, top = river ? h * 0.4f : h * 0.74f;
    const float line = std::max(s * 0.004f, 1.0f);
    p.rect({mx - mast_w * 0.9f, foot - s * 0.02f}, {mx + mast_w * 0.9f, foot + s * 0.015f}, steel);
    if (river) p.rect({mx - s * 0.12f, foot - s * 0.045f}, {mx + s * 0.12f, foot - s * 0.015f}, shade(steel, 1.4f), steel);
    p.bar({mx - mast_w * 0.5f, foot}, {mx - mast_w * 0.5f, top}, line * 1.6f, yellow);
    p.bar({mx + mast_w * 0.5f, foot}, {mx + mast_w * 0.5f, top}, line * 1.6f, yellow);
    for (float y = foot; y + mast_w <= top; y += mast_w) {
        p.bar({mx - mast_w * 0.5f, y}, {mx + mast_w * 0.5f, y + mast_w}, line, yellow);
        p.bar({mx - mast_w * 0.5f, y + mast_w}, {mx + mast_w * 0.5f, y + mast_w}, line, yellow);
    }
    const float jib_lo = top, jib_hi = top + s * 0.035f;
    const float tip = mx - s * 0.78f, tail = mx + s * 0.26f;
    p.bar({tip, jib_lo}, {tail, jib_lo}, line * 1.6f, yellow);
    p.bar({tip, jib_hi}, {mx + mast_w * 0.5f, jib_hi}, line * 1.6f, yellow);
    const float step = jib_hi - jib_lo;
    for (float x = tip; x + step <= mx - mast_w * 0.5f; x += step)
        p.bar({x, jib_lo}, {x + step, jib_hi}, line, yellow);
    for (float x = tip + step; x <= mx - mast_w * 0.5f; x += step) p.bar({x, jib_lo}, {x, jib_hi}, line, yellow);
    p.rect({tail - s * 0.07f, jib_lo - s * 0.05f}, {tail - s * 0.01f, jib_lo}, steel);
    p.rect({mx - mast_w * 0.9f, top - s * 0.045f}, {mx + mast_w * 0.4f, top}, yellow);
    p.rect({mx - mast_w * 0.75f, top - s * 0.035f}, {mx + mast_w * 0.1f, top - s * 0.012f}, shade(zenith, 0.75f));
    const Vec2 peak(mx, top + s * 0.12f);
    p.tri({mx - mast_w * 0.5f, jib_hi}, {mx + mast_w * 0.5f, jib_hi}, peak, yellow);
    p.bar(peak, {tip + (mx - tip) * 0.35f, jib_hi}, line, steel);
    p.bar(peak, {tail - s * 0.02f, jib_lo}, line, steel);

    // The trolley, its rope and a container hanging high, clear of the menus' buttons.
    const float trolley = tip + (mx - tip) * 0.187f;
    p.rect({trolley - s * 0.012f, jib_lo - s * 0.012f}, {trolley + s * 0.012f, jib_lo}, steel);
    const float hook_y = river ? top - s * 0.15f : h * 0.665f;
    p.bar({trolley, jib_lo - s * 0.012f}, {trolley, hook_y + ch}, line, steel);
    const Vec4 load(paints[0] * light, 1.0f);
    p.bar({trolley, hook_y + ch * 1.6f}, {trolley - cw * 0.45f, hook_y + ch}, line, steel);
    p.bar({trolley, hook_y + ch * 1.6f}, {trolley + cw * 0.45f, hook_y + ch}, line, steel);
    p.rect({trolley - cw * 0.5f, hook_y}, {trolley + cw * 0.5f, hook_y + ch}, shade(load, 0.78f), load);
    return v;
}

}  // namespace crane
