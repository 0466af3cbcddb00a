/*
 * Each line goes through Log::write, which prints it to stderr if the console settings allow and
 * then passes it to the sinks in the order they were added. Sinks and console settings live in one
 * state object shared by the whole process. LogCapture is one more sink: it registers a lambda
 * that appends to its own lines and takes it out by id when it is destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace crane {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int next_id = 1;
    bool console = true;
    LogLevel console_level = LogLevel::info;
};

// Built on first use, so code that logs while other globals are still being set up finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "?";
}

void Log::info(std::string_view text) { write(LogLevel::info, text); }
void Log::warning(std::string_view text) { write(LogLevel::warning, text); }
void Log::error(std::string_view text) { write(LogLevel::error, text); }

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.console && level >= s.console_level) {
        // The view need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", log_level_name(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks while it runs; iterate over a copy.
    auto sinks = s.sinks;
    // A sink removed during this loop still gets this line, and one added now first sees the next.
    for (auto& e : sinks) e.sink(level, text);
}

int Log::add_sink(Sink sink) {
    auto& s = state();
    // Ids start at 1, so the 0 that a LogCapture starts with matches no sink.
    int id = s.next_id++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::remove_sink(int id) {
    auto& v = state().sinks;
    std::erase_if(v, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::set_console(bool on) { state().console = on; }

void Log::set_console_level(LogLevel least) { state().console_level = least; }

LogCapture::LogCapture() {
    // The lambda keeps this, so a capture must stay where it was built. The text is copied because
    // the view may not outlive the call.
    sink_id_ = Log::add_sink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::remove_sink(sink_id_); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::count(std::string_view fragment) const {
    std::size_t n = 0;
    // Counts lines, not hits: a line that holds the fragment twice adds 1.
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace crane
