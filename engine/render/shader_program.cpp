/*
 * Compiles and links GLSL source into a program and finds its uniforms by name. build() passes
 * both sources through compile(), links the results and swaps the new program in only once the
 * link has succeeded, so a failed build leaves the previous program and its cached locations as
 * they were.
 */
#include "engine/render/shader_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace crane::render {

namespace {

// shader stays 0 unless ok is set; on success the caller has to delete it.
struct CompiledShader : Result {
    GLuint shader = 0;
};

CompiledShader compile(GLenum kind, std::string_view source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.data();
    // A string_view need not end in a null, so GL is given the length.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(s, 1, &text, &length);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one zeroed byte, so log.data() is a valid empty string when the driver has no
        // log.
        std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
        glGetShaderInfoLog(s, n, nullptr, log.data());
        glDeleteShader(s);
        CompiledShader failed;
        failed.error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        return failed;
    }
    CompiledShader compiled;
    compiled.ok = true;
    compiled.shader = s;
    return compiled;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

Result ShaderProgram::build(std::string_view vertex_source, std::string_view fragment_source) {
    const CompiledShader compiled_vs = compile(GL_VERTEX_SHADER, vertex_source);
    if (!compiled_vs) return compiled_vs;
    const CompiledShader compiled_fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    if (!compiled_fs) {
        glDeleteShader(compiled_vs.shader);
        return compiled_fs;
    }
    const GLuint vs = compiled_vs.shader, fs = compiled_fs.shader;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here and goes when its program is deleted, so both link
    // outcomes are covered.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> log(static_cast<std::size_t>(n > 0 ? n : 1));
        glGetProgramInfoLog(p, n, nullptr, log.data());
        glDeleteProgram(p);
        return Result::failure(std::string("link: ") + log.data());
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to the program just replaced; the new one may number them differently.
    uniforms_.clear();
    return Result::success();
}

GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint at = glGetUniformLocation(program_, name);
    // A name the program lacks gives -1, which is cached too; glUniform calls ignore -1.
    uniforms_.emplace(name, at);
    return at;
}

void ShaderProgram::set(const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace crane::render
