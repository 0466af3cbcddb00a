// An automation script from the fuzzer. Whatever the line check accepts, the run's own
// readers must be able to carry out: each accepted value is read again as the run does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

namespace {

// Calls abort instead of using assert, so a failed check still stops the run in a build where
// NDEBUG removes asserts.
void must(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const crane::ScriptParse p = crane::parse_script(text, "fuzz.txt");
    if (!p.ok) {
        // The rfind from position 0 is a starts-with test: a refusal must begin with the file name
        // handed to the parser.
        must(p.error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    for (const auto& c : p.script.commands) {
        const auto& w = c.words;
        must(!w.empty());
        long long frames = 0;
        double seconds = 0;
        float f = 0;
        std::int32_t i = 0;
        if (w[0] == "frames") must(w.size() == 2 && crane::parse_frame_count(w[1], frames));
        if (w[0] == "seconds") {
            must(w.size() == 2 && crane::parse_run_seconds(w[1], seconds));
            // The bound leaves one frame of slack above max_run_frames for the conversion from
            // seconds to frames.
            must(crane::frames_in_seconds(seconds) <= crane::max_run_frames + 1);
        }
        if (w[0] == "axis") must(w.size() == 3 && crane::parse_script_float(w[2], f));
        if (w[0] == "pointer")
            must(w.size() == 4 && crane::parse_script_float(w[2], f) && crane::parse_script_float(w[3], f));
        if (w[0] == "pref" && w[1] == "set") must(w.size() == 4 && crane::parse_script_int32(w[3], i));
        if (w[0] == "expect") {
            must(w.size() >= 3);
            // Only the five-word form has its last word read as a number; other lengths are
            // checked for the minimum of three words alone.
            if (w[1] == "pref" && w.size() == 5) must(crane::parse_script_int32(w[4], i));
        }
        if (w[0] == "load") {
            int index = 0;
            must(w.size() == 2);
            // A word of digits alone is taken as a scene index, so "12" must parse as one, while
            // "12a" gets no further check here.
            if (w[1].find_first_not_of("0123456789") == std::string::npos) must(crane::parse_scene_index(w[1], index));
        }
    }
    return 0;
}
