// Preference file bytes from the fuzzer. Refusal is fine; a crash or a sanitizer report is
// not. What the decoder accepts must be exactly what the writer writes for those values,
// and values the writer writes must read back as they were.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/prefs/pref_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = crane::pref_file::decode(text);
    if (decoded.ok && crane::pref_file::encode(decoded.values) != text) std::abort();

    // The same bytes as values: keys split at NUL bytes, each followed by four bytes of value.
    crane::PrefValues values;
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t end = text.find('\0', pos);
        if (end == std::string_view::npos) end = size;
        const std::size_t after = std::min(size, end + 1);
        const std::size_t value_bytes = std::min<std::size_t>(4, size - after);
        std::int32_t value = 0;
        std::memcpy(&value, data + after, value_bytes);
        values[std::string(text.substr(pos, end - pos))] = value;
        pos = after + value_bytes;
    }
    const std::string written = crane::pref_file::encode(values);
    const auto back = crane::pref_file::decode(written);
    if (!back.ok || back.values != values) std::abort();
    return 0;
}
