// The batched renderer: one vertex buffer of lines and triangles with a draw
// call per run of mode and texture, the matrix stack, immediate-mode vertex
// submission, and the GL state switches that flush the batch (blend, scissor,
// culling, depth, target).
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rl/finish.h"
#include "rl/internal.h"
#include "rl/core/rmath.h"

namespace rl {
namespace detail {
namespace {

// Emit flushes first when the queued vertices plus the new primitive would pass 98304.
constexpr size_t kMaxVertices = 6 * 16384;  // flush after this many
// Once the stack holds 32 matrices, rlPushMatrix logs an error and pushes nothing.
constexpr int kMaxStack = 32;

// The whole renderer state: the queued vertices and the draw calls that slice them, the matrices,
// the immediate-mode cursor, and each GL switch as last set, so that a request to set it to the
// same value can be skipped without a flush.
struct Batch {
  unsigned vao = 0, vbo = 0, white = 0;
  std::vector<Vertex> verts;
  // Each DrawCall covers a consecutive range of verts (first, count) drawn with one mode and one
  // texture; Emit extends the last call while both stay the same.
  std::vector<DrawCall> calls;

  // Matrices. Vertices are transformed by `transform` on submission while a
  // matrix is pushed in modelview mode; the GPU gets projection * modelview.
  Matrix projection = MatrixIdentity();
  Matrix modelview = MatrixIdentity();
  Matrix transform = MatrixIdentity();
  int matrixMode = RL_MODELVIEW;
  // True from the first modelview rlPushMatrix until the pop that empties the stack; meanwhile
  // matrix calls edit transform, which Emit applies on the CPU.
  bool transformRequired = false;
  std::vector<Matrix> stack;

  // Immediate mode.
  int immMode = -1;
  float u = 0, v = 0;
  float nx = 0, ny = 0, nz = 1;
  Color color{255, 255, 255, 255};
  unsigned texture = 0;
  // The unfinished primitive: 2, 3 or 4 vertices are gathered before one is emitted.
  Vertex pending[4];
  int pendingN = 0;
  std::vector<Vector2> immPoints;  // headless record
  std::vector<Vector3> immPoints3;
  Color immFirstColor;

  // GL switches.
  int blendMode = BLEND_ALPHA;
  // ApplyBlend reads these only in BLEND_CUSTOM, and the next line's values only in
  // BLEND_CUSTOM_SEPARATE.
  int srcFactor = GL_SRC_ALPHA, dstFactor = GL_ONE_MINUS_SRC_ALPHA, equation = GL_FUNC_ADD;
  int srcRGB = GL_SRC_ALPHA, dstRGB = GL_ONE_MINUS_SRC_ALPHA, srcA = GL_ONE, dstA = GL_ONE_MINUS_SRC_ALPHA;
  int eqRGB = GL_FUNC_ADD, eqA = GL_FUNC_ADD;
  // These start equal to the GL state BatchInit sets, so that SetSwitch's skip-when-equal test
  // holds from the first call.
  bool culling = true, depthTest = false, depthMask = true, scissor = false;
  int scissorBox[4] = {};  // the last BeginScissorMode's rectangle, as asked
};

Batch& B() {
  // One batch shared by every function here, built on first use.
  static Batch b;
  return b;
}

Matrix& CurrentMatrix() {
  Batch& b = B();
  if (b.matrixMode == RL_PROJECTION) return b.projection;
  return b.transformRequired ? b.transform : b.modelview;
}

// Changing a matrix the GPU reads at flush time draws what is queued first.
void BeforeMatrixChange() {
  Batch& b = B();
  // While transform is in use, vertices already carry their transform when queued, so changing it
  // needs no flush; a change to projection or modelview does.
  if (b.matrixMode == RL_PROJECTION || !b.transformRequired) Flush();
}

void ApplyMatrix(const Matrix& m) {  // current = m applied first, then current
  BeforeMatrixChange();
  Matrix& cur = CurrentMatrix();
  cur = MatrixMultiply(m, cur);
}

// Maps blendMode to GL factors and equations; any value not listed gets plain alpha blending.
void ApplyBlend() {
  if (!HasGL()) return;
  Batch& b = B();
  glEnable(GL_BLEND);
  switch (b.blendMode) {
    case BLEND_ADDITIVE:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glBlendEquation(GL_FUNC_ADD);
      break;
    case BLEND_MULTIPLIED:
      glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
      glBlendEquation(GL_FUNC_ADD);
      break;
    case BLEND_ADD_COLORS:
      glBlendFunc(GL_ONE, GL_ONE);
      glBlendEquation(GL_FUNC_ADD);
      break;
    case BLEND_SUBTRACT_COLORS:
      glBlendFunc(GL_ONE, GL_ONE);
      glBlendEquation(GL_FUNC_SUBTRACT);
      break;
    case BLEND_ALPHA_PREMULTIPLY:
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glBlendEquation(GL_FUNC_ADD);
      break;
    case BLEND_CUSTOM:
      glBlendFunc(b.srcFactor, b.dstFactor);
      glBlendEquation(b.equation);
      break;
    case BLEND_CUSTOM_SEPARATE:
      glBlendFuncSeparate(b.srcRGB, b.dstRGB, b.srcA, b.dstA);
      glBlendEquationSeparate(b.eqRGB, b.eqA);
      break;
    default:  // BLEND_ALPHA
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glBlendEquation(GL_FUNC_ADD);
      break;
  }
}

void SetSwitch(bool& flag, bool on, GLenum cap) {
  // No change means no flush and no GL call.
  if (flag == on) return;
  // The queued geometry is drawn under the old setting before it changes.
  Flush();
  flag = on;
  if (!HasGL()) return;
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

Vertex MakeVertex(Vector2 p, float u, float v, Color c) {
  // z is 0 and the normal faces +z for every 2D vertex.
  return Vertex{p.x, p.y, 0, u, v, 0, 0, 1, c.r, c.g, c.b, c.a};
}

void ImmVertex(float x, float y, float z) {
  Batch& b = B();
  if (b.immMode < 0) return;
  if (Headless()) {
    // Headless keeps only the coordinates, with the color of the first vertex standing for the
    // whole run.
    if (b.immPoints.empty()) b.immFirstColor = b.color;
    b.immPoints.push_back({x, y});
    b.immPoints3.push_back({x, y, z});
    return;
  }
  // Each vertex takes the uv, normal and color current at this moment, so rlTexCoord2f, rlNormal3f
  // and rlColor4ub must come before the rlVertex they apply to.
  b.pending[b.pendingN++] =
      Vertex{x, y, z, b.u, b.v, b.nx, b.ny, b.nz, b.color.r, b.color.g, b.color.b, b.color.a};
  switch (b.immMode) {
    case RL_LINES:
      if (b.pendingN == 2) {
        Emit(GL_LINES, b.texture, b.pending, 2);
        b.pendingN = 0;
      }
      break;
    case RL_TRIANGLES:
      if (b.pendingN == 3) {
        Emit(GL_TRIANGLES, b.texture, b.pending, 3);
        b.pendingN = 0;
      }
      break;
    default:  // RL_QUADS
      if (b.pendingN == 4) {
        // Quad 0,1,2,3 becomes triangles 0-1-2 and 0-2-3, which share the diagonal 0-2 and keep
        // the quad's winding.
        const Vertex t[6] = {b.pending[0], b.pending[1], b.pending[2], b.pending[0], b.pending[2], b.pending[3]};
        Emit(GL_TRIANGLES, b.texture, t, 6);
        b.pendingN = 0;
      }
      break;
  }
}

void RecordSimple(CallKind kind) {
  Call c;
  c.kind = kind;
  Record(std::move(c));
}

}  // namespace

void BatchInit() {
  Batch& b = B();
  // Every field goes back to its default, queued vertices and the matrix stack included.
  b = Batch{};
  if (!HasGL()) return;
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  const auto stride = GLsizei(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  // Attribute 0 is the position (3 floats), 1 the uv (2 floats), 2 the normal (3 floats) and 3 the
  // color; all of them read from one interleaved Vertex.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(3);
  // The color bytes are normalized, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));

  // A 1x1 opaque white texture; Emit puts it in place of texture 0.
  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &b.white);
  glBindTexture(GL_TEXTURE_2D, b.white);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  ApplyBlend();
  // Reserving the flush limit up front means filling a batch does not reallocate.
  b.verts.reserve(kMaxVertices);
}

void BatchShutdown() {
  Batch& b = B();
  if (HasGL()) {
    // Ids that are still 0 were never created and are skipped.
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.white) glDeleteTextures(1, &b.white);
  }
  b = Batch{};
}

unsigned WhiteTexture() { return B().white; }

// Mixes the queued draws and the state they are drawn with into the print.
static void printBatch(const Batch& b) {
  // The scissor box counts as zero while the test is off, so a box left over from an earlier call
  // does not change the print.
  const int state[20] = {b.blendMode, b.srcFactor, b.dstFactor, b.equation, b.srcRGB,  b.dstRGB, b.srcA,
                         b.dstA,      b.eqRGB,     b.eqA,       b.culling,  b.depthTest, b.depthMask,
                         b.scissor,   b.scissor ? b.scissorBox[0] : 0, b.scissor ? b.scissorBox[1] : 0,
                         b.scissor ? b.scissorBox[2] : 0, b.scissor ? b.scissorBox[3] : 0,
                         int(CurrentShader().id), 0};
  PrintMix(state, sizeof state);
  const uint64_t uniforms = UniformValues(CurrentShader().id);
  PrintMix(&uniforms, sizeof uniforms);
  const auto mv = MatrixToFloatV(b.modelview), pr = MatrixToFloatV(b.projection);
  PrintMix(mv.data(), sizeof(float) * mv.size());
  PrintMix(pr.data(), sizeof(float) * pr.size());
  for (const DrawCall& c : b.calls) {
    PrintMix(&c, sizeof c);
    // Each texture a call uses is mixed in as well as the call record itself.
    PrintTexture(c.texture);
  }
  PrintMix(b.verts.data(), b.verts.size() * sizeof(Vertex));
}

void Flush() {
  Batch& b = B();
  if (b.verts.empty()) return;
  if (Printing()) {
    printBatch(b);
    // In drop mode the batch is discarded once it has been mixed in, and nothing is drawn.
    if (PrintDrops()) {
      b.verts.clear();
      b.calls.clear();
      return;
    }
  }
  // Without GL, or with the window gone, the queue is still cleared so that it cannot grow without
  // bound.
  if (!HasGL() || WindowDropped()) {
    b.verts.clear();
    b.calls.clear();
    return;
  }
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  // Fresh storage of just the size needed: no waiting on draws still
  // reading the previous contents, and small flushes stay cheap.
  const size_t bytes = b.verts.size() * sizeof(Vertex);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), b.verts.data(), GL_STREAM_DRAW);

  // Modelview is applied first, then projection.
  const Matrix mvp = MatrixMultiply(b.modelview, b.projection);
  const auto mvpF = MatrixToFloatV(mvp);
  const auto projF = MatrixToFloatV(b.projection);
  const auto viewF = MatrixToFloatV(b.modelview);
  UseShaderForDraw(mvpF.data(), projF.data(), viewF.data());
  glActiveTexture(GL_TEXTURE0);
  // ~0u is taken to be no texture id, so the first call always binds its texture.
  unsigned bound = ~0u;
  for (const DrawCall& c : b.calls) {
    if (c.texture != bound) {
      glBindTexture(GL_TEXTURE_2D, c.texture);
      bound = c.texture;
    }
    glDrawArrays(c.mode, c.first, c.count);
  }
  b.verts.clear();
  b.calls.clear();
}

void Emit(unsigned glMode, unsigned texture, const Vertex* v, int n) {
  // Without GL nothing is queued; headless recording happens in the callers.
  if (!HasGL() || n <= 0) return;
  Batch& b = B();
  if (b.verts.size() + size_t(n) > kMaxVertices) Flush();
  // Untextured geometry is drawn with the white texture, so it merges with other untextured runs
  // and a valid texture is always bound.
  if (texture == 0) texture = b.white;
  // A call is started only when the mode or the texture differs from the last call's; after a
  // flush the calls list is empty, so a new one always starts.
  if (b.calls.empty() || b.calls.back().mode != glMode || b.calls.back().texture != texture) {
    b.calls.push_back(DrawCall{glMode, texture, int(b.verts.size()), 0});
  }
  const size_t base = b.verts.size();
  b.verts.insert(b.verts.end(), v, v + n);
  // Column-major with the translation in m12, m13 and m14: a matrix that is identity except for
  // m12 = 10 and m13 = 5 moves (1, 1, 0) to (11, 6, 0).
  if (b.transformRequired) {
    const Matrix& m = b.transform;
    for (size_t i = base; i < b.verts.size(); ++i) {
      Vertex& p = b.verts[i];
      const float x = p.x, y = p.y, z = p.z;
      p.x = m.m0 * x + m.m4 * y + m.m8 * z + m.m12;
      p.y = m.m1 * x + m.m5 * y + m.m9 * z + m.m13;
      p.z = m.m2 * x + m.m6 * y + m.m10 * z + m.m14;
    }
  }
  // The count grows only after the vertices are in place, so first plus count always stays within
  // verts.
  b.calls.back().count += n;
}

void RawTriangle(Vector2 a, Vector2 b, Vector2 c, Color col) {
  const Vertex v[3] = {MakeVertex(a, 0, 0, col), MakeVertex(b, 0, 0, col), MakeVertex(c, 0, 0, col)};
  Emit(GL_TRIANGLES, 0, v, 3);
}

void SolidTriangle(Vector2 a, Vector2 b, Vector2 c, Color col) {
  // Front faces are counter-clockwise on screen; with y down that is a
  // negative cross product.
  const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // For a = (0,0), b = (1,0), c = (0,1) the cross product is 1 * 1 - 0 * 0 = 1 > 0, so b and c are
  // swapped and the cross product becomes -1.
  if (cross > 0) std::swap(b, c);
  RawTriangle(a, b, c, col);
}

void TexturedQuad(unsigned texture, const Vector2 pos[4], const Vector2 uv[4], Color col) {
  const Vertex q[4] = {MakeVertex(pos[0], uv[0].x, uv[0].y, col), MakeVertex(pos[1], uv[1].x, uv[1].y, col),
                       MakeVertex(pos[2], uv[2].x, uv[2].y, col), MakeVertex(pos[3], uv[3].x, uv[3].y, col)};
  // Same split as immediate-mode quads: 0-1-2 and 0-2-3.
  const Vertex t[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
  Emit(GL_TRIANGLES, texture, t, 6);
}

void SolidLine(Vector2 a, Vector2 b, Color col) {
  const Vertex v[2] = {MakeVertex(a, 0, 0, col), MakeVertex(b, 0, 0, col)};
  Emit(GL_LINES, 0, v, 2);
}

void SetupTarget(unsigned fbo, int w, int h, Vector2 scale) {
  // The queued vertices belong to the previous target and its matrices.
  Flush();
  State& s = S();
  s.boundFbo = fbo;
  s.fboW = w;
  s.fboH = h;
  Batch& b = B();
  // A minimised window has no pixels; keep the matrices finite anyway.
  b.projection = MatrixOrtho(0, std::max(w, 1), std::max(h, 1), 0, 0, 1);
  b.modelview = MatrixScale(scale.x, scale.y, 1);
  if (!HasGL()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // A negative size is clamped to 0 for the viewport.
  glViewport(0, 0, std::max(w, 0), std::max(h, 0));
}

void ResetBlendAndShader() {
  BeginBlendMode(BLEND_ALPHA);
  EndShaderMode();
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- matrices

void rlMatrixMode(int mode) {
  // Any other mode is ignored and the current one stays.
  if (mode == RL_PROJECTION || mode == RL_MODELVIEW) B().matrixMode = mode;
}

void rlPushMatrix() {
  Batch& b = B();
  // Headless records the push even when an overflow then refuses it.
  if (Headless()) RecordSimple(CallKind::PushMatrix);
  if (int(b.stack.size()) >= kMaxStack) {
    TraceLog(LOG_ERROR, "RLGL: matrix stack overflow (%d)", kMaxStack);
    return;
  }
  if (b.matrixMode == RL_MODELVIEW) {
    // The first modelview push starts transform from identity and leaves modelview, which the GPU
    // reads, unchanged.
    if (!b.transformRequired) b.transform = MatrixIdentity();
    b.transformRequired = true;
  }
  b.stack.push_back(CurrentMatrix());
}

void rlPopMatrix() {
  Batch& b = B();
  if (Headless()) RecordSimple(CallKind::PopMatrix);
  if (b.stack.empty()) return;
  // Only projection needs a flush here; a popped transform touches no matrix the GPU reads.
  if (b.matrixMode == RL_PROJECTION) Flush();
  CurrentMatrix() = b.stack.back();
  b.stack.pop_back();
  // With the stack empty, modelview calls edit modelview again and flush before each change.
  if (b.stack.empty() && b.matrixMode == RL_MODELVIEW) {
    b.transformRequired = false;
    b.transform = MatrixIdentity();
  }
}

void rlLoadIdentity() {
  BeforeMatrixChange();
  CurrentMatrix() = MatrixIdentity();
}

void rlTranslatef(float x, float y, float z) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::Translate;
    c.points = {{x, y}};
    // z travels in the recorded call's radius field.
    c.radius = z;
    Record(std::move(c));
  }
  ApplyMatrix(MatrixTranslate(x, y, z));
}

void rlRotatef(float angle, float x, float y, float z) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::Rotate;
    c.rotation = angle;
    Record(std::move(c));
  }
  ApplyMatrix(MatrixRotate(Vector3{x, y, z}, angle * DEG2RAD));
}

void rlScalef(float x, float y, float z) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::Scale;
    c.points = {{x, y}};
    c.radius = z;
    Record(std::move(c));
  }
  ApplyMatrix(MatrixScale(x, y, z));
}

void rlMultMatrixf(const float* matf) {
  std::array<float, 16> f;
  // matf must point to at least 16 floats.
  for (int i = 0; i < 16; ++i) f[i] = matf[i];
  ApplyMatrix(MatrixFromFloatV(f));
}

void rlOrtho(double left, double right, double bottom, double top, double znear, double zfar) {
  ApplyMatrix(MatrixOrtho(left, right, bottom, top, znear, zfar));
}

Matrix rlGetMatrixModelview() { return B().modelview; }
Matrix rlGetMatrixProjection() { return B().projection; }
// Identity when no modelview push is active.
Matrix rlGetMatrixTransform() { return B().transformRequired ? B().transform : MatrixIdentity(); }

void rlSetMatrixProjection(const Matrix& proj) {
  // What is queued is drawn with the old matrix before it is replaced.
  Flush();
  B().projection = proj;
}

void rlSetMatrixModelview(const Matrix& view) {
  Flush();
  B().modelview = view;
}

// ---------------------------------------------------------------- immediate mode

void rlBegin(int mode) {
  Batch& b = B();
  // Every mode other than lines or triangles is treated as quads.
  b.immMode = (mode == RL_LINES || mode == RL_TRIANGLES) ? mode : RL_QUADS;
  // Drops any unfinished primitive left from an earlier rlBegin.
  b.pendingN = 0;
  b.immPoints.clear();
  b.immPoints3.clear();
}

void rlEnd() {
  Batch& b = B();
  // Headless turns the whole run into one recorded call, with the texture current at rlEnd.
  if (Headless() && b.immMode >= 0 && !b.immPoints.empty()) {
    Call c;
    c.kind = CallKind::Vertices;
    c.mode = b.immMode;
    c.points = std::move(b.immPoints);
    c.points3 = std::move(b.immPoints3);
    c.color = b.immFirstColor;
    c.texture = b.texture;
    Record(std::move(c));
  }
  b.immPoints.clear();
  b.immPoints3.clear();
  b.immMode = -1;
  b.pendingN = 0;  // an unfinished primitive is dropped
}

void rlVertex2f(float x, float y) { ImmVertex(x, y, 0); }
void rlVertex3f(float x, float y, float z) { ImmVertex(x, y, z); }

void rlTexCoord2f(float x, float y) {
  B().u = x;
  B().v = y;
}

void rlNormal3f(float x, float y, float z) {
  B().nx = x;
  B().ny = y;
  B().nz = z;
}

void rlColor4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a) { B().color = Color{r, g, b, a}; }

void rlSetTexture(unsigned int id) { B().texture = id; }

void rlDrawRenderBatchActive() { Flush(); }

void rlFinish() {
  Flush();
  // glFinish blocks until GL has finished every command sent so far.
  if (HasGL() && !WindowDropped()) glFinish();
}

// ---------------------------------------------------------------- state switches

void BeginBlendMode(int mode) {
  // Out-of-range modes fall back to alpha.
  if (mode < BLEND_ALPHA || mode > BLEND_CUSTOM_SEPARATE) mode = BLEND_ALPHA;
  Batch& b = B();
  if (Headless()) {
    Call c;
    c.kind = CallKind::BeginBlendMode;
    c.mode = mode;
    Record(std::move(c));
  }
  const bool custom = mode == BLEND_CUSTOM || mode == BLEND_CUSTOM_SEPARATE;
  // The custom modes go on even when unchanged, so they flush and send their factors again.
  if (mode == b.blendMode && !custom) return;
  Flush();
  b.blendMode = mode;
  ApplyBlend();
}

void EndBlendMode() { BeginBlendMode(BLEND_ALPHA); }

void rlSetBlendFactors(int glSrcFactor, int glDstFactor, int glEquation) {
  Batch& b = B();
  if (b.srcFactor == glSrcFactor && b.dstFactor == glDstFactor && b.equation == glEquation) return;
  // Factors reach GL only while BLEND_CUSTOM is active; otherwise they are stored without a flush
  // for the next BeginBlendMode(BLEND_CUSTOM).
  if (b.blendMode == BLEND_CUSTOM) Flush();
  b.srcFactor = glSrcFactor;
  b.dstFactor = glDstFactor;
  b.equation = glEquation;
  if (b.blendMode == BLEND_CUSTOM) ApplyBlend();
}

void rlSetBlendFactorsSeparate(int glSrcRGB, int glDstRGB, int glSrcAlpha, int glDstAlpha, int glEqRGB,
                               int glEqAlpha) {
  Batch& b = B();
  if (b.blendMode == BLEND_CUSTOM_SEPARATE) Flush();
  b.srcRGB = glSrcRGB;
  b.dstRGB = glDstRGB;
  b.srcA = glSrcAlpha;
  b.dstA = glDstAlpha;
  b.eqRGB = glEqRGB;
  b.eqA = glEqAlpha;
  if (b.blendMode == BLEND_CUSTOM_SEPARATE) ApplyBlend();
}

void rlEnableBackfaceCulling() { SetSwitch(B().culling, true, GL_CULL_FACE); }
void rlDisableBackfaceCulling() { SetSwitch(B().culling, false, GL_CULL_FACE); }
void rlEnableDepthTest() { SetSwitch(B().depthTest, true, GL_DEPTH_TEST); }
void rlDisableDepthTest() { SetSwitch(B().depthTest, false, GL_DEPTH_TEST); }
void rlEnableScissorTest() { SetSwitch(B().scissor, true, GL_SCISSOR_TEST); }
void rlDisableScissorTest() { SetSwitch(B().scissor, false, GL_SCISSOR_TEST); }

void rlEnableDepthMask() {
  Batch& b = B();
  // Already on: no flush and no GL call; rlDisableDepthMask below does the same.
  if (b.depthMask) return;
  Flush();
  b.depthMask = true;
  if (HasGL()) glDepthMask(GL_TRUE);
}

void rlDisableDepthMask() {
  Batch& b = B();
  if (!b.depthMask) return;
  Flush();
  b.depthMask = false;
  if (HasGL()) glDepthMask(GL_FALSE);
}

void BeginScissorMode(int x, int y, int width, int height) {
  if (Headless()) {
    Call c;
    c.kind = CallKind::BeginScissor;
    c.rec = Rectangle{float(x), float(y), float(width), float(height)};
    Record(std::move(c));
  }
  // The flush is unconditional because the scissor test may already be on with another box, in
  // which case rlEnableScissorTest would not flush.
  Flush();
  rlEnableScissorTest();
  {
    int* box = B().scissorBox;
    // The box is stored as asked, before the negative sizes are clamped below.
    box[0] = x, box[1] = y, box[2] = width, box[3] = height;
  }
  if (!HasGL()) return;
  const State& s = S();
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Example: fboH = 256, y = 10, height = 20 gives a GL y of 256 - 30 = 226.
  if (s.boundFbo != 0) {
    // Render textures: y counted from the top of the target, GL from its bottom.
    glScissor(x, s.fboH - (y + height), width, height);
  } else {
    // The default framebuffer is scaled by dpi and flipped against renderH: with renderH = 600,
    // dpi 1, y = 100 and height = 50, the GL y is 450.
    const float sx = s.dpi.x, sy = s.dpi.y;
    glScissor(int(std::lround(x * sx)), int(std::lround(s.renderH - (y + height) * sy)), int(std::lround(width * sx)),
              int(std::lround(height * sy)));
  }
}

void EndScissorMode() {
  if (Headless()) RecordSimple(CallKind::EndScissor);
  // This flushes only when the test is on.
  rlDisableScissorTest();
}

}  // namespace rl
