/*
 * Builds a GL program from two sources, taking it from ShaderCache when possible and otherwise
 * compiling, linking and storing it there. A current GL context is needed throughout, and a
 * failure at any stage frees its GL objects before throwing.
 */
#include "engine/window/Shader.h"

#include "engine/services/EngineError.h"
#include "engine/window/ShaderCache.h"

namespace hv {

namespace {

// The caller owns the returned shader. The log is cut to fit the 2048-byte buffer.
GLuint compile(const std::string& name, GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw EngineError("shader '" + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          "): " + log);
    }
    return s;
}

}  // namespace

Shader::Shader(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
    program_ = ShaderCache::load(name, vertexSource, fragmentSource);
    if (program_) return;
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // The vertex shader has no owning object, so it must be freed by hand if the fragment shader
    // fails.
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    const bool keep = ShaderCache::enabled();
    // The hint takes effect at linking, so it has to come before glLinkProgram.
    if (keep) glProgramParameteri(program_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Still attached, the shaders are only marked for deletion and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        // The destructor does not run when a constructor throws.
        glDeleteProgram(program_);
        throw EngineError("shader '" + name + "' (link): " + log);
    }
    if (keep) ShaderCache::store(program_, name, vertexSource, fragmentSource);
}

Shader::~Shader() { glDeleteProgram(program_); }

}  // namespace hv
