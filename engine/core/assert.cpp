/*
 * Routes failed checks through one replaceable handler and makes type names readable for messages.
 */
#include "engine/core/assert.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace crane {
namespace {
// A function-local static exists on first use, even when a check fails during static
// initialisation.
AssertHandler& handler() {
    static AssertHandler h;
    return h;
}
}  // namespace

AssertHandler set_assert_handler(AssertHandler h) {
    AssertHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

void assert_failed(const char* file, int line, const std::string& message) {
    const std::string text = std::string(file) + ":" + std::to_string(line) + ": " + message;
    // A handler that throws leaves here and skips the abort; one that returns does not.
    if (handler()) handler()(text);
    Log::error("Programmer error: " + text);
    std::fflush(stderr);
    std::abort();
}

std::string readable_type_name(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free. If demangling fails, the raw
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace crane
