// The three shaded styles: lazy compile with a probe uniform, one warning on
// failure and no retry, uniform locations looked up once, and the parameter
// values of the shader registry sent at every styled draw.
#include "gpu/looks.h"

#include <string>
#include <utility>
#include <vector>

#include "embed/embed.h"
#include "gpu/mesh.h"
#include "gpu/pose.h"
#include "gpu/registry.h"
#include "rl/core/rmath.h"

namespace gpu {
namespace detail {
namespace {

struct Look {
  Look(const char* n, const char* r, const char* s, const char* p) : name(n), registry(r), source(s), probe(p) {}
  const char* name;      // in the warning
  const char* registry;  // its parameter rows
  const char* source;    // embedded fragment program
  const char* probe;
  bool tried = false, ok = false;
  rl::Shader shader;
  int locEye = -1, locCentre = -1, locRadius = -1, locTime = -1, locBrick = -1;
  std::vector<std::pair<const Param*, int>> params;
  std::string testSource;
};

Look& LookOf(ModelStyle s) {
  static Look looks[3] = {
      {"marshmallow", "marshmallow", "gpu/glsl/marshmallow.frag", "uEye"},
      {"Golden Pellam", "golden-pellam", "gpu/glsl/golden-pellam.frag", "uBrick"},
      {"Lam::pula", "lampula", "gpu/glsl/lampula.frag", "uBrick"},
  };
  return looks[int(s) - 1];
}

bool Styled(ModelStyle s) {
  return s == ModelStyle::Marshmallow || s == ModelStyle::GoldenPellam || s == ModelStyle::Lampula;
}

// The program, or false when it does not build; tried once a run.
bool Ensure(Look& k) {
  if (k.tried) return k.ok;
  k.tried = true;
  const std::string_view frag = k.testSource.empty() ? embed::Text(k.source) : std::string_view(k.testSource);
  const rl::Shader sh = rl::LoadShaderFromMemory(embed::Text("gpu/glsl/material.vert"), frag);
  const int probe = rl::GetShaderLocation(sh, k.probe);
  if (probe < 0) {
    rl::TraceLog(rl::LOG_WARNING, "GPU: the %s shader did not compile; the model will draw flat", k.name);
    rl::UnloadShader(sh);
    return false;
  }
  k.shader = sh;
  k.locEye = rl::GetShaderLocation(sh, "uEye");
  k.locCentre = rl::GetShaderLocation(sh, "uBlobCentre");
  k.locRadius = rl::GetShaderLocation(sh, "uBlobRadius");
  k.locTime = rl::GetShaderLocation(sh, "uTime");
  k.locBrick = rl::GetShaderLocation(sh, "uBrick");
  k.params.clear();
  if (const ShaderInfo* info = Shader(k.registry)) {
    for (const Param& p : info->Params) k.params.emplace_back(&p, rl::GetShaderLocation(sh, p.Uniform()));
  }
  k.ok = true;
  return true;
}

void SendParams(const Look& k) {
  for (const auto& [p, loc] : k.params) {
    if (loc < 0) continue;
    if (p->Kind == ParamKind::Colour) {
      const rl::Color c = ParamColorOf(k.registry, p->Key);
      rl::SetShaderValue(k.shader, loc, rl::Vector3{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f});
    } else {
      rl::SetShaderValue(k.shader, loc, ParamValueOf(k.registry, p->Key));
    }
  }
}

}  // namespace

bool BeginStyle(ModelStyle style, rl::Material& mat, const rl::Camera3D& camera, rl::Vector3 min, rl::Vector3 max,
                const mesh::Place& place, double t) {
  if (!Styled(style)) return false;
  Look& k = LookOf(style);
  if (!Ensure(k)) return false;
  mat.shader = k.shader;
  const rl::Vector3 centre = rl::Vector3Scale(rl::Vector3Add(min, max), 0.5f);
  const rl::Vector3 radius = rl::Vector3Scale(rl::Vector3Subtract(max, min), 0.5f);
  rl::SetShaderValue(k.shader, k.locEye, camera.position);
  if (style != ModelStyle::GoldenPellam) {
    rl::SetShaderValue(k.shader, k.locCentre, centre);
    rl::SetShaderValue(k.shader, k.locRadius, radius);
  }
  if (style != ModelStyle::Marshmallow) {
    rl::SetShaderValueMatrix(k.shader, k.locBrick, brickMatrix(place));
    rl::SetShaderValue(k.shader, k.locTime, float(t));
  }
  SendParams(k);
  return true;
}

void SetPartBrick(ModelStyle style, const rl::Matrix& brick, const rl::Matrix& part) {
  if (style != ModelStyle::GoldenPellam && style != ModelStyle::Lampula) return;
  const Look& k = LookOf(style);
  if (!k.ok) return;
  rl::SetShaderValueMatrix(k.shader, k.locBrick, rl::MatrixMultiply(rl::MatrixInvert(part), brick));
}

}  // namespace detail

void UnloadShaders() {
  for (const ModelStyle s : {ModelStyle::Marshmallow, ModelStyle::GoldenPellam, ModelStyle::Lampula}) {
    detail::Look& k = detail::LookOf(s);
    if (k.ok) rl::UnloadShader(k.shader);
    k.ok = false;
    k.tried = true;
    k.shader = rl::Shader{};
    k.locEye = k.locCentre = k.locRadius = k.locTime = k.locBrick = -1;
    k.params.clear();
  }
}

void SetStyleSourceForTesting(ModelStyle style, std::string_view fragment) {
  if (!detail::Styled(style)) return;
  detail::Look& k = detail::LookOf(style);
  if (k.ok) rl::UnloadShader(k.shader);
  k.ok = k.tried = false;
  k.shader = rl::Shader{};
  k.testSource = std::string(fragment);
}

}  // namespace gpu
