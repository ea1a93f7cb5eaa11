/*
 * Builds one effect's shader, plane mesh and material lazily and at most once. tried latches on
 * the first ensure and ok records whether it worked. unload frees what was built but leaves tried
 * set, so nothing is built again. setTestSources clears both flags, so the next ensure starts
 * over.
 */
#include "views/view3d/effectgpu.h"

#include "embed/embed.h"

namespace views {

bool effectGPU::ensure(std::string_view vertKey, std::string_view fragKey, const char* warning, float w, float l) {
  if (tried) return ok;
  tried = true;
  const bool test = !testVert.empty() || !testFrag.empty();
  const std::string_view vs = test ? std::string_view(testVert) : embed::Text(vertKey);
  const std::string_view fs = test ? std::string_view(testFrag) : embed::Text(fragKey);
  const rl::Shader sh = rl::LoadShaderFromMemory(vs, fs);
  if (rl::GetShaderLocation(sh, "uColor") < 0) {
    rl::TraceLog(rl::LOG_WARNING, "%s", warning);
    rl::UnloadShader(sh);
    return false;
  }
  shader = sh;
  mesh = rl::GenMeshPlane(w, l, 1, 1);
  mat = rl::LoadMaterialDefault();
  mat.shader = sh;
  ok = true;
  return true;
}

void effectGPU::unload() {
  if (ok) {
    rl::UnloadMesh(mesh);
    rl::UnloadShader(shader);
  }
  tried = true;
  ok = false;
}

void effectGPU::setTestSources(std::string_view vertex, std::string_view fragment) {
  testVert = vertex;
  testFrag = fragment;
  tried = ok = false;
}

}  // namespace views
