// Writes the bridge game's scene files under an assets folder, or with --check tells
// whether the committed ones still equal what this program makes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/scene_generator/bridge_content.h"

namespace {

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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

    std::map<std::string, std::string> files;
    try {
        files = scenegen::bridge_files();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crane_scenegen: %s\n", e.what());
        return 1;
    }
    int differing = 0;
    for (const auto& [rel, text] : files) {
        const std::filesystem::path p = assets / rel;
        if (check) {
            if (read_text(p) != text) {
                std::fprintf(stderr, "crane_scenegen: %s differs from the generated file\n", p.string().c_str());
                ++differing;
            }
            continue;
        }
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "crane_scenegen: cannot write %s\n", p.string().c_str());
            return 1;
        }
    }
    if (check && differing) {
        std::fprintf(stderr, "crane_scenegen: run crane_scenegen %s to regenerate\n", assets.string().c_str());
        return 1;
    }
    std::printf("crane_scenegen: %zu files %s\n", files.size(), check ? "match" : "written");
    return 0;
}
