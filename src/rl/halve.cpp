// Halving a premultiplied render texture on the graphics card into straight
// alpha, rows turned over for the read, and reading a render texture back.
#include <epoxy/gl.h>

#include <algorithm>

#include "rl/internal.h"
#include "rl/readback.h"

namespace rl {
namespace detail {
namespace {

// One triangle over the whole target.
constexpr const char* kHalveVS = R"(#version 330
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each output pixel from its 2 x 2 block: the premultiplied colours and
// the alphas summed, the colour straightened once as round(sum * 255 /
// alpha sum) and the alpha averaged, both rounded half up. Every value is a
// whole number below 2^24, so the floats hold them exactly; the half added
// before the floor keeps a division the driver does by a reciprocal on the
// right side of a whole number. Output row y takes the picture's rows 2y
// and 2y + 1 counted from the top, so a read (which starts at the bottom
// row) gives the top row first.
constexpr const char* kHalveFS = R"(#version 330
uniform sampler2D picture;
uniform int rows;
out vec4 colour;
void main() {
  ivec2 o = ivec2(gl_FragCoord.xy);
  ivec2 s = 2 * ivec2(o.x, rows - 1 - o.y);
  vec4 sum = texelFetch(picture, s, 0) + texelFetch(picture, s + ivec2(1, 0), 0) +
             texelFetch(picture, s + ivec2(0, 1), 0) + texelFetch(picture, s + ivec2(1, 1), 0);
  sum = floor(sum * 255.0 + 0.5);
  if (sum.a == 0.0) {
    colour = vec4(0.0);
    return;
  }
  vec3 c = min(vec3(255.0), floor((sum.rgb * 510.0 + sum.a + 0.5) / (2.0 * sum.a)));
  colour = vec4(c, floor((sum.a + 2.0) * 0.25)) / 255.0;
}
)";

struct Halving {
  unsigned program = 0, vao = 0;
  int rowsLoc = -1, pictureLoc = -1;
  bool refused = false;  // the driver could not do it once: never asked again
};

Halving& H() {
  static Halving h;
  return h;
}

bool Drain() {
  bool failed = false;
  while (glGetError() != GL_NO_ERROR) failed = true;
  return failed;
}

// Builds the program once; false (and refused) when the driver will not.
bool Ready() {
  Halving& h = H();
  if (h.program) return true;
  if (h.refused) return false;
  std::string err;
  const unsigned prog = BuildProgram(kHalveVS, kHalveFS, err);
  if (prog) glGenVertexArrays(1, &h.vao);
  if (!prog || !h.vao || Drain()) {
    if (prog) glDeleteProgram(prog);
    if (h.vao) glDeleteVertexArrays(1, &h.vao);
    h.vao = 0;
    h.refused = true;
    TraceLog(LOG_WARNING, "HALVE: the driver cannot smooth pictures; the processor does it");
    return false;
  }
  h.program = prog;
  h.rowsLoc = glGetUniformLocation(prog, "rows");
  h.pictureLoc = glGetUniformLocation(prog, "picture");
  return true;
}

}  // namespace

void HalveShutdown() {
  Halving& h = H();
  if (HasGL()) {
    if (h.program) glDeleteProgram(h.program);
    if (h.vao) glDeleteVertexArrays(1, &h.vao);
  }
  const bool refused = h.refused;
  h = Halving{};
  h.refused = refused;  // the same driver refuses again
}

}  // namespace detail

using namespace detail;

bool CanHalveStraight() { return HasGL() && !H().refused; }

bool HalvingRefused() { return H().refused; }

void RefuseHalvingForTesting(bool refuse) { H().refused = refuse; }

bool HalveStraight(const RenderTexture2D& from, const RenderTexture2D& to) {
  if (!CanHalveStraight() || from.id == 0 || to.id == 0) return false;
  const int w = to.texture.width, h = to.texture.height;
  if (w <= 0 || h <= 0 || from.texture.width != 2 * w || from.texture.height != 2 * h) return false;
  Flush();
  Drain();
  if (!Ready()) return false;
  const Halving& hv = H();
  const bool blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
             scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (blend) glDisable(GL_BLEND);
  if (depth) glDisable(GL_DEPTH_TEST);
  if (cull) glDisable(GL_CULL_FACE);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, to.id);
  glViewport(0, 0, w, h);
  glUseProgram(hv.program);
  glUniform1i(hv.rowsLoc, h);
  glUniform1i(hv.pictureLoc, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, from.texture.id);
  glBindVertexArray(hv.vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  if (blend) glEnable(GL_BLEND);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  // The batch sets its program, texture and matrices again.
  ForgetShaderState();
  const State& s = S();
  glBindFramebuffer(GL_FRAMEBUFFER, s.boundFbo);
  glViewport(0, 0, std::max(s.fboW, 0), std::max(s.fboH, 0));
  if (Drain()) {
    H().refused = true;
    TraceLog(LOG_WARNING, "HALVE: the driver refused to smooth a picture; the processor does it from now on");
    return false;
  }
  TextureWritten(to.texture.id);
  return true;
}

bool ReadRenderTextureInto(const RenderTexture2D& target, Image& img) {
  const int w = target.texture.width, h = target.texture.height;
  if (target.id == 0 || w <= 0 || h <= 0 || !HasGL()) return false;
  Flush();
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * size_t(h) * 4);  // keeps the capacity it had
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.id);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.data.data());
  glBindFramebuffer(GL_FRAMEBUFFER, S().boundFbo);
  return true;
}

}  // namespace rl
