/*
 * Draws the layer pane each frame in three stacked parts: a kept toolbar, a card for the active
 * layer's depth and Z offset, and a tree of layer and island rows. The toolbar plan and the row
 * list are rebuilt only when their key structs change. The toolbar's items reach the frame's
 * context, document and action through pointers that Draw sets first and clears last. Tree results
 * come back keyed by "L" plus a layer ID or "I" plus an island index. apply turns each key into a
 * list index, then either writes the document directly or records a request in the returned
 * action.
 */
#include "views/outliner/outliner.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "base/textcase.h"
#include "i18n/i18n.h"
#include "theme/theme.h"
#include "ui/draw.h"
#include "ui/ids.h"
#include "ui/section.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace views {

namespace {

// Width of each toolbar icon item; the filler after the groups gets at least kFillerMin pixels and
// draws its count text at size kFillerSize.
constexpr float kButtonW = 26;
constexpr float kFillerMin = 90;
constexpr int kFillerSize = 13;

// The number after a key's first letter, when the rest is wholly a number.
std::pair<int, bool> keyNumber(std::string_view key) {
  // A key needs a letter and at least one digit. from_chars reads from the second character and
  // must reach the end: "L12" gives 12 and "L-3" gives -3, while "Lx" and "L12a" fail.
  if (key.size() < 2) return {0, false};
  int v = 0;
  const char* b = key.data() + 1;
  const char* e = key.data() + key.size();
  const auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) return {0, false};
  return {v, true};
}

// Linear search by ID; -1 means no layer has it, which callers treat as a stale key.
int indexOfLayerID(const doc::Document& d, int id) {
  for (size_t i = 0; i < d.Layers.size(); ++i)
    if (d.Layers[i]->ID == id) return int(i);
  return -1;
}

int squashableCount(const doc::Document& d) {
  int n = 0;
  // Counts the layers Squashable reports true for; the squash button needs two.
  for (int i = 0; i < int(d.Layers.size()); ++i) n += d.Squashable(i);
  return n;
}

}  // namespace

std::string layerKey(int id) { return fmt::format("L{}", id); }
std::string islandKey(int index) { return fmt::format("I{}", index); }

std::vector<int> islandsOfLayer(std::span<const doc::Island> islands, int layerID) {
  std::vector<int> out;
  for (size_t k = 0; k < islands.size(); ++k)
    if (islands[k].LayerID == layerID) out.push_back(int(k));
  return out;
}

bool hasCardTarget(const doc::Document& d) { return d.ActiveLayer() != nullptr; }

const doc::Layer& layerCardTarget(const doc::Document& d) {
  // Built once and kept for the program's life, so the returned reference stays valid; it gives
  // the card values to show when there is no active layer.
  static const doc::Layer standBy = [] {
    doc::Layer l;
    l.Depth = 1;
    l.ZOffset = 0;
    return l;
  }();
  const doc::Layer* a = d.ActiveLayer();
  return a ? *a : standBy;
}

std::string_view selectAllTip(bool allSelected) {
  return allSelected ? i18n::TV("every layer is selected — click to come back to just the active one")
                     : i18n::TV("ctrl and click adds one at a time, shift and click takes everything up to the row");
}

std::string_view packTip(int layers) {
  return layers < 2 ? i18n::TV("there is only one layer, so there are no gaps to close")
                    : i18n::TV("give every layer a Z offset so the slabs touch, centred on zero");
}

std::string squashTip(int selected, int shown) {
  if (selected < 2) return i18n::T("select two or more layers to squash them — ctrl and click adds one, shift and click takes a range");
  if (shown < 2) return i18n::T("a squash flattens only the layers you can see — show two or more of these first");
  return i18n::Tf(
      "flattens these %d into one — where two have a pixel in the same cell the higher wins, and the result keeps "
      "the lowest one's name and depth",
      shown);
}

rl::Rectangle listBody(rl::Rectangle pane, float top) {
  // top is clamped into the pane and negative sizes count as zero: with a pane at y 0 of height
  // 600, a top of 700 gives a body at 600 of height 0.
  const float y = std::clamp(top, pane.y, pane.y + std::max(pane.height, 0.0f));
  return {pane.x, y, std::max(pane.width, 0.0f), pane.y + std::max(pane.height, 0.0f) - y};
}

std::unique_ptr<Outliner> NewOutliner() { return std::make_unique<Outliner>(); }

// ---- the frame ------------------------------------------------------------------------

OutlinerAction Outliner::Draw(ui::Context& ctx, std::string_view id, rl::Rectangle r, doc::Document& d,
                              std::span<const doc::Island> islands) {
  OutlinerAction act;
  const ui::BarPlan& plan = barPlan(ctx, id, r.width, d, islands, &act);
  // The bar never claims more than the pane's height; at zero height none of it is drawn.
  const float barH = std::clamp(plan.Height(), 0.0f, std::max(r.height, 0.0f));
  const rl::Rectangle barRect{r.x, r.y, std::max(r.width, 0.0f), barH};
  if (barH > 0) {
    plan.Draw(barRect);
    plan.EachFill(barRect, [&](rl::Rectangle q) {
      if (q.width > 0 && q.height > 0) ui::Clip(q, [&] { ui::TextSized(kFillerSize, q, filler(d, islands.size()), theme::Dim); });
    });
  }

  // The card stacks below the bar, and the tree takes whatever height the card leaves.
  const rl::Rectangle below{r.x, r.y + barH, r.width, std::max(0.0f, r.height - barH)};
  ui::Stack st = ui::NewStack(below);
  layerCard(ctx, id, d).DrawIn(st);

  const rl::Rectangle list = listBody(r, st.Remaining().y);
  const std::vector<ui::TreeRow>& rs = rows(d, islands);
  const ui::TreeResult res = ctx.Tree(ui::IdBuf(id).Add(".tree"), list, rs, selected, &scroll);
  // The results are applied after the tree has drawn the rows built before them, so the row
  // changes they cause appear from the next frame.
  apply(d, islands, act, res);
  edit.Settle(ctx, d);
  // Cleared so the kept bar items hold no pointer to this frame's context, document or action once
  // Draw returns.
  barCtx_ = nullptr;
  barDoc_ = nullptr;
  barAct_ = nullptr;
  return act;
}

std::string_view Outliner::filler(const doc::Document& d, size_t islands) const {
  // The island count is capped to fit an int before formatting, and the text builder is passed the
  // two counts it depends on.
  const int n = int(d.Layers.size()), k = int(std::min<size_t>(islands, size_t(INT32_MAX)));
  return ui::KeptText([&] { return i18n::N("%d · %d island", "%d · %d islands", k, n, k); }, n, k);
}

// ---- the toolbar ----------------------------------------------------------------------

const ui::BarPlan& Outliner::barPlan(ui::Context& ctx, std::string_view id, float width, doc::Document& d,
                                     std::span<const doc::Island> islands, OutlinerAction* act) {
  (void)islands;
  // The kept items capture only this, so each frame must store the objects they act on before the
  // plan is drawn.
  barCtx_ = &ctx;
  barDoc_ = &d;
  barAct_ = act;
  // A new pane ID drops the stored key, so the next comparison sees a change.
  if (barID_ != id) {
    barID_.assign(id);
    barKey_ = {};
  }
  // The key covers the width, the theme sizes, whether the raise/lower group (two or more layers)
  // and the solo group appear, and the address of the translated "Layers" text, which differs when
  // another translation is returned.
  const barKey k{width,           theme::Pad, theme::GapTight, theme::WidgetH, d.Layers.size() >= 2, d.AnySolo(),
                 i18n::TV("Layers").data()};
  if (k == barKey_) return bar_;
  // The plan is kept while its groups and width stay: its items read the
  // document and the action through the pane when they are drawn.
  ui::Bar b = ui::NewBar();
  b.Inset(theme::GapTight);
  b.Group()
      .Label(i18n::TV("Layers"), theme::Dim)
      .Item(kButtonW,
            [this](rl::Rectangle q) {
              ui::IconOpts o;
              o.Label = i18n::TV("Add layer");
              o.Tip = i18n::TV("a new empty layer above the active one");
              if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".add"), q, ui::IconPlus, o)) barAct_->AddLayer = true;
            })
      .Item(kButtonW, [this](rl::Rectangle q) {
        ui::IconOpts o;
        o.Label = i18n::TV("Delete layer");
        o.Tip = i18n::TV("the active layer and everything painted on it");
        // Delete asks for the active list index, read at the moment of the click.
        if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".del"), q, ui::IconMinus, o))
          barAct_->RemoveLayer = barDoc_->Active;
      });
  if (k.order) {
    b.Group()
        .Item(kButtonW,
              [this](rl::Rectangle q) {
                ui::IconOpts o;
                o.Label = i18n::TV("Raise layer");
                o.Tip = i18n::TV("it then wins where slabs overlap, and paints over the ones below in 2D");
                if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".raise"), q, ui::IconChevronUp, o))
                  barAct_->RaiseLayer = true;
              })
        .Item(kButtonW, [this](rl::Rectangle q) {
          ui::IconOpts o;
          o.Label = i18n::TV("Lower layer");
          o.Tip = i18n::TV("the layers above it then paint over it");
          if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".lower"), q, ui::IconChevronDown, o))
            barAct_->LowerLayer = true;
        });
  }
  b.Group()
      .Item(kButtonW,
            [this](rl::Rectangle q) {
              doc::Document& doc = *barDoc_;
              // "All selected" means the selection count equals the layer count; the toggle is
              // then drawn on, and a click clears the selection instead of selecting all.
              const bool all = doc.LayerSelectionCount() == int(doc.Layers.size());
              ui::IconOpts o;
              o.Label = i18n::TV("Select all layers");
              o.Tip = selectAllTip(all);
              if (!barCtx_->IconToggleOpts(ui::IdBuf(barID_).Add(".selall"), q, ui::IconSelectAll, all, o)) return;
              if (all)
                doc.ClearLayerSelection();
              else
                doc.SelectAllLayers();
            })
      .Item(kButtonW,
            [this](rl::Rectangle q) {
              const doc::Document& doc = *barDoc_;
              // sel only shapes the tip; the button is disabled by shown, the count of squashable
              // layers.
              const int sel = doc.LayerSelectionCount(), shown = squashableCount(doc);
              ui::IconOpts o;
              o.Label = i18n::TV("Squash layers");
              o.Tip = ui::KeptText([&] { return squashTip(sel, shown); }, sel, shown);
              o.Disabled = shown < 2;
              if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".squash"), q, ui::IconSquash, o))
                barAct_->SquashLayers = true;
            })
      .Item(kButtonW, [this](rl::Rectangle q) {
        const int n = int(barDoc_->Layers.size());
        ui::IconOpts o;
        o.Label = i18n::TV("Pack layers");
        o.Tip = packTip(n);
        // Pack needs two layers; with one, the tip explains why the button is disabled.
        o.Disabled = n < 2;
        if (barCtx_->IconActionOpts(ui::IdBuf(barID_).Add(".pack"), q, ui::IconPack, o)) barAct_->PackLayers = true;
      });
  // The solo group exists only while some layer is soloed; its toggle is drawn on, and a click
  // clears every solo.
  if (k.solo) {
    b.Group().Item(kButtonW, [this](rl::Rectangle q) {
      ui::IconOpts o;
      o.Label = i18n::TV("Show every layer");
      o.Tip = i18n::TV("soloing is on — this lifts it from whichever rows have it");
      if (barCtx_->IconToggleOpts(ui::IdBuf(barID_).Add(".unsolo"), q, ui::IconSolo, true, o)) barDoc_->ClearSolo();
    });
  }
  b.Fill();
  // The filler's minimum width; Draw later writes the layer and island counts into its slot.
  b.items.back().size.Min = kFillerMin;
  bar_ = b.Solve(width);
  barKey_ = k;
  return bar_;
}

// ---- the card -------------------------------------------------------------------------

ui::Section Outliner::layerCard(ui::Context& ctx, std::string_view id, doc::Document& d) {
  // Without an active layer the card shows a dash, and both sliders are disabled with a reason
  // while showing the stand-by layer's values.
  const bool has = hasCardTarget(d);
  const doc::Layer& target = layerCardTarget(d);
  ui::Section s = has ? ui::NewSectionFor(target.Name) : ui::NewSectionFor("—");
  s.Readout(i18n::TV("LAYER"));
  const std::string_view depthL = i18n::TV("Depth"), zoffL = i18n::TV("Z offset");
  s.SliderRow(depthL, [&, id, depthL, has](rl::Rectangle q) {
    ui::SliderOpts o;
    o.Disabled = !has;
    o.Why = has ? std::string_view{} : i18n::TV("no layer");
    // Shown clamped, from a copy: drawing never writes a depth beyond the
    // slider back; only a drag does.
    int v = std::clamp(layerCardTarget(d).Depth, 1, 64);
    if (!ctx.SliderIntOpts(ui::IdBuf(id).Add(".depth"), q, depthL, &v, 1, 64, o) || !has) return;
    // edit.Changing is called before the write, and only when the slider reports a change and
    // there is a target.
    edit.Changing(d);
    d.ActiveLayer()->Depth = v;
  });
  s.SliderRow(zoffL, [&, id, zoffL, has](rl::Rectangle q) {
    ui::SliderOpts o;
    o.Disabled = !has;
    o.Why = has ? std::string_view{} : i18n::TV("no layer");
    // A Z offset of 100 shows as 64 and stays 100 until the slider itself is moved.
    int v = std::clamp(layerCardTarget(d).ZOffset, -64, 64);
    if (!ctx.SliderIntOpts(ui::IdBuf(id).Add(".zoff"), q, zoffL, &v, -64, 64, o) || !has) return;
    edit.Changing(d);
    d.ActiveLayer()->ZOffset = v;
  });
  return s;
}

// ---- the rows -------------------------------------------------------------------------

const std::vector<ui::TreeRow>& Outliner::rows(const doc::Document& d, std::span<const doc::Island> islands) {
  // A change in the document's serial or revisions, the island generation, address or length, the
  // layer count, the active index, or the translated tooltip format rebuilds the rows.
  const rowsKey k{d.Serial(),       d.Rev(),          d.ShapeRev(),
                  d.DisplayRev(),   islandsGen,       islands.data(),
                  islands.size(),   d.Layers.size(),  d.Active,
                  i18n::TV("depth %d, z %+d").data()};
  // rowsMade_ forces the first build even when the first key equals the default one.
  if (!rowsMade_ || !(k == rowsKey_)) {
    buildRows(d, islands);
    rowsKey_ = k;
    rowsMade_ = true;
  }
  return rows_;
}

void Outliner::buildRows(const doc::Document& d, std::span<const doc::Island> islands) {
  rows_.clear();
  const int n = int(d.Layers.size());
  const bool anySolo = d.AnySolo();
  const doc::ZRange ext = d.ZExtent();
  // The islands of each layer, by layer ID, in list order.
  std::unordered_map<int, std::vector<int>> byLayer;
  for (size_t k = 0; k < islands.size(); ++k) byLayer[islands[k].LayerID].push_back(int(k));
  // DepthOrder lists indices back to front; walking it from the end puts the front-most layer in
  // the first row.
  const std::vector<int> order = d.DepthOrder();
  rows_.reserve(size_t(n) + islands.size());
  for (int p = n - 1; p >= 0; --p) {
    const int li = order[size_t(p)];
    const doc::Layer& l = *d.Layers[size_t(li)];
    const auto it = byLayer.find(l.ID);
    ui::TreeRow& row = rows_.emplace_back();
    row.Depth = 0;
    row.Key = layerKey(l.ID);
    row.Label = l.Name;
    row.Active = li == d.Active;
    row.Selected = d.LayerSelected(li);
    const auto [back, front] = l.Slab();
    // The slab is drawn against the whole document's Z extent, or 0..0 when the extent reports
    // none.
    row.Slab = {back, front, ext.any ? ext.back : 0, ext.any ? ext.front : 0};
    row.SlabTip = i18n::Tf("depth %d, z %+d", l.Depth, l.ZOffset);
    row.HasChildren = it != byLayer.end();
    row.Expanded = !l.Collapsed;
    row.Renamable = true;
    row.Toggle = "vis";
    row.Visible = l.Visible;
    row.HasSolo = true;
    row.Solo = l.Solo;
    row.Dimmed = anySolo && !l.Solo;
    row.Reorderable = true;
    // The arrows follow row position: the first layer row (p = n-1) cannot go up and the last (p =
    // 0) cannot go down; with one layer both are off.
    row.CanMoveUp = p < n - 1;
    row.CanMoveDown = p > 0;
    // A collapsed layer, or a layer with no islands, ends after its own row.
    if (l.Collapsed || it == byLayer.end()) continue;
    for (int k : it->second) {
      const doc::Island& is = islands[size_t(k)];
      ui::TreeRow& ir = rows_.emplace_back();
      ir.Depth = 1;
      ir.Key = islandKey(k);
      ir.Label = is.Name;
      // The islands may be a rebuild behind the layers: a first cell outside
      // the layer gives no tint.
      if (!is.Cells.empty() && is.Cells.front() >= 0 && size_t(is.Cells.front()) < l.Pixels.size()) {
        const doc::Color c = l.Pixels[size_t(is.Cells.front())];
        ir.Tint = {c.r, c.g, c.b, c.a};
      }
      // The suffix is the island's cell count, for example "3 px" for three cells.
      ir.Suffix = fmt::format("{} px", is.Cells.size());
      ir.Renamable = true;
      ir.Visible = true;
      // Island rows dim with their layer while soloing is on; they carry no toggle, solo or
      // reorder flags.
      ir.Dimmed = anySolo && !l.Solo;
    }
  }
}

// ---- the tree's result ----------------------------------------------------------------

std::pair<int, bool> Outliner::layerIndexOf(const doc::Document& d, std::span<const doc::Island> islands,
                                            std::string_view key) const {
  // Keys resolve to list indices. "L" reads a layer ID, and any other first letter reads an island
  // index into this frame's list, then that island's layer. With islands[1].LayerID 3, "I1" gives
  // the index of layer ID 3; an unknown ID or an out-of-range index gives false.
  if (key.empty()) return {0, false};
  const auto [v, ok] = keyNumber(key);
  if (!ok) return {0, false};
  if (key.front() == 'L') {
    const int i = indexOfLayerID(d, v);
    return {i, i >= 0};
  }
  if (v < 0 || size_t(v) >= islands.size()) return {0, false};
  // By the island's layer ID: the list may have changed since the model.
  const int i = indexOfLayerID(d, islands[size_t(v)].LayerID);
  return {i, i >= 0};
}

void Outliner::apply(doc::Document& d, std::span<const doc::Island> islands, OutlinerAction& act,
                     const ui::TreeResult& res) {
  const auto layerOf = [&](const std::string& key) { return layerIndexOf(d, islands, key); };
  // Only layer rows collapse, so an expand on an island key is ignored; the flip touches display
  // state only.
  if (!res.Expand.empty() && res.Expand.front() == 'L') {
    if (auto [i, ok] = layerOf(res.Expand); ok) {
      doc::Layer& l = *d.Layers[size_t(i)];
      l.Collapsed = !l.Collapsed;
      d.TouchDisplay();
    }
  }
  // Up asks for one step toward the front; if both arrows come back in one result, the down
  // request, written later, wins.
  if (!res.UpKey.empty()) {
    if (auto [i, ok] = layerOf(res.UpKey); ok) {
      act.MoveLayerIdx = i;
      act.MoveLayerBy = 1;
    }
  }
  if (!res.DownKey.empty()) {
    if (auto [i, ok] = layerOf(res.DownKey); ok) {
      act.MoveLayerIdx = i;
      act.MoveLayerBy = -1;
    }
  }
  if (!res.Clicked.empty()) {
    // The clicked key is kept even when it no longer resolves to a layer.
    selected = res.Clicked;
    if (auto [i, ok] = layerOf(res.Clicked); ok) {
      // Range takes a range and Add toggles one layer; otherwise the click selects just that
      // layer. A click on an island row acts on its layer.
      if (res.Range)
        d.SelectLayerRange(i);
      else if (res.Add)
        d.ToggleLayerInSelection(i);
      else
        d.SelectLayer(i);
    }
  }
  if (!res.VisKey.empty()) {
    // Visibility and solo each flip the current value of that one layer.
    if (auto [i, ok] = layerOf(res.VisKey); ok) d.SetLayerVisible(i, !d.Layers[size_t(i)]->Visible);
  }
  if (!res.SoloKey.empty()) {
    if (auto [i, ok] = layerOf(res.SoloKey); ok) d.SetSolo(i, !d.Layers[size_t(i)]->Solo);
  }
  if (!res.RenameKey.empty()) {
    // Names are trimmed of surrounding white space, and a blank result renames nothing.
    const std::string_view name = base::TrimSpace(res.RenameText);
    if (name.empty()) return;
    if (res.RenameKey.front() == 'L') {
      if (auto [i, ok] = layerOf(res.RenameKey); ok) {
        // BeginStructural and Commit bracket the rename so it forms one undo step; an unchanged
        // name is not reassigned.
        d.BeginStructural();
        if (std::string& was = d.Layers[size_t(i)]->Name; was != name) {
          was.assign(name);
          // Saved with the project, so the document counts as changed.
          d.TouchDisplay();
        }
        d.Commit();
      }
      return;
    }
    const auto [k, ok] = keyNumber(res.RenameKey);
    // An island needs a valid index and at least one cell, because the document finds it by layer
    // ID and first cell.
    if (!ok || k < 0 || size_t(k) >= islands.size() || islands[size_t(k)].Cells.empty()) return;
    const doc::Island& is = islands[size_t(k)];
    d.RenameIsland(is.LayerID, is.Cells.front(), std::string(name));
    // Touch is used with no BeginStructural/Commit pair, so the island rename marks a change
    // without making an undo step of its own.
    d.Touch();
  }
}

}  // namespace views
