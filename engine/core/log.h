#pragma once
// The game's log: info, warning and error lines. Sinks see every line; the default
// sink writes to stderr. Tests capture lines with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace crane {

// In rising order of weight.
enum class LogLevel { info, warning, error };

const char* log_level_name(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Returns an id for remove_sink.
    static int add_sink(Sink sink);
    static void remove_sink(int id);
    // The stderr sink can be silenced (tests and benchmarks keep their output clean).
    static void set_console(bool on);
    // The stderr sink writes lines of this level and above (info at start); sinks and
    // captures still see every line.
    static void set_console_level(LogLevel least);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_id_ = 0;
};

}  // namespace crane
