// Boxes and flex lines: building, measuring, laying out and placing.
#include <algorithm>
#include <cmath>

#include "flex/flex.h"
#include "flex/solver.h"

namespace flex {
namespace detail {
namespace {

constexpr float kEps = 0.01f;

bool IsRow(Dir d) { return d != DirColumn && d != DirColumnReverse; }
bool IsReverse(Dir d) { return d == DirRowReverse || d == DirColumnReverse; }

// The size rule against an available length a with fit-content f.
float Resolve(const Size& s, float a, float f) {
  switch (s.Mode) {
    case SizeFixed: return s.Clamp(s.Val);
    case SizeGrow: return s.Clamp(a);
    case SizeFraction: return s.Clamp(s.Val * a);
    default: return s.Clamp(f);
  }
}

Align Effective(const Node& kid, Align items) {
  if (kid.Self != AlignAuto) return kid.Self;
  if (items != AlignAuto) return items;
  return AlignStretch;
}

// Lead space and the space between neighbours for distribution d of free
// space f over n items (Justify and Content share the numbering).
void Spread(int d, float f, int n, float& lead, float& between) {
  lead = between = 0;
  if (f <= 0 || n <= 0) return;
  switch (d) {
    case JustifyEnd: lead = f; break;
    case JustifyCenter: lead = f * 0.5f; break;
    case JustifyBetween:
      if (n > 1) between = f / float(n - 1);
      break;
    case JustifyAround:
      between = f / float(n);
      lead = between * 0.5f;
      break;
    case JustifyEvenly: lead = between = f / float(n + 1); break;
    default: break;
  }
}

}  // namespace

Solver::Solver(const Node& root) {
  boxes_.reserve(64);
  boxes_.emplace_back().n = &root;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const Node* n = boxes_[i].n;
    boxes_[i].first = int(boxes_.size());
    boxes_[i].count = int(n->Kids.size());
    for (const Node& k : n->Kids) boxes_.emplace_back().n = &k;
  }
  // Scratch grows with nesting; one allocation each covers common trees.
  lens_.reserve(4 * boxes_.size());
  lines_.reserve(boxes_.size());
  // Children come after their parents, so a backward sweep measures bottom-up.
  for (int b = int(boxes_.size()) - 1; b >= 0; --b) Measure(b);
}

void Solver::Measure(int b) {
  const Node& n = *boxes_[b].n;
  float cw = 0, ch = 0;
  if (n.Grid) {
    AssignCells(b);
    MeasureGrid(b, cw, ch);
  } else {
    const bool row = IsRow(n.Dir);
    const Box& bx = boxes_[b];
    float main = 0, cross = 0;
    for (int i = 0; i < bx.count; ++i) {
      const Box& k = boxes_[bx.first + i];
      main += row ? k.fitW : k.fitH;
      cross = std::max(cross, row ? k.fitH : k.fitW);
    }
    if (bx.count > 1) main += n.Gap * float(bx.count - 1);
    cw = row ? main : cross;
    ch = row ? cross : main;
  }
  Box& bx = boxes_[b];
  bx.fitW = n.W.Clamp(n.W.Mode == SizeFixed ? n.W.Val : cw + n.Pad.L + n.Pad.R);
  bx.fitH = n.H.Clamp(n.H.Mode == SizeFixed ? n.H.Val : ch + n.Pad.T + n.Pad.B);
}

void Solver::Lay(int b, float w, float h, bool final) {
  Box& bx = boxes_[b];
  if (bx.count == 0) {
    bx.w = w;
    bx.h = h < 0 ? bx.fitH : h;
    return;
  }
  if (bx.n->Grid) {
    LayGrid(b, w, h, final);
    return;
  }
  LayFlex(b, w, h, final);
}

void Solver::LayFlex(int b, float w, float h, bool final) {
  Box& bx = boxes_[b];
  const Node& n = *bx.n;
  const bool row = IsRow(n.Dir);
  const bool wraps = n.Wrap != WrapNone;
  const int cnt = bx.count, first = bx.first;
  const float innerW = std::max(0.f, w - n.Pad.L - n.Pad.R);
  const float innerH = h < 0 ? kUnbounded : std::max(0.f, h - n.Pad.T - n.Pad.B);
  const float m = row ? innerW : innerH;  // main available length, negative = unbounded
  const float a = row ? innerH : innerW;  // cross available length

  // Child i's main length is lens_[mb + i], its cross length lens_[cb + i].
  const size_t mb = lens_.size(), cb = mb + size_t(cnt);
  lens_.resize(mb + 2 * size_t(cnt));
  auto kid = [&](int i) -> const Node& { return *boxes_[first + i].n; };
  auto mainRule = [&](int i) -> const Size& { return row ? kid(i).W : kid(i).H; };

  // Children of a column settle their width first: their height may depend on it.
  if (!row) {
    for (int i = 0; i < cnt; ++i) {
      const Node& k = kid(i);
      const Size& s = k.W;
      float v;
      switch (s.Mode) {
        case SizeFixed: v = std::min(s.Val, a); break;
        case SizeGrow: v = a; break;
        case SizeFraction: v = std::min(s.Val * a, a); break;
        default:
          v = !wraps && Effective(k, n.Items) == AlignStretch ? a : std::min(boxes_[first + i].fitW, a);
      }
      lens_[cb + i] = s.Clamp(v);
    }
  }

  // Hypothetical main lengths.
  for (int i = 0; i < cnt; ++i) {
    const Size& s = mainRule(i);
    float v;
    if (s.Mode == SizeFixed) {
      v = s.Val;
    } else if (s.Mode == SizeFraction && m >= 0) {
      v = s.Val * m;
    } else if (row) {
      v = boxes_[first + i].fitW;
    } else {
      v = NaturalHeight(first + i, lens_[cb + i]);
    }
    v = s.Clamp(v);
    if (m >= 0) v = std::min(v, m);
    lens_[mb + i] = v;
  }

  // Break into lines. The first item of a line never breaks, so an item
  // longer than the room sits alone on its line.
  const size_t lb = lines_.size();
  if (!wraps || m < 0) {
    lines_.push_back(Line{0, cnt});
  } else {
    int from = 0;
    float run = lens_[mb];
    for (int i = 1; i < cnt; ++i) {
      const float add = n.Gap + lens_[mb + i];
      if (run + add > m + kEps) {
        lines_.push_back(Line{from, i});
        from = i;
        run = lens_[mb + i];
      } else {
        run += add;
      }
    }
    lines_.push_back(Line{from, cnt});
  }
  const int nl = int(lines_.size() - lb);
  auto used = [&](const Line& ln) {
    float u = n.Gap * float(ln.to - ln.from - 1);
    for (int i = ln.from; i < ln.to; ++i) u += lens_[mb + i];
    return u;
  };

  // Grow or shrink every line to its free space.
  if (m >= 0) {
    for (int li = 0; li < nl; ++li) {
      const Line ln = lines_[lb + li];
      const int count = ln.to - ln.from;
      if (count <= 0) continue;
      const float free = m - used(ln);
      if (free > kEps) {
        // Share by weight; a child held back by its maximum freezes and the
        // rest is shared again among the others.
        const size_t fb = flags_.size();
        flags_.resize(fb + size_t(count), 0);
        float f = free;
        for (int pass = 0; pass <= count && f > kEps; ++pass) {
          float total = 0;
          for (int i = ln.from; i < ln.to; ++i) {
            const Size& s = mainRule(i);
            if (s.Mode == SizeGrow && !flags_[fb + i - ln.from]) total += s.Val;
          }
          if (total <= 0) break;
          float given = 0;
          bool froze = false;
          for (int i = ln.from; i < ln.to; ++i) {
            const Size& s = mainRule(i);
            if (s.Mode != SizeGrow || flags_[fb + i - ln.from]) continue;
            const float cur = lens_[mb + i];
            const float wanted = cur + f * s.Val / total;
            const float v = s.Clamp(wanted);
            if (wanted - kEps > v) {
              flags_[fb + i - ln.from] = 1;
              froze = true;
            }
            given += v - cur;
            lens_[mb + i] = v;
          }
          f -= given;
          if (!froze) break;
        }
        flags_.resize(fb);
      } else if (free < -kEps) {
        // Larger items give up more (factor times length); none goes below
        // its minimum (nor below 0).
        float over = -free;
        for (int pass = 0; pass <= count && over > kEps; ++pass) {
          float total = 0;
          for (int i = ln.from; i < ln.to; ++i) {
            const Node& k = kid(i);
            const float lo = std::max(mainRule(i).Min, 0.f);
            if (k.Shrink > 0 && lens_[mb + i] > lo + kEps) total += k.Shrink * lens_[mb + i];
          }
          if (total <= 0) break;
          float taken = 0;
          for (int i = ln.from; i < ln.to; ++i) {
            const Node& k = kid(i);
            const float lo = std::max(mainRule(i).Min, 0.f);
            const float cur = lens_[mb + i];
            if (k.Shrink <= 0 || cur <= lo + kEps) continue;
            const float v = std::max(cur - k.Shrink * cur * over / total, lo);
            taken += cur - v;
            lens_[mb + i] = v;
          }
          if (taken <= kEps) break;
          over -= taken;
        }
      }
    }
  }

  // Cross lengths of a row's children, then each line's cross size.
  if (row) {
    for (int i = 0; i < cnt; ++i) {
      const Size& s = kid(i).H;
      float v;
      if (s.Mode == SizeFixed) {
        v = s.Val;
      } else if (s.Mode == SizeFraction && a >= 0) {
        v = s.Val * a;
      } else {
        v = NaturalHeight(first + i, lens_[mb + i]);
      }
      lens_[cb + i] = s.Clamp(v);
    }
  }
  for (int li = 0; li < nl; ++li) {
    Line& ln = lines_[lb + li];
    ln.cross = 0;
    for (int i = ln.from; i < ln.to; ++i) ln.cross = std::max(ln.cross, lens_[cb + i]);
    if (!wraps && a >= 0) ln.cross = std::max(ln.cross, a);
  }

  // Stack the lines across.
  float total = n.LineGap * float(nl - 1);
  for (int li = 0; li < nl; ++li) total += lines_[lb + li].cross;
  const float freeCross = a >= 0 ? std::max(0.f, a - total) : 0.f;
  float lead = 0, between = 0;
  if (n.Lines == ContentStretch && nl > 0 && freeCross > 0) {
    for (int li = 0; li < nl; ++li) lines_[lb + li].cross += freeCross / float(nl);
  } else if (n.Lines != ContentStretch) {
    Spread(n.Lines, freeCross, nl, lead, between);
  }
  {
    float pos = lead;
    for (int j = 0; j < nl; ++j) {
      Line& ln = lines_[lb + (n.Wrap == WrapReverse ? nl - 1 - j : j)];
      ln.pos = pos;
      pos += ln.cross + n.LineGap + between;
    }
  }
  const float crossExtent = a >= 0 ? a : total;

  if (h < 0) {
    if (row) {
      h = n.H.Clamp(n.Pad.T + n.Pad.B + crossExtent);
    } else {
      float longest = 0;
      for (int li = 0; li < nl; ++li) longest = std::max(longest, used(lines_[lb + li]));
      h = n.H.Clamp(n.Pad.T + n.Pad.B + longest);
    }
  }
  bx.w = w;
  bx.h = h;

  if (final) {
    // Stretch across: grow on the cross axis always stretches, fixed and
    // fraction never, fit when the effective alignment is stretch.
    for (int li = 0; li < nl; ++li) {
      const Line& ln = lines_[lb + li];
      for (int i = ln.from; i < ln.to; ++i) {
        const Node& k = kid(i);
        const Size& s = row ? k.H : k.W;
        const bool stretch = s.Mode == SizeGrow ||
                             (s.Mode != SizeFixed && s.Mode != SizeFraction && Effective(k, n.Items) == AlignStretch);
        if (stretch) lens_[cb + i] = ln.cross;
      }
    }

    // Positions along the main axis, then across.
    const float mainStart = row ? n.Pad.L : n.Pad.T;
    const float crossStart = row ? n.Pad.T : n.Pad.L;
    const bool rev = IsReverse(n.Dir);
    for (int li = 0; li < nl; ++li) {
      const Line ln = lines_[lb + li];
      const int count = ln.to - ln.from;
      const float free = m >= 0 ? std::max(0.f, m - used(ln)) : 0.f;
      float lead2 = 0, between2 = 0;
      Spread(n.Justify, free, count, lead2, between2);
      float pos = mainStart + lead2;
      for (int j = 0; j < count; ++j) {
        const int i = rev ? ln.to - 1 - j : ln.from + j;
        Box& k = boxes_[first + i];
        const float lc = lens_[cb + i];
        const Align al = Effective(*k.n, n.Items);
        float off = 0;
        if (al == AlignEnd) off = ln.cross - lc;
        else if (al == AlignCenter) off = (ln.cross - lc) * 0.5f;
        const float crossPos = ln.pos + crossStart + off;
        if (row) {
          k.x = pos;
          k.y = crossPos;
        } else {
          k.x = crossPos;
          k.y = pos;
        }
        pos += lens_[mb + i] + n.Gap + between2;
      }
    }

    for (int i = 0; i < cnt; ++i) {
      const float ml = lens_[mb + i], cl = lens_[cb + i];
      if (row) Lay(first + i, ml, cl, true);
      else Lay(first + i, cl, ml, true);
    }
  }

  lens_.resize(mb);
  lines_.resize(lb);
}

Layout Solver::Run(float x, float y, float w, float h) {
  {
    Box& r = boxes_[0];
    const Node& n = *r.n;
    const float rw = Resolve(n.W, w, r.fitW);
    const float rh = n.H.Mode == SizeFit ? kUnbounded : Resolve(n.H, h, r.fitH);
    Lay(0, rw, rh, true);
    boxes_[0].x = 0;
    boxes_[0].y = 0;
  }

  Layout out;
  out.all.reserve(boxes_.size());
  size_t keyed = 0;
  for (const Box& bx : boxes_) keyed += !bx.n->Key.empty();
  out.byKey.reserve(keyed);
  // Pre-order walk with an explicit stack. Children are placed from their
  // parent's unrounded position, so rounding never accumulates down the tree.
  struct Visit {
    int b;
    float ox, oy;
    int depth;
  };
  std::vector<Visit> stack;
  stack.push_back(Visit{0, x, y, 0});
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    const Box& bx = boxes_[v.b];
    const float ax = v.ox + bx.x, ay = v.oy + bx.y;
    // Round the edges, not the sizes, so neighbours stay flush.
    const double l = std::round(double(ax)), t = std::round(double(ay));
    const double r = std::round(double(ax) + double(bx.w)), btm = std::round(double(ay) + double(bx.h));
    const Rect rect{float(l), float(t), float(r - l), float(btm - t)};
    out.all.push_back(Solved{bx.n->Key, rect, v.depth});
    if (!bx.n->Key.empty()) out.byKey.try_emplace(bx.n->Key, rect);
    for (int i = bx.count - 1; i >= 0; --i) stack.push_back(Visit{bx.first + i, ax, ay, v.depth + 1});
  }
  out.root = out.all.front().Rect;
  return out;
}

}  // namespace detail

Layout Solve(const Node& root, float x, float y, float w, float h) {
  detail::Solver s(root);
  return s.Run(x, y, w, h);
}

float FitWidth(const Node& root) { return detail::Solver(root).RootFitW(); }

}  // namespace flex
