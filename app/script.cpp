/*
 * Turns script text into a list of commands that have already been checked, stopping at the first
 * bad line. parse_script cuts each line at '#', splits the rest on blanks and gives the words to
 * check, which answers with an error text or an empty string. check reads numbers through the same
 * exported parse functions that other callers use, so each limit is defined once. load_script
 * reads a file whole and passes its text to parse_script.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace crane {

namespace {

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The end pointer must reach the end of the text, so "12x" fails although from_chars reads 12 from
// it. In that case out has already been written, so callers that must keep the old value on
// failure parse into a local first.
template <class T>
bool parse_whole(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool is_float(const std::string& s) {
    float v = 0;
    return parse_script_float(s, v);
}

bool is_int32(const std::string& s) {
    std::int32_t v = 0;
    return parse_script_int32(s, v);
}

// Empty when the command is well formed.
std::string check(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    const std::size_t n = w.size();
    // count includes the command word itself: "press PATH" needs 2, "expect scene NAME" needs 3.
    auto need = [&](std::size_t count, const char* form) -> std::string {
        return n == count ? std::string() : std::string("expected \"") + form + "\"";
    };
    long long frames = 0;
    double seconds = 0;
    if (c == "frames") {
        if (n != 2 || !parse_frame_count(w[1], frames))
            return "expected \"frames N\" with a whole number up to " + std::to_string(max_run_frames);
        return {};
    }
    if (c == "seconds") {
        if (n != 2 || !parse_run_seconds(w[1], seconds))
            return "expected \"seconds S\" with S from 0 to " + std::to_string(max_run_frames / 60) + " seconds";
        return {};
    }
    if (c == "press" || c == "tap" || c == "press-if") return need(2, (c + " PATH").c_str());
    if (c == "axis") {
        if (n != 3 || !is_float(w[2])) return "expected \"axis NAME VALUE\" with a number a float holds";
        return {};
    }
    if (c == "pointer") {
        if (n != 4 || (w[1] != "down" && w[1] != "drag" && w[1] != "up") || !is_float(w[2]) || !is_float(w[3]))
            return "expected \"pointer down|drag|up X Y\" with numbers a float holds";
        return {};
    }
    if (c == "pref") {
        if (n == 4 && w[1] == "set") return is_int32(w[3]) ? std::string() : "the value must be a 32-bit whole number";
        if (n == 3 && w[1] == "delete") return {};
        return "expected \"pref set KEY VALUE\" or \"pref delete KEY\"";
    }
    if (c == "expect") {
        if (n < 2) return "expected \"expect pref|active|inactive|log|scene ...\"";
        const std::string& what = w[1];
        if (what == "pref") {
            // A key called with four words can only be the "missing" form; a comparison takes
            // five, as in "expect pref KEY == 3".
            if (n == 4 && w[3] == "missing") return {};
            static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
            if (n == 5) {
                bool op_ok = false;
                for (const char* op : ops) op_ok = op_ok || w[3] == op;
                if (!op_ok) return "unknown comparison \"" + w[3] + "\" (one of == != < <= > >=)";
                if (!is_int32(w[4])) return "the value must be a 32-bit whole number";
                return {};
            }
            return "expected \"expect pref KEY OP VALUE\" or \"expect pref KEY missing\"";
        }
        if (what == "active" || what == "inactive") return need(3, ("expect " + what + " PATH").c_str());
        if (what == "scene") return need(3, "expect scene NAME");
        // Needing a third word guarantees text other than blanks after "log", which the trimming
        // in parse_script relies on.
        if (what == "log") return n >= 3 ? std::string() : "expected \"expect log TEXT\"";
        return "unknown expectation \"" + what + "\"";
    }
    if (c == "load") {
        int index = 0;
        // Digits alone mean a build index and must fit an int; a word such as "-1" or "2a" passes
        // as a scene name.
        const bool digits = n == 2 && w[1].find_first_not_of("0123456789") == std::string::npos;
        if (n != 2 || (digits && !parse_scene_index(w[1], index)))
            return "expected \"load NAME|INDEX\" with an index up to 2147483647";
        return {};
    }
    if (c == "screenshot") return need(2, "screenshot FILE");
    if (c == "autopilot") return need(2, "autopilot all|L|L:B:V");
    if (c == "quit") return need(1, "quit");
    return "unknown command \"" + c + "\"";
}

}  // namespace

bool parse_frame_count(std::string_view text, long long& frames) {
    long long v = 0;
    if (!parse_whole(text, v) || v < 0 || v > max_run_frames) return false;
    frames = v;
    return true;
}

bool parse_run_seconds(std::string_view text, double& seconds) {
    double v = 0;
    // The tests are written as negations so that NaN, which from_chars accepts and which fails
    // every comparison, is refused too. Infinity passes the first test and fails the second.
    if (!parse_whole(text, v) || !(v >= 0) || !(v / run_frame_seconds <= static_cast<double>(max_run_frames)))
        return false;
    seconds = v;
    return true;
}

// Adding 0.5 before the cast, which truncates, rounds a non-negative time to the nearest frame:
// 0.03 s is 1.8 frames, becomes 2.3 and gives 2. The cast is in range for values parse_run_seconds
// accepted.
long long frames_in_seconds(double seconds) { return static_cast<long long>(seconds / run_frame_seconds + 0.5); }

bool parse_script_float(std::string_view text, float& value) {
    float v = 0;
    // from_chars refuses what a float cannot hold (1e39, 1e-50); NaN and infinity are refused here.
    if (!parse_whole(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parse_script_int32(std::string_view text, std::int32_t& value) { return parse_whole(text, value); }

bool parse_scene_index(std::string_view text, int& index) {
    // from_chars would take a minus sign for an int, so the digit test comes first; after it only
    // overflow can fail, and that leaves index unchanged.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return parse_whole(text, index);
}

ScriptParse parse_script(const std::string& text, const std::string& file_name) {
    ScriptParse r;
    r.script.file = file_name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline strips only the '\n', so a line from a CRLF file still ends in '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The cut happens before splitting and knows no quoting, so a path or an "expect log" text
        // cannot contain '#'.
        const auto hash = line.find('#');
        std::string body = hash == std::string::npos ? line : line.substr(0, hash);
        auto words = split(body);
        // Blank and comment lines produce no command but were already counted, so line numbers in
        // messages match the file.
        if (words.empty()) continue;
        const std::string err = check(words);
        if (!err.empty()) {
            r.error = file_name + ":" + std::to_string(number) + ": " + err + ": " + line;
            return r;
        }
        if (words[0] == "expect" && words[1] == "log") {
            // The text is everything after "expect log", inner blanks kept.
            const auto pos = body.find("log");
            // "expect" does not contain "log", so the first match is the keyword itself. With
            // "expect log  two  words " the rest is trimmed at both ends to "two  words", keeping
            // the double blank that split would lose.
            std::string t = body.substr(pos + 3);
            const auto first = t.find_first_not_of(" \t");
            const auto last = t.find_last_not_of(" \t");
            t = t.substr(first, last - first + 1);
            words = {"expect", "log", t};
        }
        r.script.commands.push_back({number, line, std::move(words)});
    }
    // Set only after every line has passed; an early return leaves the commands gathered so far in
    // r.script beside the error.
    r.ok = true;
    return r;
}

ScriptParse load_script(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptParse r;
        r.error = file.string() + ": cannot open the script";
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_script(ss.str(), file.string());
}

}  // namespace crane
