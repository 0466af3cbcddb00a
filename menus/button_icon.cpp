/*
 * Picks a picture for a button from the words in its sprite's name and builds it as plain
 * triangles, three points each with no index list. The ButtonIcon value links the two steps:
 * button_icon_for chooses it, and icon_triangles draws it with small shape helpers that append to
 * the layer they are handed. bridge_picture_number leans on the same name test. No state is kept
 * between calls.
 */
#include "menus/button_icon.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace crane {

namespace {

// Two triangles that share the diagonal from lo to hi; with lo at the lower left, both run
// counter-clockwise.
void rect(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
    out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

// A fan of separate triangles, so the centre is repeated in each one; 24 segments append 72
// points.
void disc(std::vector<Vec2>& out, Vec2 c, float r, int segments = 24, float from = 0.0f, float to = 2.0f * pi) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(segments);
        out.insert(out.end(), {c, c + r * Vec2(std::cos(a0), std::sin(a0)), c + r * Vec2(std::cos(a1), std::sin(a1))});
    }
}

// Cuts the band between radii r0 and r1 into quads. Angles are radians counter-clockwise from +x,
// so 0 to pi is the upper half.
void ring(std::vector<Vec2>& out, Vec2 c, float r0, float r1, float from, float to, int segments = 20) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        out.insert(out.end(), {c + d0 * r0, c + d0 * r1, c + d1 * r1, c + d0 * r0, c + d1 * r1, c + d1 * r0});
    }
}

// An arrow pointing along dir (unit), centred in the square.
void arrow(std::vector<Vec2>& out, Vec2 dir) {
    // dir turned a quarter to the left, so one set of offsets serves all four arrows.
    const Vec2 side(-dir.y, dir.x);
    const Vec2 c(0.5f, 0.5f);
    const Vec2 tip = c + dir * 0.42f, head = c + dir * 0.02f;
    out.insert(out.end(), {tip, head + side * 0.36f, head - side * 0.36f});
    const Vec2 a = head - side * 0.14f, b = head + side * 0.14f, tail = -dir * 0.42f;
    out.insert(out.end(), {a, b, b + tail, a, b + tail, a + tail});
}

}  // namespace

// The first match wins, so the order of the tests matters. Coin, bridge and padlock are tried on
// any name, the rest only on names that begin with "button" in any case.
ButtonIcon button_icon_for(std::string_view name) {
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    if (has("money") || has("coin")) return ButtonIcon::coin;
    // At least one digit and nothing but digits must follow: "Bridge12" passes, "Bridge" and
    // "Bridge2b" do not.
    if (n.size() > 6 && n.rfind("bridge", 0) == 0 && std::all_of(n.begin() + 6, n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return ButtonIcon::bridge;
    if (has("locked") && !has("unlocked")) return ButtonIcon::padlock;
    if (n.rfind("button", 0) != 0) return ButtonIcon::none;
    // Must come before the test for "start", which "restart" contains.
    if (has("restart") || has("again")) return ButtonIcon::restart;
    if (has("up")) return ButtonIcon::up;
    if (has("down")) return ButtonIcon::down;
    if (has("forward")) return ButtonIcon::forward;
    if (has("back") && !has("menu")) return ButtonIcon::back;
    if (has("pause")) return ButtonIcon::pause;
    if (has("camera")) return ButtonIcon::camera;
    if (has("menu")) return ButtonIcon::menu;
    if (has("start") || has("next") || has("play") || has("resume")) return ButtonIcon::play;
    return ButtonIcon::none;
}

int bridge_picture_number(std::string_view name) {
    if (button_icon_for(name) != ButtonIcon::bridge) return 0;
    int n = 0;
    // The name test has left only digits here. The cap keeps a long number from overflowing: no
    // step gets past 1000 * 10 + 9.
    for (char c : name.substr(6)) n = std::min(n * 10 + (c - '0'), 1000);
    return n;
}

IconTriangles icon_triangles(ButtonIcon icon, int variant) {
    IconTriangles t;
    auto& d = t.dark;
    switch (icon) {
    case ButtonIcon::none: break;
    case ButtonIcon::up: arrow(d, {0, 1}); break;
    case ButtonIcon::down: arrow(d, {0, -1}); break;
    case ButtonIcon::forward: arrow(d, {1, 0}); break;
    case ButtonIcon::back: arrow(d, {-1, 0}); break;
    case ButtonIcon::pause:
        rect(d, {0.22f, 0.1f}, {0.42f, 0.9f});
        rect(d, {0.58f, 0.1f}, {0.78f, 0.9f});
        break;
    case ButtonIcon::camera:
        rect(d, {0.05f, 0.15f}, {0.95f, 0.75f});
        rect(d, {0.32f, 0.75f}, {0.68f, 0.9f});
        disc(t.light, {0.5f, 0.45f}, 0.22f);
        disc(t.top, {0.5f, 0.45f}, 0.13f);
        break;
    case ButtonIcon::restart: {
        ring(d, {0.5f, 0.5f}, 0.26f, 0.4f, 0.5f, 2.0f * pi - 0.3f);
        // The arrowhead sits where the ring begins, at 0.5 radians on its middle radius, 0.33 =
        // (0.26 + 0.4) / 2.
        const Vec2 end(0.5f + 0.33f * std::cos(0.5f), 0.5f + 0.33f * std::sin(0.5f));
        d.insert(d.end(), {end + Vec2(-0.2f, 0.0f), end + Vec2(0.16f, -0.06f), end + Vec2(0.02f, 0.24f)});
        break;
    }
    case ButtonIcon::menu:
        for (float y : {0.15f, 0.43f, 0.71f}) rect(d, {0.1f, y}, {0.9f, y + 0.14f});
        break;
    case ButtonIcon::play: d.insert(d.end(), {{0.22f, 0.08f}, {0.86f, 0.5f}, {0.22f, 0.92f}}); break;
    case ButtonIcon::coin:
        disc(d, {0.5f, 0.5f}, 0.48f, 32);
        disc(t.light, {0.5f, 0.5f}, 0.38f, 32);
        // A dollar sign: an S of three bars and two uprights, with the stroke through it.
        for (float y : {0.26f, 0.46f, 0.66f}) rect(t.top, {0.36f, y}, {0.64f, y + 0.08f});
        rect(t.top, {0.36f, 0.46f}, {0.44f, 0.74f});
        rect(t.top, {0.56f, 0.26f}, {0.64f, 0.54f});
        rect(t.top, {0.47f, 0.16f}, {0.53f, 0.84f});
        break;
    case ButtonIcon::padlock:
        // The half ring's ends span x 0.23 to 0.33 and 0.67 to 0.77, which the two legs below
        // continue down into the body.
        ring(d, {0.5f, 0.5f}, 0.17f, 0.27f, 0.0f, pi, 14);
        rect(d, {0.23f, 0.4f}, {0.33f, 0.5f});
        rect(d, {0.67f, 0.4f}, {0.77f, 0.5f});
        rect(d, {0.14f, 0.04f}, {0.86f, 0.46f});
        disc(t.light, {0.5f, 0.3f}, 0.08f, 16);
        rect(t.light, {0.465f, 0.12f}, {0.535f, 0.3f});
        break;
    case ButtonIcon::bridge: {
        // Sky, water, then the bridge: more spans for later bridges, an arch, a truss
        // or a pylon with its cables by turns.
        rect(t.light, {0, 0.3f}, {1, 1});
        rect(d, {0, 0}, {1, 0.3f});
        auto& b = t.top;
        // Spans cycle through 2, 3, 4 and the style through four kinds, 0 being a bare deck, so
        // the pair repeats every 12 variants: variant 5 gives 4 spans with arches.
        const int spans = 2 + variant % 3;
        const float deck = 0.5f;
        rect(b, {0.02f, deck}, {0.98f, deck + 0.07f});
        for (int i = 0; i <= spans; ++i) {
            const float x = 0.06f + 0.88f * static_cast<float>(i) / static_cast<float>(spans);
            rect(b, {x - 0.03f, 0.12f}, {x + 0.03f, deck});
        }
        const float w = 0.88f / static_cast<float>(spans);
        for (int i = 0; i < spans; ++i) {
            const float x0 = 0.06f + w * static_cast<float>(i), xm = x0 + w * 0.5f;
            switch (variant % 4) {
            case 1: ring(b, {xm, deck + 0.07f}, w * 0.42f, w * 0.48f, 0.0f, pi, 10); break;
            case 2:
                rect(b, {x0, deck + 0.2f}, {x0 + w, deck + 0.24f});
                for (float k : {0.0f, 0.5f, 1.0f}) rect(b, {x0 + w * k - 0.012f, deck + 0.07f}, {x0 + w * k + 0.012f, deck + 0.22f});
                break;
            case 3:
                if (i == spans / 2) {
                    rect(b, {xm - 0.025f, deck}, {xm + 0.025f, 0.95f});
                    for (float k : {-0.45f, -0.25f, 0.25f, 0.45f}) {
                        // The outer cables reach 0.9 of a span to each side, so the foot is
                        // clamped to stay on the deck: with 2 spans, 0.72 + 0.396 becomes 0.96.
                        const Vec2 top(xm, 0.92f), foot(std::clamp(xm + w * k * 2.0f, 0.04f, 0.96f), deck + 0.07f);
                        // Perpendicular to the cable, which makes it 0.012 thick at any slope; top
                        // is 0.35 above foot, so the length is never zero.
                        const Vec2 n = glm::normalize(Vec2(top.y - foot.y, foot.x - top.x)) * 0.006f;
                        b.insert(b.end(), {top - n, top + n, foot + n, top - n, foot + n, foot - n});
                    }
                }
                break;
            default: break;
            }
        }
        break;
    }
    }
    return t;
}

}  // namespace crane
