/*
 * Owns one GL program for its lifetime and sets uniforms on it by name.
 */
#pragma once
// Linked GLSL program with uniform setters by name.

#include <string>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace hv {

class Shader {
public:
    // Throws EngineError with the compiler log, naming the shader.
    Shader(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~Shader();
    // A copy would delete the same program twice.
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Call before set: glUniform calls write to the program in use, not to program_ as such.
    void use() const { glUseProgram(program_); }
    void set(const char* name, int v) const { glUniform1i(loc(name), v); }
    void set(const char* name, float v) const { glUniform1f(loc(name), v); }
    void set(const char* name, Vec2 v) const { glUniform2f(loc(name), v.x, v.y); }
    void set(const char* name, Vec3 v) const { glUniform3f(loc(name), v.x, v.y, v.z); }
    void set(const char* name, Vec4 v) const { glUniform4f(loc(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, Color c) const { glUniform4f(loc(name), c.r, c.g, c.b, c.a); }
    // GL_FALSE means the matrix is stored column by column.
    void set(const char* name, const Mat4& m) const { glUniformMatrix4fv(loc(name), 1, GL_FALSE, m.m); }

private:
    // Looked up on each call; an unknown or optimised-out name gives -1, which glUniform ignores.
    GLint loc(const char* name) const { return glGetUniformLocation(program_, name); }

    GLuint program_ = 0;
};

}  // namespace hv
