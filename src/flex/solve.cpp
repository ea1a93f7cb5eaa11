// Boxes and flex lines: building, measuring, laying out and placing.
#include <algorithm>
#include <cmath>

#include "flex/flex.h"
#include "flex/solver.h"

namespace flex {
namespace detail {
namespace {

// Tolerance that keeps float noise from breaking a line, growing or shrinking a line by a hair.
constexpr float kEps = 0.01f;

// Every direction other than the two column directions counts as a row.
bool IsRow(Dir d) { return d != DirColumn && d != DirColumnReverse; }
bool IsReverse(Dir d) { return d == DirRowReverse || d == DirColumnReverse; }

// The size rule against an available length a with fit-content f.
float Resolve(const Size& s, float a, float f) {
  // Fixed uses its own value, Grow takes all of a, Fraction takes a share of a, and any other mode
  // uses the fit size f. Each result is then clamped, so Fraction 0.5 against 60 gives 30 before
  // the clamp.
  switch (s.Mode) {
    case SizeFixed: return s.Clamp(s.Val);
    case SizeGrow: return s.Clamp(a);
    case SizeFraction: return s.Clamp(s.Val * a);
    default: return s.Clamp(f);
  }
}

// The child's own Self alignment wins, then the parent's Items alignment, and stretch is the
// default.
Align Effective(const Node& kid, Align items) {
  if (kid.Self != AlignAuto) return kid.Self;
  if (items != AlignAuto) return items;
  return AlignStretch;
}

// Lead space and the space between neighbours for distribution d of free
// space f over n items (Justify and Content share the numbering).
void Spread(int d, float f, int n, float& lead, float& between) {
  lead = between = 0;
  // Free space that is zero or negative is never distributed, so overflowing items keep their
  // start position.
  if (f <= 0 || n <= 0) return;
  // For f=30 and n=3: Between gives 15 between items and no lead, Around gives 10 between and a 5
  // lead, and Evenly gives 7.5 for both. Between with a single item leaves everything at the
  // start.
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
}  // namespace detail

using detail::Box;
using detail::FlexPass;
using detail::kUnbounded;
using detail::Line;
using detail::Visit;

Solver::Solver() = default;
Solver::~Solver() = default;
Solver::Solver(const Solver&) = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(const Solver&) = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

// Flattens the tree breadth-first, so the children of each node are contiguous and found through
// first and count. Boxes hold pointers into root's nodes, so the tree must stay alive and
// unchanged until Emit has run.
void Solver::Reset(const Node& root) {
  boxes_.clear();
  cells_.clear();
  boxes_.reserve(64);
  boxes_.emplace_back().n = &root;
  // The loop bound grows as children are appended, which makes boxes_ work as the breadth-first
  // queue. Indexing, rather than references, survives reallocation.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const Node* n = boxes_[i].n;
    boxes_[i].first = int(boxes_.size());
    boxes_[i].count = int(n->Kids.size());
    for (const Node& k : n->Kids) boxes_.emplace_back().n = &k;
  }
  // Children come after their parents, so a backward sweep measures bottom-up.
  for (int b = int(boxes_.size()) - 1; b >= 0; --b) Measure(b);
}

// The fit size is content plus padding, or the fixed value, then clamped. For flex content the
// main axis sums the children's fit lengths plus gaps and the cross axis takes the largest: two
// 10x1 children in a row with gap 6 give 26x1.
void Solver::Measure(int b) {
  const Node& n = *boxes_[b].n;
  float cw = 0, ch = 0;
  if (n.Grid) {
    // Grid cells are assigned here, before measuring, because the grid measurement reads them.
    AssignCells(b);
    MeasureGrid(b, cw, ch);
  } else {
    const bool row = detail::IsRow(n.Dir);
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

// The height at a given width is cached per box, so repeated queries at the same width skip the
// layout. The layout uses no height bound and is not final, so for flex boxes it sizes but places
// no children.
float Solver::NaturalHeight(int b, float w) {
  if (boxes_[b].natW != w) {
    Lay(b, w, kUnbounded, false);
    boxes_[b].natW = w;
    boxes_[b].natH = boxes_[b].h;
  }
  return boxes_[b].natH;
}

void Solver::Lay(int b, float w, float h, bool final) {
  Box& bx = boxes_[b];
  // A leaf takes the width it is given. A negative height means no bound, and the leaf then falls
  // back to its fit height.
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

// In column direction the widths come first, because each item's natural height depends on its
// width. In row direction the heights are taken only after FitLines has settled the widths.
// Stretching, placing and recursing into children happen only on the final pass.
void Solver::LayFlex(int b, float w, float h, bool final) {
  FlexPass p(*this, b, w, h);
  if (!p.Row()) p.ColumnWidths();
  p.BaseLengths();
  p.BreakLines();
  p.FitLines();
  if (p.Row()) p.RowHeights();
  p.StackLines();
  boxes_[b].w = w;
  boxes_[b].h = h < 0 ? p.ContentHeight() : h;
  if (final) {
    p.StretchAcross();
    p.PlaceItems();
    p.LayItems();
  }
}

namespace detail {

// m_ is the room along the main axis and a_ the room across it. Only the height can be unbounded,
// so a_ is never unbounded in column direction. The pass appends its scratch to the solver's
// shared lens_ and lines_ vectors: cnt_ slots from mb_ and cnt_ more from cb_.
FlexPass::FlexPass(Solver& s, int b, float w, float h)
    : s_(s),
      n_(*s.boxes_[b].n),
      first_(s.boxes_[b].first),
      cnt_(s.boxes_[b].count),
      row_(IsRow(n_.Dir)),
      wraps_(n_.Wrap != WrapNone) {
  const float innerW = std::max(0.f, w - n_.Pad.L - n_.Pad.R);
  const float innerH = h < 0 ? kUnbounded : std::max(0.f, h - n_.Pad.T - n_.Pad.B);
  m_ = row_ ? innerW : innerH;
  a_ = row_ ? innerH : innerW;
  mb_ = s_.lens_.size();
  cb_ = mb_ + size_t(cnt_);
  s_.lens_.resize(mb_ + 2 * size_t(cnt_));
  lb_ = s_.lines_.size();
}

// Truncating back to the marks releases exactly what this pass appended. Nested passes, started by
// NaturalHeight or LayItems, therefore have to finish in last-in, first-out order.
FlexPass::~FlexPass() {
  s_.lens_.resize(mb_);
  s_.lines_.resize(lb_);
}

const Node& FlexPass::Kid(int i) const { return *s_.boxes_[first_ + i].n; }

const Size& FlexPass::MainRule(int i) const { return row_ ? Kid(i).W : Kid(i).H; }

// The main-axis length a line occupies: its items' main lengths plus one gap between each
// neighbouring pair.
float FlexPass::Used(const Line& ln) const {
  float u = n_.Gap * float(ln.to - ln.from - 1);
  for (int i = ln.from; i < ln.to; ++i) u += s_.lens_[mb_ + size_t(i)];
  return u;
}

// A Fit child stretches to the full cross room only on a single, non-wrapping line with effective
// stretch alignment. Otherwise its fit width is capped at the room.
void FlexPass::ColumnWidths() {
  for (int i = 0; i < cnt_; ++i) {
    const Node& k = Kid(i);
    const Size& s = k.W;
    float v;
    switch (s.Mode) {
      case SizeFixed: v = std::min(s.Val, a_); break;
      case SizeGrow: v = a_; break;
      case SizeFraction: v = std::min(s.Val * a_, a_); break;
      default:
        v = !wraps_ && Effective(k, n_.Items) == AlignStretch ? a_ : std::min(s_.boxes_[first_ + i].fitW, a_);
    }
    CrossLen(i) = s.Clamp(v);
  }
}

// Fraction needs a bounded main room, so a column of unbounded height falls through to the natural
// height at the width already chosen. When the room is bounded, no base length exceeds it.
void FlexPass::BaseLengths() {
  for (int i = 0; i < cnt_; ++i) {
    const Size& s = MainRule(i);
    float v;
    if (s.Mode == SizeFixed) {
      v = s.Val;
    } else if (s.Mode == SizeFraction && m_ >= 0) {
      v = s.Val * m_;
    } else if (row_) {
      v = s_.boxes_[first_ + i].fitW;
    } else {
      v = s_.NaturalHeight(first_ + i, CrossLen(i));
    }
    v = s.Clamp(v);
    if (m_ >= 0) v = std::min(v, m_);
    MainLen(i) = v;
  }
}

// The first item of a line never breaks, so an item longer than the room
// sits alone on its line.
void FlexPass::BreakLines() {
  std::vector<Line>& lines = s_.lines_;
  if (!wraps_ || m_ < 0) {
    lines.push_back(Line{0, cnt_});
  } else {
    int from = 0;
    float run = MainLen(0);
    for (int i = 1; i < cnt_; ++i) {
      const float add = n_.Gap + MainLen(i);
      // For m_=100, gap 5 and lengths 40, 40, 40: the run reaches 85, then adding the third would
      // make 130 > 100, so a new line starts at index 2.
      if (run + add > m_ + kEps) {
        lines.push_back(Line{from, i});
        from = i;
        run = MainLen(i);
      } else {
        run += add;
      }
    }
    lines.push_back(Line{from, cnt_});
  }
  // Counts only the lines this pass appended, since nested passes share the same vector.
  nl_ = int(lines.size() - lb_);
}

void FlexPass::FitLines() {
  // With an unbounded main axis there is no free space to share or excess to remove.
  if (m_ < 0) return;
  for (int li = 0; li < nl_; ++li) {
    const Line ln = LineAt(li);
    if (ln.to <= ln.from) continue;
    const float free = m_ - Used(ln);
    if (free > kEps) GrowLine(ln, free);
    else if (free < -kEps) ShrinkLine(ln, -free);
  }
}

// Shares free space by weight; a child held back by its maximum freezes and
// the rest is shared again among the others.
void FlexPass::GrowLine(Line ln, float free) {
  // The frozen flags borrow the tail of flags_ and are truncated away at the end. There are at
  // most count+1 passes.
  const int count = ln.to - ln.from;
  std::vector<uint8_t>& frozen = s_.flags_;
  const size_t fb = frozen.size();
  frozen.resize(fb + size_t(count), 0);
  float f = free;
  for (int pass = 0; pass <= count && f > kEps; ++pass) {
    float total = 0;
    for (int i = ln.from; i < ln.to; ++i) {
      const Size& s = MainRule(i);
      if (s.Mode == SizeGrow && !frozen[fb + size_t(i - ln.from)]) total += s.Val;
    }
    if (total <= 0) break;
    float given = 0;
    bool froze = false;
    for (int i = ln.from; i < ln.to; ++i) {
      const Size& s = MainRule(i);
      if (s.Mode != SizeGrow || frozen[fb + size_t(i - ln.from)]) continue;
      const float cur = MainLen(i);
      // For free 30 and weights 1 and 2 with the first capped at 5: the first wants 10, is held at
      // 5 and freezes, while the second gets 20. The remaining 5 then goes to the second alone on
      // the next pass.
      const float wanted = cur + f * s.Val / total;
      const float v = s.Clamp(wanted);
      if (wanted - kEps > v) {
        frozen[fb + size_t(i - ln.from)] = 1;
        froze = true;
      }
      given += v - cur;
      MainLen(i) = v;
    }
    f -= given;
    if (!froze) break;
  }
  frozen.resize(fb);
}

// Larger items give up more (factor times length); none goes below its
// minimum (nor below 0).
void FlexPass::ShrinkLine(Line ln, float over) {
  // For over 30 with items of 100 and 50, both factor 1, the total is 150, so they lose 20 and 10.
  // If the 50 has minimum 45, it stops there and the remaining 5 is taken from the other item on
  // the next pass.
  const int count = ln.to - ln.from;
  for (int pass = 0; pass <= count && over > kEps; ++pass) {
    float total = 0;
    for (int i = ln.from; i < ln.to; ++i) {
      const Node& k = Kid(i);
      const float lo = std::max(MainRule(i).Min, 0.f);
      if (k.Shrink > 0 && MainLen(i) > lo + kEps) total += k.Shrink * MainLen(i);
    }
    if (total <= 0) break;
    float taken = 0;
    for (int i = ln.from; i < ln.to; ++i) {
      const Node& k = Kid(i);
      const float lo = std::max(MainRule(i).Min, 0.f);
      const float cur = MainLen(i);
      if (k.Shrink <= 0 || cur <= lo + kEps) continue;
      const float v = std::max(cur - k.Shrink * cur * over / total, lo);
      taken += cur - v;
      MainLen(i) = v;
    }
    if (taken <= kEps) break;
    over -= taken;
  }
}

// Heights are computed once the main lengths are final, since natural height depends on the width
// the item actually got.
void FlexPass::RowHeights() {
  for (int i = 0; i < cnt_; ++i) {
    const Size& s = Kid(i).H;
    float v;
    if (s.Mode == SizeFixed) {
      v = s.Val;
    } else if (s.Mode == SizeFraction && a_ >= 0) {
      v = s.Val * a_;
    } else {
      v = s_.NaturalHeight(first_ + i, MainLen(i));
    }
    CrossLen(i) = s.Clamp(v);
  }
}

void FlexPass::StackLines() {
  for (int li = 0; li < nl_; ++li) {
    Line& ln = LineAt(li);
    ln.cross = 0;
    for (int i = ln.from; i < ln.to; ++i) ln.cross = std::max(ln.cross, CrossLen(i));
    // A single non-wrapping line fills the whole bounded cross room, so alignment within that line
    // uses the container's full height or width.
    if (!wraps_ && a_ >= 0) ln.cross = std::max(ln.cross, a_);
  }
  crossTotal_ = n_.LineGap * float(nl_ - 1);
  for (int li = 0; li < nl_; ++li) crossTotal_ += LineAt(li).cross;
  const float freeCross = a_ >= 0 ? std::max(0.f, a_ - crossTotal_) : 0.f;
  float lead = 0, between = 0;
  if (n_.Lines == ContentStretch && nl_ > 0 && freeCross > 0) {
    for (int li = 0; li < nl_; ++li) LineAt(li).cross += freeCross / float(nl_);
  } else if (n_.Lines != ContentStretch) {
    Spread(n_.Lines, freeCross, nl_, lead, between);
  }
  float pos = lead;
  for (int j = 0; j < nl_; ++j) {
    // With WrapReverse the last line gets the first position, so the lines stack from the far
    // edge. Positions here exclude padding, which PlaceItems adds.
    Line& ln = LineAt(n_.Wrap == WrapReverse ? nl_ - 1 - j : j);
    ln.pos = pos;
    pos += ln.cross + n_.LineGap + between;
  }
}

float FlexPass::ContentHeight() const {
  const float pad = n_.Pad.T + n_.Pad.B;
  // A row takes its bounded cross room, or else the stacked lines. A column takes its longest
  // line. Padding is added, then the node's height rule is applied.
  if (row_) return n_.H.Clamp(pad + (a_ >= 0 ? a_ : crossTotal_));
  float longest = 0;
  for (int li = 0; li < nl_; ++li) longest = std::max(longest, Used(s_.lines_[lb_ + size_t(li)]));
  return n_.H.Clamp(pad + longest);
}

// Grow on the cross axis always stretches, fixed and fraction never, fit when
// the effective alignment is stretch.
void FlexPass::StretchAcross() {
  // Runs only on the final pass, after the line crosses are known. A stretched item takes its
  // line's full cross size.
  for (int li = 0; li < nl_; ++li) {
    const Line& ln = LineAt(li);
    for (int i = ln.from; i < ln.to; ++i) {
      const Node& k = Kid(i);
      const Size& s = row_ ? k.H : k.W;
      const bool stretch = s.Mode == SizeGrow ||
                           (s.Mode != SizeFixed && s.Mode != SizeFraction && Effective(k, n_.Items) == AlignStretch);
      if (stretch) CrossLen(i) = ln.cross;
    }
  }
}

void FlexPass::PlaceItems() {
  const float mainStart = row_ ? n_.Pad.L : n_.Pad.T;
  const float crossStart = row_ ? n_.Pad.T : n_.Pad.L;
  const bool rev = IsReverse(n_.Dir);
  for (int li = 0; li < nl_; ++li) {
    const Line ln = LineAt(li);
    const int count = ln.to - ln.from;
    // Positions are relative to this box's own origin. Reverse direction walks the items from the
    // last one but still advances from the start edge.
    const float free = m_ >= 0 ? std::max(0.f, m_ - Used(ln)) : 0.f;
    float lead = 0, between = 0;
    Spread(n_.Justify, free, count, lead, between);
    float pos = mainStart + lead;
    for (int j = 0; j < count; ++j) {
      const int i = rev ? ln.to - 1 - j : ln.from + j;
      Box& k = s_.boxes_[first_ + i];
      const float lc = CrossLen(i);
      const Align al = Effective(*k.n, n_.Items);
      float off = 0;
      // For line cross 20 and item 4: end alignment offsets by 16, and centre by 8.
      if (al == AlignEnd) off = ln.cross - lc;
      else if (al == AlignCenter) off = (ln.cross - lc) * 0.5f;
      const float crossPos = ln.pos + crossStart + off;
      if (row_) {
        k.x = pos;
        k.y = crossPos;
      } else {
        k.x = crossPos;
        k.y = pos;
      }
      pos += MainLen(i) + n_.Gap + between;
    }
  }
}

// Recurses with final set, so each child lays out and places its own children at the sizes
// resolved here.
void FlexPass::LayItems() {
  for (int i = 0; i < cnt_; ++i) {
    const float ml = MainLen(i), cl = CrossLen(i);
    if (row_) s_.Lay(first_ + i, ml, cl, true);
    else s_.Lay(first_ + i, cl, ml, true);
  }
}

}  // namespace detail

void Solver::Emit(float x, float y, Layout& out) {
  out.all.clear();
  // Pre-order walk with an explicit stack. Children are placed from their
  // parent's unrounded position, so rounding never accumulates down the tree.
  visits_.clear();
  visits_.push_back(Visit{0, x, y, 0});
  while (!visits_.empty()) {
    const Visit v = visits_.back();
    visits_.pop_back();
    const Box& bx = boxes_[v.b];
    const float ax = v.ox + bx.x, ay = v.oy + bx.y;
    // Round the edges, not the sizes, so neighbours stay flush.
    const double l = std::round(double(ax)), t = std::round(double(ay));
    const double r = std::round(double(ax) + double(bx.w)), btm = std::round(double(ay) + double(bx.h));
    const Rect rect{float(l), float(t), float(r - l), float(btm - t)};
    out.all.push_back(Solved{KeyId(bx.n->Key), bx.n->Key, rect, v.depth});
    // Children are pushed in reverse so they pop in order, which keeps the records in pre-order
    // with the root first.
    for (int i = bx.count - 1; i >= 0; --i) visits_.push_back(Visit{bx.first + i, ax, ay, v.depth + 1});
  }
  out.root = out.all.front().Rect;
  out.Index();
}

void Solver::Solve(const Node& root, float x, float y, float w, float h, Layout& out) {
  // The boxes are rebuilt from the given tree on every call, so a kept solver carries only scratch
  // capacity from earlier trees.
  Reset(root);
  // Scratch grows with nesting; this covers common trees at any rectangle,
  // so a solver warmed up on a tree does not allocate when only the
  // rectangle changes.
  const size_t n = boxes_.size();
  lens_.reserve(4 * n);
  lines_.reserve(n);
  flags_.reserve(n);
  visits_.reserve(n);
  Box& r = boxes_[0];
  const float rw = detail::Resolve(root.W, w, r.fitW);
  // A Fit height on the root means no bound, so the root takes its content height. Other modes
  // resolve against h.
  const float rh = root.H.Mode == SizeFit ? kUnbounded : detail::Resolve(root.H, h, r.fitH);
  Lay(0, rw, rh, true);
  // The root sits at its own origin, and the x and y offsets are applied once, in Emit.
  boxes_[0].x = 0;
  boxes_[0].y = 0;
  Emit(x, y, out);
}

// Measures only. Reset computes the fit sizes bottom-up, and no layout runs.
float Solver::FitWidth(const Node& root) {
  Reset(root);
  return boxes_[0].fitW;
}

namespace {

// Folds the high bits into the low ones, since the power-of-two mask alone would keep only the low
// bits.
size_t Home(uint32_t id, size_t mask) { return size_t(id ^ (id >> 16)) & mask; }

}  // namespace

// Open addressing with linear probing. A slot holds the record index plus one, so 0 means empty,
// and records with Id 0 are never indexed.
void Layout::Index() {
  size_t keyed = 0;
  for (const Solved& s : all) keyed += s.Id != 0;
  if (keyed == 0) {
    slots_.clear();
    return;
  }
  size_t n = 8;
  while (n < 2 * keyed) n *= 2;
  slots_.assign(n, 0);
  const size_t mask = n - 1;
  for (size_t i = 0; i < all.size(); ++i) {
    const uint32_t id = all[i].Id;
    if (id == 0) continue;
    for (size_t at = Home(id, mask);; at = (at + 1) & mask) {
      if (slots_[at] == 0) {
        slots_[at] = uint32_t(i + 1);
        break;
      }
      if (all[slots_[at] - 1].Id == id) break;  // the first in pre-order stays
    }
  }
}

const Solved* Layout::Find(uint32_t id) const {
  if (id == 0 || slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  // Probing stops at the first empty slot. Because the table is at most half full, an absent id
  // always ends the loop.
  for (size_t at = Home(id, mask);; at = (at + 1) & mask) {
    const uint32_t v = slots_[at];
    if (v == 0) return nullptr;
    if (all[v - 1].Id == id) return &all[v - 1];
  }
}

// One-shot form: a throwaway solver, so none of its scratch is kept between calls.
Layout Solve(const Node& root, float x, float y, float w, float h) {
  Layout out;
  Solver().Solve(root, x, y, w, h, out);
  return out;
}

float FitWidth(const Node& root) { return Solver().FitWidth(root); }

}  // namespace flex
