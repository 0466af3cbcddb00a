#include "engine/render/model_builder.h"

#include <algorithm>
#include <cmath>

namespace crane::render {

namespace {

void emit(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                              m.vertices[c].position - m.vertices[a].position);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A quad from its four corners in order round its edge; uv spans it once.
void quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal, Vec2 uv_size) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 0}});
    m.vertices.push_back({b, normal, {uv_size.x, 0}});
    m.vertices.push_back({c, normal, uv_size});
    m.vertices.push_back({d, normal, {0, uv_size.y}});
    emit(m, base, base + 1, base + 2, normal);
    emit(m, base, base + 2, base + 3, normal);
}

// A box whose edges run along axes u, v, w (unit, at right angles) through centre.
void oriented_box(MeshData& m, const Vec3& centre, const Vec3& u, const Vec3& v, const Vec3& w, const Vec3& half) {
    const Vec3 ax[3] = {u * half.x, v * half.y, w * half.z};
    const Vec3 dir[3] = {u, v, w};
    const float len[3] = {half.x * 2, half.y * 2, half.z * 2};
    for (int k = 0; k < 3; ++k) {
        const Vec3& a1 = ax[(k + 1) % 3];
        const Vec3& a2 = ax[(k + 2) % 3];
        const Vec2 uv(len[(k + 1) % 3], len[(k + 2) % 3]);
        for (float s : {1.0f, -1.0f}) {
            const Vec3 c = centre + ax[k] * s;
            quad(m, c - a1 - a2, c + a1 - a2, c + a1 + a2, c - a1 + a2, dir[k] * s, uv);
        }
    }
}

void block(MeshData& m, const Vec3& lo, const Vec3& hi) {
    oriented_box(m, (lo + hi) * 0.5f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, (hi - lo) * 0.5f);
}

// Two vectors at right angles to d and to each other.
void across(const Vec3& d, Vec3& a, Vec3& b) {
    const Vec3 ref = std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    a = glm::normalize(glm::cross(d, ref));
    b = glm::cross(a, d);
}

// A square member of side t from p to q.
void strut(MeshData& m, const Vec3& p, const Vec3& q, float t) {
    const Vec3 d = q - p;
    const float l = glm::length(d);
    if (l < 1e-6f) return;
    const Vec3 dir = d / l;
    Vec3 a, b;
    across(dir, a, b);
    oriented_box(m, (p + q) * 0.5f, a, dir, b, {t * 0.5f, l * 0.5f, t * 0.5f});
}

// A round bar of radius r from p to q, capped.
void rod(MeshData& m, const Vec3& p, const Vec3& q, float r, int segments) {
    const Vec3 d = q - p;
    const float l = glm::length(d);
    if (l < 1e-6f) return;
    const Vec3 dir = d / l;
    Vec3 a, b;
    across(dir, a, b);
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 n = a * std::cos(phi) + b * std::sin(phi);
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({p + n * r, n, {u, 0}});
        m.vertices.push_back({q + n * r, n, {u, l / std::max(r, 1e-3f) * 0.1f}});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t i = base + s * 2;
        const Vec3 out = m.vertices[i].normal + m.vertices[i + 2].normal;
        emit(m, i, i + 2, i + 3, out);
        emit(m, i, i + 3, i + 1, out);
    }
    for (int end = 0; end < 2; ++end) {
        const Vec3 c = end ? q : p;
        const Vec3 n = end ? dir : -dir;
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({c, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            const float cs = std::cos(phi), sn = std::sin(phi);
            m.vertices.push_back({c + (a * cs + b * sn) * r, n, {0.5f + cs * 0.5f, 0.5f + sn * 0.5f}});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
            emit(m, centre, centre + 1 + s, centre + 2 + s, n);
    }
}

// Long side along y; the caller turns it onto the renderer's long side.
void lattice(MeshData& m, int bays, float t) {
    const float h = 0.5f - t * 0.5f;
    const Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    auto at = [&](int c, float y) { return Vec3(corner[c % 4].x, y, corner[c % 4].y); };
    for (int c = 0; c < 4; ++c) strut(m, at(c, -0.5f), at(c, 0.5f), t);
    const float bay = 1.0f / static_cast<float>(bays);
    const float lacing = t * 0.6f;
    for (int i = 0; i <= bays; ++i) {
        const float y = -0.5f + bay * static_cast<float>(i);
        const float y_ring = std::clamp(y, -0.5f + lacing * 0.5f, 0.5f - lacing * 0.5f);
        for (int c = 0; c < 4; ++c) strut(m, at(c, y_ring), at(c + 1, y_ring), lacing);
        if (i == bays) break;
        // Zig-zag lacing, each face leaning the other way from its neighbour.
        for (int c = 0; c < 4; ++c) {
            const bool flip = (i + c) % 2 != 0;
            strut(m, at(c, flip ? y + bay : y), at(c + 1, flip ? y : y + bay), lacing);
        }
    }
}

void telescopic(MeshData& m, int sections) {
    // Each section a little narrower and overlapping the one it slides out of.
    const float share = 1.0f / static_cast<float>(sections);
    for (int i = 0; i < sections; ++i) {
        const float w = 0.5f * (1.0f - 0.14f * static_cast<float>(i));
        const float y0 = -0.5f + share * static_cast<float>(i) - (i ? share * 0.15f : 0.0f);
        const float y1 = -0.5f + share * static_cast<float>(i + 1);
        block(m, {-w, y0, -w}, {w, y1, w});
        // The collar at each section's outer end.
        if (i + 1 < sections) block(m, {-w - 0.03f, y1 - share * 0.06f, -w - 0.03f}, {w + 0.03f, y1, w + 0.03f});
    }
}

void corrugated(MeshData& m, int ribs) {
    // Corner posts and rails, walls set back, ribs standing proud along the long sides.
    const float post = 0.05f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            block(m, {x > 0 ? 0.5f - post : -0.5f, -0.5f, z > 0 ? 0.5f - post : -0.5f},
                  {x > 0 ? 0.5f : -0.5f + post, 0.5f, z > 0 ? 0.5f : -0.5f + post});
    for (float y : {-0.5f, 0.5f - post}) block(m, {-0.5f, y, -0.5f}, {0.5f, y + post, 0.5f});
    const float wall = 0.47f;
    block(m, {-wall, -0.5f + post, -wall}, {wall, 0.5f - post, wall});
    const float pitch = (1.0f - 2 * post) / static_cast<float>(ribs);
    for (int i = 0; i < ribs; ++i) {
        const float c = -0.5f + post + pitch * (static_cast<float>(i) + 0.5f);
        const float hw = pitch * 0.28f;
        for (float side : {-1.0f, 1.0f}) {
            block(m, {c - hw, -0.5f + post, side > 0 ? wall : -0.5f + 0.01f}, {c + hw, 0.5f - post, side > 0 ? 0.49f : -wall});
            block(m, {side > 0 ? wall : -0.49f, -0.5f + post, c - hw}, {side > 0 ? 0.49f : -wall, 0.5f - post, c + hw});
        }
    }
}

void deck(MeshData& m, int girders) {
    // A slab on I-girders running along x, with a kerb each side.
    block(m, {-0.5f, -0.12f, -0.5f}, {0.5f, 0.5f, 0.5f});
    for (float z : {-0.5f, 0.44f}) block(m, {-0.5f, 0.5f, z}, {0.5f, 0.5f, z + 0.06f});
    const float pitch = 1.0f / static_cast<float>(girders);
    for (int i = 0; i < girders; ++i) {
        const float z = -0.5f + pitch * (static_cast<float>(i) + 0.5f);
        block(m, {-0.5f, -0.42f, z - 0.025f}, {0.5f, -0.12f, z + 0.025f});
        block(m, {-0.5f, -0.5f, z - pitch * 0.3f}, {0.5f, -0.42f, z + pitch * 0.3f});
    }
    // Cross frames at the ends and the middle.
    for (float x : {-0.5f, -0.03f, 0.44f}) block(m, {x, -0.35f, -0.45f}, {x + 0.06f, -0.12f, 0.45f});
}

void pier(MeshData& m, int columns) {
    // Round columns on a footing under a cap.
    block(m, {-0.5f, 0.3f, -0.5f}, {0.5f, 0.5f, 0.5f});
    block(m, {-0.46f, 0.26f, -0.46f}, {0.46f, 0.3f, 0.46f});
    block(m, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.42f, 0.5f});
    const float pitch = 1.0f / static_cast<float>(columns);
    const float r = std::min(0.38f, pitch * 0.38f);
    for (int i = 0; i < columns; ++i) {
        const float x = -0.5f + pitch * (static_cast<float>(i) + 0.5f);
        rod(m, {x, -0.42f, 0}, {x, 0.26f, 0}, r, 16);
    }
}

void hook_block(MeshData& m) {
    // Side plates round a sheave, the swivel and the hook below.
    for (float x : {-0.5f, 0.32f}) block(m, {x, -0.05f, -0.45f}, {x + 0.18f, 0.5f, 0.45f});
    rod(m, {-0.33f, 0.22f, 0}, {0.33f, 0.22f, 0}, 0.36f, 20);
    rod(m, {-0.5f, 0.22f, 0}, {0.5f, 0.22f, 0}, 0.08f, 10);
    block(m, {-0.12f, -0.2f, -0.12f}, {0.12f, -0.05f, 0.12f});
    rod(m, {0, -0.3f, 0}, {0, -0.2f, 0}, 0.07f, 10);
    // The hook as a bent bar: shank, bowl and point.
    const float t = 0.11f;
    strut(m, {0, -0.3f, 0}, {0, -0.38f, 0.0f}, t);
    strut(m, {0, -0.38f, 0}, {0, -0.48f, 0.1f}, t);
    strut(m, {0, -0.48f, 0.1f}, {0, -0.44f, 0.24f}, t);
    strut(m, {0, -0.44f, 0.24f}, {0, -0.34f, 0.26f}, t);
}

void truck(MeshData& m, int axles) {
    // Along z: the chassis, a deck with its slewing plate, wheels under it and
    // outrigger beams with their pads at both ends.
    block(m, {-0.36f, -0.2f, -0.5f}, {0.36f, 0.05f, 0.5f});
    block(m, {-0.5f, 0.05f, -0.48f}, {0.5f, 0.42f, 0.46f});
    block(m, {-0.46f, 0.42f, -0.46f}, {0.46f, 0.5f, 0.3f});
    for (float z : {-0.44f, 0.36f}) {
        block(m, {-0.5f, -0.16f, z}, {0.5f, -0.02f, z + 0.06f});
        for (float x : {-1.0f, 1.0f}) {
            const float xi = x * 0.46f;
            block(m, {xi - 0.04f, -0.5f, z - 0.01f}, {xi + 0.04f, -0.16f, z + 0.07f});
            block(m, {xi - 0.08f, -0.5f, z - 0.04f}, {xi + 0.08f, -0.47f, z + 0.1f});
        }
    }
    const float r = 0.21f;
    for (int i = 0; i < axles; ++i) {
        const float z = axles == 1 ? 0.0f : -0.3f + 0.6f * static_cast<float>(i) / static_cast<float>(axles - 1);
        for (float x : {-1.0f, 1.0f}) rod(m, {x * 0.44f, -0.5f + r, z}, {x * 0.26f, -0.5f + r, z}, r, 16);
        rod(m, {-0.3f, -0.5f + r, z}, {0.3f, -0.5f + r, z}, 0.05f, 8);
    }
}

void bucket(MeshData& m) {
    // A skip: floor and four walls below a bail hoop to hang it by.
    const float top = 0.1f, w = 0.06f;
    block(m, {-0.42f, -0.5f, -0.42f}, {0.42f, -0.42f, 0.42f});
    block(m, {-0.5f, -0.5f, -0.5f}, {-0.5f + w, top, 0.5f});
    block(m, {0.5f - w, -0.5f, -0.5f}, {0.5f, top, 0.5f});
    block(m, {-0.5f + w, -0.5f, -0.5f}, {0.5f - w, top, -0.5f + w});
    block(m, {-0.5f + w, -0.5f, 0.5f - w}, {0.5f - w, top, 0.5f});
    block(m, {-0.5f, top - 0.06f, -0.5f}, {0.5f, top, 0.5f});
    for (float x : {-0.47f, 0.47f}) rod(m, {x, top - 0.1f, 0}, {x, 0.44f, 0}, 0.03f, 8);
    rod(m, {-0.47f, 0.44f, 0}, {0.47f, 0.44f, 0}, 0.04f, 8);
    rod(m, {0, 0.44f, 0}, {0, 0.5f, 0}, 0.05f, 8);
}

void ship(MeshData& m) {
    // Along z, bow forward: a hull with a pointed bow, its deck, a bridge house aft and
    // a funnel behind it.
    const float deck = -0.1f, bow = 0.22f;
    block(m, {-0.5f, -0.5f, -0.5f}, {0.5f, deck, bow});
    // The bow: two slanted sides meeting at the stem.
    const Vec3 stem_top(0, deck, 0.5f), stem_foot(0, -0.5f, 0.5f);
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 a(side * 0.5f, deck, bow), b(side * 0.5f, -0.5f, bow);
        const Vec3 n = glm::normalize(Vec3(side * (0.5f - bow), 0, 0.5f));
        quad(m, b, stem_foot, stem_top, a, n, {1, 1});
    }
    quad(m, {-0.5f, deck, bow}, {0.5f, deck, bow}, stem_top, stem_top, {0, 1, 0}, {1, 1});
    quad(m, {-0.5f, -0.5f, bow}, {0.5f, -0.5f, bow}, stem_foot, stem_foot, {0, -1, 0}, {1, 1});
    // Bulwarks along the deck and the house with its bridge windows' overhang.
    for (float x : {-0.5f, 0.46f}) block(m, {x, deck, -0.5f}, {x + 0.04f, deck + 0.06f, bow});
    block(m, {-0.36f, deck, -0.46f}, {0.36f, 0.28f, -0.2f});
    block(m, {-0.42f, 0.28f, -0.44f}, {0.42f, 0.34f, -0.16f});
    block(m, {-0.26f, 0.34f, -0.4f}, {0.26f, 0.44f, -0.24f});
    rod(m, {0, 0.28f, -0.48f}, {0, 0.5f, -0.48f}, 0.02f, 8);
    rod(m, {0.2f, deck, -0.12f}, {0.2f, 0.3f, -0.12f}, 0.05f, 10);
}

// Turns a mesh built along y so its long side lies along `axis` (a cyclic swap of
// axes, so the winding stays right).
void turn_to(MeshData& m, int axis) {
    if (axis == 1) return;
    auto swap = [axis](const Vec3& v) { return axis == 0 ? Vec3(v.y, v.z, v.x) : Vec3(v.z, v.x, v.y); };
    for (auto& v : m.vertices) {
        v.position = swap(v.position);
        v.normal = swap(v.normal);
    }
}

// Members laid at a slant poke their corners a little past the box; shrink to it.
void keep_inside(MeshData& m) {
    Vec3 reach(0.5f);
    for (const auto& v : m.vertices) reach = glm::max(reach, glm::abs(v.position));
    const Vec3 k = Vec3(0.5f) / reach;
    if (k == Vec3(1.0f)) return;
    for (auto& v : m.vertices) v.position *= k;
}

// A quarter turn about y, so a model built along x lies along z.
void turn_flat(MeshData& m) {
    for (auto& v : m.vertices) {
        v.position = Vec3(-v.position.z, v.position.y, v.position.x);
        v.normal = Vec3(-v.normal.z, v.normal.y, v.normal.x);
    }
}

}  // namespace

uint32_t ModelShape::packed() const {
    const auto t = static_cast<uint32_t>(std::clamp(std::lround(thickness * 1000.0f), 0L, 1000L));
    return static_cast<uint32_t>(std::clamp(count, 0, 255)) | (t << 8) | (static_cast<uint32_t>(long_axis & 3) << 20);
}

ModelShape ModelShape::unpack(MeshShape kind, uint32_t p) {
    ModelShape s;
    s.kind = kind;
    s.count = static_cast<int>(p & 255u);
    s.thickness = static_cast<float>((p >> 8) & 4095u) / 1000.0f;
    s.long_axis = static_cast<int>((p >> 20) & 3u);
    return s;
}

bool is_model(MeshShape shape) { return shape >= MeshShape::lattice; }

int long_axis_of(const Vec3& s) {
    if (s.y >= s.x && s.y >= s.z) return 1;
    return s.z >= s.x ? 2 : 0;
}

ModelShape model_shape_of(const MeshRenderer& r) {
    ModelShape s;
    s.kind = r.mesh;
    if (!is_model(r.mesh)) return s;
    s.count = r.mesh_count;
    s.thickness = r.mesh_thickness;
    // Only the kinds that run along something care which side is long.
    const bool along = r.mesh == MeshShape::lattice || r.mesh == MeshShape::tube || r.mesh == MeshShape::telescopic;
    // Decks and trucks lie flat: only their longer side across the ground counts.
    const bool flat = r.mesh == MeshShape::deck || r.mesh == MeshShape::truck || r.mesh == MeshShape::ship;
    s.long_axis = along ? long_axis_of(r.mesh_size) : flat ? (r.mesh_size.z > r.mesh_size.x ? 2 : 0) : 1;
    return s;
}

MeshData build_model(const ModelShape& s) {
    MeshData m;
    auto count = [&](int fallback, int most) { return std::clamp(s.count > 0 ? s.count : fallback, 1, most); };
    switch (s.kind) {
    case MeshShape::lattice: lattice(m, count(6, 64), std::clamp(s.thickness > 0 ? s.thickness : 0.12f, 0.02f, 0.4f)); break;
    case MeshShape::tube: rod(m, {0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, count(10, 32) < 3 ? 3 : count(10, 32)); break;
    case MeshShape::telescopic: telescopic(m, count(4, 8)); break;
    case MeshShape::corrugated: corrugated(m, count(12, 64)); break;
    case MeshShape::deck: deck(m, count(3, 12)); break;
    case MeshShape::pier: pier(m, count(1, 8)); break;
    case MeshShape::hook_block: hook_block(m); break;
    case MeshShape::truck: truck(m, count(3, 8)); break;
    case MeshShape::bucket: bucket(m); break;
    case MeshShape::ship: ship(m); break;
    default: return build_shape(s.kind);
    }
    keep_inside(m);
    const bool flat = s.kind == MeshShape::deck || s.kind == MeshShape::truck || s.kind == MeshShape::ship;
    // Decks are built along x, trucks and ships along z.
    if (flat) {
        if ((s.kind == MeshShape::deck) == (s.long_axis == 2)) turn_flat(m);
    } else {
        turn_to(m, s.long_axis);
    }
    return m;
}

}  // namespace crane::render
