#pragma once
// A pure layout solver. A caller describes a tree of boxes (Node) with sizes,
// padding, gaps, direction, wrapping and alignment, hands it an available
// rectangle and gets back whole-pixel rectangles for every box, looked up by
// key. A node whose Grid is set lays its children out on a grid instead of
// flex lines. No result is cached between solves, there is no global state,
// no drawing and no input.
//
// Solve(root, x, y, w, h) is the one-shot form. Code that lays out every
// frame keeps a Solver and a Layout and solves into them: once warmed up,
// that allocates nothing.
//
// All lengths are float pixels. Inside the solver a height of -1 means
// unbounded: the box takes the height its content needs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flex {

// Main axis and item order. Row directions have a horizontal main axis;
// reverse directions place the items of each line last first.
enum Dir : uint8_t { DirRow = 0, DirColumn = 1, DirRowReverse = 2, DirColumnReverse = 3 };

enum Wrap : uint8_t { WrapNone = 0, WrapLines = 1, WrapReverse = 2 };

// Main-axis distribution of free space in a line.
enum Justify : uint8_t {
  JustifyStart = 0,
  JustifyEnd = 1,
  JustifyCenter = 2,
  JustifyBetween = 3,
  JustifyAround = 4,
  JustifyEvenly = 5,
};

// Cross alignment. The effective alignment of a child is its Self when not
// AlignAuto, else the container's Items when not AlignAuto, else AlignStretch.
enum Align : uint8_t { AlignAuto = 0, AlignStart = 1, AlignEnd = 2, AlignCenter = 3, AlignStretch = 4 };

// Distribution of lines on the cross axis.
enum Content : uint8_t {
  ContentStart = 0,
  ContentEnd = 1,
  ContentCenter = 2,
  ContentBetween = 3,
  ContentAround = 4,
  ContentEvenly = 5,
  ContentStretch = 6,
};

// SizeShare is meaningful for grid tracks only; elsewhere it acts as SizeFit.
enum SizeMode : uint8_t { SizeFit = 0, SizeFixed = 1, SizeGrow = 2, SizeFraction = 3, SizeShare = 4 };

// Grid auto-placement flags; 0 is row flow packing forward.
enum Flow : uint8_t { FlowColumn = 1, FlowDense = 2 };

// A length rule. Fixed: Val pixels. Grow: content size as basis, then grows
// with weight Val. Fraction: Val times the available length. A Max of 0 or
// less means no maximum; Min wins over Max; no clamped length is negative.
struct Size {
  SizeMode Mode = SizeFit;
  float Val = 0;
  float Min = 0;
  float Max = 0;

  // v limited by Max (when above 0), then raised to Min, then to 0.
  float Clamp(float v) const {
    if (Max > 0 && v > Max) v = Max;
    if (v < Min) v = Min;
    if (v < 0) v = 0;
    return v;
  }
};

inline Size Fit() { return {}; }
inline Size Fixed(float px) { return {SizeFixed, px, 0, 0}; }
inline Size Grow(float weight = 1) { return {SizeGrow, weight, 0, 0}; }
inline Size Fraction(float f) { return {SizeFraction, f, 0, 0}; }
inline Size Share(float weight = 1) { return {SizeShare, weight, 0, 0}; }

struct Insets {
  float L = 0, T = 0, R = 0, B = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

inline Insets All(float p) { return {p, p, p, p}; }

struct Rect {
  float X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A child's cell in a grid parent. Col and Row are 1-based, 0 = not given;
// spans below 1 count as 1.
struct Place {
  int Col = 0, Row = 0, ColSpan = 0, RowSpan = 0;
};

// Grid container data. The node's Gap separates columns, LineGap rows, and
// Pad insets the grid. Track modes: Fit and Grow size to content, Fixed to
// Val, Fraction to Val times the available length, Share to Min plus a share
// of the leftover length in proportion to Val.
struct Grid {
  std::vector<Size> Cols;  // explicit columns, left to right
  std::vector<Size> Rows;  // explicit rows, top to bottom
  Size AutoCols;           // every column beyond Cols
  Size AutoRows;           // every row beyond Rows
  uint8_t Flow = 0;        // FlowColumn | FlowDense
  Align Items = AlignAuto; // default vertical alignment in the cell
  Align Justify = AlignAuto;  // horizontal alignment in the cell; Auto and Stretch fill
};

struct Node {
  std::string Key;  // empty: not in the key map (still solved)
  flex::Dir Dir = DirRow;
  flex::Wrap Wrap = WrapNone;
  flex::Justify Justify = JustifyStart;
  Align Items = AlignAuto;  // default cross alignment of the children
  Align Self = AlignAuto;   // own cross alignment inside the parent's line
  Content Lines = ContentStart;
  Size W, H;
  Insets Pad;
  float Gap = 0;      // between items of a line (between columns in a grid)
  float LineGap = 0;  // between lines (between rows in a grid)
  float Shrink = 0;   // main-axis shrink factor; 0 never shrinks
  std::optional<flex::Grid> Grid;  // set: children are laid out as a grid
  flex::Place Place;               // cell when the parent is a grid
  std::vector<Node> Kids;
};

// The 32-bit id of a key, under which a layout finds its box: FNV-1a of the
// key's bytes, 0 for the empty key (no key) and 1 for a key whose hash is 0.
// Callers may hash their keys once and look boxes up by id.
constexpr uint32_t KeyId(std::string_view key) {
  if (key.empty()) return 0;
  uint32_t h = 2166136261u;
  for (char c : key) {
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  return h != 0 ? h : 1;
}

// One solved box: pre-order position in Layout::all.
struct Solved {
  uint32_t Id = 0;       // KeyId(Key)
  std::string_view Key;  // the node's key, kept for debugging: valid while the solved tree lives
  flex::Rect Rect;
  int Depth = 0;  // 0 for the root
};

class Solver;

// The result of a solve; the caller holds it for the frame, or keeps it and
// solves into it again. Lookups go by id only, so they keep working after the
// tree is gone (the Key views in `all` do not). Two keys with the same id
// answer the first of their boxes, like a key given twice.
class Layout {
 public:
  flex::Rect root;          // the root's solved rectangle
  std::vector<Solved> all;  // every box in pre-order: a node, then its children's subtrees

  // The first box in pre-order whose key has this id, or null (always for 0).
  const Solved* Find(uint32_t id) const;
  // The solved rectangle of a key, or nothing when no box has that key.
  std::optional<flex::Rect> Rect(std::string_view key) const {
    const Solved* s = Find(KeyId(key));
    if (!s) return std::nullopt;
    return s->Rect;
  }
  // The solved root's width and height.
  std::pair<float, float> Size() const { return {root.W, root.H}; }

 private:
  friend class Solver;
  // Rebuilds slots_ from all.
  void Index();
  // Open addressing over all by id: index + 1, 0 = empty; at most half full.
  std::vector<uint32_t> slots_;
};

namespace detail {
struct Box;
struct Cell;
struct Line;
struct Visit;
class FlexPass;
}  // namespace detail

// Working memory for solving, kept between solves so that a tree laid out
// every frame costs no allocation: once a solver and a layout have solved a
// tree, solving it again at any rectangle (or measuring it) allocates
// nothing. A change that needs more room (more boxes, deeper nesting, a grid
// with more tracks) grows the memory once. A solver holds no result between
// calls, so one solver may serve any number of trees in turn.
class Solver {
 public:
  Solver();
  ~Solver();
  Solver(const Solver&);
  Solver(Solver&&) noexcept;
  Solver& operator=(const Solver&);
  Solver& operator=(Solver&&) noexcept;

  // Solves the tree inside the rectangle (x, y, w, h) into out, replacing
  // what it held. The root's width always uses w as its available length; a
  // root whose height rule is Fit takes the height of its content whatever h
  // is.
  void Solve(const Node& root, float x, float y, float w, float h, Layout& out);
  // The fit-content width of a tree (measuring only, no layout).
  float FitWidth(const Node& root);

 private:
  friend class detail::FlexPass;

  // Builds the box tree of root and measures it.
  void Reset(const Node& root);
  void Measure(int b);
  // Lays box b out at width w and height h (kUnbounded or any negative
  // height: as tall as the content). With final false the call only settles
  // the box's own size and leaves its children's positions alone; the final
  // pass of every box comes after all of its measuring passes.
  void Lay(int b, float w, float h, bool final);
  // The height box b takes at width w when unbounded. It depends only on the
  // box's subtree and w, so the last answer is kept.
  float NaturalHeight(int b, float w);
  // Flex lines, phase by phase in detail::FlexPass (solve.cpp).
  void LayFlex(int b, float w, float h, bool final);
  // Grids (grid.cpp).
  void AssignCells(int b);
  void MeasureGrid(int b, float& cw, float& ch);
  void LayGrid(int b, float w, float h, bool final);
  // Sizes tracks [base, base + n) of lens_ for the rules of grid box b.
  void SizeTracks(int b, bool columns, float avail, float gap, int base);
  // Rounds the laid-out boxes into out, in pre-order, and indexes them.
  void Emit(float x, float y, Layout& out);

  // The box tree is one flat array in breadth-first order, so the children
  // of a box are the contiguous range [first, first + count) and every child
  // comes after its parent. Per-container scratch (child lengths, lines,
  // track sizes) lives on stacks: a layout call takes what it needs on top
  // and gives it back on return, so nested calls never invalidate an index.
  std::vector<detail::Box> boxes_;
  std::vector<detail::Cell> cells_;
  std::vector<float> lens_;             // scratch stack: child main and cross lengths, track sizes
  std::vector<detail::Line> lines_;     // scratch stack: lines of containers being laid out
  std::vector<uint8_t> flags_;          // scratch stack: frozen flags while growing
  std::vector<uint8_t> occ_;            // occupied grid cells during assignment
  std::vector<detail::Visit> visits_;   // pre-order walk of Emit
};

// Solves the tree inside the rectangle (x, y, w, h) with a solver of its
// own; see Solver::Solve.
Layout Solve(const Node& root, float x, float y, float w, float h);

// The fit-content width of a tree (measuring only, no layout).
float FitWidth(const Node& root);

}  // namespace flex
