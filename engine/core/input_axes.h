#pragma once
// Named virtual axes written by on-screen controls and keys, read by the game.
// Axis names are declared (engine/core/name_registry.h); reading or writing one nobody
// declared still works (it reads 0 until written) but is logged once per call site, so
// a misspelt axis is not silently dead.
#include <map>
#include <string>
#include <string_view>

namespace crane {

class InputAxes {
public:
    // Clamped to -1..1.
    void set(std::string_view name, float value, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // 0 for an axis nobody wrote, declared or not.
    float get(std::string_view name, const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
    bool has(std::string_view name) const;
    void clear() { values_.clear(); }

private:
    std::map<std::string, float, std::less<>> values_;
};

}  // namespace crane
