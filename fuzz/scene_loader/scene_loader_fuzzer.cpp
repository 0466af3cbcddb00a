// A scene file from the fuzzer is loaded into a fresh world of the bridge game and run
// for 30 frames. Refusal is fine; a crash, a sanitizer report or a hang is not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_profile.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/link_opener.h"

namespace {

struct Setup {
    crane::GameProfile profile;
    std::filesystem::path file;
    Setup() {
        crane::Log::set_console(false);
        // Nothing a scene does may start a browser.
        crane::set_link_launcher([](const std::string&) { return true; });
        auto r = crane::load_game_profile("bridge", std::filesystem::path(CRANE_SOURCE_DIR) / "assets");
        if (!r.ok) std::abort();
        profile = r.profile;
        file = std::filesystem::temp_directory_path() / ("crane-fuzz-scene-" + std::to_string(::getpid()) + ".json");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    {
        std::ofstream out(setup.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    crane::LogCapture log;  // keeps the lines from piling up anywhere
    crane::World world;
    world.set_profile(setup.profile);
    if (world.load_scene_file_now(setup.file, "fuzz").ok)
        for (int i = 0; i < 30 && !world.quit_requested(); ++i) world.run_frame(1.0 / 60.0);
    return 0;
}
