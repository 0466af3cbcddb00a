#pragma once
// The outcome of an operation that can fail: ok, or why not. It fails until it is told
// it succeeded, so a result nobody set never reads as success. Test it by `ok` (`if (r)`
// reads the same flag). Results that carry something derive from it and add their
// payload (BuildResult, ProfileResult, ...).
#include <string>
#include <utility>

namespace crane {

struct Result {
    bool ok = false;
    std::string error;  // what is wrong, naming the place; empty when ok

    explicit operator bool() const { return ok; }
    static Result success() { return {true, {}}; }
    static Result failure(std::string why) { return {false, std::move(why)}; }
};

}  // namespace crane
