/*
 * Turns a map of integer preferences into checksummed text and back, working on strings in memory.
 * Writing goes header, count, escaped entries in map order, then a CRC over all of that. Reading
 * works from the outside in: first line, closing checksum line, the CRC itself, and only then the
 * count and entries. The reader accepts one spelling per key and value, so text it accepts is what
 * the writer gives for the same map.
 */
#include "engine/prefs/pref_file.h"

#include <array>
#include <charconv>

namespace crane::pref_file {
namespace {

// Each entry is one byte pushed through eight shift steps of the reflected CRC-32, so crc32 can
// take a byte at a time. For 128, seven shifts bring the set bit down to 1 and the eighth gives
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto crc_table = make_crc_table();

constexpr std::string_view count_prefix = "keys ";
constexpr std::string_view crc_prefix = "crc32 ";
constexpr char hex_digits[] = "0123456789abcdef";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is never written, so it is not accepted either
}

// Starts at the top four bits and keeps leading zeros, so 0x2a becomes 0000002a. decode refuses a
// checksum that is not eight digits long.
void append_hex32(std::string& out, std::uint32_t v) {
    for (int shift = 28; shift >= 0; shift -= 4) out += hex_digits[(v >> shift) & 0xFu];
}

// Values stay empty here, so entries read before an error never reach the caller.
Decoded fail(std::string why) {
    Decoded d;
    d.error = std::move(why);
    return d;
}

std::string line_error(std::size_t line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

// As to_chars writes it: no '+', no leading zeros, no "-0".
bool canonical_decimal(std::string_view digits) {
    if (digits.starts_with('-')) {
        digits.remove_prefix(1);
        if (digits == "0") return false;
    }
    if (digits.empty()) return false;
    for (const char c : digits)
        if (c < '0' || c > '9') return false;
    // 0 passes, while 007 and -05 do not, which leaves one spelling per number.
    return digits.size() == 1 || digits[0] != '0';
}

// Reads one entry line into key and value; returns an error text or empty.
std::string parse_entry(std::string_view line, std::string& key, std::int32_t& value) {
    key.clear();
    std::size_t i = 0;
    // The first unescaped '=' ends the key: tutorial\=done=1 gives the key tutorial=done and
    // leaves i on the second '='.
    for (;; ++i) {
        if (i == line.size()) return "no '=' after the key";
        const char c = line[i];
        if (c == '=') break;
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // count as control bytes.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "raw control byte in a key";
        if (c != '\\') {
            key += c;
            continue;
        }
        if (++i == line.size()) return "key ends inside an escape";
        switch (line[i]) {
            case '\\': key += '\\'; break;
            case '=': key += '='; break;
            case 'n': key += '\n'; break;
            case 'r': key += '\r'; break;
            case 't': key += '\t'; break;
            case 'x': {
                if (i + 2 >= line.size()) return "short \\x escape";
                const int hi = hex_value(line[i + 1]);
                const int lo = hex_value(line[i + 2]);
                if (hi < 0 || lo < 0) return "bad \\x escape";
                // \x1f gives 1 * 16 + 15 = 31 and is accepted; \x41 gives 65, a plain A, and is
                // refused.
                const int byte = hi * 16 + lo;
                // Only bytes without a short escape are written this way.
                if ((byte >= 0x20 && byte != 0x7f) || byte == '\n' || byte == '\r' || byte == '\t')
                    return "\\x escape of a byte that is never written so";
                key += static_cast<char>(byte);
                i += 2;
                break;
            }
            default: return "unknown escape";
        }
    }
    const std::string_view digits = line.substr(i + 1);
    if (!canonical_decimal(digits)) return "value is not a decimal number as written";
    const char* first = digits.data();
    const char* last = first + digits.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) return "value out of the 32-bit range";
    if (ec != std::errc() || end != last || digits.empty()) return "value is not a decimal number";
    return {};
}

}  // namespace

// Starting from all ones makes leading zero bytes count; the final inversion gives 0 for empty
// input.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) c = crc_table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

// Writes the escapes that parse_entry reads; changing one without the other makes saved keys fail
// to load.
void append_escaped(std::string& out, std::string_view key) {
    for (const char c : key) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '=': out += "\\="; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // 0x1b is written as \x1b, high half first. Bytes from 0x80 up are copied, which
                // keeps UTF-8 intact.
                if (u < 0x20 || u == 0x7f) {
                    out += "\\x";
                    out += hex_digits[u >> 4];
                    out += hex_digits[u & 0xFu];
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace

std::string escape_key(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    append_escaped(out, key);
    return out;
}

std::string encode(const PrefValues& values) {
    // An estimate to limit reallocation: the fixed lines take 35 bytes plus the count's digits,
    // and an entry adds at most 13 for '=', value and newline. Many escapes just make the string
    // grow.
    std::size_t size = 48;
    for (const auto& entry : values) size += entry.first.size() + 16;
    std::string out;
    out.reserve(size);
    out += header_line;
    out += '\n';
    out += count_prefix;
    out += std::to_string(values.size());
    out += '\n';
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    for (const auto& [key, value] : values) {
        append_escaped(out, key);
        out += '=';
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        out.append(digits, end);
        out += '\n';
    }
    // Taken before the checksum line is begun, so it covers the same bytes as body in decode, the
    // last newline included.
    const std::uint32_t sum = crc32(out);
    out += crc_prefix;
    append_hex32(out, sum);
    out += '\n';
    return out;
}

Decoded decode(std::string_view text) {
    if (text.empty()) return fail("the file is empty");

    const std::size_t first_end = text.find('\n');
    const std::string_view first = text.substr(0, first_end);
    if (first != header_line) {
        // A copy through a Windows tool or a text-mode transfer: damage, not a new version.
        if (first.ends_with('\r')) return fail("damaged: its lines end in CR LF, not LF");
        if (first.starts_with("crane-prefs ")) return fail("written in an unsupported format version");
        return fail("not a preference file (unexpected first line)");
    }

    // The checksum line is last, so a cut anywhere shows up here.
    if (text.back() != '\n') return fail("truncated: the file does not end with its checksum line");
    // Searching from size - 2 steps over the final newline; the header test has passed, so the
    // subtraction cannot wrap. With a single line rfind returns npos, and adding 1 gives 0, which
    // the next test catches.
    const std::size_t last_start = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view last = text.substr(last_start, text.size() - 1 - last_start);
    if (last_start == 0 || !last.starts_with(crc_prefix)) return fail("truncated: no checksum line at the end");
    const std::string_view stored_hex = last.substr(crc_prefix.size());
    std::uint32_t stored = 0;
    bool hex_ok = stored_hex.size() == 8;
    for (const char c : stored_hex) {
        const int v = hex_value(c);
        if (v < 0) hex_ok = false;
        stored = stored * 16 + static_cast<std::uint32_t>(v < 0 ? 0 : v);
    }
    if (!hex_ok) return fail("unreadable checksum line");
    const std::string_view body = text.substr(0, last_start);
    const std::uint32_t computed = crc32(body);
    if (computed != stored) {
        std::string why = "checksum mismatch (stored ";
        append_hex32(why, stored);
        why += ", computed ";
        append_hex32(why, computed);
        return fail(why + ")");
    }

    std::size_t pos = first_end + 1;
    std::size_t line_no = 2;
    // Needs pos below body.size(). As body was cut just after a newline, find then succeeds.
    auto next_line = [&]() {
        const std::size_t end = body.find('\n', pos);
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        return line;
    };

    if (pos >= body.size()) return fail(line_error(line_no, "missing key count"));
    const std::string_view count_line = next_line();
    std::size_t count = 0;
    {
        if (!count_line.starts_with(count_prefix)) return fail(line_error(line_no, "missing key count"));
        const std::string_view digits = count_line.substr(count_prefix.size());
        if (digits.starts_with('-') || !canonical_decimal(digits)) return fail(line_error(line_no, "bad key count"));
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return fail(line_error(line_no, "bad key count"));
    }

    Decoded d;
    std::string key;
    std::int32_t value = 0;
    std::size_t seen = 0;
    while (pos < body.size()) {
        ++line_no;
        const std::string_view line = next_line();
        if (auto why = parse_entry(line, key, value); !why.empty()) return fail(line_error(line_no, why));
        // Sorted and unique is what encode writes; anything else was not written by us.
        if (!d.values.empty() && !(d.values.rbegin()->first < key))
            return fail(line_error(line_no, "keys out of order or repeated"));
        // The order check has shown key to be the largest so far, so the end is its exact place
        // and no search is needed.
        d.values.emplace_hint(d.values.end(), key, value);
        ++seen;
    }
    if (seen != count)
        return fail("key count says " + std::to_string(count) + " but " + std::to_string(seen) + " entries follow");
    d.ok = true;
    return d;
}

}  // namespace crane::pref_file
