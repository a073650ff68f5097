#include "platform/backend/GlProgram.h"

#include <utility>

#include "platform/services/Log.h"

namespace fm {

namespace {

GlProgram::Dialect dialect = GlProgram::Dialect::Desktop;
bool clipDistances = true;
bool compiledSinceRelease = false;

std::string prelude(GLenum type) {
  std::string p = dialect == GlProgram::Dialect::Es ? "#version 300 es\n" : "#version 330 core\n";
  if (dialect == GlProgram::Dialect::Es && clipDistances)
    p += "#extension GL_ANGLE_clip_cull_distance : require\n";
  p += "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
  const bool vertex = type == GL_VERTEX_SHADER;
  if (clipDistances)
    p += vertex ? "#define FM_CLIP(d) gl_ClipDistance[0] = (d)\n" : "#define FM_CLIP_TEST()\n";
  else if (vertex)
    p += "out float fmClipDistance;\n#define FM_CLIP(d) fmClipDistance = (d)\n";
  else
    p += "in float fmClipDistance;\n#define FM_CLIP_TEST() if (fmClipDistance < 0.0) discard\n";
  return p;
}

GLuint compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  const std::string head = prelude(type);
  const char* parts[] = {head.c_str(), source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  return s;
}

// A shader's own complaint, asked for only once linking failed.
std::string compileError(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char message[2048] = {};
  glGetShaderInfoLog(shader, sizeof message, nullptr, message);
  return message;
}

}  // namespace

void GlProgram::releaseCompiler() {
  if (!compiledSinceRelease) return;
  compiledSinceRelease = false;
  glReleaseShaderCompiler();
}

void GlProgram::setDialect(Dialect d, bool clips) {
  dialect = d;
  clipDistances = clips;
}

// The compile status is asked for only when the link fails: each question makes the driver finish
// the compile there and then (in a browser, a round trip to its GPU process), where asking once for
// the link lets it compile every shader of the start-up in one go.
GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, const char* what, Log& log) {
  compiledSinceRelease = true;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string vertexError = compileError(vs), fragmentError = compileError(fs);
    if (!vertexError.empty())
      log.warning(std::string("RENDER: the ") + what + " vertex shader does not compile: " + vertexError);
    if (!fragmentError.empty())
      log.warning(std::string("RENDER: the ") + what + " fragment shader does not compile: " + fragmentError);
    if (vertexError.empty() && fragmentError.empty()) {
      char message[2048] = {};
      glGetProgramInfoLog(id_, sizeof message, nullptr, message);
      log.warning(std::string("RENDER: the ") + what + " program does not link: " + message);
    }
    glDeleteProgram(id_);
    id_ = 0;
  }
  // A shader still attached outlives glDeleteShader, and with it the driver's copy of its compiled
  // code (megabytes under llvmpipe): the linked program needs neither.
  if (id_) {
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
  }
  glDeleteShader(vs);
  glDeleteShader(fs);
}

GLint GlProgram::uniform(const char* name) const {
  // A name the program lacks stays cached as -1, which glUniform calls ignore.
  const auto [it, added] = uniforms_.try_emplace(name, -1);
  if (added) it->second = glGetUniformLocation(id_, name);
  return it->second;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    uniforms_ = std::move(other.uniforms_);
    // A moved-from map may still hold entries, and these locations no longer belong to other.
    other.uniforms_.clear();
  }
  return *this;
}

}  // namespace fm
