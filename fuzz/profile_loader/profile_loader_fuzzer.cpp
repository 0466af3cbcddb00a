// A game profile from the fuzzer, read from an assets folder that holds two scenes.
// Refusal is fine; a crash or a sanitizer report is not, nor a scene outside scenes/.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_profile.h"

namespace {

struct Setup {
    std::filesystem::path assets;
    std::filesystem::path file;
    Setup() {
        assets = std::filesystem::temp_directory_path() / ("crane-fuzz-profile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets / "games");
        std::filesystem::create_directories(assets / "scenes");
        for (const char* s : {"first", "bridge_menu"}) std::ofstream(assets / "scenes" / (std::string(s) + ".json")) << "{}";
        file = assets / "games" / "fuzz.json";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    {
        std::ofstream out(setup.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto r = crane::load_game_profile("fuzz", setup.assets);
    if (r.ok) {
        for (const auto& s : r.profile.scenes)
            if (s.file.parent_path() != r.profile.assets_dir / "scenes") std::abort();
        if (r.profile.scene_index(r.profile.scenes.front().name) != 0) std::abort();
    }
    return 0;
}
