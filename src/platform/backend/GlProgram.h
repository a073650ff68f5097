// A linked GLSL program. Shaders are written once in the subset that both OpenGL 3.3 core and
// OpenGL ES 3.0 accept; the version line and the precisions are added here, for the context the
// backend made. Clipping goes through two macros, because WebGL2 has gl_ClipDistance only through an
// extension: FM_CLIP(d) in a vertex shader clips where d < 0 (while GL_CLIP_DISTANCE0 is on, and
// only then does the shader's distance matter), FM_CLIP_TEST() opens a fragment shader. Without clip
// distances the distance travels as a varying and the fragment test discards; a shader that clips
// nothing sets d = 0.
#pragma once

#include "platform/backend/GlApi.h"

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

  // What the current context offers, set by the backend before the first program is made.
  enum class Dialect { Desktop, Es };
  static void setDialect(Dialect dialect, bool clipDistances);

  // Lets the driver free its compiler (under Mesa the GLSL built-in functions, some 6 MB of a
  // software rasteriser's memory, kept from the first compile on) when a program was made since the
  // last call; the next compile builds it again in a few milliseconds. Cheap to call every frame.
  static void releaseCompiler();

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
