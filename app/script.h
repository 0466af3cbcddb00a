#pragma once
// Automation scripts: one command per line, '#' starts a comment.
//   frames N | seconds S | press PATH | axis NAME VALUE | pointer down|drag|up X Y | tap PATH
//   pref set KEY VALUE | pref delete KEY | expect pref KEY OP VALUE | expect pref KEY missing
//   expect active PATH | expect inactive PATH | expect log TEXT | expect scene NAME
//   load NAME|INDEX | screenshot FILE | autopilot all|L|L:B:V | quit
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace crane {

// The longest run a script or the command line may ask for. Frame counts and game time
// stay exact in a double up to here; past it a run would never end anyway.
inline constexpr long long max_run_frames = 1LL << 53;
// Scripts and --seconds count in the headless frame of 1/60 s.
inline constexpr double run_frame_seconds = 1.0 / 60.0;

// The one reading of each kind of value, shared by the line check and the run, so a
// line that passes the check can always be carried out. Each is false on anything else.
bool parse_frame_count(std::string_view text, long long& frames);           // 0..max_run_frames
bool parse_run_seconds(std::string_view text, double& seconds);              // 0.. max_run_frames frames
long long frames_in_seconds(double seconds);                                 // rounded to whole frames
bool parse_script_float(std::string_view text, float& value);                // a finite float
bool parse_script_int32(std::string_view text, std::int32_t& value);
bool parse_scene_index(std::string_view text, int& index);                   // digits only, fits an int

struct ScriptCommand {
    int line = 0;
    std::string text;               // the line as written, for messages
    std::vector<std::string> words;  // split on blanks; "expect log" keeps its text whole in words[2]
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// error: "file:line: what is wrong".
struct ScriptParse : Result {
    Script script;
};

ScriptParse parse_script(const std::string& text, const std::string& file_name);
ScriptParse load_script(const std::filesystem::path& file);

}  // namespace crane
