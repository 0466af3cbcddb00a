#pragma once
// Pictures for the bridge menu's cards, rendered from the mission scenes: each bridge
// is played to the end of its last level by the autopilot (so every part the scene
// builds is in place), the cranes and the UI are put away, and the bridge is drawn from
// its card camera (card_camera.h) into a picture a few times the card's size, then
// shrunk to it with a box filter for smooth edges.
//   CardRenderer r(assets_dir);
//   if (Result opened = r.open(); !opened) ...;            // window, drawing, the game's menu
//   for (const CardJob& job : r.jobs()) r.render(job, out_dir / (job.sprite + ".png"));
// Needs a display (the launcher gives it a virtual one of its own).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image_file.h"

namespace crane {
class World;
}

namespace crane::host {
class RenderWindow;
}  // namespace crane::host

namespace crane::render {
class Renderer;
}  // namespace crane::render

namespace crane::cards {

struct CardJob {
    int location = 0;
    int bridge = 0;
    int last_level = 0;
    std::string sprite;  // the picture's name in the menu, the file's stem
};

struct CardSize {
    int width = 280;
    int height = 200;
    int supersample = 4;  // drawn this many times larger each way, then shrunk
};

// Where the bridge lies in a written picture: pixels from the top-left corner.
struct PictureBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class CardRenderer {
public:
    CardRenderer(std::filesystem::path assets_dir, std::string game = "bridge", CardSize size = CardSize{});
    ~CardRenderer();
    CardRenderer(const CardRenderer&) = delete;
    CardRenderer& operator=(const CardRenderer&) = delete;

    // The profile, the world at its menu, a window of the drawing size and the renderer;
    // fails with the reason.
    Result open();
    // The cards the menu names pictures for: CardPictures0..2 of its BB_menu, each with
    // its bridge's last level from LevelCounts0..2.
    const std::vector<CardJob>& jobs() const { return jobs_; }
    // Plays the bridge's last level, frames the finished bridge and writes the PNG (RGB).
    Result render(const CardJob& job, const std::filesystem::path& file);
    // The box round the bridge's pieces in the last picture written.
    const PictureBox& bridge_box() const { return bridge_box_; }

private:
    Result stage_finished_bridge(int bridge, int last_level);

    std::filesystem::path assets_dir_;
    std::string game_;
    CardSize size_;
    std::unique_ptr<World> world_;
    std::unique_ptr<host::RenderWindow> window_;
    std::unique_ptr<render::Renderer> renderer_;
    std::vector<CardJob> jobs_;
    PictureBox bridge_box_;
};

// Each output pixel the mean of a factor x factor block.
render::RgbaImage shrink(const render::RgbaImage& image, int factor);
// RGB, each channel a little coarser, at the strongest compression: card pictures are
// committed to the tree.
Result write_card_png(const std::filesystem::path& file, const render::RgbaImage& image);

}  // namespace crane::cards
