/*
 * Checks a downloaded PNG or JPEG and decodes it to four bytes per pixel. decode_picture first
 * reads the size straight from the header bytes and holds it against the limits, so an oversized
 * claim is refused before a decoder starts. decode_png or decode_jpeg then writes the rows while a
 * Budget watches the clock and the caller's abandon flag. A failure travels back as a reason
 * through refuse, and the picture is returned only when its size matches the header read at the
 * start.
 */
#include "engine/net/picture_decoder.h"

#include <jpeglib.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace crane {

namespace {

// Returns false so that a check can record its reason and fail in one statement. Callers that want
// no reason pass null.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// Both formats store numbers with the highest byte first: 00 00 04 00 reads as 1024 on any
// machine.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }

// The eight-byte signature, then IHDR as the first chunk with the size in it.
bool png_header(const unsigned char* b, std::size_t n, PictureHeader& h, std::string* why) {
    // 8 signature bytes, 4 of chunk length, 4 of chunk type, then 4 each for width and height make
    // 24, the furthest byte read below.
    if (n < 24) return refuse(why, "the PNG header is cut short");
    if (be32(b + 8) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
        return refuse(why, "the PNG does not start with its IHDR chunk");
    const std::uint32_t w = be32(b + 16), hgt = be32(b + 20);
    // The upper bound makes both numbers fit the int fields they are cast to.
    if (w == 0 || hgt == 0 || w > 0x7fffffffu || hgt > 0x7fffffffu) return refuse(why, "the PNG claims an impossible size");
    h.format = PictureFormat::png;
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(hgt);
    return true;
}

// Walks the markers to the first start-of-frame, which holds the size.
bool jpeg_header(const unsigned char* b, std::size_t n, PictureHeader& h, std::string* why) {
    // Skips the two-byte start marker that read_picture_header has already matched.
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF) return refuse(why, "the JPEG's markers are broken");
        const unsigned char m = b[i + 1];
        if (m == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length after them, so only their two bytes are
        // skipped.
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        // End of image or start of scan: the size had to come before either.
        if (m == 0xD9 || m == 0xDA) return refuse(why, "the JPEG has no frame header before its data");
        const unsigned len = be16(b + i + 2);
        // The length counts its own two bytes, so anything below 2 is impossible.
        if (len < 2) return refuse(why, "the JPEG's markers are broken");
        // 0xC0 to 0xCF are frame headers except three: 0xC4 holds Huffman tables, 0xC8 is reserved
        // and 0xCC holds arithmetic coding settings.
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            // Marker, length and sample precision take five bytes, then height and width two each,
            // so the frame header must reach i + 9.
            if (i + 9 > n) break;
            const unsigned hgt = be16(b + i + 5), w = be16(b + i + 7);
            if (w == 0 || hgt == 0) return refuse(why, "the JPEG claims an impossible size");
            h.format = PictureFormat::jpeg;
            h.width = static_cast<int>(w);
            h.height = static_cast<int>(hgt);
            return true;
        }
        // Steps over the marker and its segment: a segment of length 16 at offset 2 puts the next
        // marker at 20. A length that runs past the end stops the loop, and the header counts as
        // cut short.
        i += 2 + len;
    }
    return refuse(why, "the JPEG header is cut short");
}

// Time and the caller's abandon flag, asked from inside the decoders' own loops.
class Budget {
public:
    // Clamped to a day, which the clock can always add.
    Budget(double seconds, const std::atomic<bool>* abandon)
        : seconds_(std::isfinite(seconds) ? std::clamp(seconds, 0.0, 86400.0) : 86400.0),
          deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(seconds_))),
          abandon_(abandon) {}

    // Why the decode must stop now, or empty.
    std::string over() const {
        // Asked before the clock, so a cancelled decode is reported as abandoned even if its time
        // has run out too.
        if (abandon_ && abandon_->load(std::memory_order_relaxed)) return "the decode was abandoned";
        if (std::chrono::steady_clock::now() > deadline_)
            return "the decode took longer than " + seconds_text() + " s";
        return {};
    }
    bool ok() const {
        return !(abandon_ && abandon_->load(std::memory_order_relaxed)) && std::chrono::steady_clock::now() <= deadline_;
    }

private:
    std::string seconds_text() const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", seconds_);
        return buf;
    }
    double seconds_;
    // On the steady clock, so a change of the device's wall time neither shortens nor stretches a
    // decode.
    std::chrono::steady_clock::time_point deadline_;
    const std::atomic<bool>* abandon_;
};

// ---- PNG: libspng, reading straight from the downloaded bytes. The budget is asked
// between rows; what comes before the first row is bounded by the file's size and the
// chunk limits, a few milliseconds at worst.

bool decode_png(std::string_view bytes, const PictureLimits& lim, const Budget& budget, Picture& out, std::string& why) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
    if (!ctx) return refuse(&why, "the PNG decoder could not start");
    auto failed = [&](int rc) {
        return refuse(&why, std::string("the picture does not decode (") + spng_strerror(rc) + ")");
    };
    const auto side = static_cast<std::uint32_t>(lim.max_side);
    // libspng applies the side limit to its own reading of the header, apart from the check in
    // decode_picture.
    spng_set_image_limits(ctx.get(), side, side);
    // No chunk can honestly be longer than the file, and nothing kept from the ancillary
    // chunks needs more than that either.
    spng_set_chunk_limits(ctx.get(), bytes.size(), bytes.size());
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());

    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) return failed(rc);
    const std::size_t stride = std::size_t{ihdr.width} * 4;
    std::size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return failed(rc);
    // Rows are written at row_num * stride, so the buffer must be exactly stride * height: 2 x 3
    // pixels need 24 bytes.
    if (size != stride * ihdr.height) return refuse(&why, "the PNG's decoded size is not its header's");
    // Only prepares the decode; with the progressive flag the rows come one at a time in the loop,
    // which leaves room for the budget checks.
    if (int rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE)) return failed(rc);
    if (!budget.ok()) return refuse(&why, budget.over());
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.rgba.assign(size, 0);
    for (;;) {
        spng_row_info row{};
        int rc = spng_get_row_info(ctx.get(), &row);
        // SPNG_EOI is the normal end, not an error. It can also come from spng_decode_row together
        // with the last row, hence the second test below.
        if (rc == SPNG_EOI) break;
        if (rc) return failed(rc);
        // Rows of an interlaced picture come once per pass; each pass fills its own pixels.
        if (row.row_num >= ihdr.height) return refuse(&why, "the PNG's rows run past its height");
        rc = spng_decode_row(ctx.get(), out.rgba.data() + std::size_t{row.row_num} * stride, stride);
        if (rc == SPNG_EOI) break;
        if (rc) return failed(rc);
        if (!budget.ok()) return refuse(&why, budget.over());
    }
    return true;
}

// ---- JPEG: libjpeg-turbo. Its errors end in a longjmp back to decode_jpeg, so nothing
// between there and the library's calls owns anything that needs destroying.

struct JpegErrors {
    jpeg_error_mgr mgr;  // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegProgress {
    jpeg_progress_mgr mgr;  // first, as above
    const Budget* budget;
    int max_scans;
    // Set when we stopped it: 1 the budget, 2 the scans.
    int stopped;
};

[[noreturn]] void jpeg_fail(j_common_ptr c) {
    // Works because mgr is the first member, so libjpeg's error pointer is also a pointer to the
    // whole JpegErrors. The message is formatted before the jump, while the library's state is
    // still intact.
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

// Corrupt-data warnings: the picture still decodes, and nothing goes to stderr.
void jpeg_quiet(j_common_ptr, int) {}

void jpeg_check(j_common_ptr c) {
    // Called by libjpeg during its passes and by decode_jpeg after each row. It notes why it
    // stopped before it jumps, so decode_jpeg can tell a spent budget or too many scans from
    // broken data.
    auto* p = reinterpret_cast<JpegProgress*>(c->progress);
    if (!p->budget->ok())
        p->stopped = 1;
    else if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > p->max_scans)
        p->stopped = 2;
    if (p->stopped) jpeg_fail(c);
}

bool decode_jpeg(std::string_view bytes, const PictureLimits& lim, const Budget& budget, Picture& out, std::string& why) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    JpegProgress progress;
    // Zeroed so that jpeg_destroy_decompress has nothing to free if creating the decompressor
    // itself fails.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = &jpeg_fail;
    errors.mgr.emit_message = &jpeg_quiet;
    errors.message[0] = '\0';
    progress.mgr.progress_monitor = &jpeg_check;
    progress.budget = &budget;
    progress.max_scans = lim.max_scans;
    progress.stopped = 0;
    // Returns 0 when armed, and 1 when jpeg_fail jumps back here. It must come before the first
    // library call that can fail, and the cleanup for those failures is here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (progress.stopped == 1) return refuse(&why, budget.over());
        if (progress.stopped == 2)
            return refuse(&why, "the JPEG has more than " + std::to_string(lim.max_scans) + " scans");
        return refuse(&why, std::string("the picture does not decode (") + errors.message + ")");
    }
    jpeg_create_decompress(&cinfo);
    // Set after the create call, which clears the struct apart from its error handler and would
    // wipe this pointer.
    cinfo.progress = &progress.mgr;
    // A ceiling for libjpeg's own working memory, apart from the output picture: the default of
    // 16777216 bytes gives it 33554432.
    cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::size_t>(lim.max_decoded_bytes, 1u << 30) * 2);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between reading the header, which picks a default colour space, and starting the
    // decode. Four bytes per pixel match the stride below.
    cinfo.out_color_space = JCS_EXT_RGBA;
    // For a file with several scans this call reads them all before the first row comes out, so
    // the scan limit acts mostly in here through jpeg_check.
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * 4;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgba.assign(stride * cinfo.output_height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + std::size_t{cinfo.output_scanline} * stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        // Asks the budget after each row as well as when libjpeg reports progress; on a stop it
        // jumps to the setjmp above.
        jpeg_check(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    // Read before the destroy call. It is false when the loop broke off because no row came.
    const bool whole = cinfo.output_scanline == cinfo.output_height;
    // Not jpeg_finish_decompress: whatever follows the last row is never read.
    jpeg_destroy_decompress(&cinfo);
    if (!whole) return refuse(&why, "the picture does not decode (its rows end early)");
    return true;
}

}  // namespace

std::optional<PictureHeader> read_picture_header(std::string_view bytes, std::string* why) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    static constexpr unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PictureHeader h;
    // The format is decided by the leading bytes alone; no file name or content type is asked.
    if (n >= 8 && std::equal(png_sig, png_sig + 8, b)) {
        if (!png_header(b, n, h, why)) return std::nullopt;
        return h;
    }
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        if (!jpeg_header(b, n, h, why)) return std::nullopt;
        return h;
    }
    refuse(why, "it is not a PNG or JPEG picture");
    return std::nullopt;
}

std::optional<Picture> decode_picture(std::string_view bytes, const PictureLimits& limits, std::string* why,
                                      const std::atomic<bool>* abandon) {
    auto header = read_picture_header(bytes, why);
    if (!header) return std::nullopt;
    const int side = limits.max_side;
    if (header->width > side || header->height > side) {
        refuse(why, "the picture claims " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                        " pixels, more than " + std::to_string(side) + " x " + std::to_string(side));
        return std::nullopt;
    }
    const std::uint64_t pixels = std::uint64_t(header->width) * std::uint64_t(header->height);
    if (pixels > limits.max_pixels) {
        refuse(why, "the picture has " + std::to_string(pixels) + " pixels, more than " +
                        std::to_string(limits.max_pixels));
        return std::nullopt;
    }
    // Four bytes per pixel: 2048 x 2048 is 4194304 pixels and 16777216 bytes, just within both
    // defaults.
    if (pixels * 4 > limits.max_decoded_bytes) {
        refuse(why, "the picture decodes to " + std::to_string(pixels * 4) + " bytes, more than " +
                        std::to_string(limits.max_decoded_bytes));
        return std::nullopt;
    }
    // The clock starts here, after the cheap header checks.
    const Budget budget(limits.max_seconds, abandon);
    Picture p;
    std::string reason;
    const bool ok = header->format == PictureFormat::png ? decode_png(bytes, limits, budget, p, reason)
                                                         : decode_jpeg(bytes, limits, budget, p, reason);
    if (!ok) {
        refuse(why, reason);
        return std::nullopt;
    }
    // The limits were checked against the size read by hand, so they hold for the result only if
    // the decoder found the same size.
    if (p.width != header->width || p.height != header->height) {
        refuse(why, "the picture's size differs from its header");
        return std::nullopt;
    }
    // Shown as 24-bit RGB: whatever alpha the file had is dropped.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

}  // namespace crane
