// Preference file bytes from the fuzzer with their checksum line written afresh, so that
// the key count and entry lines are reached instead of stopping at a checksum mismatch.
// Refusal is fine; a crash or a sanitizer report is not. What the decoder accepts must be
// exactly what the writer writes for those values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/pref_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    // A checksum line of the input's own is dropped: the one written below replaces it.
    if (const std::size_t at = body.rfind("crc32 "); at != std::string_view::npos && (at == 0 || body[at - 1] == '\n'))
        body = body.substr(0, at);
    std::string text(body);
    if (!text.empty() && text.back() != '\n') text += '\n';
    const std::uint32_t sum = crane::pref_file::crc32(text);
    static constexpr char hex[] = "0123456789abcdef";
    text += "crc32 ";
    for (int shift = 28; shift >= 0; shift -= 4) text += hex[(sum >> shift) & 0xFu];
    text += '\n';

    const auto decoded = crane::pref_file::decode(text);
    if (decoded.ok && crane::pref_file::encode(decoded.values) != text) std::abort();
    return 0;
}
