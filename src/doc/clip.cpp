#include "doc/clip.h"

namespace doc {

int Clip::Opaque() const {
  if (Empty()) return 0;
  int n = 0;
  for (size_t i = 0, e = size_t(W) * size_t(H); i < e; i++) n += Pixels[i].a > 0;
  return n;
}

std::optional<Rect> Clip::inkBounds() const {
  if (Empty()) return std::nullopt;
  Rect r;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (Pixels[size_t(x + y * W)].a > 0) r = r.Union(Rect::Of(x, y, x + 1, y + 1));
  if (r.Empty()) return std::nullopt;
  return r;
}

bool Float::holds(int x, int y) const {
  if (!FromLayer() || !Clip || Clip->Empty()) return false;
  Rect src = SourceRect();
  if (!src.Contains(x, y)) return false;
  return Clip->covers((x - src.Min.X) + (y - src.Min.Y) * Clip->W);
}

}  // namespace doc
