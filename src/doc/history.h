#pragma once
// Undo records. Every committed change is one record holding whole before
// and after copies (no diffs), bounded by a byte budget and a step limit.
#include <cstdint>
#include <memory>
#include <vector>

#include "doc/anim.h"
#include "doc/layer.h"
#include "doc/rig.h"
#include "doc/symmetry.h"
#include "doc/tool.h"

namespace doc {

class Document;

// Cell grids of dropped undo records, kept for the next snapshots so that a
// stroke reuses memory that is already mapped.
struct gridPool {
  static constexpr size_t kKeep = 4;
  std::vector<std::vector<Color>> spare;

  // A copy of src in a recycled buffer when one is at hand.
  std::vector<Color> copy(const std::vector<Color>& src) {
    if (spare.empty() || src.empty()) return src;
    std::vector<Color> v = std::move(spare.back());
    spare.pop_back();
    v.assign(src.begin(), src.end());
    return v;
  }
  void keep(std::vector<Color>&& v) {
    if (spare.size() < kKeep && v.capacity() > 0) spare.push_back(std::move(v));
  }
};

inline constexpr int64_t kDefaultUndoBudget = 64 << 20;  // bytes
inline constexpr int kMaxUndoSteps = 500;

// An undo record.
class edit {
 public:
  virtual ~edit() = default;
  virtual void redo(Document& d) = 0;
  virtual int64_t size() const = 0;
  virtual void undo(Document& d) = 0;
  // Hands the record's grids to the pool before the record is dropped.
  virtual void recycle(gridPool&) {}
};

enum class gridKind : int { pixels = 0, sides = 1 };

// One layer's grid of colours before and after a stroke.
class gridEdit final : public edit {
 public:
  int layer = 0;
  gridKind kind = gridKind::pixels;
  std::vector<Color> before, after;

  void redo(Document& d) override { apply(d, after); }
  int64_t size() const override { return int64_t(before.size() + after.size()) * 4; }
  void undo(Document& d) override { apply(d, before); }
  void recycle(gridPool& pool) override {
    pool.keep(std::move(before));
    pool.keep(std::move(after));
  }

 private:
  void apply(Document& d, const std::vector<Color>& grid) const;
};

// Several grids changed by one step: the pixels and the side colours of a
// stroke, or the landing and the source layer of a lifted paste with the
// side colours the erase took from either.
class gridsEdit final : public edit {
 public:
  std::vector<std::unique_ptr<gridEdit>> grids;

  void redo(Document& d) override {
    for (auto& g : grids) g->redo(d);
  }
  int64_t size() const override {
    int64_t n = 0;
    for (const auto& g : grids) n += g->size();
    return n;
  }
  void undo(Document& d) override {
    for (auto& g : grids) g->undo(d);
  }
  void recycle(gridPool& pool) override {
    for (auto& g : grids) g->recycle(pool);
  }
};

// A deep snapshot of the document's structure.
struct structState {
  std::vector<Layer> layers;
  int active = 0;
  int w = 0, h = 0;
  float shade = 0;
  float ppu = 0;
  doc::Pivot pivot = doc::Pivot::BottomCentre;
  doc::Orientation orient = doc::Orientation::Extruded;
  std::unique_ptr<doc::Rig> rig;
  std::unique_ptr<doc::Anim> anim;
  // The mirror axes are not undone on their own, but they follow the content
  // when a step changes the canvas size.
  Symmetry sym;
  // Where the content stood (the document's resize offsets summed): a
  // floating paste follows the content when a step moves it back or forth.
  Point origin;

  int64_t size() const;
};

class structEdit final : public edit {
 public:
  std::unique_ptr<structState> before, after;

  void redo(Document& d) override;
  int64_t size() const override { return before->size() + after->size(); }
  void undo(Document& d) override;
};

struct history {
  std::vector<std::unique_ptr<edit>> undo;  // oldest first
  std::vector<std::unique_ptr<edit>> redo;  // most recently undone last
  int64_t budget = kDefaultUndoBudget;      // 0 or less means the default
  int64_t bytes = 0;                        // both stacks

  int64_t limit() const { return budget > 0 ? budget : kDefaultUndoBudget; }
};

// The edit being recorded: a cell edit (grid, and maybe further grids in
// more: side colours a stroke or an erase cleared, a paste's source layer)
// or a structural edit (before).
struct pendingEdit {
  std::unique_ptr<gridEdit> grid;
  std::vector<std::unique_ptr<gridEdit>> more;
  std::unique_ptr<structState> before;
  // The rig revision equalled the saved one when the step opened.
  bool rigSaved = false;

  // Whether one of the grids records that grid of that layer.
  bool records(int layer, gridKind kind) const {
    if (grid && grid->layer == layer && grid->kind == kind) return true;
    for (const auto& g : more)
      if (g->layer == layer && g->kind == kind) return true;
    return false;
  }
};

}  // namespace doc
