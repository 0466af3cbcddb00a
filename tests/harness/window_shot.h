#pragma once
// What a window test's game view shows now, written out and read back as a picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/host/game_view.h"
#include "engine/render/image_file.h"
#include "tests/harness/test_paths.h"

namespace crane::test {

// TAG names the temporary folder the picture goes to; an empty picture (and a failure)
// when it cannot be taken or read.
inline render::RgbaImage window_shot(host::GameView& view, const std::string& tag) {
    const std::string file = fresh_temp_dir(tag) + "/shot.png";
    const Result shot = view.screenshot(file);
    EXPECT_TRUE(shot) << shot.error;
    auto img = render::read_image(file);
    EXPECT_TRUE(img) << img.error;
    return img ? img.image : render::RgbaImage{};
}

}  // namespace crane::test
