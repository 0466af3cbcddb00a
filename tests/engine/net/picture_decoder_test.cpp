/*
 * Feeds made-up PNG and JPEG bytes to the picture decoder and checks that it returns either opaque
 * RGBA pixels or a refusal with its reason. Format and size are read from the header first, so an
 * oversized claim is refused from the header alone; limits on scans, time and abandonment apply
 * once decoding is under way. Most tests walk a table of cases whose reason is matched as a part
 * of the message. The last one repeats the heaviest pictures in a child process with little room
 * to grow, which turns excessive memory use into a failed case.
 */
#include "engine/net/picture_decoder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/picture_maker/picture_maker.h"

namespace crane {
inline namespace CRANE_UNIT_ID {

TEST(PictureDecoder, ReadsTheHeaderBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        const char* reason;
    };
    const std::string png = picture_maker::png_bytes(16, 8);
    // The side limit is inclusive, and 2049 x 16 is only 32,784 pixels, so the side alone refuses
    // it. Twenty bytes of PNG end just after the width, before the height. Taking 20 bytes off the
    // end removes the closing 12-byte chunk and more, so there the header is whole and the
    // decoding fails.
    const std::vector<Case> cases = {
        {"a PNG", png, true, ""},
        {"a JPEG", picture_maker::jpeg_bytes(20, 10), true, ""},
        {"2048 x 2048 is allowed", picture_maker::png_bytes(2048, 2048), true, ""},
        {"2049 wide is not", picture_maker::png_header_claiming(2049, 16), false, "more than 2048 x 2048"},
        {"100,000 x 100,000", picture_maker::png_header_claiming(100000, 100000), false, "claims 100000 x 100000"},
        {"a cut header", png.substr(0, 20), false, "cut short"},
        {"a truncated PNG", png.substr(0, png.size() - 20), false, "does not decode"},
        {"a GIF", "GIF89a\x01\x00\x01\x00", false, "not a PNG or JPEG"},
        {"text", "hello", false, "not a PNG or JPEG"},
        {"nothing", "", false, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto p = decode_picture(c.bytes, PictureLimits{}, &why);
        EXPECT_EQ(p.has_value(), c.decodes) << why;
        // A reason is looked for only after a refusal; the cases that decode leave it empty.
        if (!c.decodes) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

TEST(PictureDecoder, TheHeaderGivesFormatAndSize) {
    // Reading the header applies no limits: a width of 100,000 is reported as it stands, and
    // refusing it is left to decode_picture.
    auto png = read_picture_header(picture_maker::png_header_claiming(100000, 7));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->format, PictureFormat::png);
    EXPECT_EQ(png->width, 100000);
    EXPECT_EQ(png->height, 7);
    // Neither 33 nor 17 is a multiple of the 8-pixel JPEG block, so a size rounded up to whole
    // blocks would show here.
    auto jpeg = read_picture_header(picture_maker::jpeg_bytes(33, 17));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->format, PictureFormat::jpeg);
    EXPECT_EQ(jpeg->width, 33);
    EXPECT_EQ(jpeg->height, 17);
}

TEST(PictureDecoder, PixelsComeOutOpaqueInTheirColours) {
    struct Case {
        const char* name;
        std::string bytes;
        // The colour expected in each pixel, and how far a channel may be from it. PNG is lossless
        // and gets no slack.
        int r, g, b, tolerance;
    };
    const std::vector<Case> cases = {
        {"PNG", picture_maker::png_bytes(16, 8, 200, 40, 40), 200, 40, 40, 0},
        {"JPEG", picture_maker::jpeg_bytes(16, 8), 30, 90, 200, 4},  // lossy
        {"PNG led by an empty data chunk", picture_maker::png_with_empty_first_data_chunk(16, 8), 200, 40, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto p = decode_picture(c.bytes, PictureLimits{}, &why);
        ASSERT_TRUE(p) << why;
        ASSERT_EQ(p->rgba.size(), 16u * 8 * 4);
        // One step per pixel, 16 x 8 = 128 of them. The checks are ASSERTs, so a wrong picture
        // stops at its first bad pixel and does not report them all.
        for (std::size_t i = 0; i < p->rgba.size(); i += 4) {
            ASSERT_LE(std::abs(p->rgba[i] - c.r), c.tolerance) << i;
            ASSERT_LE(std::abs(p->rgba[i + 1] - c.g), c.tolerance) << i;
            ASSERT_LE(std::abs(p->rgba[i + 2] - c.b), c.tolerance) << i;
            ASSERT_EQ(p->rgba[i + 3], 255) << i;
        }
    }
}

// Interlaced rows arrive once per pass, each pass filling its own pixels of the row.
TEST(PictureDecoder, AnInterlacedPngDecodesToTheSamePixelsAsAPlainOne) {
    // The sizes pick out the edges of PNG's seven passes. A 1 x 1 picture has its pixel in the
    // first pass and nothing in the other six, a width of 3 leaves the second pass empty because
    // it starts at column 4, 37 x 19 ends in partial blocks of 8, and 64 x 32 divides evenly.
    for (const auto& [w, h] : {std::pair{37, 19}, std::pair{1, 1}, std::pair{3, 9}, std::pair{64, 32}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::string why;
        const auto plain = decode_picture(picture_maker::detailed_png_bytes(w, h), PictureLimits{}, &why);
        ASSERT_TRUE(plain) << why;
        const auto interlaced = decode_picture(picture_maker::detailed_interlaced_png_bytes(w, h), PictureLimits{}, &why);
        ASSERT_TRUE(interlaced) << why;
        EXPECT_EQ(interlaced->width, w);
        EXPECT_EQ(interlaced->height, h);
        EXPECT_EQ(interlaced->rgba, plain->rgba);
    }
}

// Pictures a hostile banner server sent: each ends in a refusal with a reason (or, where
// the file is sound, a picture), never a crash, a wait or a big allocation.
TEST(PictureDecoder, HostilePicturesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // null: it decodes
    };
    // A 1024 x 1024 picture needs 4 MB of pixels, so the data inflating to 2 GB decodes with the
    // surplus left unused. The size is written with ull because 2048 << 20 is 2^31, too large for
    // an int. The text chunk gives its length as 3, since a plain literal would end at the zero
    // byte between keyword and text.
    const std::vector<Case> cases = {
        {"72 bytes whose data chunk claims nearly 4 GB", picture_maker::png_claiming_chunk_length(0xffffff00u), "does not decode"},
        {"a data chunk claiming 1 GB", picture_maker::png_claiming_chunk_length(1u << 30), "does not decode"},
        {"2 MB of image data inflating to 2 GB", picture_maker::png_inflating_to(1024, 1024, 2048ull << 20), nullptr},
        {"a progressive JPEG of 208,000 empty scans", picture_maker::progressive_jpeg_with_empty_scans(2048, 2048, 208000),
         "more than 100 scans"},
        {"Huffman code counts adding up to 300", picture_maker::jpeg_with_oversized_huffman_table(20, 10), "does not decode"},
        {"an empty first data chunk", picture_maker::png_with_empty_first_data_chunk(16, 8), nullptr},
        {"2 MB of empty unknown chunks before the data",
         picture_maker::png_with_chunks_before_data("abCd", "", 2000000), nullptr},
        {"2 MB of text chunks before the data",
         picture_maker::png_with_chunks_before_data("tEXt", std::string("k\0v", 3), 2000000), "chunk/cache limits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto p = decode_picture(c.bytes, PictureLimits{}, &why);
        if (c.reason) {
            EXPECT_FALSE(p);
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        } else {
            EXPECT_TRUE(p) << why;
        }
    }
}

// Each limit alone refuses a picture that passes all the others.
TEST(PictureDecoder, EachLimitRefusesOnItsOwn) {
    // Already true when decoding starts, so the decoder must give up at its first look. The cases
    // keep its address, so it is declared before them.
    const std::atomic<bool> abandoned{true};
    struct Case {
        const char* name;
        std::string bytes;
        PictureLimits limits;
        const std::atomic<bool>* abandon;
        const char* reason;  // null: it decodes
    };
    // Starts from the default limits and changes one, so a refusal can only come from the limit
    // the case names.
    auto with = [](auto change) {
        PictureLimits l;
        change(l);
        return l;
    };
    // 100 x 100 is 10,000 pixels, or 40,000 bytes decoded. Limits of 9999 and 39,999 are each one
    // too low, and 10,000 pixels exactly still passes.
    const std::string png = picture_maker::png_bytes(100, 100);
    // Nine empty scans come on top of the picture's own first one, ten in all: a limit of 9
    // refuses it and a limit of 10 lets it through.
    const std::string scans = picture_maker::progressive_jpeg_with_empty_scans(64, 64, 9);
    const std::vector<Case> cases = {
        {"side", png, with([](PictureLimits& l) { l.max_side = 99; }), nullptr, "more than 99 x 99"},
        {"pixels", png, with([](PictureLimits& l) { l.max_pixels = 9999; }), nullptr, "10000 pixels, more than 9999"},
        {"pixels at the limit", png, with([](PictureLimits& l) { l.max_pixels = 10000; }), nullptr, nullptr},
        {"decoded bytes", png, with([](PictureLimits& l) { l.max_decoded_bytes = 39999; }), nullptr,
         "40000 bytes, more than 39999"},
        {"time, PNG", png, with([](PictureLimits& l) { l.max_seconds = 0; }), nullptr, "took longer than 0 s"},
        {"time, JPEG", picture_maker::jpeg_bytes(100, 100), with([](PictureLimits& l) { l.max_seconds = 0; }), nullptr,
         "took longer than 0 s"},
        {"ten scans", scans, with([](PictureLimits& l) { l.max_scans = 9; }), nullptr, "more than 9 scans"},
        {"ten scans allowed", scans, with([](PictureLimits& l) { l.max_scans = 10; }), nullptr, nullptr},
        {"abandoned, PNG", png, PictureLimits{}, &abandoned, "abandoned"},
        {"abandoned, JPEG", scans, PictureLimits{}, &abandoned, "abandoned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto p = decode_picture(c.bytes, c.limits, &why, c.abandon);
        if (c.reason) {
            EXPECT_FALSE(p);
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        } else {
            EXPECT_TRUE(p) << why;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the address sanitizer, while Clang answers through __has_feature. That
// question sits in an #if of its own because a compiler without __has_feature could not parse it
// on the same line as the defined() test.
#define CRANE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRANE_TEST_UNDER_ASAN 1
#endif
#endif

// In a child process whose address space may grow by only fence_mb: 0 when the picture
// decoded, 1 when it was refused for `reason`, 2 for any other refusal (or none).
[[maybe_unused]] int decode_fenced(const std::string& bytes, const char* reason, long fence_mb) {
    // The fence has to be set in a child, since a limit on the address space would stay with the
    // whole test program. A failed fork returns -1, which matches no expected result.
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The first number in statm is the size of the address space in pages. The fence is that
        // size plus fence_mb, so what the test program and the picture's bytes already occupy does
        // not count against the decoder.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        const rlimit fence{now + static_cast<rlim_t>(fence_mb) * 1024 * 1024, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &fence);
        std::string why;
        const bool decoded = decode_picture(bytes, PictureLimits{}, &why).has_value();
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise print the parent's pending output twice.
        if (decoded) _exit(reason ? 2 : 0);
        if (reason && why.find(reason) != std::string::npos) _exit(1);
        // stderr is unbuffered, so the reason gets out even though _exit flushes nothing.
        std::fprintf(stderr, "refused: %s\n", why.c_str());
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal, for instance by an abort after a failed allocation, has no exit
    // code and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// However much a picture claims or inflates to, its decode stays within the memory its
// limits allow (16 MB of pixels and the decoder's working memory) with room to spare.
TEST(PictureDecoder, TheWorstPicturesDecodeInBoundedMemory) {
#ifdef CRANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer reserves its own address space";
#else
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // null: it decodes
    };
    // The two plain 2048 x 2048 pictures fill the 16 MB of pixels the limits allow, so they show
    // that the fence leaves room for the largest sound picture. The other three claim or unpack
    // far more than they may use.
    const std::vector<Case> cases = {
        {"image data inflating to 2 GB", picture_maker::png_inflating_to(1024, 1024, 2048ull << 20), nullptr},
        {"a data chunk claiming 1 GB", picture_maker::png_claiming_chunk_length(1u << 30), "does not decode"},
        {"208,000 empty scans", picture_maker::progressive_jpeg_with_empty_scans(2048, 2048, 208000), "more than 100 scans"},
        {"2048 x 2048 PNG", picture_maker::png_bytes(2048, 2048), nullptr},
        {"2048 x 2048 JPEG", picture_maker::jpeg_bytes(2048, 2048), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fence is 128 MB, eight times the largest decoded picture. Running out of memory
        // would give 2 or -1, so it cannot pass for the refusal a case expects.
        EXPECT_EQ(decode_fenced(c.bytes, c.reason, 128), c.reason ? 1 : 0);
    }
#endif
}

}  // namespace
}  // namespace crane
