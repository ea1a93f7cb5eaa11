#pragma once
// The GPU state the grounds share the shape of (grid, mist, smoke): one
// program from embedded sources, one plane mesh and a default material,
// built at most once a run (a program that does not compile warns once and
// is never tried again). Main thread only.
#include <string>
#include <string_view>

#include "rl/rl.h"
#include "rl/rl3d.h"

namespace views {

struct effectGPU {
  bool tried = false, ok = false;
  rl::Shader shader;
  rl::Mesh mesh;
  rl::Material mat;
  std::string testVert, testFrag;  // test sources; empty: the embedded ones

  // Builds once: the program (when "uColor" has no location it counts as
  // not compiled: warning is logged and the program released), then a
  // w × l plane of one quad. Answers ok.
  bool ensure(std::string_view vertKey, std::string_view fragKey, const char* warning, float w, float l);
  void unload();
  void setTestSources(std::string_view vertex, std::string_view fragment);
};

}  // namespace views
