// Writes a noisy project (bench::Noisy) into a folder, for measuring the
// program at the canvas limits without keeping a big file:
//   noisyproject FOLDER [W H LAYERS [SEED]]     (default 256 256 4 3)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixtures.h"
#include "project/folder.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: noisyproject FOLDER [W H LAYERS [SEED]]\n");
    return 2;
  }
  const int w = argc > 2 ? std::atoi(argv[2]) : 256, h = argc > 3 ? std::atoi(argv[3]) : 256;
  const int layers = argc > 4 ? std::atoi(argv[4]) : 4;
  const uint32_t seed = argc > 5 ? uint32_t(std::strtoul(argv[5], nullptr, 10)) : 3;
  if (w < 1 || w > 256 || h < 1 || h > 256 || layers < 1 || layers > 256) {
    std::fprintf(stderr, "noisyproject: the canvas is 1 … 256 cells a side and 1 … 256 layers\n");
    return 2;
  }
  auto d = bench::Noisy(w, h, layers, seed);
  auto path = project::SaveTo(argv[1], *d);
  if (!path) {
    std::fprintf(stderr, "noisyproject: %s\n", path.error().What().c_str());
    return 1;
  }
  std::printf("%s\n", path->c_str());
  return 0;
}
