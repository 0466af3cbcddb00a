#include "engine/render/renderer.h"

#include <cstring>

#include "engine/core/world.h"
#include "engine/render/gl_headers.h"
#include "engine/render/loading_panel.h"
#include "engine/render/multisample_target.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_renderer.h"

namespace crane::render {

Renderer::Renderer(std::filesystem::path assets_dir) : assets_dir_(std::move(assets_dir)) {}

Renderer::~Renderer() {
    // Before the textures they draw with.
    ui_.reset();
    scene_.reset();
    msaa_.reset();
}

Result Renderer::init() {
    // GL objects need the context, so nothing is made before this.
    textures_ = std::make_unique<TextureLibrary>(assets_dir_);
    scene_ = std::make_unique<SceneRenderer>(*textures_);
    ui_ = std::make_unique<UiRenderer>(*textures_);
    msaa_ = std::make_unique<MultisampleTarget>();
    if (Result r = scene_->init(); !r) return r;
    return ui_->init();
}

void Renderer::set_detailed(bool on) {
    detailed_ = on;
    if (textures_) textures_->set_surface_patterns(on);
    if (scene_) scene_->set_detailed(on);
}

FrameStats Renderer::draw(const World& world, int width, int height) {
    FrameStats stats;
    if (!scene_) return stats;
    view_ = CameraView::of(world, width, height);
    // The UI is drawn after the resolve: its edges are its own.
    const bool smooth = detailed_ && msaa_->begin(width, height, 4);
    scene_->draw(world, view_, stats);
    if (smooth) msaa_->finish(0);
    // The UI keeps the window's depth buffer out of it; clear what the scene left there.
    if (smooth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    ui_->draw(world, width, height, stats);
    stats_ = stats;
    return stats;
}

void Renderer::draw_loading(int width, int height, float progress, const std::string& label) {
    if (!ui_) return;
    FrameStats stats;
    glViewport(0, 0, width, height);
    const Vec4 bg = LoadingPanel::background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ui_->draw_loading(width, height, progress, label, stats);
}

RgbaImage Renderer::read_pixels(int width, int height) {
    RgbaImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // OpenGL hands rows bottom first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = img.pixels.data() + static_cast<std::size_t>(y) * row;
        uint8_t* b = img.pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the window is opaque
    return img;
}

}  // namespace crane::render
