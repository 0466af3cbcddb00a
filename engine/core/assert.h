#pragma once
// The hook for programmer errors: a broken promise inside the code, not bad data. It is
// on in every build. The default handler logs the message with its place and aborts;
// tests install one that throws, to see the check fire.
#include <functional>
#include <string>
#include <typeinfo>

namespace crane {

using AssertHandler = std::function<void(const std::string& message)>;

// Returns the handler it replaced. An empty handler restores the default.
AssertHandler set_assert_handler(AssertHandler handler);

// Calls the handler; aborts if it returns.
[[noreturn]] void assert_failed(const char* file, int line, const std::string& message);

// A C++ type as its source spells it ("crane::BB_HookPosition"), for messages.
std::string readable_type_name(const std::type_info& type);

}  // namespace crane

#define CRANE_ASSERT(condition, message)                                  \
    do {                                                                  \
        if (!(condition)) [[unlikely]]                                    \
            ::crane::assert_failed(__FILE__, __LINE__, (message));        \
    } while (false)
