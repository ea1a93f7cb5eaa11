// The selection, copy buffer and floating-paste handlers against a model of
// plain arrays written here: 10,000 seeded random steps (rectangle and
// lasso selections, every handler, whole-cell moves, quarter turns, the
// overwrite switch, another active layer while a paste floats, undo and
// redo) on small documents. After every step every layer, the buffer, the
// paste and the number of undo steps are as the model says; at the end of
// each run, undoing everything gives back the first document cell for
// cell.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "app/app.h"
#include "app/test_app.h"

namespace app {
namespace {

// A 7×6 canvas keeps every run small; cells are stored row-major at x + y * kW. The first ink is a
// value-initialised colour, the same value erase and write store for an empty cell, so about a
// quarter of the cells start empty.
constexpr int kW = 7, kH = 6;
const doc::Color kInks[] = {{}, {200, 30, 40, 255}, {20, 160, 60, 255}, {40, 60, 220, 255}};

// One layer of the model: its id and its cells, row-major. Equality is what Model::step uses to
// tell whether an edit changed anything, and what the end of each run compares against.
struct Grid {
  int id = 0;
  std::vector<doc::Color> px;
  bool operator==(const Grid&) const = default;
};

// A clip: its cells, which of them belong to it (all when the mask is
// empty), where it came from and whether it lands whole.
struct Clp {
  int w = 0, h = 0;
  doc::Point origin;
  bool full = false;
  std::vector<doc::Color> px;
  std::vector<bool> mask;
  // Indexes follow the clip's own rows, x + y * w; an empty mask makes every cell a member.
  bool member(int i) const { return mask.empty() || mask[size_t(i)]; }
  // True when no cell has alpha above zero, a 0×0 clip included; copy and cut then leave the
  // buffer as it was.
  bool blank() const {
    for (const doc::Color& c : px)
      if (c.a > 0) return false;
    return true;
  }
  // A quarter turn clockwise, as a person turns a picture.
  Clp turned() const {
    // The copy already has px and mask sized w * h, which a turn does not change; origin is kept
    // unturned.
    Clp t = *this;
    t.w = h;
    t.h = w;
    for (int y = 0; y < t.h; ++y)
      for (int x = 0; x < t.w; ++x) {
        // Target (x, y) reads source column y, row h - 1 - x. For a 3×2 clip ABC/DEF the result is
        // 2×3 with rows DA, EB, FC: the left column read bottom to top becomes the top row.
        const size_t from = size_t(y + (h - 1 - x) * w), to = size_t(x + y * t.w);
        t.px[to] = px[from];
        if (!mask.empty()) t.mask[to] = mask[from];
      }
    return t;
  }
};

// The model's floating paste. The clip stays as taken, so erasing the source uses its first origin
// and cells however the paste was turned or moved.
struct Flt {
  Clp clip;  // as taken
  int landing = 0, source = 0;  // layer ids; source 0 for a paste from the buffer
  int quarters = 0;             // clockwise
  doc::Point at;                // the footprint's top-left cell
  Clp baked() const {
    Clp c = clip;
    // Each pass is one clockwise quarter; the turn step keeps quarters in 0..3, so this turns at
    // most three times.
    for (int i = 0; i < quarters; ++i) c = c.turned();
    return c;
  }
};

// The state the document should be in after each step. Undo and redo hold whole copies of the
// layer list taken before each change, so restoring one is plain assignment.
struct Model {
  std::vector<Grid> layers;
  int active = 0;
  doc::Rect sel;
  std::vector<bool> mask;  // over sel; empty for a rectangle
  bool full = false;
  std::optional<Clp> buf;
  std::optional<Flt> fl;
  std::vector<std::vector<Grid>> undo, redo;

  // Layers are found by id because undo and redo can change the list. The result is -1 when the id
  // is gone.
  int indexOf(int id) const {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].id == id) return int(i);
    return -1;
  }
  // Bounds are half-open. The lasso mask is row-major over sel with width sel.Dx().
  bool selected(int x, int y) const {
    if (x < sel.Min.X || y < sel.Min.Y || x >= sel.Max.X || y >= sel.Max.Y) return false;
    return mask.empty() || mask[size_t((x - sel.Min.X) + (y - sel.Min.Y) * sel.Dx())];
  }
  // Runs an edit of the layers; one undo step when it changed any cell.
  template <class Fn>
  void step(Fn&& edit) {
    // A snapshot is compared afterwards, so an edit that changes no cell (for example erasing
    // cells already empty) adds no undo step and keeps the redo list. This matches the step count
    // check compares.
    std::vector<Grid> before = layers;
    edit();
    if (layers == before) return;
    undo.push_back(std::move(before));
    redo.clear();
  }
  // The rectangle is first cut to the canvas, and an empty result gives nullopt. The clip's origin
  // is the clipped corner, so a later erase hits the same cells. It takes the overwrite switch as
  // it is now. When masked, cells outside the lasso stay empty and are not members.
  std::optional<Clp> crop(int layer, doc::Rect r, bool masked) const {
    r = r.Intersect(doc::Rect::Of(0, 0, kW, kH));
    if (r.Empty()) return std::nullopt;
    Clp c;
    c.w = r.Dx();
    c.h = r.Dy();
    c.origin = r.Min;
    c.full = full;
    c.px.assign(size_t(c.w * c.h), doc::Color{});
    if (masked) c.mask.assign(c.px.size(), false);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int gx = r.Min.X + x, gy = r.Min.Y + y;
        if (masked) {
          if (!selected(gx, gy)) continue;
          c.mask[size_t(x + y * c.w)] = true;
        }
        c.px[size_t(x + y * c.w)] = layers[size_t(layer)].px[size_t(gx + gy * kW)];
      }
    return c;
  }
  // Clears the member cells at the clip's origin, where it was taken, not where it floats. Cells
  // off the canvas are skipped.
  void erase(int layer, const Clp& c) {
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int gx = c.origin.X + x, gy = c.origin.Y + y;
        if (gx < 0 || gy < 0 || gx >= kW || gy >= kH || !c.member(x + y * c.w)) continue;
        layers[size_t(layer)].px[size_t(gx + gy * kW)] = {};
      }
  }
  // Writes the clip with its top-left at at. Cells off the canvas are skipped, so a paste moved
  // wholly off the canvas writes nothing.
  void write(int layer, const Clp& c, doc::Point at) {
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int gx = at.X + x, gy = at.Y + y, i = x + y * c.w;
        if (gx < 0 || gy < 0 || gx >= kW || gy >= kH) continue;
        const doc::Color v = c.px[size_t(i)];
        // A transparent cell is written only when the clip lands whole and the cell is a member. A
        // full clip then clears a painted cell beneath it, and a non-full clip leaves that cell as
        // it was.
        if (v.a == 0 && !(c.full && c.member(i))) continue;
        layers[size_t(layer)].px[size_t(gx + gy * kW)] = v.a == 0 ? doc::Color{} : v;
      }
  }
  // The bounds of the active layer's painted cells.
  doc::Rect inkBounds() const {
    // Starts empty and grows by each painted 1×1 cell, so a layer with nothing painted gives an
    // empty rectangle.
    doc::Rect b;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (layers[size_t(active)].px[size_t(x + y * kW)].a > 0) b = b.Union(doc::Rect::Of(x, y, x + 1, y + 1));
    return b;
  }
  void clearSelection() {
    sel = {};
    mask.clear();
  }
  // Landing the paste; the application's drop also clears the selection,
  // the implicit drop of a new paste does not.
  void drop(bool clearSel = true) {
    // With nothing floating there is no edit, and the selection is kept too.
    if (!fl) return;
    step([&] {
      // Layers are looked up by id. A lifted paste whose source has gone lands nothing, nor does
      // any paste whose landing layer has gone. The erase comes before the write, so a paste
      // dropped over its own first place keeps its cells.
      const int land = indexOf(fl->landing), src = fl->source ? indexOf(fl->source) : -1;
      if (land >= 0 && !(fl->source && src < 0)) {
        if (fl->source) erase(src, fl->clip);
        write(land, fl->baked(), fl->at);
      }
    });
    fl.reset();
    if (clearSel) clearSelection();
  }
  std::optional<Clp> copyOfFloat() const {
    // An unturned paste copies as taken, with the origin it came from (the lift-move-copy case
    // pastes back at (2, 3)). A turned one copies as it looks now, with its origin at the current
    // footprint.
    if (fl->quarters == 0) return fl->clip;
    Clp c = fl->baked();
    c.origin = fl->at;
    return c;
  }
  void begin(const Clp& c, bool lifted) {
    // A paste already floating is landed first. The selection is kept here because it still
    // decides where the new paste goes.
    if (fl) drop(false);
    Flt f;
    f.clip = c;
    f.landing = layers[size_t(active)].id;
    f.source = lifted ? f.landing : 0;
    // The footprint starts at the selection's corner when there is one, else at the clip's origin.
    // A lift sets source to the landing layer's id, and a buffer paste sets it to 0.
    f.at = sel.Empty() ? c.origin : sel.Min;
    fl = f;
    clearSelection();
  }
  // The paste's layers after a change of the list: gone means discarded.
  void checkFloatLayers() {
    // Undo or redo can take away a layer the paste refers to; the model then expects the paste to
    // be gone.
    if (fl && (indexOf(fl->landing) < 0 || (fl->source && indexOf(fl->source) < 0))) fl.reset();
  }
};

class ClipboardModel : public WithApp {
 protected:
  doc::Document& d() { return a->Doc(); }

  void start(std::mt19937& rng) {
    // Makes the document match a fresh Model: two layers, the first active, no select mode and
    // overwrite off (Model::full starts false).
    doc::Document& doc = d();
    while (doc.Layers.size() < 2) doc.AddLayer("second", 3);
    doc.SetActive(0);
    // The application's copy buffer outlives the document, so the model's buffer is carried across
    // the reset.
    std::optional<Clp> buf = std::move(m.buf);
    m = Model{};
    m.buf = std::move(buf);
    for (auto& l : doc.Layers) {
      // The fill is written straight into the pixels. It is the state the end of the run expects
      // undoing everything to return to.
      for (doc::Color& c : l->Pixels) c = kInks[rng() % 4];
      m.layers.push_back({l->ID, l->Pixels});
    }
    doc.ClearSelectMode();
    doc.SetFullBlit(false);
    first = m.layers;
    // The history count is compared relative to this, so only steps taken during the run count.
    baseSteps = doc.HistoryUse().steps;
  }

  // An ASSERT here returns only from this helper, so the caller checks HasFatalFailure afterwards.
  // The trace names the step and action of any failure.
  void check(const char* what, int stepNo) {
    doc::Document& doc = d();
    SCOPED_TRACE(::testing::Message() << "step " << stepNo << ": " << what);
    ASSERT_EQ(doc.Layers.size(), m.layers.size());
    for (size_t i = 0; i < m.layers.size(); ++i) {
      ASSERT_EQ(doc.Layers[i]->ID, m.layers[i].id) << "layer " << i;
      ASSERT_TRUE(doc.Layers[i]->Pixels == m.layers[i].px) << "cells of layer " << i;
    }
    // Each change of cells in the model is one undo step, so the document's added steps must equal
    // the length of the model's undo list.
    ASSERT_EQ(doc.HistoryUse().steps - baseSteps, int(m.undo.size())) << "undo steps";
    const std::shared_ptr<doc::Clip>& c = a->Clip();
    ASSERT_EQ(bool(c), bool(m.buf)) << "the buffer";
    if (m.buf) {
      ASSERT_EQ(c->W, m.buf->w);
      ASSERT_EQ(c->H, m.buf->h);
      ASSERT_EQ(c->Origin, m.buf->origin);
      ASSERT_EQ(c->Full, m.buf->full);
      ASSERT_TRUE(c->Pixels == m.buf->px) << "the buffer's cells";
    }
    const doc::Float* f = doc.Floating();
    ASSERT_EQ(bool(f), bool(m.fl)) << "the paste";
    if (f) {
      // FloatLayer gives an index, which is turned into an id so it can be compared with the
      // model.
      ASSERT_EQ(doc.Layers[size_t(doc.FloatLayer())]->ID, m.fl->landing);
      ASSERT_EQ(f->FromLayer(), m.fl->source != 0);
      const doc::Rect fp = doc.FloatFootprint();
      const Clp b = m.fl->baked();
      // The footprint is the paste as turned, so a 3×2 clip turned once must lie 2×3.
      ASSERT_EQ(fp.Dx(), b.w);
      ASSERT_EQ(fp.Dy(), b.h);
      ASSERT_EQ(fp.Min, m.fl->at) << "where it lies";
    }
  }

  Model m;
  std::vector<Grid> first;
  int baseSteps = 0;
};

TEST_F(ClipboardModel, TenThousandSteps) {
  // A fixed seed makes every run repeat exactly, and stepNo in the trace points to the failing
  // step.
  std::mt19937 rng(20261212);
  // Draws a value in 0..n-1.
  const auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
  int stepNo = 0;
  // 100 runs of 100 steps each make the 10,000 checked at the end.
  for (int run = 0; run < 100; ++run) {
    // A new document for each run (the history starts empty); the copy
    // buffer outlives it.
    a->adoptDocument(doc::New(kW, kH));
    start(rng);
    if (HasFatalFailure()) return;
    for (int k = 0; k < 100; ++k, ++stepNo) {
      doc::Document& doc = d();
      const char* what = "";
      // 17 choices; 13 and 14 are both undo, so undo comes twice as often as any other action.
      switch (pick(17)) {
        case 0: {
          what = "select a rectangle";
          const int x0 = pick(kW), y0 = pick(kH);
          // The rectangle is always at least 1×1 and inside the canvas. For example, x0 = 6 gives
          // pick(1) = 0, a width of 1 and Max.X = 7 = kW.
          doc.Select(doc::Rect::Of(x0, y0, x0 + 1 + pick(kW - x0), y0 + 1 + pick(kH - y0)));
          // The model takes the document's Sel rather than the rectangle it asked for.
          m.sel = doc.Sel;
          m.mask.clear();
          break;
        }
        case 1: {
          what = "trace a lasso";
          std::vector<doc::Point> path;
          // Three to six random points, which may repeat.
          for (int i = 0, n = 3 + pick(4); i < n; ++i) path.push_back({pick(kW), pick(kH)});
          doc.SelectPath(path);
          // The traced shape is the document's; the model takes it as given.
          m.sel = doc.Sel;
          m.mask.clear();
          // A mask only for a freehand shape, built row-major over sel to match Model::selected.
          if (doc.Freehand())
            for (int y = m.sel.Min.Y; y < m.sel.Max.Y; ++y)
              for (int x = m.sel.Min.X; x < m.sel.Max.X; ++x) m.mask.push_back(doc.Selected(x, y));
          break;
        }
        case 2: {
          what = "copy";
          // Copy never changes the layers or the history, only the buffer.
          a->copySelection();
          std::optional<Clp> c;
          if (m.fl) {
            c = m.copyOfFloat();
          } else if (!m.sel.Empty()) {
            c = m.crop(m.active, m.sel, !m.mask.empty());
          } else {
            // Without a selection, the layer's painted cells' bounds.
            const doc::Rect b = m.inkBounds();
            if (!b.Empty()) c = m.crop(m.active, b, false);
          }
          // An absent or blank copy leaves the previous buffer in place.
          if (c && !c->blank()) m.buf = c;
          break;
        }
        case 3: {
          what = "cut";
          a->cutSelection();
          // Cutting a paste erases its source cells only when it was lifted; a buffer paste is
          // just discarded. A blank paste changes nothing at all.
          if (m.fl) {
            std::optional<Clp> c = m.copyOfFloat();
            if (c && !c->blank()) {
              m.step([&] {
                const int src = m.fl->source ? m.indexOf(m.fl->source) : -1;
                if (src >= 0) m.erase(src, m.fl->clip);
              });
              m.fl.reset();
              m.buf = c;
              m.clearSelection();
            }
          } else {
            // Without a selection the cut selects the painted bounds, or the whole canvas when
            // nothing is painted. That selection stays even when the cut then does nothing.
            if (m.sel.Empty()) {
              const doc::Rect b = m.inkBounds();
              m.sel = b.Empty() ? doc::Rect::Of(0, 0, kW, kH) : b;
              m.mask.clear();
            }
            std::optional<Clp> c = m.crop(m.active, m.sel, !m.mask.empty());
            if (c && !c->blank()) {
              m.step([&] { m.erase(m.active, *c); });
              m.buf = c;
              m.clearSelection();
            }
          }
          break;
        }
        case 4: {
          what = "float the selection";
          a->floatSelection();
          if (!m.sel.Empty()) {
            std::optional<Clp> c = m.crop(m.active, m.sel, !m.mask.empty());
            // A blank selection floats nothing; begin lands any paste already floating.
            if (c && !c->blank()) m.begin(*c, true);
          }
          break;
        }
        case 5:
          what = "paste";
          a->pasteClip();
          if (m.buf) {
            // A floating paste is landed first, which clears the selection, so the new paste lies
            // at the buffer's origin. With nothing floating, drop returns early and the paste lies
            // at the selection's corner.
            m.drop();
            m.begin(*m.buf, false);
          }
          break;
        case 6:
          what = "cancel or clear";
          // Cancel throws the paste away with no edit. Clear throws away a paste if there is one,
          // else clears the selection.
          if (pick(2)) {
            a->cancelFloat();
            m.fl.reset();
          } else {
            a->clearSelection();
            if (m.fl)
              m.fl.reset();
            else
              m.clearSelection();
          }
          break;
        case 7:
          what = "delete";
          if (m.fl) {
            a->deleteFloat();
            // A lifted paste's source cells are erased as one undo step; a buffer paste changes no
            // cell, so step adds nothing.
            m.step([&] {
              const int src = m.fl->source ? m.indexOf(m.fl->source) : -1;
              if (src >= 0) m.erase(src, m.fl->clip);
            });
            m.fl.reset();
          } else {
            a->deleteSelection();
            // Deleting a selection keeps both the buffer and the selection.
            if (!m.sel.Empty())
              if (std::optional<Clp> c = m.crop(m.active, m.sel, !m.mask.empty())) m.step([&] { m.erase(m.active, *c); });
          }
          break;
        case 8:
          what = "drop";
          a->dropFloat();
          m.drop();
          break;
        case 9: {
          what = "move";
          // Moves range from -2 to 2 on each axis. The document is asked to move even with nothing
          // floating, and the model then expects no change.
          const int dx = pick(5) - 2, dy = pick(5) - 2;
          doc.MoveFloat(dx, dy);
          if (m.fl) m.fl->at = {m.fl->at.X + dx, m.fl->at.Y + dy};
          break;
        }
        case 10: {
          what = "quarter turn";
          const int q = pick(2) ? 1 : -1;
          doc.TurnFloat(q);
          if (m.fl) {
            // Adding 4 keeps the value non-negative: 0 + (-1) + 4 = 3.
            m.fl->quarters = (m.fl->quarters + q + 4) % 4;
            // Turning keeps the centre; where the footprint then starts is
            // the document's rounding.
            m.fl->at = doc.FloatFootprint().Min;
          }
          break;
        }
        case 11:
          what = "overwrite switch";
          doc.SetFullBlit(!doc.Tool.FullBlit);
          m.full = !m.full;
          // A paste already floating takes the new switch; clips cropped later take it through
          // crop.
          if (m.fl) m.fl->clip.full = m.full;
          break;
        case 12: {
          what = "another active layer";
          const int i = pick(int(m.layers.size()));
          doc.SetActive(i);
          m.active = i;
          // The floating paste follows the active layer and will land there.
          if (m.fl) m.fl->landing = m.layers[size_t(i)].id;
          break;
        }
        case 13:
        case 14: {
          what = "undo";
          // Undo must succeed exactly when the model has a step. The active index is read back
          // from the document because the layer list can change.
          const bool did = doc.Undo();
          ASSERT_EQ(did, !m.undo.empty());
          if (did) {
            m.redo.push_back(m.layers);
            m.layers = m.undo.back();
            m.undo.pop_back();
            m.active = doc.Active;
            m.checkFloatLayers();
          }
          break;
        }
        case 15: {
          what = "redo";
          const bool did = doc.Redo();
          ASSERT_EQ(did, !m.redo.empty());
          if (did) {
            m.undo.push_back(m.layers);
            m.layers = m.redo.back();
            m.redo.pop_back();
            m.active = doc.Active;
            m.checkFloatLayers();
          }
          break;
        }
        case 16: {
          what = "paste as a layer";
          // With four layers the action is skipped entirely, so the list stays small.
          if (m.layers.size() >= 4) break;
          a->pasteAsLayer();
          // Without a buffer the application does nothing.
          if (!m.buf) break;
          // Any paste floating is landed first. The new empty layer is one undo step, and landing
          // the paste on it later is another.
          m.drop();
          std::vector<Grid> before = m.layers;
          m.layers.push_back({doc.Layers.back()->ID, std::vector<doc::Color>(size_t(kW * kH))});
          m.undo.push_back(std::move(before));
          m.redo.clear();
          m.active = doc.Active;
          // The model takes the new layer's id from the document and expects it to be active.
          ASSERT_EQ(m.active, int(m.layers.size()) - 1) << "the new layer is the active one";
          m.begin(*m.buf, false);
          break;
        }
      }
      check(what, stepNo);
      if (HasFatalFailure()) return;
    }
    // Undoing everything gives back the first document.
    d().CancelFloat();
    while (d().Undo()) {
    }
    ASSERT_EQ(d().Layers.size(), first.size()) << "run " << run;
    for (size_t i = 0; i < first.size(); ++i) {
      ASSERT_EQ(d().Layers[i]->ID, first[i].id);
      ASSERT_TRUE(d().Layers[i]->Pixels == first[i].px) << "run " << run << ", layer " << i;
    }
  }
  EXPECT_EQ(stepNo, 10000);
}

}  // namespace
}  // namespace app
