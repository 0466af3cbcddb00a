// crane_cards: the bridge menu's card pictures, rendered from the mission scenes under a
// virtual display of its own (Mesa's software renderer), written as OUT/NAME.png.
//   crane_cards [--out DIR] [--only L:B] [--game NAME] [--assets DIR]
// Defaults: the bridge game, every card its menu names, into ASSETS/sprites.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "tools/card_renderer/card_renderer.h"
#include "tools/virtual_display/xvfb_display.h"

namespace {

// Returns the exit code, so main can print the reason and leave in one return statement.
int usage(const char* why) {
    std::fprintf(stderr, "crane_cards: %s\nusage: crane_cards [--out DIR] [--only L:B] [--game NAME] [--assets DIR]\n",
                 why);
    return 2;
}

// Takes exactly digits, a colon and digits, so "2:13" gives {2, 13}, while ":3", "2:" and "1:2:3"
// give nullopt; the second colon of the last one lands in b and fails the digit test.
std::optional<std::pair<int, int>> parse_card(const std::string& s) {
    const auto colon = s.find(':');
    // Seven characters leave at most five digits for either number, as in "1:23456", so std::stoi
    // below cannot overflow and throw.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= s.size() || s.size() > 7) return std::nullopt;
    const std::string l = s.substr(0, colon), b = s.substr(colon + 1);
    // std::stoi alone would accept a sign, leading spaces or trailing letters.
    if (l.find_first_not_of("0123456789") != std::string::npos ||
        b.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::pair{std::stoi(l), std::stoi(b)};
}

}  // namespace

// Exit codes: 0 when every chosen card was written, 1 when a card failed to render, 2 when the
// arguments, the setup or the choice of card stopped the run.
int main(int argc, char** argv) {
    using namespace crane;
    std::filesystem::path assets = std::filesystem::path(CRANE_SOURCE_DIR) / "assets";
    // An empty CRANE_ASSETS counts as unset. A later --assets overrides either value.
    if (const char* env = std::getenv("CRANE_ASSETS"); env && *env) assets = env;
    std::filesystem::path out;
    std::string game = "bridge";
    std::optional<std::pair<int, int>> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Names are checked before values, so a mistyped last argument is reported as unknown and
        // not as missing its value.
        if (a != "--out" && a != "--assets" && a != "--game" && a != "--only")
            return usage(("unknown argument " + a).c_str());
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        const std::string v = argv[++i];
        if (a == "--out") {
            out = v;
        } else if (a == "--assets") {
            assets = v;
        } else if (a == "--game") {
            game = v;
        } else {
            only = parse_card(v);
            if (!only) return usage("--only takes L:B (location and bridge numbers)");
        }
    }
    // Settled only after the loop, so --assets moves the default folder wherever it stands on the
    // command line.
    if (out.empty()) out = assets / "sprites";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "crane_cards: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 2;
    }
    Log::set_console_level(LogLevel::warning);

    // A display of our own, big enough for the supersampled picture, whatever screen is here.
    const cards::CardSize size;
    // Declared before the renderer and so destroyed after it: the renderer's window must not
    // outlive its display.
    test::XvfbDisplay display;
    // With the default size this is 280 * 4 + 64 by 200 * 4 + 64, "1184x864x24".
    const std::string screen = std::to_string(size.width * size.supersample + 64) + "x" +
                               std::to_string(size.height * size.supersample + 64) + "x24";
    if (const Result started = display.start(screen); !started) {
        std::fprintf(stderr, "crane_cards: %s\n", started.error.c_str());
        return 2;
    }
    test::use_software_rendering();

    const auto start = std::chrono::steady_clock::now();
    cards::CardRenderer renderer(assets, game, size);
    if (const Result opened = renderer.open(); !opened) {
        std::fprintf(stderr, "crane_cards: %s\n", opened.error.c_str());
        return 2;
    }
    int written = 0;
    for (const cards::CardJob& job : renderer.jobs()) {
        if (only && (only->first != job.location || only->second != job.bridge)) continue;
        const auto t0 = std::chrono::steady_clock::now();
        const std::filesystem::path file = out / (job.sprite + ".png");
        if (const Result drawn = renderer.render(job, file); !drawn) {
            // Stops at the first failure; pictures already written stay in the folder.
            std::fprintf(stderr, "crane_cards: location %d bridge %d: %s\n", job.location, job.bridge, drawn.error.c_str());
            return 1;
        }
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
        // A reference into the renderer that describes the last picture only, so it is read before
        // the next render.
        const cards::PictureBox& box = renderer.bridge_box();
        std::printf("card location %d bridge %d -> %s (%lld ms) bridge box %d %d %d %d\n", job.location, job.bridge,
                    file.string().c_str(), static_cast<long long>(ms.count()), box.left, box.top, box.right,
                    box.bottom);
        ++written;
    }
    // A failed render has already returned, so zero means that --only matched no job or the menu
    // gave none.
    if (written == 0) {
        std::fprintf(stderr, "crane_cards: the menu names no such card\n");
        return 2;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("crane_cards: %d pictures in %lld ms\n", written, static_cast<long long>(ms.count()));
    return 0;
}
