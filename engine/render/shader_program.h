/*
 * Owns one GL program, which build() makes and the destructor deletes, and writes its uniforms by
 * name through a cache of their locations.
 */
#pragma once
// A linked GLSL ES 3.00 program with its uniform places looked up once.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/render/gl_headers.h"

namespace crane::render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    // A copy would delete the same program a second time.
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Fails with the compiler's or linker's message.
    Result build(std::string_view vertex_source, std::string_view fragment_source);
    void use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    GLint uniform(const char* name);
    // glUniform calls write to the program in use, not to program_, so use() has to come before
    // these setters.
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, const Vec2& v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, const Vec3& v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, const Vec4& v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const Mat4& m);

private:
    // 0 until a build() succeeds.
    GLuint program_ = 0;
    // Holds for the current program_ only; build() empties it after a swap.
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace crane::render
