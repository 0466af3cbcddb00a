#pragma once
// Named virtual axes written by on-screen controls and keys, read by the game.
#include <map>
#include <string>
#include <string_view>

namespace crane {

class InputAxes {
public:
    // Clamped to -1..1.
    void set(std::string_view name, float value);
    // 0 for an axis nobody wrote.
    float get(std::string_view name) const;
    bool has(std::string_view name) const;
    void clear() { values_.clear(); }

private:
    std::map<std::string, float, std::less<>> values_;
};

}  // namespace crane
