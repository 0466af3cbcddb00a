/*
 * Draws into multisampled renderbuffers, then blits their colour into the caller's framebuffer. A
 * frame calls begin, draws, then calls finish, which relies on the buffers and size that begin
 * left behind. Storage is rebuilt when the size or sample count changes and otherwise kept between
 * frames. Two flags outlive rebuilds: one switches finish to the two-step path after a refused
 * direct resolve, the other makes begin return false after a failure.
 */
#include "engine/render/multisample_target.h"

#include <algorithm>

#include "engine/core/log.h"

namespace crane::render {

namespace {

// The window's own colour format, so a resolve straight into it is allowed: an opaque
// window (no alpha bits) takes RGB8, any other RGBA8.
GLenum window_colour_format() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // GL_BACK names an attachment of the default framebuffer, so that one has to be bound for the
    // query; the caller's binding is put back afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alpha = 8;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    // Clears any error the query raised; a failed query leaves alpha at 8 and so picks GL_RGBA8.
    while (glGetError() != GL_NO_ERROR) {
    }
    return alpha == 0 ? GL_RGB8 : GL_RGBA8;
}

}  // namespace

MultisampleTarget::~MultisampleTarget() { release(); }

void MultisampleTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    GLuint rbs[] = {colour_, depth_, resolve_colour_};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    // Zeroed names make a second release harmless, and the zeroed size makes the next begin
    // rebuild.
    fbo_ = resolve_fbo_ = colour_ = depth_ = resolve_colour_ = 0;
    width_ = height_ = samples_ = 0;
}

bool MultisampleTarget::begin(int width, int height, int samples) {
    if (broken_ || width <= 0 || height <= 0) return false;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Clamped before the comparison below: asking for 8 where the limit is 4 stores 4, so later
    // frames match and reuse the buffers.
    samples = std::min(samples, static_cast<int>(most));
    if (samples < 2) return false;
    if (width != width_ || height != height_ || samples != samples_) {
        release();
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        // This rebinds framebuffers but leaves the renderbuffer binding alone, so colour_ is still
        // the one given storage next.
        const GLenum format = window_colour_format();
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGenRenderbuffers(1, &resolve_colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolve_colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_colour_);
        const bool resolve_ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok || !resolve_ok) {
            Log::warning("Multisampled drawing unavailable here; edges stay hard");
            release();
            broken_ = true;
            return false;
        }
        width_ = width;
        height_ = height;
        samples_ = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void MultisampleTarget::finish(GLuint target) {
    // Drops errors left by earlier drawing, so the checks below report on the blits and not on the
    // scene.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!through_copy_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        if (glGetError() == GL_NO_ERROR) return;
        // This frame's picture is still in our buffer: resolve it the long way below.
        through_copy_ = true;
        Log::info("Multisampled drawing resolves through a copy on this window");
    }
    // A multisampled blit needs matching formats, which resolve_colour_ shares with colour_. The
    // second blit reads single-sampled pixels, where GL may convert between formats.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // The caller learns of this on the next frame, when begin returns false.
    if (glGetError() != GL_NO_ERROR) {
        Log::warning("Multisampled drawing failed to resolve here; edges stay hard");
        broken_ = true;
    }
}

}  // namespace crane::render
