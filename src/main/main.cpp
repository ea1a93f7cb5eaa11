// Vorlie: a pixel-art sprite editor that extrudes every drawing into a live
// 3D model. The editor window is not built yet: this entry point says so.
#include <cstdio>

int main() {
  std::fputs("vorlie: the editor window is not built yet; only the libraries and their tests exist so far.\n", stderr);
  return 1;
}
