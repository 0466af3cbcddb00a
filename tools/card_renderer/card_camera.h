#pragma once
// Where a bridge card's picture is taken from: across the water at the whole bridge.
// The camera stands off the bridge's long side, turned a little along it so the deck
// and the piers show depth, a little above the deck and looking slightly down; it backs
// off until every point of the bridge is inside the frame with a margin, the bridge a
// little below the middle so sky shows above it. Of eight such places (either side,
// turned either way, low or higher up) it takes the one from which the fewest points of
// the bridge's pieces are hidden behind other things of the scene; of equals, low before
// high and the side the sun lights first.
#include <vector>

#include "engine/core/math.h"

namespace crane::cards {

struct CardCamera {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float field_of_view = 30.0f;  // vertical, degrees
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
};

struct CardFraming {
    float aspect = 1.4f;                // width / height of the picture
    float field_of_view = 30.0f;        // vertical, degrees
    float turn_degrees = 28.0f;         // off the square-on side view, along the bridge
    float down_degrees = 9.0f;          // below the horizon
    float high_down_degrees = 24.0f;    // the higher places
    float margin_x = 0.9f;              // the bridge fills at most this share of the width (NDC)
    float top = 0.45f, bottom = -0.8f;  // and lies between these heights (NDC)
};

// A box of the scene that may stand between the camera and the bridge: a mesh's bounds
// in its own space, and the inverse of its world matrix.
struct Occluder {
    Mat4 to_local{1.0f};
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
};

// Whether the segment from a to b passes through the box (ends excluded).
bool blocks(const Occluder& box, const Vec3& a, const Vec3& b);

struct CardScene {
    std::vector<Vec3> points;         // the bridge's extent in world space (its meshes' box corners)
    std::vector<Vec3> pieces;         // points of its pieces that should be seen
    std::vector<Occluder> occluders;  // everything else that could hide them
    Vec3 sun_direction{0, -1, 0};     // the way the sunlight travels
};

// With no points, a camera at the origin.
CardCamera card_camera(const CardScene& scene, const CardFraming& framing = CardFraming{});
// How many of the pieces' points the camera's position does not see.
int hidden_pieces(const CardScene& scene, const Vec3& eye);

}  // namespace crane::cards
