#pragma once
// Automation scripts: one command per line, '#' starts a comment.
//   frames N | seconds S | press PATH | axis NAME VALUE | pointer down|drag|up X Y | tap PATH
//   pref set KEY VALUE | pref delete KEY | expect pref KEY OP VALUE | expect pref KEY missing
//   expect active PATH | expect inactive PATH | expect log TEXT | expect scene NAME
//   load NAME|INDEX | screenshot FILE | autopilot all|L|L:B:V | quit
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace crane {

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
