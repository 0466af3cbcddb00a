#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace crane {

namespace {

// The line of the first bracket past the limit, or 0. Strings are skipped, so brackets
// inside text do not count; a malformed document is left to the parser.
int line_nested_too_deep(std::string_view text, int limit) {
    int depth = 0;
    int line = 1;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

// The library's text without its "[json.exception.KIND.N] " prefix; a parse error
// keeps "parse error at line L, column C".
std::string library_message(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (const auto pos = what.find("parse error"); pos != std::string::npos) return what.substr(pos);
    if (what.rfind("[json.exception.", 0) == 0)
        if (const auto end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    return what;
}

void append_text(std::string& out, const std::string& s, std::size_t limit) {
    // Invalid UTF-8 is shown replaced; it must not throw from inside a message.
    out += nlohmann::json(s.substr(0, limit)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Each level writes a bracket before going down, so the depth is bounded by the limit.
void append_excerpt(std::string& out, const nlohmann::json& j, std::size_t limit) {
    if (out.size() > limit) return;
    if (j.is_object() || j.is_array()) {
        const bool object = j.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (out.size() > limit) return;
            if (!first) out += ',';
            first = false;
            if (object) {
                append_text(out, it.key(), limit);
                out += ':';
            }
            append_excerpt(out, it.value(), limit);
        }
        out += object ? '}' : ']';
    } else if (j.is_string()) {
        append_text(out, j.get_ref<const std::string&>(), limit);
    } else {
        out += j.dump();
    }
}

}  // namespace

JsonDocument parse_json_text(std::string_view text, const std::string& file) {
    JsonDocument r;
    if (const int line = line_nested_too_deep(text, max_json_nesting)) {
        r.error = file + ": malformed JSON: nested deeper than " + std::to_string(max_json_nesting) + " levels at line " +
                  std::to_string(line);
        return r;
    }
    try {
        r.doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        r.error = file + ": malformed JSON: " + library_message(e);
        return r;
    }
    r.ok = true;
    return r;
}

JsonDocument read_json_file(const std::filesystem::path& file, std::string_view what) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        JsonDocument r;
        r.error = file.string() + ": cannot open the " + std::string(what);
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_json_text(ss.str(), file.string());
}

bool json_deeper_than(const nlohmann::json& j, int levels) {
    std::vector<std::pair<const nlohmann::json*, int>> todo{{&j, 0}};
    while (!todo.empty()) {
        const auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (depth + 1 > levels) return true;
        for (const auto& child : *v)
            if (child.is_structured()) todo.emplace_back(&child, depth + 1);
    }
    return false;
}

std::string json_excerpt(const nlohmann::json& j, std::size_t limit) {
    std::string out;
    append_excerpt(out, j, limit);
    if (out.size() > limit) out = out.substr(0, limit > 3 ? limit - 3 : 0) + "...";
    return out;
}

}  // namespace crane
