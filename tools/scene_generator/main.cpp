// Writes the game's generated asset files under an assets folder, or with --check tells
// whether the committed ones still equal what this program makes. Each game mode has
// its own part (bridge/, yard/, yard_classic/) returning its files.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/scene_generator/bridge/bridge_files.h"
#include "tools/scene_generator/promo_content.h"
#include "tools/scene_generator/yard/yard_files.h"
#include "tools/scene_generator/yard_classic/yard_classic_files.h"

namespace {

// A file that cannot be opened reads as an empty string, so under --check a missing file counts as
// differing from any non-empty generated text.
std::string read_text(const std::filesystem::path& p) {
    // Binary mode, here and when writing, keeps line endings untranslated, so the comparison is
    // byte for byte on each platform.
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns 2 so that callers can tell a bad command line from exit code 1, which means a failure or
// a difference.
int usage() {
    std::fprintf(stderr, "usage: crane_scenegen [--check] ASSETS_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path assets;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check")
            check = true;
        else if (!a.empty() && a[0] == '-')
            return usage();
        else if (assets.empty())
            assets = a;
        else
            return usage();
    }
    if (assets.empty()) return usage();

    using ModeFiles = std::map<std::string, std::string> (*)();
    const ModeFiles modes[] = {scenegen::bridge_files, scenegen::yard_files, scenegen::yard_classic_files};
    std::map<std::string, std::string> files;
    try {
        // merge keeps the entry already in the map when a path repeats, so the earlier mode in the
        // array wins.
        for (ModeFiles mode : modes) files.merge(mode());
        // Runs after the merge because it works on the combined map of all modes.
        scenegen::add_cross_promotion(files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crane_scenegen: %s\n", e.what());
        return 1;
    }
    int differing = 0;
    // The map is sorted by path, so messages come in a stable order; files in assets that are not
    // in the map are neither reported nor removed.
    for (const auto& [rel, text] : files) {
        const std::filesystem::path p = assets / rel;
        if (check) {
            if (read_text(p) != text) {
                std::fprintf(stderr, "crane_scenegen: %s differs from the generated file\n", p.string().c_str());
                // Counting instead of returning lets one run list each differing file.
                ++differing;
            }
            continue;
        }
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << text;
        // Catches a failed open too, since that leaves the stream failed and the insertion does
        // nothing; files written earlier in the loop stay on disk.
        if (!out) {
            std::fprintf(stderr, "crane_scenegen: cannot write %s\n", p.string().c_str());
            return 1;
        }
    }
    if (check && differing) {
        std::fprintf(stderr, "crane_scenegen: edit tools/scene_generator, not the files, then run ./crane generate\n");
        return 1;
    }
    std::printf("crane_scenegen: %zu files %s\n", files.size(), check ? "match" : "written");
    return 0;
}
