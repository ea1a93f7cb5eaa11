// The document against a plain model written here from the editor's rules:
// seeded random sequences of strokes, fills, shapes, wall paint, selections,
// lifts, copies, pastes (cells carrying their walls, overwriting or not),
// drops, deletes, layer switches, canvas resizes around every anchor,
// auto-grow, Flextrude raises and layer list changes, with runs of undo and
// redo between them. After every operation the canvas picture,
// every layer's pixels and walls, the mirror axes, the selection and the
// floating paste equal the model's; at the end undoing everything gives the
// first project file byte for byte and redoing everything the last.
//
// VORLIE_DOC_SEQUENCES sets the number of sequences (a longer search).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "doc/cellset.h"
#include "doc/document.h"
#include "project/file.h"

namespace project {
namespace {

using doc::Color;
using doc::Point;
using doc::Rect;

// One layer: px and sides are w × h and row-major, and sides is empty while the layer has no
// walls; a slab's front face is 2·z + depth.
struct mLayer {
  int id = 0;
  int depth = 2, z = 0;
  std::vector<Color> px, sides;
  bool operator==(const mLayer&) const = default;
};

// Copied cells: px is w × h row-major, and origin is the canvas cell the top-left came from.
struct mClip {
  int w = 0, h = 0;
  Point origin;
  std::vector<Color> px;
  std::vector<Color> sides;  // the cells' walls, or empty when it carries none
  bool full = false;         // empty cells clear what they land on
  bool operator==(const mClip&) const = default;

  // A wall counts only when its alpha is above zero, so an all-clear sides list is treated as
  // none.
  bool hasWalls() const {
    return std::any_of(sides.begin(), sides.end(), [](Color c) { return c.a > 0; });
  }
};

// A paste in flight. A lifted one was cut from layer src at `from`; a pasted one has src 0. `land`
// is the id of the layer it lands on, and `at` is its current top-left.
struct mFloat {
  bool lifted = false;
  int land = 0, src = 0;  // layer ids
  Point at, from;
  mClip clip;
};

// What one undo step puts back.
struct mState {
  int w = 0, h = 0;
  std::vector<mLayer> layers;
  int active = 0;
  // Structural undo restores the axes together with the size, clamped to the restored canvas.
  int ax2 = 0, ay2 = 0;
  Point origin;
};

// A structural step puts back the whole layer list, the active layer, the size, the axes and the
// origin; any other step puts back only pixels and walls, by position.
struct mStep {
  bool structural = false;
  mState before, after;
};

struct model {
  int w = 0, h = 0;
  std::vector<mLayer> layers;
  int active = 0;
  int ax2 = 0, ay2 = 0;  // mirror axes in half cells
  bool mirrorV = false, mirrorH = false;
  Rect sel;
  std::optional<mFloat> fl;
  // The total shift of the content from resizes; put moves a floating paste by the difference
  // between two origins.
  Point origin;
  bool autoGrow = false;
  bool fullBlit = false;
  // The highest layer id so far; new layers take the next one, and differs requires the document
  // to number them the same way.
  int nextID = 0;
  std::vector<mStep> undo, redo;

  bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  // Row-major index: with w = 10, cell (3, 2) is 3 + 2·10 = 23.
  size_t at(int x, int y) const { return size_t(x) + size_t(y) * size_t(w); }
  int indexOf(int id) const {
    for (size_t i = 0; i < layers.size(); i++)
      if (layers[i].id == id) return int(i);
    return -1;
  }

  mState state() const { return {w, h, layers, active, ax2, ay2, origin}; }
  // Records a step when the operation changed what its kind of step holds.
  void record(const mState& before, bool structural) {
    mState after = state();
    bool same = before.w == after.w && before.h == after.h && before.layers == after.layers;
    if (structural) same = same && before.active == after.active;
    if (same) return;
    undo.push_back({structural, before, std::move(after)});
    redo.clear();
  }

  // Pixel steps copy cells layer by layer by index. Structural steps replace the layer list and
  // clamp the active index. Only a size change resets the axes and clears the selection. A
  // floating paste moves by the change in origin: undoing a resize that shifted content by (2, 1)
  // moves it by (-2, -1).
  void put(const mState& s, bool structural) {
    if (!structural) {
      for (size_t i = 0; i < layers.size() && i < s.layers.size(); i++) {
        layers[i].px = s.layers[i].px;
        layers[i].sides = s.layers[i].sides;
      }
      return;
    }
    layers = s.layers;
    active = std::min(s.active, int(layers.size()) - 1);
    if (s.w != w || s.h != h) {
      w = s.w;
      h = s.h;
      sel = {};
      ax2 = std::clamp(s.ax2, 0, 2 * w);
      ay2 = std::clamp(s.ay2, 0, 2 * h);
    }
    if (fl && s.origin != origin) {
      const int dx = s.origin.X - origin.X, dy = s.origin.Y - origin.Y;
      fl->at = {fl->at.X + dx, fl->at.Y + dy};
      fl->from = {fl->from.X + dx, fl->from.Y + dy};
    }
    origin = s.origin;
    dropOrphan();
  }
  // Moves the newest step of one stack to the other, putting back what it
  // held before (undo) or after (redo).
  bool travel(std::vector<mStep>& from, std::vector<mStep>& to, bool forward) {
    if (from.empty()) return false;
    mStep s = std::move(from.back());
    from.pop_back();
    put(forward ? s.after : s.before, s.structural);
    to.push_back(std::move(s));
    return true;
  }
  bool undoStep() { return travel(undo, redo, false); }
  bool redoStep() { return travel(redo, undo, true); }
  // A paste disappears once the layer it lands on, or a lifted paste's source layer, no longer
  // exists.
  void dropOrphan() {
    if (fl && (indexOf(fl->land) < 0 || (fl->lifted && indexOf(fl->src) < 0))) fl.reset();
  }

  // Every cell moves by (dx, dy) into a new w × h canvas; the axes, the
  // selection and the floating paste move with it.
  void resize(int nw, int nh, int dx, int dy) {
    // Cells moved outside the new canvas are lost, and new cells start transparent.
    auto remap = [&](const std::vector<Color>& g) {
      std::vector<Color> out(size_t(nw) * size_t(nh));
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          const int tx = x + dx, ty = y + dy;
          if (tx >= 0 && ty >= 0 && tx < nw && ty < nh) out[size_t(tx) + size_t(ty) * size_t(nw)] = g[at(x, y)];
        }
      return out;
    };
    for (mLayer& l : layers) {
      l.px = remap(l.px);
      if (!l.sides.empty()) l.sides = remap(l.sides);
    }
    w = nw;
    h = nh;
    // Axes are counted in half cells, so a shift of dx cells moves them by 2·dx, clamped to [0,
    // 2w].
    ax2 = std::clamp(ax2 + 2 * dx, 0, 2 * w);
    ay2 = std::clamp(ay2 + 2 * dy, 0, 2 * h);
    // The selection moves with the content and is cut to the new canvas, which may leave it empty.
    if (!sel.Empty()) sel = sel.Add(dx, dy).Intersect(Rect::Of(0, 0, w, h));
    if (fl) {
      fl->at = {fl->at.X + dx, fl->at.Y + dy};
      fl->from = {fl->from.X + dx, fl->from.Y + dy};
    }
    origin = {origin.X + dx, origin.Y + dy};
  }
  // Auto-grow for the inclusive cell rectangle; the offset the content moved.
  Point grow(int x0, int y0, int x1, int y1) {
    if (!autoGrow) return {};
    const int padL = std::max(0, -x0), padT = std::max(0, -y0);
    const int nw = std::min(256, std::max(w, x1 + 1) + padL), nh = std::min(256, std::max(h, y1 + 1) + padT);
    if (nw == w && nh == h && padL == 0 && padT == 0) return {};
    resize(nw, nh, padL, padT);
    return {padL, padT};
  }

  // A cell and its mirror images, the cell first.
  std::vector<Point> mirrors(Point p) const {
    // A cell lying on its own mirror image appears once: with ax2 = 9, x = 4 maps to 9 − 1 − 4 =
    // 4.
    std::vector<Point> out{p};
    auto add = [&](Point q) {
      if (std::find(out.begin(), out.end(), q) == out.end()) out.push_back(q);
    };
    if (mirrorV) add({ax2 - 1 - p.X, p.Y});
    if (mirrorH) add({p.X, ay2 - 1 - p.Y});
    if (mirrorV && mirrorH) add({ax2 - 1 - p.X, ay2 - 1 - p.Y});
    return out;
  }
  // Writing the colour already there does nothing; clearing a cell also clears its wall.
  void write(int layer, int x, int y, Color c) {
    if (!in(x, y)) return;
    mLayer& l = layers[size_t(layer)];
    Color& cur = l.px[at(x, y)];
    if (cur == c) return;
    cur = c;
    if (c.a == 0 && !l.sides.empty()) l.sides[at(x, y)] = Color{};
  }
  // The wall list is only created for a visible wall colour, so clearing walls on a layer without
  // any keeps sides empty.
  void wall(int layer, int x, int y, Color c) {
    if (!in(x, y)) return;
    mLayer& l = layers[size_t(layer)];
    if (l.sides.empty() && c.a == 0) return;
    if (l.sides.empty()) l.sides.assign(l.px.size(), Color{});
    l.sides[at(x, y)] = c;
  }
  // Dabs of a one-cell brush at every cell, mirrored, after growing the
  // canvas to hold them all.
  void dabs(const std::vector<Point>& cells, Color c) {
    // The canvas grows once, for the box of every cell including mirror images, before any write;
    // erasing with a clear colour never grows it.
    std::vector<Point> all;
    for (Point p : cells)
      for (Point q : mirrors(p)) all.push_back(q);
    Point by{};
    if (c.a > 0 && !all.empty()) {
      int x0 = all[0].X, y0 = all[0].Y, x1 = x0, y1 = y0;
      for (Point q : all) {
        x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y), x1 = std::max(x1, q.X), y1 = std::max(y1, q.Y);
      }
      by = grow(x0, y0, x1, y1);
    }
    for (Point q : all) write(active, q.X + by.X, q.Y + by.Y, c);
  }

  void erase(int layer, Rect r) {
    r = r.Intersect(Rect::Of(0, 0, w, h));
    for (int y = r.Min.Y; y < r.Max.Y; y++)
      for (int x = r.Min.X; x < r.Max.X; x++)
        if (layers[size_t(layer)].px[at(x, y)].a > 0) write(layer, x, y, Color{});
  }
  // The cells of r with their walls (none when none of them has one).
  mClip copy(int layer, Rect r) const {
    // Cut to the canvas first; `full` takes the overwrite mode current at the time of copying.
    r = r.Intersect(Rect::Of(0, 0, w, h));
    mClip c{r.Dx(), r.Dy(), r.Min, {}, {}, fullBlit};
    const mLayer& l = layers[size_t(layer)];
    for (int y = r.Min.Y; y < r.Max.Y; y++)
      for (int x = r.Min.X; x < r.Max.X; x++) {
        c.px.push_back(l.px[at(x, y)]);
        c.sides.push_back(l.sides.empty() ? Color{} : l.sides[at(x, y)]);
      }
    if (!c.hasWalls()) c.sides.clear();
    return c;
  }
  // Lands the floating paste (a lifted one's source erased first).
  void land() {
    mFloat f = std::move(*fl);
    fl.reset();
    if (f.lifted) erase(indexOf(f.src), Rect::Of(f.from.X, f.from.Y, f.from.X + f.clip.w, f.from.Y + f.clip.h));
    Point pos = f.at;
    Rect ink;
    for (int y = 0; y < f.clip.h; y++)
      for (int x = 0; x < f.clip.w; x++)
        if (f.clip.px[size_t(x + y * f.clip.w)].a > 0) ink = ink.Union(Rect::Of(x, y, x + 1, y + 1));
    if (!ink.Empty()) {
      Point by = grow(pos.X + ink.Min.X, pos.Y + ink.Min.Y, pos.X + ink.Max.X - 1, pos.Y + ink.Max.Y - 1);
      pos = {pos.X + by.X, pos.Y + by.Y};
    }
    const int layer = indexOf(f.land);
    for (int y = 0; y < f.clip.h; y++)
      for (int x = 0; x < f.clip.w; x++) {
        const size_t i = size_t(x + y * f.clip.w);
        const Color c = f.clip.px[i];
        if (c.a == 0 && !f.clip.full) continue;
        write(layer, pos.X + x, pos.Y + y, c);
        if (c.a > 0 && !f.clip.sides.empty()) wall(layer, pos.X + x, pos.Y + y, f.clip.sides[i]);
      }
  }

  // The canvas picture: the front-most layer with a cell there, layers in
  // order of their front faces (list order among equals), a lifted paste's
  // source cells left out.
  std::vector<uint8_t> composite() const {
    std::vector<int> order(layers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return 2 * layers[size_t(a)].z + layers[size_t(a)].depth < 2 * layers[size_t(b)].z + layers[size_t(b)].depth;
    });
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
    for (int li : order) {
      const mLayer& l = layers[size_t(li)];
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          if (fl && fl->lifted && fl->src == l.id &&
              Rect::Of(fl->from.X, fl->from.Y, fl->from.X + fl->clip.w, fl->from.Y + fl->clip.h).Contains(x, y))
            continue;
          const Color c = l.px[at(x, y)];
          if (c.a == 0) continue;
          uint8_t* o = &out[at(x, y) * 4];
          o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        }
    }
    return out;
  }
};

// Bresenham from a to b, both ends included.
std::vector<Point> line(Point a, Point b) {
  std::vector<Point> out;
  const int dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
  const int sx = (b.X > a.X) - (b.X < a.X), sy = (b.Y > a.Y) - (b.Y < a.Y);
  int err = dx - dy;
  for (;;) {
    out.push_back(a);
    if (a == b) break;
    const int e2 = 2 * err;
    if (e2 > -dy) err -= dy, a.X += sx;
    if (e2 < dx) err += dx, a.Y += sy;
  }
  return out;
}

// The starting model, read from a new document; the selection, the paste, the undo stacks and the
// overwrite flag start at their defaults.
model modelOf(const doc::Document& d) {
  model m;
  m.w = d.W;
  m.h = d.H;
  for (const auto& l : d.Layers) {
    m.layers.push_back({l->ID, l->Depth, l->ZOffset, l->Pixels, l->SideColors});
    m.nextID = std::max(m.nextID, l->ID);
  }
  m.active = d.Active;
  m.ax2 = d.Sym.AxisX2;
  m.ay2 = d.Sym.AxisY2;
  m.mirrorV = d.Sym.On[0];
  m.mirrorH = d.Sym.On[1];
  m.autoGrow = d.AutoGrow;
  return m;
}

// The first difference between the document and the model, or "".
std::string differs(const doc::Document& d, const model& m) {
  if (d.W != m.w || d.H != m.h) return "canvas size";
  if (d.Layers.size() != m.layers.size()) return "layer count";
  for (size_t i = 0; i < m.layers.size(); i++) {
    const doc::Layer& l = *d.Layers[i];
    const mLayer& ml = m.layers[i];
    const std::string at = " of layer " + std::to_string(i);
    if (l.ID != ml.id) return "id" + at;
    if (l.Depth != ml.depth || l.ZOffset != ml.z) return "slab" + at;
    if (l.Pixels != ml.px) return "pixels" + at;
    if (l.SideColors != ml.sides) return "walls" + at;
  }
  if (d.Active != m.active) return "active layer";
  if (d.Sym.AxisX2 != m.ax2 || d.Sym.AxisY2 != m.ay2) return "mirror axes";
  if (d.Sel != m.sel) return "selection";
  const doc::Float* f = d.Floating();
  if (bool(f) != bool(m.fl)) return "paste present";
  if (f) {
    if (f->FromLayer() != m.fl->lifted || f->LayerID != m.fl->land) return "paste layer";
    if (m.fl->lifted && (f->SourceID != m.fl->src || f->SourceRect().Min != m.fl->from)) return "paste source";
    if (f->at != m.fl->at) return "paste position";
    if (f->Clip->W != m.fl->clip.w || f->Clip->H != m.fl->clip.h || f->Clip->Pixels != m.fl->clip.px)
      return "paste cells";
    if (f->Clip->Sides != m.fl->clip.sides) return "paste walls";
    if (f->Clip->Full != m.fl->clip.full) return "paste overwrites";
  }
  std::vector<uint8_t> pic;
  d.Composite(pic);
  if (pic != m.composite()) return "canvas picture";
  // Equal step counts prove that operations which changed nothing recorded no step in the document
  // either.
  if (d.HistoryUse().steps != int(m.undo.size())) return "undo steps";
  return "";
}

// Opaque colours only; colour() picks clear instead 15% of the time.
constexpr Color kColours[] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {220, 220, 40, 255}};

enum Op {
  kStroke, kFill, kShape, kWalls, kSelect, kLift, kCopy, kPaste, kMove, kDrop, kDelete, kCancel, kSwitch, kResize,
  kAutoGrow, kOverwrite, kRaise, kAdd, kRemove, kReorder, kUndo, kRedo, kOps
};
constexpr const char* kOpNames[kOps] = {"stroke", "fill",   "shape",  "walls", "select",    "lift",      "copy",
                                        "paste",  "move",   "drop",   "delete", "cancel",    "switch",    "resize",
                                        "auto-grow", "overwrite", "raise", "add", "remove", "reorder", "undo", "redo"};
// Relative weights for discrete_distribution, indexed by Op; kOpNames and kWeights must keep Op's
// order and its 22 entries.
constexpr double kWeights[kOps] = {14, 6, 5, 8, 8, 7, 4, 5, 5, 6, 4, 2, 8, 5, 2, 2, 4, 4, 3, 3, 6, 4};

struct runner {
  std::mt19937 rng;
  std::unique_ptr<doc::Document> d;
  model m;
  std::shared_ptr<doc::Clip> buffer;  // the copy buffer
  mClip mBuffer;

  // The draws come in a fixed order from the seeded engine; changing that order makes every seed
  // run a different sequence.
  explicit runner(uint32_t seed) : rng(seed) {
    d = doc::New(pick(6, 20), pick(6, 20));
    d->Sym.On[0] = chance(30);
    d->Sym.On[1] = chance(30);
    d->AutoGrow = chance(50);
    m = modelOf(*d);
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return pick(0, 99) < percent; }
  Color colour() { return chance(15) ? Color{} : kColours[pick(0, 3)]; }
  // A cell of the canvas, or one up to `past` cells beyond its edges while
  // the canvas is small enough to grow.
  Point cell(int past = 0) {
    // Past 48 cells on a side the points stay inside, which keeps auto-grow from running away.
    if (m.w > 48 || m.h > 48) past = 0;
    return {pick(-past, m.w - 1 + past), pick(-past, m.h - 1 + past)};
  }
  // A point of the gesture, in the canvas as it is now: a canvas grown
  // during the gesture moved the content under it.
  Point now(Point p, Point shiftAtPress) const {
    const Point s = d->Shift();
    return {p.X + s.X - shiftAtPress.X, p.Y + s.Y - shiftAtPress.Y};
  }

  // Runs one operation on the document and on the model; its name.
  std::string step(Op op) {
    const mState before = m.state();
    // Growth during a stroke or a drop makes the step structural, since a size change must be
    // undone whole.
    const auto grewOrNot = [&] { return m.w != before.w || m.h != before.h; };
    switch (op) {
      case kStroke: {
        const Color c = colour();
        std::vector<Point> pts{cell(3)};
        for (int k = pick(0, 3); k > 0; k--) pts.push_back(cell(3));
        const Point s0 = d->Shift();
        d->BeginStroke();
        const Point first = now(pts[0], s0);
        d->StrokeAt(first.X, first.Y, c);
        for (size_t i = 1; i < pts.size(); i++) {
          const Point a = now(pts[i - 1], s0), b = now(pts[i], s0);
          d->StrokeTo(a.X, a.Y, b.X, b.Y, c);
        }
        d->Commit();
        // The model dabs the first point, then each Bresenham line between consecutive points, and
        // grows once for all of them.
        std::vector<Point> cells{pts[0]};
        for (size_t i = 1; i < pts.size(); i++)
          for (Point p : line(pts[i - 1], pts[i])) cells.push_back(p);
        m.dabs(cells, c);
        m.record(before, grewOrNot());
        break;
      }
      case kFill: {
        const Point p = cell();
        const Color c = colour();
        d->BeginStroke();
        d->Fill(p.X, p.Y, c);
        d->Commit();
        const mLayer& l = m.layers[size_t(m.active)];
        // A seed outside the selection, or already of the fill colour, changes nothing.
        const bool inSel = m.sel.Empty() || m.sel.Contains(p.X, p.Y);
        const Color target = l.px[m.at(p.X, p.Y)];
        if (inSel && target != c) {
          // Four-connected cells of the target colour, inside the selection.
          std::vector<bool> seen(l.px.size());
          std::vector<Point> todo{p};
          seen[m.at(p.X, p.Y)] = true;
          while (!todo.empty()) {
            const Point q = todo.back();
            todo.pop_back();
            if (m.layers[size_t(m.active)].px[m.at(q.X, q.Y)] != target) continue;
            m.write(m.active, q.X, q.Y, c);
            for (Point n : {Point{q.X + 1, q.Y}, Point{q.X - 1, q.Y}, Point{q.X, q.Y + 1}, Point{q.X, q.Y - 1}}) {
              if (!m.in(n.X, n.Y) || (!m.sel.Empty() && !m.sel.Contains(n.X, n.Y)) || seen[m.at(n.X, n.Y)]) continue;
              seen[m.at(n.X, n.Y)] = true;
              todo.push_back(n);
            }
          }
        }
        m.record(before, false);
        break;
      }
      case kShape: {
        const Point a = cell(3), b = cell(3);
        const Color c = colour();
        doc::Prim prim;
        prim.Kind = doc::PrimKind::Rectangle;
        prim.Pts = {a, b};
        d->BeginStroke();
        d->StrokePrim(prim, doc::PrimFill::Outline, c, c);
        d->Commit();
        std::vector<Point> border;
        const int x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X), y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
        for (int y = y0; y <= y1; y++)
          for (int x = x0; x <= x1; x++)
            if (x == x0 || x == x1 || y == y0 || y == y1) border.push_back({x, y});
        m.dabs(border, c);
        m.record(before, grewOrNot());
        break;
      }
      case kWalls: {
        const Color c = kColours[pick(0, 3)];
        d->BeginSideStroke(d->Active);
        mLayer& l = m.layers[size_t(m.active)];
        for (int k = pick(2, 12); k > 0; k--) {
          const Point p = cell();
          d->PaintSide(d->Active, p.X, p.Y, c);
          // The document is still asked to paint; the model expects walls on empty cells to be
          // ignored.
          if (l.px[m.at(p.X, p.Y)].a == 0) continue;
          if (l.sides.empty()) l.sides.assign(l.px.size(), Color{});
          l.sides[m.at(p.X, p.Y)] = c;
        }
        d->Commit();
        m.record(before, false);
        break;
      }
      case kSelect: {
        // An empty name marks the operation as skipped: it is not counted and not checked.
        if (m.fl) return "";
        const Point a = cell(), b = cell();
        const Rect r = Rect::Of(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1);
        d->Select(r);
        m.sel = r;
        break;
      }
      case kLift: {
        if (m.fl || m.sel.Empty()) return "";
        d->FloatSelection();
        mClip c = m.copy(m.active, m.sel);
        // A selection with no opaque cells lifts nothing and stays selected.
        if (std::none_of(c.px.begin(), c.px.end(), [](Color k) { return k.a > 0; })) break;
        // Lifted cells land with their own walls, or with none.
        if (c.sides.empty()) c.sides.assign(c.px.size(), Color{});
        const int id = m.layers[size_t(m.active)].id;
        m.fl = mFloat{true, id, id, m.sel.Min, c.origin, c};
        m.sel = {};
        break;
      }
      case kCopy: {
        if (m.fl) {
          // The paste as it is (never turned here), from where a lifted one
          // was taken; walls only when it holds some.
          buffer = d->CopyFloat();
          mBuffer = m.fl->clip;
          if (m.fl->lifted) mBuffer.origin = m.fl->from;
          if (!mBuffer.hasWalls()) mBuffer.sides.clear();
          break;
        }
        // With no selection the copy takes the box of the active layer's opaque cells; a blank
        // copy leaves the buffer as it was.
        auto c = d->Copy();
        if (!c || c->Blank()) break;
        buffer = c;
        Rect r = m.sel;
        if (r.Empty()) {
          const mLayer& l = m.layers[size_t(m.active)];
          for (int y = 0; y < m.h; y++)
            for (int x = 0; x < m.w; x++)
              if (l.px[m.at(x, y)].a > 0) r = r.Union(Rect::Of(x, y, x + 1, y + 1));
        }
        mBuffer = m.copy(m.active, r);
        break;
      }
      case kPaste: {
        if (!buffer) return "";
        d->BeginPaste(buffer);
        // A paste already floating lands first, and that landing is its own undo step.
        if (m.fl) {
          m.land();
          m.record(before, grewOrNot());
        }
        // The new paste sits at the selection's corner, or where the buffer was copied from when
        // nothing is selected.
        m.fl = mFloat{false, m.layers[size_t(m.active)].id, 0, m.sel.Empty() ? mBuffer.origin : m.sel.Min, {}, mBuffer};
        m.sel = {};
        break;
      }
      case kMove: {
        if (!m.fl) return "";
        const int dx = pick(-3, 3), dy = pick(-3, 3);
        // Moving a paste records no undo step.
        d->MoveFloat(dx, dy);
        m.fl->at = {m.fl->at.X + dx, m.fl->at.Y + dy};
        break;
      }
      case kDrop: {
        if (!m.fl) return "";
        d->BeginFloatEdit();
        d->DropFloat();
        d->Commit();
        m.land();
        m.record(before, grewOrNot());
        break;
      }
      case kDelete: {
        if (m.fl) {
          d->BeginFloatEdit();
          d->DeleteFloat();
          d->Commit();
          // Deleting a lifted paste erases its source; a pasted one is simply dropped.
          if (m.fl->lifted)
            m.erase(m.indexOf(m.fl->src),
                    Rect::Of(m.fl->from.X, m.fl->from.Y, m.fl->from.X + m.fl->clip.w, m.fl->from.Y + m.fl->clip.h));
          m.fl.reset();
        } else {
          d->BeginStroke();
          d->DeleteSelection();
          d->Commit();
          if (!m.sel.Empty()) m.erase(m.active, m.sel);
        }
        m.record(before, false);
        break;
      }
      case kCancel:
        if (!m.fl) return "";
        d->CancelFloat();
        m.fl.reset();
        break;
      case kSwitch: {
        const int i = pick(0, int(m.layers.size()) - 1);
        d->SetActive(i);
        m.active = i;
        // A floating paste follows the active layer.
        if (m.fl) m.fl->land = m.layers[size_t(i)].id;
        break;
      }
      case kResize: {
        const int nw = pick(3, 24), nh = pick(3, 24), anchor = pick(0, 8);
        d->BeginStructural();
        d->ResizeAnchored(nw, nh, doc::Anchor(anchor));
        d->Commit();
        // Column (and row) 0 keeps the left edge, 1 the middle (truncated),
        // 2 the right edge.
        const auto offset = [](int k, int delta) { return k == 0 ? 0 : k == 1 ? delta / 2 : delta; };
        // anchor % 3 is the column and anchor / 3 the row of the nine anchors.
        if (nw != m.w || nh != m.h) m.resize(nw, nh, offset(anchor % 3, nw - m.w), offset(anchor / 3, nh - m.h));
        m.record(before, true);
        break;
      }
      case kAutoGrow:
        d->AutoGrow = m.autoGrow = !m.autoGrow;
        break;
      case kOverwrite:
        m.fullBlit = !m.fullBlit;
        d->SetFullBlit(m.fullBlit);
        if (m.fl) m.fl->clip.full = m.fullBlit;
        break;
      case kRaise: {
        auto cells = doc::NewCellSet(m.w, m.h);
        std::vector<bool> marked(size_t(m.w) * size_t(m.h));
        for (int k = pick(1, 8); k > 0; k--) {
          const Point p = cell();
          cells->Set(p.X, p.Y, true);
          marked[m.at(p.X, p.Y)] = true;
        }
        const int depth = pick(1, 3);
        d->BeginStructural();
        d->Flextrude(cells.get(), depth);
        d->Commit();
        // While a paste floats the model expects the raise to change nothing.
        if (m.fl) break;
        std::vector<int> order(m.layers.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
          const mLayer &la = m.layers[size_t(a)], &lb = m.layers[size_t(b)];
          return 2 * la.z + la.depth < 2 * lb.z + lb.depth;
        });
        std::vector<Color> grid(marked.size());
        int front = 0;
        bool any = false;
        for (int li : order) {
          const mLayer& l = m.layers[size_t(li)];
          bool gave = false;
          // Each marked cell takes its colour from the front-most layer holding it; front ends as
          // the front face of the last layer in that order that gave one.
          for (size_t i = 0; i < marked.size(); i++)
            if (marked[i] && l.px[i].a > 0) grid[i] = l.px[i], gave = true;
          if (gave) front = 2 * l.z + l.depth, any = true;
        }
        if (!any) break;
        // The new slab's back face lies on the front face it was raised from.
        const int z = int(std::floor(double(front + depth) / 2.0));
        m.layers.push_back({++m.nextID, depth, z, grid, {}});
        m.active = int(m.layers.size()) - 1;
        m.record(before, true);
        break;
      }
      case kAdd: {
        const int depth = pick(1, 3);
        d->BeginStructural();
        d->AddLayer("more", depth);
        d->Commit();
        // A new layer starts at z 0, transparent, with no walls.
        m.layers.push_back({++m.nextID, depth, 0, std::vector<Color>(size_t(m.w) * size_t(m.h)), {}});
        m.active = int(m.layers.size()) - 1;
        // A paste in flight lands on the new active layer.
        if (m.fl) m.fl->land = m.nextID;
        m.record(before, true);
        break;
      }
      case kRemove: {
        if (m.layers.size() < 2) return "";
        const int i = pick(0, int(m.layers.size()) - 1);
        d->BeginStructural();
        d->RemoveLayer(i);
        d->Commit();
        m.layers.erase(m.layers.begin() + i);
        // Removing a layer below the active one shifts the index down; removing the last one in
        // the list clamps it.
        if (i < m.active) m.active--;
        m.active = std::min(m.active, int(m.layers.size()) - 1);
        m.dropOrphan();
        m.record(before, true);
        break;
      }
      case kReorder: {
        const int n = int(m.layers.size()), from = pick(0, n - 1), to = pick(0, n - 1);
        d->BeginStructural();
        d->MoveLayer(from, to);
        d->Commit();
        if (from == to) break;
        mLayer l = std::move(m.layers[size_t(from)]);
        m.layers.erase(m.layers.begin() + from);
        m.layers.insert(m.layers.begin() + to, std::move(l));
        // The active index follows the moved layer, or shifts by one when the move passes over it.
        if (m.active == from) m.active = to;
        else if (from < to && m.active > from && m.active <= to) m.active--;
        else if (from > to && m.active >= to && m.active < from) m.active++;
        m.record(before, true);
        break;
      }
      case kUndo:
      case kRedo:
        for (int k = pick(1, 5); k > 0; k--) {
          const bool did = op == kUndo ? d->Undo() : d->Redo();
          const bool want = op == kUndo ? m.undoStep() : m.redoStep();
          // The document and the model must agree on whether each undo or redo found a step.
          if (did != want) return std::string(kOpNames[op]) + " (a step was " + (did ? "" : "not ") + "taken)";
        }
        break;
      case kOps:
        break;
    }
    return kOpNames[op];
  }
};

// Session-only state (the paste, the active layer, the auto-grow flag toggled during the run) is
// reset, so two encodings differ only in history-tracked content.
std::string encoded(doc::Document& d, bool autoGrow) {
  d.CancelFloat();
  d.SetActive(0);
  d.AutoGrow = autoGrow;
  auto bytes = Encode(d);
  return bytes ? *bytes : "encode failed: " + bytes.error().What();
}

int sequences() {
  const char* env = std::getenv("VORLIE_DOC_SEQUENCES");
  const int n = env ? std::atoi(env) : 0;
  // A missing, zero or unparsable value gives the default of 300 sequences.
  return n > 0 ? n : 300;
}

TEST(DocumentProperty, RandomEditsMatchTheModelAndUndoAllTheWay) {
  constexpr int kOpsPerSequence = 150;
  int ran = 0;
  for (int seq = 0; seq < sequences(); seq++) {
    // Seeds follow the sequence number, so a reported seed reruns the same sequence.
    const uint32_t seed = 0x5eed0000u + uint32_t(seq);
    runner r(seed);
    const bool autoGrow = r.d->AutoGrow;
    const std::string first = encoded(*r.d, autoGrow);
    std::discrete_distribution<int> ops(std::begin(kWeights), std::end(kWeights));
    std::string failure;
    for (int i = 0; i < kOpsPerSequence && failure.empty(); i++) {
      const std::string name = r.step(Op(ops(r.rng)));
      // Skipped operations are neither counted nor checked.
      if (name.empty()) continue;
      ran++;
      if (std::string diff = differs(*r.d, r.m); !diff.empty()) failure = "after op " + std::to_string(i) + " (" + name + "): " + diff;
    }
    ASSERT_EQ(failure, "") << "seed " << seed;
    // The steps undone last are done again first: the last document is
    // the one with every step of the history done.
    while (r.d->Redo()) r.m.redoStep();
    ASSERT_EQ(differs(*r.d, r.m), "") << "seed " << seed << ": redoing what was undone last";
    const std::string last = encoded(*r.d, autoGrow);
    // Undoing every step must give back the first file byte for byte.
    while (r.d->Undo()) {
    }
    ASSERT_EQ(encoded(*r.d, autoGrow), first) << "seed " << seed << ": undoing everything";
    while (r.d->Redo()) {
    }
    ASSERT_EQ(encoded(*r.d, autoGrow), last) << "seed " << seed << ": redoing everything";
  }
  RecordProperty("operations", ran);
  std::printf("%d sequences, %d operations\n", sequences(), ran);
}

}  // namespace
}  // namespace project
