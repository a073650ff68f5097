// A linked GLSL program. Shaders are written once in the subset that both OpenGL 3.3 core and
// OpenGL ES 3.0 accept; the version line is added here.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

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
  // Looked up once per name and remembered: asking the driver waits for it to catch up with every
  // command sent so far when it runs on a thread of its own.
  GLint uniform(const char* name) const;

 private:
  GLuint id_ = 0;
  mutable std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace fm
