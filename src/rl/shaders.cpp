// GLSL programs: the default shader, programs built from source with the
// fixed attribute and uniform names, uniforms, and the shader used by the
// batch.
#include <epoxy/gl.h>

#include <cstring>
#include <regex>

#include "rl/internal.h"
#include "rl/programcache.h"

namespace rl {
namespace detail {
namespace {

// The default vertex stage passes texture coordinate and colour through and transforms the
// position by mvp. Its attribute names are among those that Link binds: 0 is position, 1 is
// texcoord and 3 is colour.
constexpr const char* kDefaultVS = R"(#version 330
in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec4 vertexColor;
out vec2 fragTexCoord;
out vec4 fragColor;
uniform mat4 mvp;
void main() {
  fragTexCoord = vertexTexCoord;
  fragColor = vertexColor;
  gl_Position = mvp * vec4(vertexPosition, 1.0);
}
)";

// The output is the texture sample times colDiffuse times the vertex colour. With a plain white
// texture and colDiffuse (1,1,1,1), the vertex colour comes out unchanged.
constexpr const char* kDefaultFS = R"(#version 330
in vec2 fragTexCoord;
in vec4 fragColor;
out vec4 finalColor;
uniform sampler2D texture0;
uniform vec4 colDiffuse;
void main() {
  finalColor = texture(texture0, fragTexCoord) * colDiffuse * fragColor;
}
)";

// def is the built default program and current is the one batch draws use. The last* fields cache
// what UseShaderForDraw last sent, so repeated draws with the same program and matrices skip all
// GL calls.
struct Shaders {
  Shader def;
  Shader current;
  // What the last batch draw set up, so that unchanged state is not sent again.
  unsigned lastProgram = 0;
  float lastMvp[16] = {};
  float lastProj[16] = {};
  float lastView[16] = {};
};

// There is one function-local instance for the process; ShadersInit and ShadersShutdown reset it
// by assigning a fresh Shaders.
Shaders& Sh() {
  static Shaders s;
  return s;
}

// Compiles one stage; on failure returns 0 and the compiler's log in err.
unsigned Compile(GLenum type, std::string_view src, std::string& err) {
  const unsigned id = glCreateShader(type);
  const char* p = src.data();
  const GLint n = GLint(src.size());
  glShaderSource(id, 1, &p, &n);
  glCompileShader(id);
  GLint ok = 0;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (ok) return id;
  GLint len = 0;
  glGetShaderiv(id, GL_INFO_LOG_LENGTH, &len);
  // The length is at least 1, so the buffer is never empty and data() is writable even when the
  // driver reports no log. The trailing NULs and newlines are trimmed below.
  std::string log(size_t(std::max(len, 1)), '\0');
  glGetShaderInfoLog(id, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  err = (type == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + log;
  // The failed stage is deleted here, so the caller only has to delete a non-zero id.
  glDeleteShader(id);
  return 0;
}

unsigned Link(unsigned vs, unsigned fs, std::string& err) {
  const unsigned prog = glCreateProgram();
  if (KeepingPrograms()) ProgramRetrievable(prog);
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  // Bound locations take effect only at link time, so they come before glLinkProgram. The numbers
  // 0 to 3 follow the order of Mesh::vboId: positions, texcoords, normals, colours.
  glBindAttribLocation(prog, 0, "vertexPosition");
  glBindAttribLocation(prog, 1, "vertexTexCoord");
  glBindAttribLocation(prog, 2, "vertexNormal");
  glBindAttribLocation(prog, 3, "vertexColor");
  glBindAttribLocation(prog, 4, "vertexTangent");
  glBindAttribLocation(prog, 5, "vertexTexCoord2");
  glLinkProgram(prog);
  // A linked program keeps its code after detaching, which lets BuildProgram delete both stage
  // objects at once.
  glDetachShader(prog, vs);
  glDetachShader(prog, fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (ok) return prog;
  GLint len = 0;
  glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
  std::string log(size_t(std::max(len, 1)), '\0');
  glGetProgramInfoLog(prog, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  err = "link: " + log;
  glDeleteProgram(prog);
  return 0;
}

}  // namespace

// A cached program for the same source pair is returned without compiling. The fragment stage
// compiles only if the vertex stage did, so err holds the first failure. Stage objects are always
// deleted, only a linked program is kept in the cache, and 0 means failure.
unsigned BuildProgram(std::string_view vsSrc, std::string_view fsSrc, std::string& err) {
  if (const unsigned kept = CachedProgram(vsSrc, fsSrc)) return kept;
  const unsigned vs = Compile(GL_VERTEX_SHADER, vsSrc, err);
  const unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, fsSrc, err) : 0;
  const unsigned prog = vs && fs ? Link(vs, fs, err) : 0;
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (prog) KeepProgram(prog, vsSrc, fsSrc);
  return prog;
}

namespace {

void FillLocations(Shader& s) {
  // Every slot starts at -1 so that names the program lacks, or any program when there is no GL,
  // stay -1. The draw code then skips them.
  s.locs.fill(-1);
  if (!HasGL()) return;
  const unsigned p = s.id;
  s.locs[SHADER_LOC_VERTEX_POSITION] = glGetAttribLocation(p, "vertexPosition");
  s.locs[SHADER_LOC_VERTEX_TEXCOORD01] = glGetAttribLocation(p, "vertexTexCoord");
  s.locs[SHADER_LOC_VERTEX_TEXCOORD02] = glGetAttribLocation(p, "vertexTexCoord2");
  s.locs[SHADER_LOC_VERTEX_NORMAL] = glGetAttribLocation(p, "vertexNormal");
  s.locs[SHADER_LOC_VERTEX_TANGENT] = glGetAttribLocation(p, "vertexTangent");
  s.locs[SHADER_LOC_VERTEX_COLOR] = glGetAttribLocation(p, "vertexColor");
  s.locs[SHADER_LOC_MATRIX_MVP] = glGetUniformLocation(p, "mvp");
  s.locs[SHADER_LOC_MATRIX_VIEW] = glGetUniformLocation(p, "matView");
  s.locs[SHADER_LOC_MATRIX_PROJECTION] = glGetUniformLocation(p, "matProjection");
  s.locs[SHADER_LOC_MATRIX_MODEL] = glGetUniformLocation(p, "matModel");
  s.locs[SHADER_LOC_MATRIX_NORMAL] = glGetUniformLocation(p, "matNormal");
  s.locs[SHADER_LOC_COLOR_DIFFUSE] = glGetUniformLocation(p, "colDiffuse");
  s.locs[SHADER_LOC_MAP_ALBEDO] = glGetUniformLocation(p, "texture0");
  s.locs[SHADER_LOC_MAP_METALNESS] = glGetUniformLocation(p, "texture1");
  s.locs[SHADER_LOC_MAP_NORMAL] = glGetUniformLocation(p, "texture2");
}

// The id of a headless uniform: its position among the source's uniform
// declarations, or -1.
int HeadlessLocation(unsigned id, std::string_view name) {
  const auto it = S().headlessShaders.find(id);
  if (it == S().headlessShaders.end()) return -1;
  // Matches "uniform <type> <name>" and captures the name. Counting runs over the stored vertex
  // source followed by the fragment source. For the default pair, mvp is 0, texture0 is 1 and
  // colDiffuse is 2, and the first match of a name wins.
  static const std::regex decl(R"(uniform\s+\w+\s+(\w+))");
  int i = 0;
  for (auto m = std::sregex_iterator(it->second.begin(), it->second.end(), decl); m != std::sregex_iterator();
       ++m, ++i) {
    if ((*m)[1].str() == name) return i;
  }
  return -1;
}

}  // namespace

void ShadersInit() {
  Shaders& sh = Sh();
  sh = Shaders{};
  // Headless mode has no GL program: the id is a counter value and the source is stored for
  // HeadlessLocation. The default's locations all stay -1.
  if (Headless()) {
    sh.def.id = S().nextId++;
    S().headlessShaders[sh.def.id] = std::string(kDefaultVS) + kDefaultFS;
    sh.def.locs.fill(-1);
    sh.current = sh.def;
    return;
  }
  std::string err;
  sh.def.id = BuildProgram(kDefaultVS, kDefaultFS, err);
  // A failed build is only logged, and initialisation continues with id 0.
  if (sh.def.id == 0) TraceLog(LOG_ERROR, "SHADER: the default shader failed: %s", err.c_str());
  FillLocations(sh.def);
  sh.current = sh.def;
}

void ShadersShutdown() {
  HalveShutdown();
  Shaders& sh = Sh();
  if (HasGL()) {
    // The program is unbound before it is deleted, so GL does not defer deleting a program that is
    // still in use.
    glUseProgram(0);
    if (sh.def.id) glDeleteProgram(sh.def.id);
  }
  sh = Shaders{};
}

const Shader& DefaultShader() { return Sh().def; }

// Clearing lastProgram makes the next UseShaderForDraw resend everything. It is needed whenever
// another call binds a program behind the cache.
void ForgetShaderState() { Sh().lastProgram = 0; }
const Shader& CurrentShader() { return Sh().current; }

void UseShaderForDraw(const float* mvp, const float* projection, const float* view) {
  Shaders& sh = Sh();
  const Shader& s = sh.current;
  const size_t m = 16 * sizeof(float);
  // The comparison is bytewise, so matrices equal in value but not in bytes (0.0 and -0.0) only
  // cost a resend.
  if (sh.lastProgram == s.id && std::memcmp(sh.lastMvp, mvp, m) == 0 && std::memcmp(sh.lastProj, projection, m) == 0 &&
      std::memcmp(sh.lastView, view, m) == 0) {
    return;
  }
  sh.lastProgram = s.id;
  std::memcpy(sh.lastMvp, mvp, m);
  std::memcpy(sh.lastProj, projection, m);
  std::memcpy(sh.lastView, view, m);
  glUseProgram(s.id);
  // The column-major identity is sent as matModel and matNormal. colDiffuse is set to white and
  // the albedo sampler to unit 0.
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (s.locs[SHADER_LOC_MATRIX_MVP] >= 0) glUniformMatrix4fv(s.locs[SHADER_LOC_MATRIX_MVP], 1, GL_FALSE, mvp);
  if (s.locs[SHADER_LOC_MATRIX_PROJECTION] >= 0)
    glUniformMatrix4fv(s.locs[SHADER_LOC_MATRIX_PROJECTION], 1, GL_FALSE, projection);
  if (s.locs[SHADER_LOC_MATRIX_VIEW] >= 0) glUniformMatrix4fv(s.locs[SHADER_LOC_MATRIX_VIEW], 1, GL_FALSE, view);
  // Batched vertices already carry their model transform.
  if (s.locs[SHADER_LOC_MATRIX_MODEL] >= 0)
    glUniformMatrix4fv(s.locs[SHADER_LOC_MATRIX_MODEL], 1, GL_FALSE, kIdentity);
  if (s.locs[SHADER_LOC_MATRIX_NORMAL] >= 0)
    glUniformMatrix4fv(s.locs[SHADER_LOC_MATRIX_NORMAL], 1, GL_FALSE, kIdentity);
  if (s.locs[SHADER_LOC_COLOR_DIFFUSE] >= 0) glUniform4f(s.locs[SHADER_LOC_COLOR_DIFFUSE], 1, 1, 1, 1);
  if (s.locs[SHADER_LOC_MAP_ALBEDO] >= 0) glUniform1i(s.locs[SHADER_LOC_MAP_ALBEDO], 0);
}

}  // namespace detail

using namespace detail;

// An empty source selects the default stage. In headless mode only mvp, colDiffuse and texture0
// are resolved, by their declaration position. A build failure returns the default shader itself,
// which UnloadShader then refuses to delete.
Shader LoadShaderFromMemory(std::string_view vsCode, std::string_view fsCode) {
  if (Headless()) {
    Shader s;
    s.id = S().nextId++;
    s.locs.fill(-1);
    S().headlessShaders[s.id] = std::string(vsCode.empty() ? kDefaultVS : vsCode) +
                                std::string(fsCode.empty() ? kDefaultFS : fsCode);
    s.locs[SHADER_LOC_MATRIX_MVP] = HeadlessLocation(s.id, "mvp");
    s.locs[SHADER_LOC_COLOR_DIFFUSE] = HeadlessLocation(s.id, "colDiffuse");
    s.locs[SHADER_LOC_MAP_ALBEDO] = HeadlessLocation(s.id, "texture0");
    return s;
  }
  // Without GL the result has id 0, which IsShaderValid reports as invalid.
  if (!HasGL()) return Shader{};
  Shaders& sh = Sh();
  std::string err;
  const unsigned prog = BuildProgram(vsCode.empty() ? kDefaultVS : vsCode, fsCode.empty() ? kDefaultFS : fsCode, err);
  if (prog == 0) {
    // Keep the log on one line: the platform log is line based.
    for (char& c : err) {
      if (c == '\n') c = ' ';
    }
    TraceLog(LOG_WARNING, "SHADER: failed to build, using the default shader: %s", err.c_str());
    return sh.def;
  }
  Shader s;
  s.id = prog;
  FillLocations(s);
  return s;
}

Shader LoadShaderDefault() { return Sh().def; }

bool IsShaderValid(const Shader& shader) { return shader.id != 0; }

// The id must be non-zero, so that when the default build failed a zero shader is not taken for
// the default.
bool IsDefaultShader(const Shader& shader) { return shader.id != 0 && shader.id == Sh().def.id; }

void UnloadShader(const Shader& shader) {
  if (shader.id == 0 || IsDefaultShader(shader)) return;
  // Ending shader mode flushes, so queued draws that use this program are drawn before it is
  // deleted.
  if (Sh().current.id == shader.id) EndShaderMode();
  if (Headless()) {
    S().headlessShaders.erase(shader.id);
    return;
  }
  if (HasGL()) glDeleteProgram(shader.id);
  ForgetShaderState();  // a new program may get the same name
}

// The name is copied so that a NUL-terminated string reaches GL. In headless mode the location is
// the declaration position from HeadlessLocation.
int GetShaderLocation(const Shader& shader, std::string_view uniformName) {
  const std::string name(uniformName);
  if (Headless()) return HeadlessLocation(shader.id, name);
  if (!HasGL() || shader.id == 0) return -1;
  return glGetUniformLocation(shader.id, name.c_str());
}

// Unlike GetShaderLocation, this has no headless branch: without GL or with id 0 it returns -1.
int GetShaderLocationAttrib(const Shader& shader, std::string_view attribName) {
  const std::string name(attribName);
  if (!HasGL() || shader.id == 0) return -1;
  return glGetAttribLocation(shader.id, name.c_str());
}

void SetShaderValueV(const Shader& shader, int loc, const void* value, int uniformType, int count) {
  if (shader.id == 0 || loc < 0 || value == nullptr || count <= 0) return;
  {
    // The component count per element times count times 4 bytes gives the recorded size. For
    // example, VEC3 with count 2 gives 3*2*4 = 24 bytes. Unknown types fall back to 1.
    const int n = uniformType == SHADER_UNIFORM_VEC2 || uniformType == SHADER_UNIFORM_IVEC2   ? 2
                  : uniformType == SHADER_UNIFORM_VEC3 || uniformType == SHADER_UNIFORM_IVEC3 ? 3
                  : uniformType == SHADER_UNIFORM_VEC4 || uniformType == SHADER_UNIFORM_IVEC4 ? 4
                                                                                              : 1;
    // The value is recorded before the GL check, so headless runs record it too.
    UniformSet(shader.id, loc, value, size_t(n) * size_t(count) * 4);
  }
  if (!HasGL()) return;
  // Draws already queued must see the old value.
  Flush();
  // glUseProgram below binds this program behind the draw cache, so the cache is cleared to make
  // the batch rebind its own.
  ForgetShaderState();
  glUseProgram(shader.id);
  const auto* f = static_cast<const float*>(value);
  const auto* i = static_cast<const int*>(value);
  switch (uniformType) {
    case SHADER_UNIFORM_FLOAT: glUniform1fv(loc, count, f); break;
    case SHADER_UNIFORM_VEC2: glUniform2fv(loc, count, f); break;
    case SHADER_UNIFORM_VEC3: glUniform3fv(loc, count, f); break;
    case SHADER_UNIFORM_VEC4: glUniform4fv(loc, count, f); break;
    case SHADER_UNIFORM_INT: glUniform1iv(loc, count, i); break;
    case SHADER_UNIFORM_IVEC2: glUniform2iv(loc, count, i); break;
    case SHADER_UNIFORM_IVEC3: glUniform3iv(loc, count, i); break;
    case SHADER_UNIFORM_IVEC4: glUniform4iv(loc, count, i); break;
    // A sampler uniform takes the texture unit as an int.
    case SHADER_UNIFORM_SAMPLER2D: glUniform1iv(loc, count, i); break;
    default: TraceLog(LOG_WARNING, "SHADER: unknown uniform type %d", uniformType); break;
  }
}

void SetShaderValue(const Shader& shader, int loc, const void* value, int uniformType) {
  SetShaderValueV(shader, loc, value, uniformType, 1);
}

void SetShaderValue(const Shader& shader, int loc, float value) {
  SetShaderValueV(shader, loc, &value, SHADER_UNIFORM_FLOAT, 1);
}

void SetShaderValue(const Shader& shader, int loc, Vector2 value) {
  const float v[2] = {value.x, value.y};
  SetShaderValueV(shader, loc, v, SHADER_UNIFORM_VEC2, 1);
}

void SetShaderValue(const Shader& shader, int loc, Vector3 value) {
  const float v[3] = {value.x, value.y, value.z};
  SetShaderValueV(shader, loc, v, SHADER_UNIFORM_VEC3, 1);
}

void SetShaderValue(const Shader& shader, int loc, Vector4 value) {
  const float v[4] = {value.x, value.y, value.z, value.w};
  SetShaderValueV(shader, loc, v, SHADER_UNIFORM_VEC4, 1);
}

void SetShaderValue(const Shader& shader, int loc, int value) {
  SetShaderValueV(shader, loc, &value, SHADER_UNIFORM_INT, 1);
}

// The whole Matrix is recorded; then its fields m0 to m15 are packed in that order and sent
// untransposed.
void SetShaderValueMatrix(const Shader& shader, int loc, const Matrix& mat) {
  if (shader.id == 0 || loc < 0) return;
  UniformSet(shader.id, loc, &mat, sizeof mat);
  if (!HasGL()) return;
  Flush();
  const float f[16] = {mat.m0, mat.m1, mat.m2,  mat.m3,  mat.m4,  mat.m5,  mat.m6,  mat.m7,
                       mat.m8, mat.m9, mat.m10, mat.m11, mat.m12, mat.m13, mat.m14, mat.m15};
  ForgetShaderState();
  glUseProgram(shader.id);
  glUniformMatrix4fv(loc, 1, GL_FALSE, f);
}

void BeginShaderMode(const Shader& shader) {
  Shaders& sh = Sh();
  // A shader with id 0 stands for the default.
  const Shader& use = shader.id ? shader : sh.def;
  if (Headless()) {
    // In headless mode the call is recorded every time, even when the shader is unchanged. The
    // c.texture field carries the shader id.
    Call c;
    c.kind = CallKind::BeginShaderMode;
    c.texture = use.id;
    Record(std::move(c));
  }
  if (use.id == sh.current.id) return;
  // The flush comes before the switch, so vertices already batched are drawn with the previous
  // shader.
  Flush();
  sh.current = use;
}

void EndShaderMode() {
  Shaders& sh = Sh();
  // Nothing happens when the default is already current; otherwise switching goes through
  // BeginShaderMode, which flushes first.
  if (sh.current.id == sh.def.id) return;
  BeginShaderMode(sh.def);
}

}  // namespace rl
