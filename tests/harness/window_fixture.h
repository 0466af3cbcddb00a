#pragma once
// The one set-up of the window tests: a virtual display for the suite (Mesa's software
// renderer, no sound device), a world and its window, and pictures of what it shows,
// kept for a look when the test fails. A derived SetUp() calls WindowFixture::SetUp()
// first and returns unless display_ready(): the test is skipped without Xvfb and fails
// when the display would not start.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_profile.h"
#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "tests/harness/fixture_world.h"
#include "tests/harness/temp_folder.h"
#include "tests/harness/test_paths.h"
#include "tools/virtual_display/xvfb_display.h"

namespace crane::test {

template <class Base = ::testing::Test>
class WindowFixture : public Base {
protected:
    static void SetUpTestSuite() {
        if (XvfbDisplay::program().empty()) return;
        use_software_rendering();
        display_ = std::make_unique<XvfbDisplay>();
        if (const Result started = display_->start(); !started) {
            start_error_ = started.error;
            display_.reset();
        }
    }
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        if (XvfbDisplay::program().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        ASSERT_NE(display_, nullptr) << start_error_;
    }
    // The window goes before the world it shows.
    void TearDown() override { view_.reset(); }
    bool display_ready() const { return !this->IsSkipped() && !this->HasFatalFailure(); }

    World& world() { return fx_.world(); }

    // A shipped game's profile (its scenes, layers and assets) for the world.
    void use_game(const std::string& game) {
        auto profile = load_game_profile(game, source_dir() / "assets");
        ASSERT_TRUE(profile.ok) << profile.error;
        world().set_profile(std::move(profile.profile));
    }

    // The window on the world, its pictures read from ASSETS (the profile's when empty),
    // stepped by the fixed frame of headless runs.
    void open_window(std::filesystem::path assets = {}, const host::WindowSettings& settings = {}) {
        if (assets.empty()) assets = world().profile().assets_dir;
        view_ = std::make_unique<host::GameView>(world(), std::move(assets));
        const Result opened = view_->open(settings, true);
        ASSERT_TRUE(opened) << opened.error;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) view_->frame();
    }

    // What the window shows now, written out and read back; an empty picture (and a
    // failure) when it cannot be taken or read.
    render::RgbaImage screenshot() {
        const auto file = shots_ / ("shot-" + std::to_string(++shots_taken_) + ".png");
        const Result shot = view_->screenshot(file);
        EXPECT_TRUE(shot) << shot.error;
        auto img = render::read_image(file);
        EXPECT_TRUE(img) << img.error;
        return img ? std::move(img.image) : render::RgbaImage{};
    }

    // A left click at engine screen coordinates (rows up from the bottom) through SDL,
    // as the window delivers it.
    void push_click(Vec2 screen) {
        const int x = static_cast<int>(screen.x), y = world().screen_height() - 1 - static_cast<int>(screen.y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
    }

    // A key going down or up through SDL.
    void push_key(Uint32 type, SDL_Scancode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    FixtureWorld fx_;
    std::unique_ptr<host::GameView> view_;
    TempFolder shots_{"window-shots", TempFolder::Keep::on_failure};

private:
    static inline std::unique_ptr<XvfbDisplay> display_;
    static inline std::string start_error_;
    int shots_taken_ = 0;
};

using WindowTest = WindowFixture<>;

}  // namespace crane::test
