// The smooth-edge buffer resolving into a target of the window's format and into one
// whose format differs, which refuses a direct resolve: both must end up holding the
// picture drawn into the buffer.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/host/game_view.h"
#include "engine/render/gl_headers.h"
#include "engine/render/multisample_target.h"
#include "tests/harness/window_fixture.h"
#include "tests/harness/fixture_world.h"

namespace crane {
// Clears a four-sample buffer to one flat colour, resolves it into a destination framebuffer and
// reads a pixel back from there. Each case makes its own destination, runs begin, clear and finish
// in that order, then checks the binding and the pixel. The fixture opens the window first, since
// the GL calls need a current context.
inline namespace CRANE_UNIT_ID {

class MultisampleTargetTest : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // tested for here.
        if (!display_ready()) return;
        ASSERT_NO_FATAL_FAILURE(open_window("."));
    }
};

struct TargetCase {
    const char* what;
    GLenum format;  // 0: the window itself
};

TEST_F(MultisampleTargetTest, TheDrawnPictureReachesEveryKindOfTarget) {
    constexpr int size = 64;
    // The window comes round again after the 16-bit buffer, so GL state left behind by that case
    // would show in the third pass.
    for (const TargetCase& c : {TargetCase{"the window", 0}, TargetCase{"a 16-bit buffer", GL_RGB565},
                                TargetCase{"the window again", 0}}) {
        SCOPED_TRACE(c.what);
        GLuint fbo = 0, rb = 0;
        if (c.format) {
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            glRenderbufferStorage(GL_RENDERBUFFER, c.format, size, size);
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
            ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        render::MultisampleTarget target;
        ASSERT_TRUE(target.begin(size, size, 4)) << "no multisampling on this renderer";
        glViewport(0, 0, size, size);
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.finish(fbo);
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, static_cast<GLint>(fbo)) << "the target is left bound";
        std::array<uint8_t, 4> px{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads from whatever framebuffer is bound, so it relies on finish leaving the destination
        // bound.
        glReadPixels(size / 2, size / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        EXPECT_GT(px[0], 240);
        // Half green has only six bits in GL_RGB565: step 31 or 32 of 63 reads back as about 125
        // or 130, hence the tolerance of 8.
        EXPECT_NEAR(px[1], 128, 8);
        EXPECT_LT(px[2], 10);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (rb) glDeleteRenderbuffers(1, &rb);
    }
}

}  // namespace
}  // namespace crane
