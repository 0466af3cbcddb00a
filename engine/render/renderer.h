#pragma once
// One frame's picture of a world: the 3D scene from its main camera, then its UI.
// Needs a current OpenGL ES 3 context (RenderWindow makes one) from init() on.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/camera_view.h"
#include "engine/render/frame_stats.h"
#include "engine/render/image_file.h"

namespace crane {
class World;
}

namespace crane::render {

class TextureLibrary;
class SceneRenderer;
class UiRenderer;
class MultisampleTarget;

class Renderer {
public:
    explicit Renderer(std::filesystem::path assets_dir);
    ~Renderer();

    // Fails with the reason when the shaders or buffers cannot be made here.
    Result init();
    // Into the default framebuffer of width x height pixels.
    FrameStats draw(const World& world, int width, int height);
    // The loading panel on a plain background instead of the world (loading_panel.h).
    void draw_loading(int width, int height, float progress, const std::string& label);
    // The framebuffer as drawn (before it is shown), top row first.
    static RgbaImage read_pixels(int width, int height);

    // The high graphics quality (surface patterns, filtered shadows, moving water, edges
    // smoothed by multisampling) or the
    // low one (plain colours, one shadow tap, still water) for slow devices.
    void set_detailed(bool on);

    const FrameStats& last_stats() const { return stats_; }
    const CameraView& last_view() const { return view_; }

private:
    std::filesystem::path assets_dir_;
    std::unique_ptr<TextureLibrary> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<MultisampleTarget> msaa_;
    bool detailed_ = true;
    FrameStats stats_;
    CameraView view_;
};

}  // namespace crane::render
