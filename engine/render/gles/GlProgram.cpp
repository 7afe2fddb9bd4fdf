/*
 * Builds a shader pair into one GL program and keeps its name and uniform locations. build
 * compiles both shaders, fixes the attribute slots, links, and stores the name only on success, so
 * a name of 0 means there is nothing to draw with. Calls that reach GL need the owning context
 * current; once that context is lost, forget must come before build or release, or a stale name
 * would be deleted in the new one.
 */
#include "engine/render/gles/GlProgram.h"

#include <string>

#include "engine/base/Log.h"

namespace kite {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    // Going through c_str ends the text at its first NUL, dropping the terminator that GL counts
    // in the length.
    return text.c_str();
}

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        warn("render: the GL driver refused a %s shader: %s",
             kind == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool GlProgram::build(const char* vertexSource, const char* fragmentSource) {
    release();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    // A failed vertex shader skips this compile, so the one test below catches either failure.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect at the next link, so they must come before it. Fixed slots let one
    // vertex layout serve every program.
    glBindAttribLocation(program, kPosition, "aPosition");
    glBindAttribLocation(program, kTexCoord, "aTexCoord");
    glBindAttribLocation(program, kColour, "aColour");
    glLinkProgram(program);
    // Linked programs keep what they need; the shaders go once the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        warn("render: the GL driver cannot link the shaders: %s", infoLog(program, true).c_str());
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    transform_ = glGetUniformLocation(program, "uTransform");
    sampler_ = glGetUniformLocation(program, "uTexture");
    return true;
}

void GlProgram::release() {
    // With no program held this makes no GL call, so an object never built, or told to forget, can
    // be destroyed without a context.
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

}  // namespace kite
