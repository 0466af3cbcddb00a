#include "engine/net/picture_decoder.h"

#include <gtest/gtest.h>

#include "tests/harness/test_pictures.h"

namespace crane {
namespace {

TEST(PictureDecoder, ReadsTheHeaderBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        const char* reason;
    };
    const std::string png = test::png_bytes(16, 8);
    const std::vector<Case> cases = {
        {"a PNG", png, true, ""},
        {"a JPEG", test::jpeg_bytes(20, 10), true, ""},
        {"2048 x 2048 is allowed", test::png_bytes(2048, 2048), true, ""},
        {"2049 wide is not", test::png_header_claiming(2049, 16), false, "more than 2048 x 2048"},
        {"100,000 x 100,000", test::png_header_claiming(100000, 100000), false, "claims 100000 x 100000"},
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
        if (!c.decodes) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

TEST(PictureDecoder, TheHeaderGivesFormatAndSize) {
    auto png = read_picture_header(test::png_header_claiming(100000, 7));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->format, PictureFormat::png);
    EXPECT_EQ(png->width, 100000);
    EXPECT_EQ(png->height, 7);
    auto jpeg = read_picture_header(test::jpeg_bytes(33, 17));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->format, PictureFormat::jpeg);
    EXPECT_EQ(jpeg->width, 33);
    EXPECT_EQ(jpeg->height, 17);
}

}  // namespace
}  // namespace crane
