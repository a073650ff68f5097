// A linked GLSL program. Shaders are written once in the subset that both OpenGL 3.3 core and
// OpenGL ES 3.0 accept; the version line is added here.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace fm {

class Log;

class GlProgram {
 public:
  GlProgram() = default;
  // Compiles and links; on failure the compiler's message goes to the log and valid() is false.
  GlProgram(const char* vertexSource, const char* fragmentSource, const char* what, Log& log);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;

  bool valid() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace fm
