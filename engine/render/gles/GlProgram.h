#pragma once
#include <GLES2/gl2.h>

namespace kite {

// One linked shader pair with the attributes every program of the backend shares: position (design
// points), texture coordinate and colour. Owns its GL name in the context it was made in.
class GlProgram {
  public:
    static constexpr GLuint kPosition = 0, kTexCoord = 1, kColour = 2;

    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram() { release(); }

    // Compiles and links; false (logged) when the driver refuses either shader.
    bool build(const char* vertexSource, const char* fragmentSource);
    // Deletes the program in the current context.
    void release();
    // The context that held the program is gone: its name means nothing any more.
    void forget() { program_ = 0; }

    GLuint name() const { return program_; }
    GLint transform() const { return transform_; }  // vec4: design to clip space, scale then offset
    GLint sampler() const { return sampler_; }      // -1 for the flat program

  private:
    GLuint program_ = 0;
    GLint transform_ = -1, sampler_ = -1;
};

}  // namespace kite
