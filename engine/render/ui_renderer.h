#pragma once
// Draws the UI over the scene: every live root canvas and what lies below it, lower
// sort_order first and, within one sort order, in hierarchy order (the order in which
// the UI system finds the topmost pointer target). Images fill their rectangles with
// their sprite tinted by their colour; a Button on the same object darkens it while
// pressed and greys it out while not interactable, and so do held on-screen
// joysticks and hold buttons; a sprite without a picture or a colour in its name gets
// the look the game gives its name (engine/ui/sprite_look.h); Texts use the DejaVu font, a button's own Texts shrunk
// to stay on it and kept off the picture its face shows (button_face.h); a Slider with nothing drawn
// of its own (no Image, no children) gets a plain track, fill and handle.
// Consecutive pieces with the same texture go out in one draw call; rectangles without
// a picture share the text's texture (its white patch), so a plain HUD is one call.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/button_face.h"
#include "engine/render/font_atlas.h"
#include "engine/render/frame_stats.h"
#include "engine/render/gl_headers.h"
#include "engine/render/shader_program.h"
#include "engine/ui/sprite_look.h"

namespace crane {
class World;
class SceneObject;
}  // namespace crane

namespace crane::render {

class TextureLibrary;

// How a widget's colour changes with its state.
Vec4 pressed_look(const Vec4& colour);
Vec4 disabled_look(const Vec4& colour);

class UiRenderer {
public:
    explicit UiRenderer(TextureLibrary& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Fails with the reason when the shader does not build here.
    Result init();
    void draw(const World& world, int width, int height, FrameStats& stats);
    // The loading panel alone (loading_panel.h): its bar filled to progress, a label above.
    void draw_loading(int width, int height, float progress, const std::string& label, FrameStats& stats);

private:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        uint32_t colour;  // RGBA bytes
    };
    struct Piece {
        int sort = 0;
        std::size_t sequence = 0;
        GLuint texture = 0;
        std::size_t first = 0;  // into vertices_
        std::size_t count = 0;
    };
    struct AtlasTexture {
        std::unique_ptr<FontAtlas> atlas;
        GLuint texture = 0;
    };

    void walk(const SceneObject& object, int sort, bool under_canvas);
    // Draws what was collected, in sort order.
    void flush(int width, int height, FrameStats& stats);
    void add_object(const SceneObject& object, int sort);
    void add_quad(int sort, GLuint texture, const Mat4& to_screen, Vec2 lo, Vec2 hi, Vec2 uv_lo, Vec2 uv_hi,
                  const Vec4& colour);
    void add_vertices(int sort, GLuint texture, std::initializer_list<Vertex> vertices);
    // Shapes of a unit square laid into lo..hi.
    void add_shapes(int sort, const Mat4& m, const ui::ShapeList& shapes, Vec2 lo, Vec2 hi, const Vec4& colour,
                    GLuint plain, Vec2 plain_uv);
    void add_text(int sort, const Mat4& to_screen, const std::string& text, float font_size, Vec2 lo, Vec2 hi,
                  ui::TextAlignment alignment, const Vec4& colour);
    void add_gradient(int sort, const Mat4& to_screen, Vec2 lo, Vec2 hi, const Vec4& bottom, const Vec4& top,
                      GLuint plain, Vec2 plain_uv);
    // The size at most font_size at which text stays inside lo..hi.
    float fitted_size(const Mat4& to_screen, const std::string& text, float font_size, Vec2 lo, Vec2 hi,
                      ui::TextAlignment alignment);
    const AtlasTexture* atlas_for(int pixel_size);

    TextureLibrary& textures_;
    ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t vbo_capacity_ = 0;
    FontFace font_;
    bool font_tried_ = false;
    std::map<int, AtlasTexture> atlases_;
    // Plain rectangles draw with the white patch of the atlas most text used last frame,
    // so they join the texts' draw calls.
    const AtlasTexture* plain_atlas_ = nullptr;
    std::map<const AtlasTexture*, std::size_t> glyphs_by_atlas_;
    std::vector<Vertex> vertices_;
    std::vector<Piece> pieces_;
    // Buttons drawn this frame with a picture on their face: where their captions may go.
    struct CaptionRoom {
        Mat4 to_screen;
        ButtonFaceLayout face;
    };
    std::map<const SceneObject*, CaptionRoom> caption_rooms_;
    // Fitting takes a few layouts and captions rarely change, so the sizes found are kept
    // by text, wanted size, scale, box and alignment (dropped when many have gathered).
    std::unordered_map<std::string, float> fitted_sizes_;
    // The looks of the sprites drawn so far, by name, each with its drawing's triangles
    // for the box size they were made for.
    struct KnownLook {
        ui::SpriteLook look;
        Vec2 drawn_size{0};
        ui::ShapeList drawn;
    };
    KnownLook& look_of(const std::string& sprite_name);
    std::unordered_map<std::string, KnownLook> looks_;
};

}  // namespace crane::render
